#include "Platform/AuthenticationServices/AutoFillClipboard.hpp"

#include "Platform/Foundation/Date.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"

#include <utility>

namespace AuthenticationServices {

namespace {

// Clipboard managers keep no history of what carries this mark.
constexpr const char* concealedType = "org.nspasteboard.ConcealedType";

} // namespace

void AutoFillClipboard::handOver(const Foundation::String& secret)
{
    // Only the extension writes this process's pasteboard: what it holds it copied (a one-time code).
    m_waitingCode = UIKit::UIPasteboard::general()->string();
    if (m_waitingCode == secret || (m_waitingCode && m_waitingCode->isEmpty()))
        m_waitingCode.reset();
    put(secret);
}

bool AutoFillClipboard::next()
{
    if (!m_waitingCode) {
        clear();
        return false;
    }
    put(*std::exchange(m_waitingCode, std::nullopt));
    return true;
}

void AutoFillClipboard::put(const Foundation::String& text)
{
    UIKit::UIPasteboard::Item item {{UIKit::UIPasteboard::plainTextType(), Foundation::Data::fromString(text.utf8())}, {concealedType, Foundation::Data()}};
    UIKit::UIPasteboard::general()->setItems({std::move(item)}, {true, Foundation::Date::now().addingTimeInterval(m_seconds)});
    ++m_turn;
}

void AutoFillClipboard::clear()
{
    // Emptied even when its items expired: the desktop's clipboard hears of it either way.
    UIKit::UIPasteboard::general()->setItems({});
}

} // namespace AuthenticationServices
