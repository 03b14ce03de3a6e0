#include "Platform/Terminal/TerminalInput.hpp"

#include "Platform/Terminal/Keyboard.hpp"
#include "Platform/Terminal/TerminalSession.hpp"

#include <curses.h>

namespace Terminal {

namespace {

void deliver(TerminalSession& session, wint_t code, bool isKeyCode, bool afterEscape)
{
    if (auto key = Keyboard::translate(static_cast<std::uint32_t>(code), isKeyCode, afterEscape))
        session.press(*key);
}

void mouse(TerminalSession& session)
{
    MEVENT event {};
    if (getmouse(&event) != OK)
        return;
    if (event.bstate & (BUTTON1_CLICKED | BUTTON1_RELEASED))
        session.click(event.x, event.y);
    else if (event.bstate & (BUTTON3_CLICKED | BUTTON3_RELEASED))
        session.click(event.x, event.y, true);
    else if (event.bstate & (BUTTON4_PRESSED | BUTTON5_PRESSED))
        session.turnWheel(event.x, event.y);
    else if (event.bstate & REPORT_MOUSE_POSITION)
        session.pointerMoved();
}

} // namespace

void TerminalInput::setUp()
{
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // Keys that many terminal descriptions leave out: Shift-F10 as xterm sends it (tmux too, whatever
    // terminal it describes) and the Menu key.
    define_key("\033[21;2~", KEY_F(22));
    define_key("\033[29~", static_cast<int>(Keyboard::menuKeyCode));
    nodelay(stdscr, TRUE);
    // Presses are asked for too: some terminals report a release only after its press.
    // The pointer's motion, where the terminal reports it, counts as the person's activity.
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_CLICKED | BUTTON3_RELEASED | BUTTON4_PRESSED
                  | BUTTON5_PRESSED | REPORT_MOUSE_POSITION,
              nullptr);
    mouseinterval(0);
}

void TerminalInput::read(TerminalSession& session, const std::function<void()>& resized)
{
    wint_t code = 0;
    bool afterEscape = false;
    for (int kind = get_wch(&code); kind != ERR; kind = get_wch(&code)) {
        const bool isKeyCode = kind == KEY_CODE_YES;
        if (isKeyCode && code == KEY_RESIZE) {
            resized();
            continue;
        }
        if (isKeyCode && code == KEY_MOUSE) {
            mouse(session);
            continue;
        }
        if (!isKeyCode && code == 27 && !afterEscape) {
            afterEscape = true;
            continue;
        }
        deliver(session, code, isKeyCode, afterEscape);
        afterEscape = false;
    }
    if (afterEscape)
        deliver(session, 27, false, false);
}

} // namespace Terminal
