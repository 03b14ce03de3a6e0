/*
 * Tests the terminal display, from single parts (canvas cells, colour matching, key translation,
 * clipboard sequences, terminal checks) up to a whole scene. The TerminalScreen fixture builds a
 * split view with a table of rows in one column and a form in the other, puts it in the key window
 * of a scene, and drives that scene through a 100 by 30 TerminalSession. Tests press keys, click,
 * turn the wheel, resize or run scripts, then read the frame's text and cells back. What the
 * scene's actions do is appended to the shared g_log, which SetUp clears. SetUp installs the
 * menu-building delegate and TearDown removes it, so each test starts with the same menu bar.
 */
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/Terminal/Canvas.hpp"
#include "Platform/Terminal/CellStyle.hpp"
#include "Platform/Terminal/CellColor.hpp"
#include "Platform/Terminal/ColorPalette.hpp"
#include "Platform/Terminal/Keyboard.hpp"
#include "Platform/Terminal/MenuBar.hpp"
#include "Platform/Terminal/SceneRenderer.hpp"
#include "Platform/Terminal/ScriptedDisplay.hpp"
#include "Platform/Terminal/SystemClipboard.hpp"
#include "Platform/Terminal/TerminalCapabilities.hpp"
#include "Platform/Terminal/TerminalSession.hpp"
#include "Platform/UIKit/TextGrid.hpp"
#include "Platform/UIKit/UIAction.hpp"
#include "Platform/UIKit/UIAlertAction.hpp"
#include "Platform/UIKit/UIAlertController.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIApplicationDelegate.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIColor.hpp"
#include "Platform/UIKit/UIEvent.hpp"
#include "Platform/UIKit/UICommand.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UIMenu.hpp"
#include "Platform/UIKit/UIMenuBuilder.hpp"
#include "Platform/UIKit/UIMenuSystem.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"
#include "Platform/UIKit/UIPopoverPresentationController.hpp"
#include "Platform/UIKit/UINavigationController.hpp"
#include "Platform/UIKit/UISplitViewController.hpp"
#include "Platform/UIKit/UIPanGestureRecognizer.hpp"
#include "Platform/UIKit/UISwitch.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UITableViewCell.hpp"
#include "Platform/UIKit/UITableViewDataSource.hpp"
#include "Platform/UIKit/UITableViewDelegate.hpp"
#include "Platform/UIKit/UIContextMenuConfiguration.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"
#include "Tests/Support/MainLoop.hpp"

#include <curses.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace UIKit;
using Foundation::make;
using Foundation::Selector;
using Foundation::String;
using Terminal::Canvas;
using Terminal::Keyboard;
using Terminal::TerminalSession;

namespace {

// Written by the row menus, the Save button and the delegate's sweep, and compared whole by the
// tests. Only the fixture's SetUp clears it, so tests outside the fixture must not rely on it.
std::vector<std::string> g_log;

// A list of rows, each row showing its name as the cell's label.
class List : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Null until loadView runs; the tests reach it only after the split has put the controller on
    // screen.
    std::shared_ptr<UITableView> table;
    // The row count every section reports; with 3 the rows are 0, 1 and 2, so "Row 2" is the last
    // row a Down can reach.
    std::int64_t rows = 3;

    // The cell class is registered under "Row" before any cell is asked for, because cellForRowAt
    // dequeues by that identifier. The same object serves as data source and delegate, reached
    // through sharedSelf so the table holds it as the right base.
    void loadView() override
    {
        table = make<UITableView>(CGRect {0, 0, 300, 300}, UITableView::Style::plain);
        table->registerCell<UITableViewCell>("Row");
        table->setRowHeight(20);
        table->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(sharedSelf(this)));
        table->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(sharedSelf(this)));
        setView(table);
    }
    // Each row offers a menu named after it.
    std::shared_ptr<UIContextMenuConfiguration> contextMenuConfigurationForRowAt(UITableView&, const Foundation::IndexPath& indexPath, CGPoint) override
    {
        // The row is copied into the closures because the menu and its action are built and run
        // after this call has returned and indexPath is gone. The first two arguments are left
        // empty and only the menu provider is given.
        const auto row = indexPath.row();
        return make<UIContextMenuConfiguration>(std::nullopt, nullptr, [row](const auto&) {
            return make<UIMenu>(String(), std::vector<std::shared_ptr<UIMenuElement>> {
                make<UIAction>(String("Copy Row " + std::to_string(row)), [row](const std::shared_ptr<UIAction>&) {
                    // A choice shows up as "copied N", so the context menu test can tell which
                    // row's menu was answered.
                    g_log.push_back("copied " + std::to_string(row));
                }),
            });
        });
    }
    // The section index is ignored: any section gets the same count.
    std::int64_t numberOfRowsInSection(UITableView&, std::int64_t) override { return rows; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const Foundation::IndexPath& indexPath) override
    {
        auto cell = tableView.dequeueReusableCell("Row", indexPath);
        // Nothing else gives a cell text, so the "Row N" the tests look for on screen comes from
        // this label.
        cell->setAccessibilityLabel(String("Row " + std::to_string(indexPath.row())));
        return cell;
    }

protected:
    friend Foundation::Construct;
    List() = default;
};

// A form: a title, a secure password, a switch and a button.
class Form : public UIViewController {
public:
    // Stacked 40 points apart in one column of the form. The Tab and click tests depend on the
    // title coming before the password in the keyboard order and on Save standing alone on its
    // line.
    std::shared_ptr<UITextField> title = make<UITextField>(CGRect {10, 0, 200, 20});
    std::shared_ptr<UITextField> password = make<UITextField>(CGRect {10, 40, 200, 20});
    std::shared_ptr<UISwitch> toggle = make<UISwitch>(CGRect {10, 80, 30, 20});
    std::shared_ptr<UIButton> save = make<UIButton>(CGRect {10, 120, 60, 20});

    void loadView() override
    {
        auto view = make<UIView>(CGRect {0, 0, 400, 300});
        // An empty title shows "Title", which the first screen test uses to find the form's
        // column.
        title->setPlaceholder(String("Title"));
        password->setPlaceholder(String("Password"));
        // Typed text then shows as one bullet per character: "s3cret" becomes six bullets, and "x
        // y" three.
        password->setIsSecureTextEntry(true);
        save->setTitle(String("Save"), UIControl::State::normal());
        // The one source of "saved": pressing Return on the focused button and clicking on it both
        // fire this action.
        save->addAction([] { g_log.push_back("saved"); }, UIControl::Event::primaryActionTriggered());
        // Each view is converted to std::shared_ptr<UIView> because the braced list needs one
        // element type for four different control types.
        for (std::shared_ptr<UIView> view_ : {std::shared_ptr<UIView>(title), std::shared_ptr<UIView>(password),
                                              std::shared_ptr<UIView>(toggle), std::shared_ptr<UIView>(save)})
            view->addSubview(view_);
        setView(view);
    }

protected:
    friend Foundation::Construct;
    Form() = default;
};

