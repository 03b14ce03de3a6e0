#pragma once

#include <functional>

namespace Terminal {

class TerminalSession;

// What the terminal sends, as the terminal library (ncurses) reads it for the screen now current: keys
// (Escape and a key at once is that key with Alt, Escape alone is Escape), clicks and new sizes. Bytes
// come from whatever the terminal passes on, pasted text included, so nothing read is trusted.
class TerminalInput {
public:
    // Asks the terminal library for keys without waiting, with the keypad's and the mouse's reports.
    static void setUp();
    // Hands everything the terminal has sent to `session`; a new size goes to `resized`.
    static void read(TerminalSession& session, const std::function<void()>& resized);
};

} // namespace Terminal
