/*
 * Compares and matches text for predicates. When both sides are pure ASCII it works on the bytes
 * directly. Otherwise it uses Foundation::String's ordering and matching, after ICU case folding
 * and, for diacritic insensitivity, NFD decomposition with non-spacing marks removed. `holds`
 * chooses the path for each operator, and `compareCaseInsensitive` reuses `folded` before
 * ordering. No state is kept between calls.
 */
#include "Platform/CoreData/TextComparison.hpp"

#include "Platform/Foundation/String.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace CoreData {

namespace {

// Eight bytes at a time: every lookup and insertion in an index of names compares a dozen or more texts.
bool isASCII(std::string_view text)
{
    // Every byte is OR-ed into one word, so a high bit survives only if some byte is non-ASCII.
    // memcpy reads each eight-byte block without an aligned load, and the loop after it covers the
    // last zero to seven bytes.
    std::uint64_t high = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        high |= word;
    }
    for (; at < text.size(); ++at)
        high |= static_cast<unsigned char>(text[at]);
    // This tests the top bit of each of the eight bytes at once.
    return (high & 0x8080808080808080ULL) == 0;
}

int sign(int value)
{
    // Maps any int to -1, 0 or 1, e.g. sign(-7) is -1.
    return (value > 0) - (value < 0);
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

int compareIgnoringASCIICase(std::string_view lhs, std::string_view rhs)
{
    // The shared prefix is compared first, and then the shorter text orders first: "ab" against
    // "ABC" gives -1.
    std::size_t length = std::min(lhs.size(), rhs.size());
    for (std::size_t i = 0; i < length; ++i) {
        char left = lower(lhs[i]);
        char right = lower(rhs[i]);
        if (left != right)
            return static_cast<unsigned char>(left) < static_cast<unsigned char>(right) ? -1 : 1;
    }
    return lhs.size() < rhs.size() ? -1 : lhs.size() > rhs.size() ? 1 : 0;
}

bool equalAt(std::string_view text, std::size_t at, std::string_view wanted, bool ignoringCase)
{
    // The caller must ensure at + wanted.size() <= text.size(); nothing here checks bounds.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (ignoringCase ? lower(text[at + i]) != lower(wanted[i]) : text[at + i] != wanted[i])
            return false;
    }
    return true;
}

// In ASCII text only a carriage return and line feed make one character of two bytes.
bool isBoundary(std::string_view text, std::size_t offset)
{
    // An offset between '\r' and '\n' would split that pair, so no match may start or end there:
    // "a\r\n" does not begin with "a\r".
    return offset == 0 || offset == text.size() || !(text[offset - 1] == '\r' && text[offset] == '\n');
}

// The text operators on ASCII text, character by character, without copying; diacritics play no part.
bool holdsForASCII(NSComparisonPredicate::Operator type, std::string_view lhs, std::string_view rhs, bool ignoringCase)
{
    using Operator = NSComparisonPredicate::Operator;
    // A longer right side can never match. Returning here also keeps the unsigned subtraction for
    // endsWith from wrapping.
    if (rhs.size() > lhs.size())
        return false;
    switch (type) {
    case Operator::beginsWith:
        return equalAt(lhs, 0, rhs, ignoringCase) && isBoundary(lhs, rhs.size());
    case Operator::endsWith:
        return equalAt(lhs, lhs.size() - rhs.size(), rhs, ignoringCase) && isBoundary(lhs, lhs.size() - rhs.size());
    default:
        // This is the contains case. An empty right side matches at offset 0, so it always holds.
        for (std::size_t at = 0; at + rhs.size() <= lhs.size(); ++at) {
            if (equalAt(lhs, at, rhs, ignoringCase) && isBoundary(lhs, at) && isBoundary(lhs, at + rhs.size()))
                return true;
        }
        return false;
    }
}

} // namespace