// Adds a Tools menu with a command the delegate answers and one nobody answers.
class Delegate : public UIResponder, public UIApplicationDelegate {
public:
    // The Tools menu goes right after the View menu. "Unanswered" names a selector with no method
    // in this program, so its entry shows dim and choosing it changes nothing. "Sweep" reaches
    // sweep below through the method table entry that SetUp adds.
    void buildMenu(UIMenuBuilder& builder) override
    {
        builder.insertSiblingAfterMenu(make<UIMenu>("Tools", UIMenu::Identifier {"test.menu.tools"}, UIMenu::Options(),
                                                    std::vector<std::shared_ptr<UIMenuElement>> {
                                                        make<UICommand>("Unanswered", Selector("nobodyAnswers")),
                                                        make<UICommand>("Sweep", Selector("sweep")),
                                                    }),
                                       UIMenu::Identifier::view());
    }
    // Reached only through Selector("sweep"), by the menu bar and by the key commands built in the
    // shortcut test.
    void sweep() { g_log.push_back("swept"); }

protected:
    friend Foundation::Construct;
    Delegate() = default;
};

// A new delegate, scene, window, list, form and session are made for every test, so one test's
// typing, focus or presented alerts never carry into the next.
class TerminalScreen : public testing::Test {
protected:
    void SetUp() override
    {
        // A function-local static runs its initializer once per process, so the selector is added
        // to the method table only once however many fixture tests run.
        static const bool registered = [] {
            Foundation::MethodTable::add(Selector("sweep"), &Delegate::sweep);
            return true;
        }();
        ASSERT_TRUE(registered);
        g_log.clear();
        // The delegate must be in place before the rebuild is requested, so the rebuilt menus
        // include its Tools menu.
        UIApplication::shared()->setDelegate(delegate);
        UIMenuSystem::main()->setNeedsRebuild();
        // The list becomes the first column and the form the second; each is wrapped in a
        // navigation controller.
        auto split = make<UISplitViewController>();
        // std::static_pointer_cast names the UIViewController base, since List also derives from
        // the table protocols.
        split->setViewControllers({make<UINavigationController>(std::static_pointer_cast<UIViewController>(list)),
                                   make<UINavigationController>(std::static_pointer_cast<UIViewController>(form))});
        window->setRootViewController(split);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Leaves no delegate behind once this fixture's delegate is destroyed, and marks the menus
        // for a rebuild without Tools.
        UIApplication::shared()->setDelegate(nullptr);
        UIMenuSystem::main()->setNeedsRebuild();
    }
    // What the terminal shows once the main loop has run what was due.
    std::string screen()
    {
        TestSupport::runMainLoopUntilIdle();
        auto text = session.frame().text();
        TestSupport::runMainLoopUntilIdle();
        return session.frame().text();
    }
    // The name is a key name such as "Tab", "Down" or "F10", the same names Keyboard::translate
    // produces. The result says whether the session took the key; the main loop runs afterwards so
    // the key's effects have landed before the test checks them.
    bool press(const char* name, UIKeyModifierFlags modifiers = {})
    {
        const bool taken = session.press({String(name), modifiers});
        TestSupport::runMainLoopUntilIdle();
        return taken;
    }

    // Declared before the session, like every member here, so it is built first and destroyed
    // last.
    std::shared_ptr<Delegate> delegate = make<Delegate>();
    std::shared_ptr<UIWindowScene> scene = make<UIWindowScene>();
    std::shared_ptr<UIWindow> window = make<UIWindow>(scene);
    std::shared_ptr<List> list = make<List>();
    std::shared_ptr<Form> form = make<Form>();
    // Built after the scene and its window and destroyed before them. The size is 100 columns by
    // 30 rows, wide enough for the split to show both columns.
    TerminalSession session {scene, 100, 30};
};

// A plain substring search; it works on a whole screen or on a single line.
bool shows(const std::string& screen, const std::string& text)
{
    return screen.find(text) != std::string::npos;
}

} // namespace

// The canvas is 10 columns by 3 rows. write takes a column, a row, the text, a style and a clip
// rectangle, and returns the number of columns it filled.
TEST(TerminalCanvas, WritesWholeCharactersWithinTheClipAndMendsHalvesOfWideOnes)
{
    // Starting at column 1: "e" with its combining accent fills one cell, then "t", the
    // precomposed "é", the space, and 日 across two cells, six columns in all, 1 to 6. 本 would need
    // columns 7 and 8, and the clip ends before column 8.
    Canvas canvas(10, 3);
    // 本 would end past the clip, so it is left out whole.
    EXPECT_EQ(canvas.write(1, 0, String("e\u0301t\u00e9 日本"), Terminal::CellStyle::bold, {0, 0, 8, 3}), 6);
    EXPECT_EQ(canvas.line(0), " e\u0301t\u00e9 日");
    EXPECT_EQ(canvas.at(5, 0).text, "日");
    // The cell after a wide character holds empty text, so 日 is found at column 5 and nothing at
    // 6.
    EXPECT_EQ(canvas.at(6, 0).text, "") << "a wide character's second cell";
    // Cut at the clip: a wide character that does not fit whole is left out.
    EXPECT_EQ(canvas.write(0, 1, String("ab日"), Terminal::CellStyle::plain, {0, 0, 3, 3}), 2);
    // Overwriting half of a wide character blanks its other half.
    canvas.write(6, 0, String("x"), Terminal::CellStyle::plain, canvas.bounds());
    EXPECT_EQ(canvas.at(5, 0).text, " ");
    // A box around the whole canvas: its bottom row is two corners with 8 horizontal lines between
    // them.
    canvas.frame({0, 0, 10, 3}, Terminal::CellStyle::plain, canvas.bounds());
    EXPECT_EQ(canvas.line(2), "└────────┘");
}

