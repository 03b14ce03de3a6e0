/*
 * Feeds the terminal's bytes to the curses library through a pipe, so that the library only ever
 * reads whole escape sequences, and then turns what the library decodes into presses, clicks,
 * wheel turns and pointer motion for a `TerminalSession`. `take` passes each byte to `step`, which
 * keeps the start of a sequence in `m_held` until `classify` calls it complete or broken, and then
 * writes what is ready into the pipe with `hand`. `waitLimit` and `timeOut` let the caller flush
 * `m_held` when the rest of a sequence does not come. `setUp` must run once the library's screen
 * exists, and `read` then drains the library on each pass.
 */
#include "Platform/Terminal/TerminalInput.hpp"

#include "Platform/Terminal/Keyboard.hpp"
#include "Platform/Terminal/TerminalSession.hpp"

#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace Terminal {

namespace {

constexpr unsigned char escape = 0x1b;
// Longer than any key's sequence or mouse report a terminal sends (the library refuses reports of 77).
constexpr std::size_t longestSequence = 64;

// `Keyboard::translate` may give no key, and then the input is dropped without reaching the
// session.
void deliver(TerminalSession& session, wint_t code, bool isKeyCode, bool afterEscape)
{
    if (auto key = Keyboard::translate(static_cast<std::uint32_t>(code), isKeyCode, afterEscape))
        session.press(*key);
}

// The checks run in a fixed order, so a report with both buttons' bits counts as a primary click,
// and motion counts only when no button or wheel bit is set; a failed `getmouse` does nothing.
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

// Complete means the held bytes may go to the library, incomplete means wait for more, and broken
// means the last byte cannot continue the sequence.
enum class Sequence { incomplete, complete, broken };

// A held sequence without the Escape that may come before it (Alt with a key that sends a sequence).
std::string_view withoutAlt(std::string_view held)
{
    // For example, ESC ESC [ A becomes ESC [ A, so the Alt form is classified like the plain one.
    if (held.size() > 1 && static_cast<unsigned char>(held[1]) == escape)
        held.remove_prefix(1);
    return held;
}

// Mouse reports: SGR's (ESC [ <) and the older one of three bytes (ESC [ M).
bool isMouseReport(std::string_view held)
{
    held = withoutAlt(held);
    // ESC [ alone is not yet a report (fewer than three bytes), so a timed-out ESC [ is handed on
    // as keys.
    return held.size() >= 3 && held[1] == '[' && (held[2] == '<' || held[2] == 'M');
}

// Counts the bytes of a UTF-8 character from its lead byte; ASCII, continuation bytes and invalid
// leads (0xc0, 0xc1, 0xf5 and up) all count as one.
std::size_t utf8Length(unsigned char lead)
{
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 1;
}

// Whether `held`, which starts with Escape, is a whole sequence, may become one, or cannot.
Sequence classify(std::string_view held)
{
    // This caps `m_held`, so endless parameter bytes cannot make it grow without bound.
    if (held.size() > longestSequence)
        return Sequence::broken;
    const std::string_view sequence = withoutAlt(held);
    // Both a lone ESC and ESC ESC are stripped to one byte here, so they wait; a third ESC then
    // breaks the sequence at the next check.
    if (sequence.size() < 2)
        return Sequence::incomplete;
    const auto second = static_cast<unsigned char>(sequence[1]);
    if (second == escape)
        return Sequence::broken;
    if (second == '[') {
        // The older report is ESC [ M and three raw bytes, six in all, and any byte values count
        // for those three.
        if (sequence.size() >= 3 && sequence[2] == 'M')
            return sequence.size() == 6 ? Sequence::complete : Sequence::incomplete;
        const bool sgrReport = sequence.size() >= 3 && sequence[2] == '<';
        bool intermediate = false;
        // Parsing starts after '<' for SGR reports and after '[' for other control sequences; for
        // example ESC [ < 0 ; 12 ; 5 M completes at 'M'.
        for (std::size_t index = sgrReport ? 3 : 2; index < sequence.size(); ++index) {
            const auto byte = static_cast<unsigned char>(sequence[index]);
            if (sgrReport) {
                if (byte == 'M' || byte == 'm')
                    return Sequence::complete;
                if (!(byte >= '0' && byte <= '9') && byte != ';')
                    return Sequence::broken;
            } else if (byte >= 0x30 && byte <= 0x3f && !intermediate) {
                continue;
            } else if (byte >= 0x20 && byte <= 0x2f) {
                intermediate = true;
            } else if (byte >= 0x40 && byte <= 0x7e) {
                return Sequence::complete;
            } else {
                return Sequence::broken;
            }
        }
        // Every byte so far was valid and no final byte has come yet.
        return Sequence::incomplete;
    }
    // An SS3 sequence takes exactly one printable byte after ESC O, as in ESC O P.
    if (second == 'O') {
        if (sequence.size() < 3)
            return Sequence::incomplete;
        const auto third = static_cast<unsigned char>(sequence[2]);
        return third >= 0x20 && third <= 0x7e ? Sequence::complete : Sequence::broken;
    }
    // Alt with a character: all of it, when it takes several bytes.
    const std::size_t length = utf8Length(second);
    // Each byte after the lead must be a continuation byte (10xxxxxx). ESC 0xc3 0xa9 has length 2
    // and size 3, and 3 − 1 ≥ 2, so it is complete; ESC 'a' completes at once.
    for (std::size_t index = 2; index < sequence.size(); ++index)
        if ((static_cast<unsigned char>(sequence[index]) & 0xc0) != 0x80)
            return Sequence::broken;
    return sequence.size() - 1 >= length ? Sequence::complete : Sequence::incomplete;
}

} // namespace

