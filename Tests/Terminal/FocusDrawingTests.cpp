#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/Terminal/Canvas.hpp"
#include "Platform/Terminal/CellStyle.hpp"
#include "Platform/Terminal/SceneRenderer.hpp"
#include "Platform/Terminal/TerminalSession.hpp"
#include "Platform/UIKit/UIAccessibilityTraits.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIFocusItem.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UISegmentedControl.hpp"
#include "Platform/UIKit/UISlider.hpp"
#include "Platform/UIKit/UIStepper.hpp"
#include "Platform/UIKit/UISwitch.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UITableViewCell.hpp"
#include "Platform/UIKit/UITableViewDataSource.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UITextView.hpp"
#include "Platform/UIKit/UIViewController.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include "Tests/Support/MainLoop.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UIKit;
using Foundation::make;
using Foundation::String;
using Terminal::Canvas;
using Terminal::CellStyle;

namespace {

// A control with content of its own (a title and a subtitle), as a large button is.
class Panel : public UIControl {
protected:
    friend Foundation::Construct;
    using UIControl::UIControl;
    void initialize() override
    {
        UIControl::initialize();
        auto title = make<UILabel>(CGRect {20, 0, 200, 20});
        title->setText(String("Lock Now"));
        addSubview(title);
    }
};

// A choice of a list, chosen or not; a chosen one says so as a selected element.
class Choice : public UIView, public UIFocusItem {
public:
    bool isChosen = false;
    UIAccessibilityTraits accessibilityTraits() const override
    {
        return isChosen ? UIAccessibilityTraits::selected() : UIAccessibilityTraits::none();
    }

protected:
    friend Foundation::Construct;
    Choice(const char* title, CGRect frame)
        : UIView(frame)
    {
        m_title = String(title);
    }
    void initialize() override
    {
        UIView::initialize();
        auto label = make<UILabel>(CGRect {20, 0, 180, 20});
        label->setText(m_title);
        addSubview(label);
    }

private:
    String m_title;
};

class Rows : public UIViewController, public UITableViewDataSource {
public:
    std::shared_ptr<UITableView> table;

    std::int64_t numberOfRowsInSection(UITableView&, std::int64_t) override { return 3; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const Foundation::IndexPath& indexPath) override
    {
        auto cell = tableView.dequeueReusableCell("Row", indexPath);
        cell->setAccessibilityLabel(String("Row " + std::to_string(indexPath.row())));
        return cell;
    }

protected:
    friend Foundation::Construct;
    Rows() = default;
    void loadView() override
    {
        auto view = make<UIView>(CGRect {0, 0, 1000, 580});
        table = make<UITableView>(CGRect {0, 0, 300, 100}, UITableView::Style::plain);
        table->registerCell<UITableViewCell>("Row");
        table->setRowHeight(20);
        table->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(sharedSelf(this)));
        view->addSubview(table);
        setView(view);
    }
};

class FocusPicture : public testing::Test {
protected:
    void SetUp() override
    {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        auto view = screen->view();
        button->setTitle(String("Save"), UIControl::State::normal());
        kind->setFrame({400, 40, 300, 20});
        kind->setSelectedSegmentIndex(0);
        stepper->setFrame({400, 80, 50, 20});
        field->setPlaceholder(String("Title"));
        for (std::shared_ptr<UIView> each : std::initializer_list<std::shared_ptr<UIView>> {
                 button, toggle, kind, stepper, slider, panel, field, note, apple, banana})
            view->addSubview(each);
        banana->isChosen = true;
        clear->setTitle(String("x"), UIControl::State::normal());
        banana->addSubview(clear);
        window->layoutIfNeeded();
        TestSupport::runMainLoopUntilIdle();
    }

    // Whether the picture with the focus on the view differs from the one without, on the view's cells
    // or the column before them (another character, or reverse video), or has the terminal's cursor there.
    ::testing::AssertionResult drawnFocused(const std::shared_ptr<UIView>& view)
    {
        if (!session.driver().focus(view))
            return ::testing::AssertionFailure() << "the view takes no focus";
        TestSupport::runMainLoopUntilIdle();
        const auto focused = session.frame();
        Canvas plain(focused.columns(), focused.rows());
        Terminal::SceneRenderer::render(*scene, plain, nullptr);
        const auto cells = Terminal::SceneRenderer::cells(*view);
        if (focused.cursor() && cells.contains(focused.cursor()->first, focused.cursor()->second))
            return ::testing::AssertionSuccess();
        // What a person sees at a glance: another character, or reverse video where there was none.
        for (auto row = cells.row; row < cells.bottom(); ++row)
            for (auto column = std::max<std::int64_t>(0, cells.column - 1); column < cells.right(); ++column) {
                if (!focused.bounds().contains(column, row))
                    continue;
                const auto& with = focused.at(column, row);
                const auto& without = plain.at(column, row);
                if (with.text != without.text || Terminal::contains(with.style, CellStyle::reverse) != Terminal::contains(without.style, CellStyle::reverse))
                    return ::testing::AssertionSuccess();
            }
        return ::testing::AssertionFailure() << "drawn the same with the focus and without:\n" << focused.text();
    }
    // The row of the frame that shows the text, from the top.
    static std::int64_t rowOf(const Canvas& frame, const std::string& text)
    {
        for (std::int64_t row = 0; row < frame.rows(); ++row)
            if (frame.line(row).find(text) != std::string::npos)
                return row;
        return -1;
    }
    static bool reversed(const Canvas& frame, const std::string& text)
    {
        const auto row = rowOf(frame, text);
        if (row < 0)
            return false;
        const auto column = static_cast<std::int64_t>(String(frame.line(row).substr(0, frame.line(row).find(text))).count());
        return Terminal::contains(frame.at(column, row).style, CellStyle::reverse);
    }