// CellColor::of takes a colour and a trait collection and gives an RGB triple, or nullopt when the
// terminal's own colour should stay.
TEST(TerminalColors, ColoursWithAHueShowInTheNearestTerminalColourAndGreysStayTheTerminals)
{
    using Terminal::CellColor;
    using Terminal::ColorPalette;
    const UITraitCollection light {};
    UITraitCollection dark;
    dark.userInterfaceStyle = UIUserInterfaceStyle::dark;
    // Hue 0, saturation 0.81 and brightness 1 give red at 255 and green and blue at 255 × (1 −
    // 0.81) ≈ 48.
    const CellColor red {255, 48, 48};
    EXPECT_EQ(CellColor::of(*UIColor::withHue(0.0, 0.81, 1.0, 1), light), red);
    // At alpha 0.3 the colour gives no cell colour.
    EXPECT_EQ(CellColor::of(*UIColor::withHue(0.0, 0.81, 1.0, 0.3), light), std::nullopt) << "too faint to be a colour of its own";
    for (const auto& grey : {UIColor::label(), UIColor::secondaryLabel(), UIColor::white(), UIColor::systemBackground()})
        EXPECT_EQ(CellColor::of(*grey, dark), std::nullopt);
    // A colour that follows the appearance shows the appearance's.
    auto blueOrOrange = make<UIColor>([](const UITraitCollection& traits) {
        // The colour resolves against the given traits: hue 0.09 (an orange) in dark mode and hue
        // 0.6 (a blue) in light mode.
        return traits.userInterfaceStyle == UIUserInterfaceStyle::dark ? UIColor::withHue(0.09, 1, 1, 1) : UIColor::withHue(0.6, 1, 1, 1);
    });
    // In the 8-colour ANSI order, 4 is blue and 3 is yellow.
    EXPECT_EQ(ColorPalette(8).index(*CellColor::of(*blueOrOrange, light)), 4);
    EXPECT_EQ(ColorPalette(8).index(*CellColor::of(*blueOrOrange, dark)), 3) << "orange is nearest to yellow";
    // Secondary text recedes; the primary text and colours with a hue do not.
    EXPECT_TRUE(CellColor::recedes(*UIColor::secondaryLabel(), light));
    EXPECT_TRUE(CellColor::recedes(*UIColor::secondaryLabel(), dark));
    EXPECT_FALSE(CellColor::recedes(*UIColor::label(), light));
    EXPECT_FALSE(CellColor::recedes(*UIColor::label(), dark));
    EXPECT_FALSE(CellColor::recedes(*UIColor::withHue(0.0, 0.81, 1.0, 1), light));

    // 48 lies nearer the cube level 95 than 0, so red maps to cube entry (5, 1, 1), which is 16 +
    // 36 × 5 + 6 × 1 + 1 = 203.
    EXPECT_EQ(ColorPalette(256).index(red), 203) << "the cube's (255, 95, 95)";
    // A true-colour palette still answers with an index; pure blue is the cube's (0, 0, 5), which
    // is 16 + 5 = 21.
    EXPECT_EQ(ColorPalette(1 << 24).index({0, 0, 255}), 21);
    EXPECT_EQ(ColorPalette(8).index(red), 1);
    EXPECT_EQ(ColorPalette(16).index(red), 1);
    // In the 16-colour order, the bright colours are 8 plus the base colour, so bright blue is 8 +
    // 4.
    EXPECT_EQ(ColorPalette(16).index({150, 170, 255}), 12) << "a light blue is the bright blue";
    EXPECT_EQ(ColorPalette(16).index({200, 0, 200}), 5);
    EXPECT_FALSE(ColorPalette(2).hasColors());
    // With two colours there is nothing to choose from, and every colour falls back to the
    // terminal's default.
    EXPECT_EQ(ColorPalette(2).index(red), ColorPalette::defaultColor) << "monochrome";
}

// The calls pass true as the second argument with the library's key codes and false with
// characters; a true third argument marks a key typed with Alt.
TEST(TerminalKeyboard, CtrlAndAltStandForCommandAndKeysGetTheirNames)
{
    using Key = Keyboard::Key;
    // 'q' − 'a' + 1 is 17, the control code for Ctrl-Q, and it becomes Command-Q.
    EXPECT_EQ(Keyboard::translate('q' - 'a' + 1, false, false), (Key {"q", UIKeyModifierFlags::command()}));
    EXPECT_EQ(Keyboard::translate('s', false, true), (Key {"s", UIKeyModifierFlags::command()}));
    EXPECT_EQ(Keyboard::translate('\t', false, false), (Key {"Tab", {}}));
    EXPECT_EQ(Keyboard::translate(KEY_BTAB, true, false), (Key {"Tab", UIKeyModifierFlags::shift()}));
    EXPECT_EQ(Keyboard::translate('\r', false, false), (Key {"Return", {}}));
    EXPECT_EQ(Keyboard::translate(127, false, false), (Key {"Delete", {}}));
    EXPECT_EQ(Keyboard::translate(27, false, false), (Key {"Escape", {}}));
    EXPECT_EQ(Keyboard::translate(KEY_F(10), true, false), (Key {"F10", {}}));
    // KEY_F(22) is F10 plus 12, the code the library gives for a shifted function key, so it
    // becomes Shift-F10.
    EXPECT_EQ(Keyboard::translate(KEY_F(22), true, false), (Key {"F10", UIKeyModifierFlags::shift()})) << "Shift-F10";
    EXPECT_EQ(Keyboard::translate(Keyboard::menuKeyCode, true, false), (Key {"Menu", {}}));
    EXPECT_EQ(Keyboard::translate(KEY_DOWN, true, false), (Key {"Down", {}}));
    EXPECT_EQ(Keyboard::translate(U'é', false, false), (Key {"é", {}}));
    // Ctrl-P typed with Alt carries both Command and Alternate.
    EXPECT_EQ(Keyboard::translate('p' - 'a' + 1, false, true), (Key {"p", UIKeyModifierFlags::command() | UIKeyModifierFlags::alternate()}));
    // F3 has no name here and gives nullopt, like any key the translation does not know.
    EXPECT_EQ(Keyboard::translate(KEY_F(3), true, false), std::nullopt);
    EXPECT_EQ(Keyboard::translate(0x9b, false, false), std::nullopt) << "a stray control character means nothing";
}

TEST(TerminalClipboard, ThePasteboardsTextReachesTheTerminalsClipboardAndLeavesItWhenItExpires)
{
    // An empty text gives the OSC 52 clipboard sequence with "!" in place of any data; the same
    // sequence is written again when a copy expires.
    EXPECT_EQ(Terminal::SystemClipboard::escapeSequence(String()), "\033]52;c;!\a");
    // No desktop and no tmux here: the terminal's own sequence carries the text.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("TMUX");
    std::vector<std::string> written;
    // The callback captures the vector by reference, which is why it is disconnected before the
    // test returns.
    Terminal::SystemClipboard::connect([&](std::string_view sequence) { written.emplace_back(sequence); });
    UIPasteboard::Options options;
    options.expirationDate = Foundation::Date::now().addingTimeInterval(60);
    UIPasteboard::general()->setItems({{{UIPasteboard::plainTextType(), Foundation::Data::fromString("pa55")}}}, options);
    TestSupport::runMainLoopUntilIdle();
    // The pasteboard's text reaches the terminal once, as an OSC 52 sequence carrying it
    // base64-encoded.
    EXPECT_EQ(written, std::vector<std::string> {"\033]52;c;cGE1NQ==\a"});
    // The copy expires 60 seconds after it was made: at 59 nothing more is written, and at 61 the
    // clearing sequence has followed.
    TestSupport::advanceClock(59);
    EXPECT_EQ(written.size(), 1U);
    TestSupport::advanceClock(2);
    EXPECT_EQ(written, (std::vector<std::string> {"\033]52;c;cGE1NQ==\a", "\033]52;c;!\a"}));
    Terminal::SystemClipboard::connect(nullptr);
}

