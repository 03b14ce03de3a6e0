// The terminal's input: bytes as a terminal, a paste or another program writing to it sends them, read
// through the terminal library as the display reads them (xterm's description, mouse reports on) and
// handed to a small scene of the kit's views: a list with context menus, a form of text fields, a
// switch and a button, and the menu bar. Each input gets a fresh scene.

#include "Tests/Fuzz/FuzzSupport.hpp"

#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Terminal/TerminalInput.hpp"
#include "Platform/Terminal/TerminalSession.hpp"
#include "Platform/UIKit/UIAction.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIContextMenuConfiguration.hpp"
#include "Platform/UIKit/UIMenu.hpp"
#include "Platform/UIKit/UINavigationController.hpp"
#include "Platform/UIKit/UISplitViewController.hpp"
#include "Platform/UIKit/UISwitch.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UITableViewCell.hpp"
#include "Platform/UIKit/UITableViewDataSource.hpp"
#include "Platform/UIKit/UITableViewDelegate.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <curses.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using namespace UIKit;
using Foundation::make;
using Foundation::String;

class List : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    void loadView() override
    {
        auto table = make<UITableView>(CGRect {0, 0, 300, 300}, UITableView::Style::plain);
        table->registerCell<UITableViewCell>("Row");
        table->setRowHeight(20);
        table->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(sharedSelf(this)));
        table->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(sharedSelf(this)));
        table->setAllowsMultipleSelection(true);
        setView(table);
    }
    std::shared_ptr<UIContextMenuConfiguration> contextMenuConfigurationForRowAt(UITableView&, const Foundation::IndexPath&, CGPoint) override
    {
        return make<UIContextMenuConfiguration>(std::nullopt, nullptr, [](const auto&) {
            return make<UIMenu>(String(), std::vector<std::shared_ptr<UIMenuElement>> {make<UIAction>(String("Open"), [](const auto&) {})});
        });
    }
    std::int64_t numberOfRowsInSection(UITableView&, std::int64_t) override { return 40; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const Foundation::IndexPath& indexPath) override
    {
        auto cell = tableView.dequeueReusableCell("Row", indexPath);
        cell->setAccessibilityLabel(String("Row " + std::to_string(indexPath.row())));
        return cell;
    }

protected:
    friend Foundation::Construct;
    List() = default;
};

class Form : public UIViewController {
public:
    void loadView() override
    {
        auto view = make<UIView>(CGRect {0, 0, 400, 300});
        auto title = make<UITextField>(CGRect {10, 0, 200, 20});
        title->setPlaceholder(String("Title"));
        auto password = make<UITextField>(CGRect {10, 40, 200, 20});
        password->setIsSecureTextEntry(true);
        auto save = make<UIButton>(CGRect {10, 120, 60, 20});
        save->setTitle(String("Save"), UIControl::State::normal());
        for (std::shared_ptr<UIView> each : {std::shared_ptr<UIView>(title), std::shared_ptr<UIView>(password),
                                             std::shared_ptr<UIView>(make<UISwitch>(CGRect {10, 80, 30, 20})), std::shared_ptr<UIView>(save)})
            view->addSubview(each);
        setView(view);
    }

protected:
    friend Foundation::Construct;
    Form() = default;
};

Terminal::TerminalInput* g_input = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    g_input = new Terminal::TerminalInput();
    FILE* out = std::fopen("/dev/null", "w");
    if (!out || !newterm("xterm-256color", out, g_input->libraryInput())) {
        std::fprintf(stderr, "The terminal library cannot be set up\n");
        std::abort();
    }
    g_input->setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // What the library's pipe takes at once, since it is read only after all is written.
    size = std::min<std::size_t>(size, 1 << 16);
    g_input->take(std::string_view(reinterpret_cast<const char*>(data), size));
    // The input ends: nothing more comes, as when the wait for the rest of a sequence runs out.
    g_input->timeOut();
    try {
        auto scene = make<UIWindowScene>();
        auto window = make<UIWindow>(scene);
        auto split = make<UISplitViewController>();
        split->setViewControllers({make<UINavigationController>(std::static_pointer_cast<UIViewController>(make<List>())),
                                   make<UINavigationController>(std::static_pointer_cast<UIViewController>(make<Form>()))});
        window->setRootViewController(split);
        window->makeKeyAndVisible();
        Terminal::TerminalSession session(scene, 100, 30);
        Terminal::TerminalInput::read(session, [] {});
        Foundation::RunLoop::main()->runUntilIdle();
        session.frame();
        window->setIsHidden(true);
    } catch (...) {
        Fuzz::foreignException("the terminal's input");
    }
    return 0;
}
