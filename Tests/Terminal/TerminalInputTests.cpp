#include "Platform/Terminal/TerminalInput.hpp"
#include "Platform/Terminal/TerminalSession.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UIViewController.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"
#include "Tests/Support/MainLoop.hpp"

#include <curses.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

using namespace UIKit;
using Foundation::make;
using Terminal::TerminalInput;
using Terminal::TerminalSession;

namespace {

// Two fields, the first with the keyboard, fed through the terminal library as the display feeds it: the library on
// a terminal of the given description, its input what `type` hands it.
class TerminalTyping {
public:
    explicit TerminalTyping(const char* description)
    {
        m_output = std::fopen("/dev/null", "w");
        m_screen = newterm(description, m_output, input.libraryInput());
        if (!m_screen)
            return;
        input.setUp();
        auto controller = make<UIViewController>();
        controller->view()->addSubview(field);
        controller->view()->addSubview(next);
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        field->becomeFirstResponder();
        TestSupport::runMainLoopUntilIdle();
    }
    ~TerminalTyping()
    {
        window->setIsHidden(true);
        if (m_screen) {
            endwin();
            delscreen(m_screen);
        }
        std::fclose(m_output);
    }
    bool isSetUp() const { return m_screen != nullptr; }

    // Bytes as one read from the terminal gives them, then what the display does with them.
    void type(std::string_view bytes)
    {
        input.take(bytes);
        read();
    }
    // The wait for the rest of a sequence runs out.
    void pause()
    {
        input.timeOut();
        read();
    }
    std::string text() const { return field->text().utf8(); }

    TerminalInput input;
    std::shared_ptr<UIWindowScene> scene = make<UIWindowScene>();
    std::shared_ptr<UIWindow> window = make<UIWindow>(scene);
    std::shared_ptr<UITextField> field = make<UITextField>(CGRect {0, 0, 300, 20});
    std::shared_ptr<UITextField> next = make<UITextField>(CGRect {0, 40, 300, 20});
    TerminalSession session {scene, 100, 30};

private:
    void read()
    {
        TerminalInput::read(session, [] {});
        TestSupport::runMainLoopUntilIdle();
    }

    std::FILE* m_output = nullptr;
    SCREEN* m_screen = nullptr;
};

} // namespace

// A report cut short by a byte no report holds, or by a NUL, drops only itself: the keys typed after it
// reach the field (the byte that broke it too, where it types), none taken as the report's rest and
// none waiting for more.
TEST(TerminalInput, KeysAfterABrokenMouseReportAreTyped)
{
    for (auto [broken, typed] : {std::pair {std::string_view("\x1b[<\x1b\x06\x00", 6), "abc"}, std::pair {std::string_view("\x1b[<\x00", 4), "abc"},
                                 std::pair {std::string_view("\x1b[<0;12\x00", 8), "abc"}, std::pair {std::string_view("\x1b[<0;5;\x7f", 8), "abc"},
                                 std::pair {std::string_view("\x1b[<0;5x", 7), "xabc"}, std::pair {std::string_view("\x1b\x1b[<3\x1b", 7), "abc"}}) {
        TerminalTyping terminal("xterm-256color");
        ASSERT_TRUE(terminal.isSetUp());
        terminal.type(std::string(broken) + "abc");
        EXPECT_EQ(terminal.text(), typed) << testing::PrintToString(std::string(broken));
    }
}

// The start of a report with nothing after it holds up nothing; once the wait runs out it is dropped,
// and the keys that come later are typed, in either report format.
TEST(TerminalInput, AReportThatNeverEndsIsDroppedOnceTheWaitRunsOut)
{
    for (auto [description, start] : {std::pair {"xterm-256color", "\x1b[<0;12;3"}, std::pair {"xterm-256color", "\x1b[<"},
                                      std::pair {"screen-256color", "\x1b[M"}, std::pair {"screen-256color", "\x1b[M !"}}) {
        TerminalTyping terminal(description);
        ASSERT_TRUE(terminal.isSetUp());
        terminal.type("ab");
        terminal.type(start);
        EXPECT_TRUE(terminal.input.waitLimit()) << start;
        terminal.pause();
        EXPECT_FALSE(terminal.input.waitLimit()) << start;
        terminal.type("cd");
        EXPECT_EQ(terminal.text(), "abcd") << description << ' ' << testing::PrintToString(std::string(start));
    }
}

// What is whole goes on whole, however the terminal's reads cut it: reports are not typed, keys that
// send sequences still work, and Escape alone or cut short is handed on once the wait runs out.
TEST(TerminalInput, SequencesReachTheLibraryWholeAcrossReads)
{
    TerminalTyping terminal("xterm-256color");
    ASSERT_TRUE(terminal.isSetUp());
    terminal.type("ab\x1b[<35;5;5M\x1b[<64;5;5Mc");
    EXPECT_EQ(terminal.text(), "abc") << "reports are not typed";
    terminal.type("\x1b[<35;");
    terminal.type("5;5M");
    EXPECT_EQ(terminal.text(), "abc") << "a report cut in two is not typed";
    ASSERT_TRUE(terminal.next->becomeFirstResponder());
    terminal.type("1");
    terminal.type("\x1b[");
    terminal.type("Z");
    terminal.type("2");
    EXPECT_EQ(terminal.next->text().utf8(), "1");
    EXPECT_EQ(terminal.text(), "abc2") << "Shift-Tab cut in two";
    terminal.type("\x1b[");
    terminal.pause();
    terminal.type("Y");
    EXPECT_EQ(terminal.text(), "abc2Y") << "a sequence cut short is keys, not a report: nothing typed is lost";
}