// The window is on screen from SetUp; screen() lets it lay out before the text is checked.
TEST_F(TerminalScreen, ASplitShowsItsColumnsSideBySideWithRowsFieldsAndTheMenuBar)
{
    auto shown = screen();
    EXPECT_TRUE(shows(shown, "F10: menus")) << shown;
    EXPECT_EQ(session.frame().line(0).rfind(" ", 0), 0U) << "the bar is the top row";
    EXPECT_TRUE(shows(shown, "Row 0")) << shown;
    EXPECT_TRUE(shows(shown, "Title")) << "an empty field shows its placeholder\n" << shown;
    EXPECT_TRUE(shows(shown, "[ ]")) << shown;
    EXPECT_TRUE(shows(shown, "Save")) << shown;
    // The columns lie side by side: the list's rows and the form's title on the same lines.
    const auto frame = session.frame();
    std::int64_t rowLine = 0;
    // Finds the first line holding "Row 0", then checks that the form's placeholder sits on that
    // same line.
    while (rowLine < frame.rows() && !shows(frame.line(rowLine), "Row 0"))
        ++rowLine;
    ASSERT_LT(rowLine, frame.rows()) << shown;
    EXPECT_TRUE(shows(frame.line(rowLine), "Title")) << shown;

    // Typing reaches the field; a secure field shows bullets only, and the cursor stands after the text.
    ASSERT_TRUE(form->title->becomeFirstResponder());
    // Typed text goes to the title, which holds the keyboard; Tab moves it to the password field.
    session.driver().type(String("Mail"));
    ASSERT_TRUE(press("Tab"));
    session.driver().type(String("s3cret"));
    shown = screen();
    EXPECT_TRUE(shows(shown, "Mail")) << shown;
    EXPECT_TRUE(shows(shown, "••••••")) << shown;
    EXPECT_FALSE(shows(shown, "s3cret")) << shown;
    ASSERT_TRUE(session.frame().cursor().has_value());

    // Arrows select rows, shown in reverse; the keyboard stays in the field, so no row carries its "›".
    ASSERT_TRUE(press("Down"));
    ASSERT_TRUE(press("Down"));
    shown = screen();
    const auto selected = session.frame();
    // The row's cell rectangle on the terminal; two columns in from its left edge lies inside the
    // row's text, where the reverse style must show.
    const auto rowOne = Terminal::SceneRenderer::cells(*list->table->cellForRow(Foundation::IndexPath::withRow(1, 0)));
    EXPECT_TRUE(Terminal::contains(selected.at(rowOne.column + 2, rowOne.row).style, Terminal::CellStyle::reverse)) << shown;
    EXPECT_TRUE(shows(selected.line(rowOne.row), "Row 1")) << shown;
    EXPECT_FALSE(shows(shown, "›")) << shown;
    // Moving the focus to Save lets Return fire its primary action.
    ASSERT_TRUE(session.driver().focus(form->save));
    ASSERT_TRUE(press("Return"));
    EXPECT_EQ(g_log, std::vector<std::string> {"saved"});
}

TEST_F(TerminalScreen, AFieldAsWideAsItsTextShowsItWholeAndGainsACellForTheCaretWhileEdited)
{
    form->title->setText(String("Forum"));
    // The field is sized to its text at rest, so it has no spare cell.
    const auto resting = form->title->intrinsicContentSize();
    form->title->setFrame({10, 0, resting.width, resting.height});
    auto shown = screen();
    EXPECT_TRUE(shows(shown, "Forum")) << shown;

    ASSERT_TRUE(form->title->becomeFirstResponder());
    const auto edited = form->title->intrinsicContentSize();
    // Editing adds exactly one column width, the cell the caret stands in, so "Forum" still shows
    // whole.
    EXPECT_EQ(edited.width, resting.width + UIKit::TextGrid::columnWidth);
    form->title->setFrame({10, 0, edited.width, edited.height});
    shown = screen();
    EXPECT_TRUE(shows(shown, "Forum")) << shown;
    ASSERT_TRUE(session.frame().cursor().has_value());
    // The cursor's second value is its row, and that row holds the text being edited.
    EXPECT_TRUE(shows(session.frame().line(session.frame().cursor()->second), "Forum"));

    ASSERT_TRUE(form->title->resignFirstResponder());
    // Resigning gives back the resting size, without the caret's cell.
    EXPECT_EQ(form->title->intrinsicContentSize(), resting);
}

TEST_F(TerminalScreen, ANarrowTerminalCollapsesTheSplitAndAWideOneExpandsItAgain)
{
    EXPECT_TRUE(shows(screen(), "Row 0"));
    // 50 columns are narrow enough to make the scene's horizontal size class compact.
    session.resize(50, 20);
    auto narrow = screen();
    EXPECT_EQ(scene->traitCollection().horizontalSizeClass, UIUserInterfaceSizeClass::compact);
    EXPECT_FALSE(shows(narrow, "Row 0") && shows(narrow, "Title")) << "one column at a time\n" << narrow;
    // 50 columns give 500 points across, and the 19 rows below the bar give 380 points down from
    // 20, so each cell here is 10 by 20 points.
    EXPECT_EQ(window->frame(), (CGRect {0, 20, 500, 380})) << "the window fills the rows below the bar";
    session.resize(100, 30);
    auto wide = screen();
    EXPECT_TRUE(shows(wide, "Row 0") && shows(wide, "Title")) << wide;
}

TEST_F(TerminalScreen, F10OpensTheMenuBarValidatedAndReturnChoosesAnEntry)
{
    screen();
    ASSERT_TRUE(press("F10"));
    EXPECT_TRUE(session.menuBar().isOpen());
    // Along the bar to Tools.
    for (int i = 0; i < 20 && !shows(screen(), "Unanswered"); ++i)
        press("Right");
    const auto frame = session.frame();
    std::int64_t unansweredRow = -1;
    // Keeps the last line holding "Unanswered", which is its entry in the open menu.
    for (std::int64_t row = 0; row < frame.rows(); ++row)
        if (shows(frame.line(row), "Unanswered"))
            unansweredRow = row;
    ASSERT_GE(unansweredRow, 0) << frame.text();
    // A command nobody answers shows disabled; choosing it does nothing and the menu stays.
    const auto column = static_cast<std::int64_t>(frame.line(unansweredRow).find("Unanswered"));
    ASSERT_GT(column, 0);
    // Disabled because no responder answers nobodyAnswers.
    EXPECT_TRUE(Terminal::contains(frame.at(column, unansweredRow).style, Terminal::CellStyle::dim));
    // Return on a disabled entry is still taken but leaves the menu open.
    ASSERT_TRUE(press("Return"));
    EXPECT_TRUE(session.menuBar().isOpen());
    // Down moves to Sweep, the entry after Unanswered.
    ASSERT_TRUE(press("Down"));
    ASSERT_TRUE(press("Return"));
    EXPECT_FALSE(session.menuBar().isOpen());
    EXPECT_EQ(g_log, std::vector<std::string> {"swept"});
    // Escape closes an open menu.
    press("F10");
    press("Escape");
    EXPECT_FALSE(session.menuBar().isOpen());
}

