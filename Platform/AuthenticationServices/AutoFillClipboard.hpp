#pragma once

#include "Platform/Foundation/String.hpp"

#include <cstdint>
#include <optional>

namespace AuthenticationServices {

// What the AutoFill service stand-in puts on the clipboard for a request, in place of the web page it
// has not got, and takes away again. The handed-over password goes first, as a page takes it first; a
// one-time code the extension copied meanwhile (its automatic copy) waits and follows once the password
// is cleared, as a page asks for it next. Each stays for a while. Everything this process put on the
// clipboard goes when the command ends, however it ends.
class AutoFillClipboard {
public:
    explicit AutoFillClipboard(double seconds)
        : m_seconds(seconds)
    {
    }

    // Puts the secret on the clipboard, keeping aside what the extension left there (unless the same).
    void handOver(const Foundation::String& secret);
    // The current secret's turn is over: the code kept aside takes its place (true), or the clipboard is
    // emptied (false).
    bool next();
    bool hasCodeWaiting() const { return m_waitingCode.has_value(); }
    // How many secrets were put on the clipboard: a turn ends only for the one it began with.
    std::int64_t turn() const { return m_turn; }
    double seconds() const { return m_seconds; }

    // Empties the clipboard of what this process put there.
    static void clear();

private:
    void put(const Foundation::String& text);

    double m_seconds;
    std::optional<Foundation::String> m_waitingCode;
    std::int64_t m_turn = 0;
};

} // namespace AuthenticationServices