TerminalInput::TerminalInput()
{
    int ends[2];
    // The write end is left blocking, and the library reading the other end runs in this same
    // program, in `read`.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("The terminal's input cannot be passed on");
    // Room for a long paste read at once.
    ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
    m_libraryEnd = ends[1];
    // The read end becomes the FILE handed to the library; if `fdopen` fails, both descriptors are
    // closed before throwing, so nothing leaks.
    m_libraryInput = ::fdopen(ends[0], "r");
    if (!m_libraryInput) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::runtime_error("The terminal's input cannot be passed on");
    }
}

TerminalInput::~TerminalInput()
{
    // `fclose` also closes the read descriptor, which leaves only the write end to close.
    std::fclose(m_libraryInput);
    ::close(m_libraryEnd);
}

void TerminalInput::setUp()
{
    // If the library reports no positive delay, the 25 ms default stays as the wait.
    if (const int delay = get_escdelay(); delay > 0)
        m_wait = std::chrono::milliseconds(delay);
    set_escdelay(0);
    // In raw mode, control keys such as Ctrl-C and Ctrl-Q arrive as bytes instead of signals, so
    // `read` can deliver them as keys.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // Keys that many terminal descriptions leave out: Shift-F10 as xterm sends it (tmux too, whatever
    // terminal it describes) and the Menu key.
    define_key("\033[21;2~", KEY_F(22));
    define_key("\033[29~", static_cast<int>(Keyboard::menuKeyCode));
    // Without waiting, `get_wch` returns ERR once the pipe has nothing left, and that ends
    // `read`'s loop.
    nodelay(stdscr, TRUE);
    // Presses are asked for too: some terminals report a release only after its press.
    // The pointer's motion, where the terminal reports it, counts as the person's activity.
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_CLICKED | BUTTON3_RELEASED | BUTTON4_PRESSED
                  | BUTTON5_PRESSED | REPORT_MOUSE_POSITION,
              nullptr);
    // A zero interval stops the library from holding a press back while it waits to see whether a
    // release follows to make a click.
    mouseinterval(0);
}

void TerminalInput::take(std::string_view bytes)
{
    std::string handed;
    // `handed` never grows past the bytes given plus what was already held, so this reservation is
    // enough.
    handed.reserve(bytes.size() + m_held.size());
    for (char byte : bytes)
        step(static_cast<unsigned char>(byte), handed);
    hand(handed);
}

std::optional<std::chrono::milliseconds> TerminalInput::waitLimit() const
{
    if (m_held.empty())
        return std::nullopt;
    return m_wait;
}

// Timing out drops a partial mouse report, since the library would otherwise block waiting for its
// rest.
void TerminalInput::timeOut()
{
    if (!isMouseReport(m_held))
        hand(m_held);
    m_held.clear();
}

void TerminalInput::step(unsigned char byte, std::string& handed)
{
    // Outside a sequence only ESC starts holding, and every other byte passes straight through.
    if (m_held.empty()) {
        if (byte == escape)
            m_held.push_back(static_cast<char>(byte));
        else
            handed.push_back(static_cast<char>(byte));
        return;
    }
    m_held.push_back(static_cast<char>(byte));
    switch (classify(m_held)) {
    case Sequence::incomplete:
        return;
    case Sequence::complete:
        handed += m_held;
        m_held.clear();
        return;
    case Sequence::broken:
        // The breaking byte is taken off and then stepped again once `m_held` is empty, so the
        // recursion goes one level deep at most. For example, ESC [ 1 ESC hands on ESC [ 1 and
        // starts holding the new ESC, while ESC [ < 1 x drops the report and types 'x'.
        m_held.pop_back();
        if (!isMouseReport(m_held))
            handed += m_held;
        m_held.clear();
        step(byte, handed);
        return;
    }
}

void TerminalInput::hand(std::string_view bytes)
{
    // Partial writes continue from where they stopped and EINTR retries, while any other error or
    // a zero-length write gives up on the rest.
    while (!bytes.empty()) {
        const auto written = ::write(m_libraryEnd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void TerminalInput::read(TerminalSession& session, const std::function<void()>& resized)
{
    wint_t code = 0;
    bool afterEscape = false;
    // The loop drains all the library has decoded; an ESC code is held back for one step, so that
    // the next key arrives as that key with Alt.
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
        // A second ESC after one already held is delivered as Escape with Alt instead of starting
        // a new hold.
        if (!isKeyCode && code == 27 && !afterEscape) {
            afterEscape = true;
            continue;
        }
        deliver(session, code, isKeyCode, afterEscape);
        afterEscape = false;
    }
    // An ESC left at the end, with nothing after it, is plain Escape.
    if (afterEscape)
        deliver(session, 27, false, false);
}

} // namespace Terminal