TEST_F(TerminalScreen, MenuEntriesShowTheirStateAndOnlyKeysATerminalCanType)
{
    const auto command = UIKeyModifierFlags::command();
    const auto shift = UIKeyModifierFlags::shift();
    const auto alternate = UIKeyModifierFlags::alternate();
    // Every entry calls sweep; only the input and the modifiers differ, and they decide the
    // shortcut shown.
    auto key = [](const char* title, const String& input, UIKeyModifierFlags flags) -> std::shared_ptr<UIMenuElement> {
        return make<UIKeyCommand>(String(title), Selector("sweep"), input, flags);
    };
    auto menu = make<UIMenu>("Item", UIMenu::Identifier {"test.menu.item"}, UIMenu::Options(),
                             std::vector<std::shared_ptr<UIMenuElement>> {
                                 key("Quit", String("q"), command),
                                 key("Hide", String("h"), command),
                                 key("Copy Password", String("c"), command | shift),
                                 key("Open", String("\r"), command),
                                 key("First", UIKeyCommand::inputUpArrow(), command),
                                 key("Hide Others", String("p"), command | alternate),
                                 key("Hide Helpers", String("h"), command | alternate),
                                 key("Copy Code", String("c"), command | alternate | shift),
                                 key("Full Screen", String("f"), command | UIKeyModifierFlags::control()),
                                 make<UIAction>(String("Always Dark"), [](const std::shared_ptr<UIAction>&) {}, std::nullopt, UIMenuElement::Attributes {},
                                                UIMenuElement::State::on),
                             });
    std::vector<std::string> shortcuts;
    for (const auto& entry : Terminal::MenuBar::entries(menu))
        shortcuts.push_back(entry.shortcut.utf8());
    // The shortcuts follow the entries in order. Command alone shows as Ctrl, except Command-H,
    // which shows as Alt-H. Command with Alternate shows as Ctrl-Alt, except with H; any entry
    // that would need Ctrl with Shift, or that needs Control, shows none, and neither does the
    // action with no key.
    EXPECT_EQ(shortcuts, (std::vector<std::string> {"Ctrl-Q", "Alt-H", "Alt-Shift-C", "Alt-Return", "Alt-Up", "Ctrl-Alt-P", "", "", "", ""}))
        << "Ctrl-H is Backspace; terminals pass no Shift with Ctrl, and no Control of its own";
    EXPECT_EQ(Terminal::MenuBar::entries(menu).back().state, UIMenuElement::State::on);
}

TEST_F(TerminalScreen, AnAlertStandsInAFrameAndTheKeyboardAnswersIt)
{
    screen();
    auto alert = make<UIAlertController>(std::optional<String>("Delete item?"), std::optional<String>("It cannot be undone."),
                                         UIAlertController::Style::alert);
    alert->addAction(make<UIAlertAction>(std::optional<String>("Cancel"), UIAlertAction::Style::cancel,
                                         [](const auto&) { g_log.push_back("kept"); }));
    alert->addAction(make<UIAlertAction>(std::optional<String>("Delete"), UIAlertAction::Style::destructive,
                                         [](const auto&) { g_log.push_back("deleted"); }));
    // Presented from the split at the root of the window.
    window->rootViewController()->present(alert, true);
    auto shown = screen();
    EXPECT_TRUE(shows(shown, "Delete item?")) << shown;
    EXPECT_TRUE(shows(shown, "┌")) << shown;
    EXPECT_TRUE(shows(shown, "Cancel")) << shown;
    // Escape answers the alert with its cancel action, so "kept" is logged and nothing is deleted.
    ASSERT_TRUE(press("Escape"));
    shown = screen();
    EXPECT_FALSE(shows(shown, "Delete item?")) << shown;
    EXPECT_EQ(g_log, std::vector<std::string> {"kept"});
}

namespace {

// A window that keeps the kinds of the events it is sent.
class RecordingWindow : public UIWindow {
public:
    // Each event's kind is kept before the window handles it, so the event still does what it
    // would.
    void sendEvent(const std::shared_ptr<UIEvent>& event) override
    {
        kinds.push_back(event->type());
        UIWindow::sendEvent(event);
    }
    std::vector<UIEvent::EventType> kinds;

protected:
    // The inherited constructors let make<RecordingWindow>(scene) build it like any window.
    friend Foundation::Construct;
    using UIWindow::UIWindow;
};

} // namespace

// What the terminal reports of the pointer's motion reaches the key window as a hover, where the
// person's activity is counted.
TEST(TerminalPointer, ThePointersMotionReachesTheKeyWindow)
{
    // A scene whose only window is the recording one, so the hover must reach that window.
    auto scene = make<UIWindowScene>();
    auto window = make<RecordingWindow>(scene);
    window->makeKeyAndVisible();
    TerminalSession session {scene, 80, 24};
    session.pointerMoved();
    // One motion report sends exactly one event, a hover.
    EXPECT_EQ(window->kinds, std::vector {UIEvent::EventType::hover});
}

TEST_F(TerminalScreen, AClickTapsWhereItLandsAndTheBarsTitlesOpenTheirMenus)
{
    // The frame is read without running screen(); the window is already laid out by SetUp.
    const auto frame = session.frame();
    std::int64_t saveRow = -1;
    // Starts at row 1 to skip the menu bar and keeps the last line that holds "Save".
    for (std::int64_t row = 1; row < frame.rows(); ++row)
        if (shows(frame.line(row), "Save"))
            saveRow = row;
    ASSERT_GE(saveRow, 0) << frame.text();
    // The offset of "Save" plus one puts the click inside the title rather than on its first edge.
    EXPECT_TRUE(session.click(static_cast<std::int64_t>(frame.line(saveRow).find("Save")) + 1, saveRow));
    TestSupport::runMainLoopUntilIdle();
    EXPECT_EQ(g_log, std::vector<std::string> {"saved"});
    EXPECT_EQ(session.driver().focusedView(), form->save) << "the click moved the focus";
    // While a field is edited, a click on a button presses it and the editing goes on.
    ASSERT_TRUE(form->password->becomeFirstResponder());
    EXPECT_TRUE(session.click(static_cast<std::int64_t>(frame.line(saveRow).find("Save")) + 1, saveRow));
    TestSupport::runMainLoopUntilIdle();
    EXPECT_EQ(g_log, (std::vector<std::string> {"saved", "saved"}));
    EXPECT_TRUE(form->password->isFirstResponder());
    // Column 1 of row 0 is on the bar's first title, so the click opens its menu.
    EXPECT_TRUE(session.click(1, 0));
    EXPECT_TRUE(session.menuBar().isOpen());
}

