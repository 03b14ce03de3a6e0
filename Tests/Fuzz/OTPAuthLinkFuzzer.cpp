// The links the program is handed: one-time-code set-up links (or bare secrets) as an item's one-time
// code takes them, with what the link routing reads of them, and shared items' links. A text that
// gives codes gives codes of its digits at any time; a shared item's link made again from the item it
// gave gives the same shared fields again.

#include "Tests/Fuzz/FuzzSupport.hpp"

#include "Shared/Model/Entry.SystemField.hpp"
#include "Shared/Model/Entry.hpp"
#include "Shared/Model/EntryShareLink.hpp"
#include "Shared/Model/TOTP.hpp"
#include "Shared/Transfer/URL.hpp"

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/URL.hpp"

#include <algorithm>

namespace {

// The code must have exactly `digits` characters, each an ASCII digit. With a digits count of 0,
// only an empty code passes.
bool isCode(const std::string& code, std::int64_t digits)
{
    return static_cast<std::int64_t>(code.size()) == digits && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void checkCodes(const Foundation::String& text)
{
    // The constructor and the other calls here run inside the entry's try block. Any
    // Foundation::Error they throw is therefore a finding, not a refusal.
    Shared::TOTP totp(text);
    bool parses = true;
    try {
        Shared::TOTP::parse(text);
    } catch (const Foundation::Error&) {
        parses = false;
    }
    // parse() succeeding and the secret key state being valid must agree for every text.
    bool valid = totp.secretKeyState() == Shared::TOTP::SecretKeyState::valid;
    if (parses != valid)
        Fuzz::finding("a text that parses makes an invalid one-time code, or the other way round");
    // distantPast and distantFuture push the time-step arithmetic to its ends.
    for (auto date : {Foundation::Date(0), Foundation::Date(-978307200 + 59), Foundation::Date(1e9), Foundation::Date::distantPast(),
                      Foundation::Date::distantFuture()}) {
        // Called for valid and invalid codes alike, only to see that it neither throws nor
        // crashes; its text is not checked.
        totp.generateOrInvalidSecretKeyText(date);
        if (!valid) {
            try {
                totp.generate(date);
                Fuzz::finding("an invalid one-time code gives a code");
            } catch (const Foundation::Error&) {
                // Refused, as it should be.
            }
            // An invalid code has no digits to check, so the checks below run only for valid ones.
            continue;
        }
        auto code = totp.generate(date).utf8();
        if (!isCode(code, totp.digits()))
            Fuzz::finding("a one-time code is not " + std::to_string(totp.digits()) + " digits: \"" + code + "\"");
        auto formatted = totp.generateFormatted(date).utf8();
        // The grouped form may hold spaces only. Once they are removed, it must equal the plain
        // code.
        formatted.erase(std::remove(formatted.begin(), formatted.end(), ' '), formatted.end());
        if (formatted != code)
            Fuzz::finding("a one-time code's grouped form holds other digits");
        auto remaining = totp.secondsRemaining(date);
        // With a period of 30, the range is above 0 and up to 30: 30 itself passes, 0 does not.
        if (!(remaining > 0 && remaining <= static_cast<double>(totp.period())))
            Fuzz::finding("the seconds left of a time step are out of its period");
    }
}

void checkLink(const Foundation::String& text)
{
    auto url = Foundation::URL::string(text);
    if (!url)
        return;
    // These results are not used. The calls only have to return without crashing or throwing.
    Shared::isOTPAuthURL(*url);
    Shared::otpAuthServiceName(*url);
    Shared::otpAuthUsername(*url);
    Shared::otpAuthIssuer(*url);
    auto shared = Shared::EntryShareLink::entry(*url);
    if (!shared)
        return;
    Shared::EntryShareLink::text(*shared);
    // Turns the item into a link and reads that link again. Only the category and the seven fields
    // listed are compared.
    auto again = Shared::EntryShareLink::entry(Shared::EntryShareLink::url(*shared));
    // finding() aborts, so `again` is never dereferenced when it is empty.
    if (!again)
        Fuzz::finding("a shared item's link made again is not read");
    using Field = Shared::EntrySystemField::ID;
    bool same = again->category == shared->category;
    for (auto field : {Field::title, Field::username, Field::password, Field::totpSecretKey, Field::website, Field::notes, Field::tags})
        same = same && again->text(field) == shared->text(field);
    if (!same)
        Fuzz::finding("a shared item's link made again gives another item");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Foundation::String text(Fuzz::text(data, size));
    try {
        checkCodes(text);
        checkLink(text);
    } catch (const Foundation::Error& error) {
        Fuzz::finding("an error escaped where none should: " + error.description());
    } catch (...) {
        Fuzz::foreignException("a link");
    }
    return 0;
}
