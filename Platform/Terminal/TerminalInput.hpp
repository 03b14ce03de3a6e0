#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Terminal {

class TerminalSession;

// What the terminal sends, as the terminal library (ncurses) reads it for the screen now current: keys
// (Escape and a key at once is that key with Alt, Escape alone is Escape), clicks and new sizes. Bytes
// come from whatever the terminal passes on, pasted text included, so nothing read is trusted.
//
// The library reads the rest of a mouse report with blocking reads: given only the start of one, it
// would stop the program until more came and take the keys typed next as the report's rest. So the
// library reads from a pipe instead of the terminal, and what the terminal sends goes in through `take`,
// each escape sequence whole: the start of one is held until its end comes, or until the wait for the
// rest runs out (`waitLimit`, then `timeOut`). A sequence cut short is handed on as the keys it holds,
// but a mouse report cut short, or broken by a byte no report holds, is dropped and only it: the byte
// that broke it counts as typed.
class TerminalInput {
public:
    TerminalInput();
    ~TerminalInput();
    TerminalInput(const TerminalInput&) = delete;
    TerminalInput& operator=(const TerminalInput&) = delete;

    // What the terminal library is to read from (newterm's input).
    std::FILE* libraryInput() const { return m_libraryInput; }
    // Once the library's screen is made: asks it for keys without waiting, with the keypad's and the
    // mouse's reports. Its Escape delay becomes the wait for the rest of a sequence here, since the
    // library now gets every sequence whole.
    void setUp();

    // Bytes as the terminal sent them.
    void take(std::string_view bytes);
    // How long to wait for more before `timeOut`; none while nothing is held.
    std::optional<std::chrono::milliseconds> waitLimit() const;
    // Nothing came within the wait: what is held goes on, a mouse report's start is dropped.
    void timeOut();

    // Hands everything the library has been given to `session`; a new size goes to `resized`.
    static void read(TerminalSession& session, const std::function<void()>& resized);

private:
    void step(unsigned char byte, std::string& handed);
    void hand(std::string_view bytes);

    int m_libraryEnd = -1;
    std::FILE* m_libraryInput = nullptr;
    std::string m_held;
    std::chrono::milliseconds m_wait {25};
};

} // namespace Terminal