TEST_F(TerminalScreen, TheWheelScrollsTheViewsUnderThePointer)
{
    int pans = 0;
    // The recognizer only counts; allowing every scroll type lets the wheel trigger it.
    auto pan = make<UIPanGestureRecognizer>([&](UIGestureRecognizer&) { ++pans; });
    pan->setAllowedScrollTypesMask(UIScrollTypeMask::all());
    form->save->addGestureRecognizer(pan);
    const auto frame = session.frame();
    std::int64_t saveRow = -1;
    for (std::int64_t row = 1; row < frame.rows(); ++row)
        if (shows(frame.line(row), "Save"))
            saveRow = row;
    ASSERT_GE(saveRow, 0) << frame.text();
    // The wheel over Save reaches the recognizer on the button once.
    session.turnWheel(static_cast<std::int64_t>(frame.line(saveRow).find("Save")) + 1, saveRow);
    EXPECT_EQ(pans, 1);
    // Column 1 is in the list's column, so the button's recognizer does not fire.
    session.turnWheel(1, saveRow);
    EXPECT_EQ(pans, 1) << "elsewhere the button hears nothing";
    EXPECT_TRUE(g_log.empty()) << "a scroll presses nothing";
}

TEST_F(TerminalScreen, AScriptDrivesTheSceneAndPrintsItsFrames)
{
    // The script starts with the title holding the keyboard, so its first "type" fills the title.
    ASSERT_TRUE(form->title->becomeFirstResponder());
    // Lines starting with "#" are skipped. "type" enters the rest of the line, "key" presses a
    // named key, and "screen" prints a frame; "x y" goes into the password once Tab has moved to
    // it.
    std::istringstream script("# fill the form\ntype New mail\nkey Tab\ntype x y\nscreen\nkey Down\nscreen\n");
    std::ostringstream out;
    ASSERT_TRUE(Terminal::ScriptedDisplay::run(scene, script, out));
    const auto frames = out.str();
    // Printed frames are separated by "--" lines; the first frame comes before the first
    // separator.
    const auto first = frames.substr(0, frames.find("--\n"));
    EXPECT_TRUE(shows(first, "New mail")) << frames;
    EXPECT_TRUE(shows(first, "•••")) << "typed into the secure field\n" << frames;
    EXPECT_TRUE(shows(frames.substr(first.size()), "Row 0")) << frames;
    // The script's single Down selected the first row.
    EXPECT_EQ(list->table->indexPathForSelectedRow(), Foundation::IndexPath::withRow(0, 0));
    EXPECT_EQ(form->password->text(), "x y");

    // What another thread finishes shows in its own time: the script waits for it.
    Foundation::DispatchQueue::global()->async([this] {
        Foundation::DispatchQueue::main()->async([this] { form->title->setText(String("Fetched")); });
    });
    std::istringstream waiting("wait Fetched\nscreen\n");
    out.str("");
    ASSERT_TRUE(Terminal::ScriptedDisplay::run(scene, waiting, out)) << out.str();
    EXPECT_TRUE(shows(out.str(), "Fetched")) << out.str();

    // A script sets how long its waits may last: one that cannot wait gives up on a text not shown.
    std::istringstream impatient("limit 0\nwait Never there\nscreen\n");
    out.str("");
    EXPECT_FALSE(Terminal::ScriptedDisplay::run(scene, impatient, out));
    EXPECT_TRUE(shows(out.str(), "Never shown: Never there")) << out.str();

    // An unknown command makes run return false and prints its name; the output is not cleared
    // first, so the check searches everything printed so far.
    std::istringstream unknown("jump\n");
    EXPECT_FALSE(Terminal::ScriptedDisplay::run(scene, unknown, out));
    EXPECT_TRUE(shows(out.str(), "Unknown command: jump"));
}

TEST_F(TerminalScreen, AWindowInFrontWithoutABackgroundShowsOnlyItsViewsOverTheKeyWindow)
{
    // A second window on the same scene at the alert level; showing it does not make it the key
    // window.
    auto bannerWindow = make<UIWindow>(scene);
    bannerWindow->setWindowLevel(UIWindow::Level::alert());
    auto banner = make<UILabel>(CGRect {400, 100, 200, 20});
    banner->setText(String("Copied"));
    // The label has a background but its window has none, so the key window's rows still show
    // around the banner.
    banner->setBackgroundColor(UIColor::white());
    bannerWindow->addSubview(banner);
    bannerWindow->setIsHidden(false);
    auto shown = screen();
    EXPECT_FALSE(bannerWindow->isKeyWindow());
    EXPECT_TRUE(shows(shown, "Copied")) << shown;
    EXPECT_TRUE(shows(shown, "Row 0")) << "the key window shows around the banner\n" << shown;
}

TEST_F(TerminalScreen, TextAndBackgroundsShowTheirColoursAndSecondaryTextIsDimmed)
{
    // Hue 0 at full saturation and brightness is pure red, which the button's title takes.
    form->save->setTintColor(UIColor::withHue(0.0, 1, 1, 1));
    auto note = make<UILabel>(CGRect {10, 160, 200, 20});
    note->setText(String("Last synced"));
    note->setTextColor(UIColor::secondaryLabel());
    auto banner = make<UIView>(CGRect {10, 200, 200, 20});
    // Hue 0.33 at full saturation and 0.8 brightness: 0.33 × 6 is 1.98, so green is 0.8 × 255 =
    // 204, red 204 × (1 − 0.98) ≈ 4 and blue 0, giving {4, 204, 0} below.
    banner->setBackgroundColor(UIColor::withHue(0.33, 1, 0.8, 1));
    auto copied = make<UILabel>(CGRect {0, 0, 100, 20});
    copied->setText(String("Copied"));
    banner->addSubview(copied);
    form->view()->addSubview(note);
    form->view()->addSubview(banner);
    screen();
    const auto frame = session.frame();
    // Returns the cell where the text's first match starts. When the text is missing it records a
    // failure and hands back cell (0, 0), so the check that follows still has a cell to read.
    auto find = [&](const std::string& text) -> const Canvas::Cell& {
        for (std::int64_t row = 0; row < frame.rows(); ++row)
            if (auto column = frame.line(row).find(text); column != std::string::npos)
                return frame.at(static_cast<std::int64_t>(column), row);
        ADD_FAILURE() << text << " is not shown\n" << frame.text();
        return frame.at(0, 0);
    };
    EXPECT_EQ(find("Save").foreground, (Terminal::CellColor {255, 0, 0})) << "a button's title in its tint";
    // Secondary text keeps the terminal's foreground and shows dim instead.
    EXPECT_EQ(find("Last synced").foreground, std::nullopt);
    EXPECT_TRUE(Terminal::contains(find("Last synced").style, Terminal::CellStyle::dim));
    EXPECT_EQ(find("Title").foreground, std::nullopt) << "what has no colour keeps the terminal's";
    // A label over a coloured view keeps the view's background.
    EXPECT_EQ(find("Copied").background, (Terminal::CellColor {4, 204, 0}));
    EXPECT_EQ(find("Row 0").background, std::nullopt);

    form->save->setIsEnabled(false);
    screen();
    // Disabling Save changes only its colour: the text matches and the cells do not.
    EXPECT_EQ(session.frame().text(), frame.text());
    EXPECT_NE(session.frame(), frame) << "the disabled button lost its colour";
    // A title wider than its button ends in an ellipsis instead of running into what follows.
    form->save->setTitle(String("Save Changes"), UIControl::State::normal());
    const auto shown = screen();
    EXPECT_TRUE(shows(shown, "Save …") || shows(shown, "Save…")) << shown;
    EXPECT_FALSE(shows(shown, "Changes")) << shown;
}