int TextComparison::compare(std::string_view lhs, std::string_view rhs)
{
    // ASCII is its own NFC form, so its bytes are its scalars.
    if (isASCII(lhs) && isASCII(rhs))
        return sign(lhs.compare(rhs));
    // For non-ASCII text the Foundation::String ordering is used and reduced to -1, 0 or 1.
    auto order = Foundation::String(lhs) <=> Foundation::String(rhs);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int TextComparison::compareCaseInsensitive(std::string_view lhs, std::string_view rhs)
{
    if (isASCII(lhs) && isASCII(rhs))
        return compareIgnoringASCIICase(lhs, rhs);
    auto options = NSComparisonPredicate::Options::caseInsensitive();
    // Both sides are folded first and then ordered by `compare`, so texts that differ only in case
    // compare equal.
    return compare(folded(lhs, options), folded(rhs, options));
}

std::string TextComparison::folded(std::string_view text, NSComparisonPredicate::Options options)
{
    bool caseInsensitive = options.contains(NSComparisonPredicate::Options::caseInsensitive());
    bool diacriticInsensitive = options.contains(NSComparisonPredicate::Options::diacriticInsensitive());
    if (!caseInsensitive && !diacriticInsensitive)
        return std::string(text);
    // Pure ASCII has no diacritics to strip, so only lowercasing applies.
    if (isASCII(text)) {
        std::string result(text);
        if (caseInsensitive)
            std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return result;
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // Uses ICU's default full case folding, which can change the length, e.g. "ß" becomes "ss".
    if (caseInsensitive)
        unicode.foldCase(U_FOLD_CASE_DEFAULT);
    if (diacriticInsensitive) {
        UErrorCode status = U_ZERO_ERROR;
        // NFD splits "é" into "e" plus a combining acute accent, which is a non-spacing mark and
        // is dropped. If ICU fails, the text stays only case-folded.
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        if (U_SUCCESS(status)) {
            icu::UnicodeString decomposed = nfd->normalize(unicode, status);
            if (U_SUCCESS(status)) {
                icu::UnicodeString stripped;
                for (int32_t i = 0; i < decomposed.length();) {
                    UChar32 scalar = decomposed.char32At(i);
                    if (u_charType(scalar) != U_NON_SPACING_MARK)
                        stripped.append(scalar);
                    // Steps over one or two UTF-16 units, depending on whether the scalar needs a
                    // surrogate pair.
                    i += U16_LENGTH(scalar);
                }
                unicode = stripped;
            }
        }
    }
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

bool TextComparison::holds(NSComparisonPredicate::Operator type, std::string_view lhs, std::string_view rhs,
                           NSComparisonPredicate::Options options)
{
    using Operator = NSComparisonPredicate::Operator;
    bool textOperator = type == Operator::beginsWith || type == Operator::endsWith || type == Operator::contains;
    // The ASCII shortcut applies only to the three text operators. The ordering operators rely on
    // `compare`, which has its own ASCII path.
    if (textOperator && isASCII(lhs) && isASCII(rhs))
        return holdsForASCII(type, lhs, rhs, options.contains(NSComparisonPredicate::Options::caseInsensitive()));
    std::string foldedLeft;
    std::string foldedRight;
    // Folding runs only when some option is set; otherwise the inputs are matched exactly.
    if (!options.isEmpty()) {
        foldedLeft = folded(lhs, options);
        foldedRight = folded(rhs, options);
        lhs = foldedLeft;
        rhs = foldedRight;
    }
    switch (type) {
    case Operator::lessThan: return compare(lhs, rhs) < 0;
    case Operator::lessThanOrEqualTo: return compare(lhs, rhs) <= 0;
    case Operator::greaterThan: return compare(lhs, rhs) > 0;
    case Operator::greaterThanOrEqualTo: return compare(lhs, rhs) >= 0;
    case Operator::equalTo: return compare(lhs, rhs) == 0;
    case Operator::notEqualTo: return compare(lhs, rhs) != 0;
    case Operator::beginsWith: return Foundation::String(lhs).hasPrefix(Foundation::String(rhs));
    case Operator::endsWith: return Foundation::String(lhs).hasSuffix(Foundation::String(rhs));
    case Operator::contains: return Foundation::String(lhs).contains(Foundation::String(rhs));
    // `in` never holds for two texts here.
    case Operator::in: return false;
    }
    return false;
}

} // namespace CoreData