    std::shared_ptr<UIWindowScene> scene = make<UIWindowScene>();
    std::shared_ptr<UIWindow> window = make<UIWindow>(scene);
    std::shared_ptr<Rows> screen = make<Rows>();
    std::shared_ptr<UIButton> button = make<UIButton>(CGRect {400, 0, 60, 20});
    std::shared_ptr<UISwitch> toggle = make<UISwitch>(CGRect {500, 0, 30, 20});
    std::shared_ptr<UISegmentedControl> kind = make<UISegmentedControl>(std::vector<String> {String("Random"), String("Words")});
    std::shared_ptr<UIStepper> stepper = make<UIStepper>();
    std::shared_ptr<UISlider> slider = make<UISlider>(CGRect {500, 80, 100, 20});
    std::shared_ptr<Panel> panel = make<Panel>(CGRect {400, 120, 300, 60});
    std::shared_ptr<UITextField> field = make<UITextField>(CGRect {400, 200, 300, 20});
    std::shared_ptr<UITextView> note = make<UITextView>(CGRect {400, 240, 300, 60});
    std::shared_ptr<Choice> apple = make<Choice>("Apple", CGRect {400, 320, 300, 20});
    std::shared_ptr<Choice> banana = make<Choice>("Banana", CGRect {400, 360, 300, 20});
    // A button inside a chosen row, drawn in reverse with it.
    std::shared_ptr<UIButton> clear = make<UIButton>(CGRect {260, 0, 20, 20});
    Terminal::TerminalSession session {scene, 100, 30};
};

} // namespace

// Whatever takes the keyboard's focus shows it: controls in reverse (a segmented control whole, its
// chosen segment underlined; plain inside a row already in reverse), a control of any other kind in
// reverse over all it holds, a field and a text view by the cursor, a choice by its "›", a table by the
// "›" on the row the keyboard is on.
TEST_F(FocusPicture, EveryKindOfViewHoldingTheFocusIsDrawnAsFocused)
{
    for (const auto& view : std::vector<std::shared_ptr<UIView>> {button, toggle, kind, stepper, slider, panel, field, note, apple, banana,
                                                                   clear, screen->table})
        EXPECT_TRUE(drawnFocused(view)) << view->className();
    ASSERT_TRUE(session.driver().focus(kind));
    const auto frame = session.frame();
    const auto words = rowOf(frame, "Words");
    ASSERT_GE(words, 0);
    EXPECT_TRUE(reversed(frame, "Words")) << "the control whole";
    EXPECT_TRUE(reversed(frame, "Random"));
}

// The option in force shows in reverse whether or not the focus is near it; the focus adds its "›". A
// table's selected row does the same: the "›" marks it only while the table holds the focus, and a
// table focused on no row marks the row the arrows go to first.
TEST_F(FocusPicture, WhatIsChosenStaysMarkedWhenTheFocusLeavesAndOnlyTheFocusCarriesTheMark)
{
    ASSERT_TRUE(session.driver().focus(button));
    auto frame = session.frame();
    EXPECT_TRUE(reversed(frame, "Banana")) << frame.text();
    EXPECT_FALSE(reversed(frame, "Apple"));
    EXPECT_EQ(frame.line(rowOf(frame, "Banana")).find("›"), std::string::npos) << "no focus there";

    ASSERT_TRUE(session.driver().focus(apple));
    frame = session.frame();
    EXPECT_TRUE(reversed(frame, "Banana"));
    EXPECT_TRUE(reversed(frame, "Apple"));
    EXPECT_NE(frame.line(rowOf(frame, "Apple")).find("›"), std::string::npos);
    EXPECT_EQ(frame.line(rowOf(frame, "Banana")).find("›"), std::string::npos);

    ASSERT_TRUE(session.driver().focus(screen->table));
    frame = session.frame();
    EXPECT_NE(frame.line(rowOf(frame, "Row 0")).find("›"), std::string::npos) << frame.text();
    EXPECT_FALSE(reversed(frame, "Row 0")) << "pointed at, not chosen";
    ASSERT_TRUE(session.press({String("Down"), {}}));
    ASSERT_TRUE(session.press({String("Down"), {}}));
    TestSupport::runMainLoopUntilIdle();
    frame = session.frame();
    EXPECT_TRUE(reversed(frame, "Row 1")) << frame.text();
    EXPECT_NE(frame.line(rowOf(frame, "Row 1")).find("›"), std::string::npos);
    EXPECT_EQ(frame.line(rowOf(frame, "Row 0")).find("›"), std::string::npos);
    ASSERT_TRUE(session.driver().focus(button));
    frame = session.frame();
    EXPECT_TRUE(reversed(frame, "Row 1")) << "still selected";
    EXPECT_EQ(frame.line(rowOf(frame, "Row 1")).find("›"), std::string::npos) << "but the keyboard is elsewhere";
}