TEST(TerminalCapabilities, ATerminalThatCannotPlaceItsCursorOrIsUnknownCannotShowTheDisplay)
{
    using Terminal::TerminalCapabilities;
    // No reason means the display can show on that terminal.
    EXPECT_EQ(TerminalCapabilities::whyDisplayCannotShow("xterm-256color"), std::nullopt);
    EXPECT_EQ(TerminalCapabilities::whyDisplayCannotShow("screen-256color"), std::nullopt);
    const auto dumb = TerminalCapabilities::whyDisplayCannotShow("dumb");
    ASSERT_TRUE(dumb);
    // The reason names the terminal in quotes and fits on one line.
    EXPECT_TRUE(shows(*dumb, "\"dumb\"") && shows(*dumb, "cannot move its cursor")) << *dumb;
    EXPECT_EQ(dumb->find('\n'), std::string::npos) << "one line";
    EXPECT_TRUE(shows(TerminalCapabilities::whyDisplayCannotShow("no-such-terminal").value_or(""), "unknown"));
    // Without a terminal name the reason says TERM is not set; an empty name also gives a reason.
    EXPECT_TRUE(shows(TerminalCapabilities::whyDisplayCannotShow(nullptr).value_or(""), "TERM is not set"));
    EXPECT_TRUE(TerminalCapabilities::whyDisplayCannotShow(""));
}

TEST_F(TerminalScreen, AWindowTooSmallSaysSoTakesNoKeysAndShowsTheSceneAgainOnceItGrows)
{
    screen();
    // Each size is too small on one side at least: 39 columns are too few even with 30 rows, and
    // 11 rows are too few even with 100 columns.
    for (const auto& [columns, rows] : {std::pair {20, 10}, std::pair {39, 30}, std::pair {100, 11}, std::pair {5, 2}}) {
        session.resize(columns, rows);
        const auto shown = screen();
        // Below 16 columns the message's words are not required to show; the scene and the bar
        // must still be hidden.
        EXPECT_TRUE(shows(shown, "too small") || columns < 16) << shown;
        EXPECT_FALSE(shows(shown, "Row 0")) << "nothing of the scene overprints the message\n" << shown;
        EXPECT_FALSE(shows(shown, "F10")) << shown;
        // While the message shows, keys and clicks are refused.
        EXPECT_FALSE(press("Tab"));
        EXPECT_FALSE(session.click(1, 1));
        // The windows keep the smallest size a picture can have, rather than being laid out into a few cells.
        EXPECT_GE(window->frame().size.width, Terminal::TerminalSession::minimumColumns * TextGrid::columnWidth);
        EXPECT_GE(window->frame().size.height, (Terminal::TerminalSession::minimumRows - 1) * TextGrid::lineHeight);
    }
    session.resize(20, 10);
    // The message gives the terminal's size as columns × rows.
    EXPECT_TRUE(shows(screen(), "20 x 10")) << screen();
    // Exactly the minimum size is enough to show the scene again.
    session.resize(Terminal::TerminalSession::minimumColumns, Terminal::TerminalSession::minimumRows);
    const auto shown = screen();
    EXPECT_TRUE(shows(shown, "Row 0")) << shown;
    EXPECT_FALSE(shows(shown, "too small")) << shown;
}

TEST_F(TerminalScreen, ContextMenusOpenOnASecondaryClickAndFromTheKeyboardAtTheFocusedRow)
{
    auto shown = screen();
    // A secondary click on a row opens that row's menu, whatever views lie under the pointer.
    auto frame = session.frame();
    std::int64_t row1 = -1;
    for (std::int64_t row = 0; row < frame.rows(); ++row)
        if (shows(frame.line(row), "Row 1"))
            row1 = row;
    ASSERT_GE(row1, 0) << shown;
    // The third argument makes the click a secondary one, which opens the row's menu.
    ASSERT_TRUE(session.click(static_cast<std::int64_t>(frame.line(row1).find("Row 1")) + 1, row1, true));
    shown = screen();
    EXPECT_TRUE(shows(shown, "Copy Row 1")) << shown;
    // Return chooses the menu's only entry, for row 1.
    ASSERT_TRUE(press("Return"));
    EXPECT_EQ(g_log, std::vector<std::string> {"copied 1"});
    EXPECT_FALSE(shows(screen(), "Copy Row")) << screen();

    // Shift-F10 and the Menu key open the menu of the focused table's selected row.
    ASSERT_TRUE(session.driver().focus(list->table));
    ASSERT_TRUE(press("Down"));
    ASSERT_TRUE(press("Down"));
    ASSERT_TRUE(press("Down"));
    ASSERT_TRUE(press("F10", UIKeyModifierFlags::shift()));
    shown = screen();
    EXPECT_TRUE(shows(shown, "Copy Row 2")) << shown;
    // If the bar counts as open, it must be because it is showing the row's menu, not the bar's
    // own menus.
    EXPECT_FALSE(session.menuBar().isOpen() && !session.menuBar().isShowingShownMenu()) << "Shift-F10 is not the menu bar";
    ASSERT_TRUE(press("Escape"));
    EXPECT_FALSE(shows(screen(), "Copy Row")) << screen();
    // Up moves the selection back to row 1, whose menu the Menu key opens.
    ASSERT_TRUE(press("Up"));
    ASSERT_TRUE(press("Menu"));
    shown = screen();
    EXPECT_TRUE(shows(shown, "Copy Row 1")) << shown;
    ASSERT_TRUE(press("Return"));
    EXPECT_EQ(g_log, (std::vector<std::string> {"copied 1", "copied 1"}));
    // A focused control without a menu opens nothing.
    ASSERT_TRUE(session.driver().focus(form->save));
    // Save has no context menu, so the Menu key is not taken.
    EXPECT_FALSE(press("Menu"));
}

TEST(TerminalClipboard, InsideTmuxACopyIsABufferOfItsOwnThatAClearDeletes)
{
    // Without tmux on the PATH the test is skipped, not failed.
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tmux is not installed";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // A tmux server of the test's own: nothing of the person's tmux is touched.
    const std::string socket = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/clipboard-tmux";
    const std::string tmux = "tmux -S '" + socket + "' -f /dev/null ";
    ASSERT_EQ(std::system((tmux + "new-session -d -x 80 -y 20 'sleep 60'").c_str()), 0);
    // TMUX's first field is the server's socket, so the clipboard finds this test's server.
    setenv("TMUX", (socket + ",0,0").c_str(), 1);
    // Runs a tmux command against the test's server and returns its output, with errors thrown
    // away.
    auto run = [&](const std::string& command) {
        std::string output;
        if (FILE* pipe = popen((tmux + command + " 2>/dev/null").c_str(), "r")) {
            char buffer[256];
            while (const auto count = fread(buffer, 1, sizeof buffer, pipe))
                output.append(buffer, count);
            pclose(pipe);
        }
        return output;
    };
    std::vector<std::string> written;
    Terminal::SystemClipboard::connect([&](std::string_view sequence) { written.emplace_back(sequence); });
    UIPasteboard::Options options;
    options.expirationDate = Foundation::Date::now().addingTimeInterval(30);
    UIPasteboard::general()->setItems({{{UIPasteboard::plainTextType(), Foundation::Data::fromString("s3cret pass")}}}, options);
    TestSupport::runMainLoopUntilIdle();
    // The copy is a tmux buffer: show-buffer prints it as is.
    EXPECT_EQ(run("show-buffer"), "s3cret pass") << "what a paste in tmux gives";
    // Past the 30-second expiry, the buffer is gone from the buffer list.
    TestSupport::advanceClock(31);
    EXPECT_FALSE(shows(run("list-buffers -F '#{buffer_sample}'"), "s3cret")) << run("list-buffers");
    // Inside tmux no terminal sequence is written at all.
    EXPECT_TRUE(written.empty()) << "tmux itself carries the text";
    // Disconnected before `written` goes out of scope; the server is then killed so no test server
    // outlives the test.
    Terminal::SystemClipboard::connect(nullptr);
    unsetenv("TMUX");
    run("kill-server");
}

TEST_F(TerminalScreen, AnAlertAColumnPresentsIsAModalBoxThatReturnAndEscapeAnswer)
{
    screen();
    // A confirmation of a destructive step, presented from the list's column rather than the root.
    auto sheet = make<UIAlertController>(std::optional<String>("Delete Permanently?"), std::optional<String>("This cannot be undone."),
                                         UIAlertController::Style::actionSheet);
    sheet->addAction(make<UIAlertAction>(std::optional<String>("Delete Permanently"), UIAlertAction::Style::destructive,
                                         [](const auto&) { g_log.push_back("deleted"); }));
    sheet->addAction(make<UIAlertAction>(std::optional<String>("Cancel"), UIAlertAction::Style::cancel, [](const auto&) { g_log.push_back("kept"); }));
    // When the sheet has a popover controller, it is anchored on the list's view.
    if (auto popover = sheet->popoverPresentationController())
        popover->setSourceView(list->view());
    list->present(sheet, true);
    auto shown = screen();
    // The session takes a presented alert as the one the keyboard answers.
    ASSERT_EQ(session.driver().alert(), sheet);
    EXPECT_EQ(window->topViewController(), sheet);
    // Drawn in a box that hides the rows behind it, framed within the window.
    const auto frame = session.frame();
    std::int64_t titleRow = -1;
    for (std::int64_t row = 1; row < frame.rows(); ++row)
        if (shows(frame.line(row), "Delete Permanently?"))
            titleRow = row;
    // The title stands below row 1, so it is neither on the menu bar nor on the row after it.
    ASSERT_GT(titleRow, 1) << shown;
    // The sheet's cell rectangle; the box's corner is one cell above it and one to its left.
    const auto cells = Terminal::SceneRenderer::cells(*sheet->view());
    EXPECT_EQ(frame.at(cells.column - 1, cells.row - 1).text, "┌") << shown;
    EXPECT_GE(cells.row - 1, 1) << "the frame stays below the menu bar\n" << shown;
    // Every row inside the box hides the table's rows behind it.
    for (auto row = cells.row; row < cells.bottom(); ++row)
        EXPECT_FALSE(shows(frame.line(row), "Row ")) << shown;
    // The keyboard stays in it.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(press("Tab"));
        ASSERT_TRUE(session.driver().focusedView());
        EXPECT_TRUE(cells.contains(Terminal::SceneRenderer::cells(*session.driver().focusedView()).column,
                                   Terminal::SceneRenderer::cells(*session.driver().focusedView()).row))
            << screen();
    }
    // Return takes its one action that does not cancel, even with a button focused behind it before.
    sheet->dismiss(false);
    TestSupport::advanceClock(1);
    screen();
    auto again = make<UIAlertController>(std::optional<String>("Delete Permanently?"), std::nullopt, UIAlertController::Style::actionSheet);
    again->addAction(make<UIAlertAction>(std::optional<String>("Delete Permanently"), UIAlertAction::Style::destructive,
                                         [](const auto&) { g_log.push_back("deleted"); }));
    again->addAction(make<UIAlertAction>(std::optional<String>("Cancel"), UIAlertAction::Style::cancel, [](const auto&) { g_log.push_back("kept"); }));
    // Save holds the focus when the sheet comes, yet Return goes to the sheet's one action that
    // does not cancel, so "deleted" is logged and "saved" is not.
    ASSERT_TRUE(session.driver().focus(form->save));
    list->present(again, true);
    screen();
    ASSERT_TRUE(press("Return"));
    TestSupport::advanceClock(1);
    screen();
    EXPECT_EQ(g_log, std::vector<std::string> {"deleted"});

    // A notice has no Cancel: Escape closes it with its one button.
    auto notice = make<UIAlertController>(std::optional<String>("Limit Reached"), std::nullopt, UIAlertController::Style::alert);
    // Its one button has the default style, and there is no cancel action.
    notice->addAction(make<UIAlertAction>(std::optional<String>("OK"), UIAlertAction::Style::default_, [](const auto&) { g_log.push_back("ok"); }));
    form->present(notice, true);
    screen();
    // Escape still answers: with no cancel, it takes the only button.
    ASSERT_TRUE(press("Escape"));
    TestSupport::advanceClock(1);
    screen();
    EXPECT_EQ(g_log, (std::vector<std::string> {"deleted", "ok"}));
    // No alert is left for the keyboard to answer.
    EXPECT_FALSE(session.driver().alert());
}
