#include "Basalwork/Base/GeneralError.hpp"
#include "Basalwork/Base/String.hpp"

#include "Platform/Foundation/UUID.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

using namespace Basalwork;
using Foundation::Character;
using Foundation::String;

namespace {

String::Index indexAfter(const String& text, std::int64_t characters)
{
    return *text.index(text.startIndex(), characters);
}

std::set<String> pieces(const String& text, const String& separator)
{
    auto parts = text.components(separator);
    return {parts.begin(), parts.end()};
}

} // namespace

TEST(StringConstants, NewlinesAreTheEightTerminatorsInReaderOrder)
{
    std::vector<String> expected = {"\n", "\v", "\f", "\r", "\r\n", "\u0085", "\u2028", "\u2029"};
    EXPECT_EQ(Strings::newlines(), expected);
    EXPECT_EQ(Strings::carriageReturnLineFeed().count(), 1);
    EXPECT_EQ(Strings::delete_(), String::fromScalars(U"\u0008"));
    EXPECT_EQ(Strings::byteOrderMark(), String::fromScalars(U"\uFEFF"));
    EXPECT_EQ(Strings::oneHalfSuperscript().count(), 3);
}

TEST(StringConstants, SymbolsHoldTwentySixDistinctCharactersWithOneBackslash)
{
    const std::string& symbols = Strings::symbols().utf8();
    EXPECT_EQ(symbols.size(), 26u);
    EXPECT_EQ(std::set<char>(symbols.begin(), symbols.end()).size(), 26u);
    EXPECT_EQ(std::count(symbols.begin(), symbols.end(), '\\'), 1);
}

TEST(StringConstants, EachUUIDIsNewAndUpperCase)
{
    String first = Strings::uuid();
    EXPECT_NE(first, Strings::uuid());
    EXPECT_TRUE(Foundation::UUID::fromString(first).has_value());
    EXPECT_EQ(first, first.uppercased());
}

TEST(StringRandom, PickersDrawOnlyFromTheirSetsAndReachAllOfIt)
{
    std::set<std::string> digits;
    for (int i = 0; i < 2000; ++i) {
        digits.insert(Strings::randomDigit().utf8());
        EXPECT_TRUE(Strings::uppercaseVowels().contains(Strings::randomUppercaseVowel()));
        EXPECT_TRUE(Strings::symbols().contains(Strings::randomSymbol()));
        EXPECT_TRUE(Strings::lowercaseLetters().contains(Strings::randomLowercase()));
    }
    EXPECT_EQ(digits.size(), 10u);
}

TEST(StringChecks, NewlineIsExactlyOneTerminator)
{
    for (const auto& newline : Strings::newlines())
        EXPECT_TRUE(isNewline(newline));
    EXPECT_FALSE(isNewline(""));
    EXPECT_FALSE(isNewline("\n\n"));
    EXPECT_FALSE(isNewline("\nx"));
    EXPECT_TRUE(isNotNewline(" "));
}

TEST(StringChecks, BlankTextHasNoNonWhitespaceCharacter)
{
    for (const char* blank : {"", "   ", "\t\n\t\n", "\u00A0\u2028"}) {
        EXPECT_FALSE(hasAtLeastOneNonWhitespaceCharacter(String(blank))) << blank;
        EXPECT_TRUE(doesNotHaveAnyNonWhitespaceCharacters(String(blank))) << blank;
    }
    EXPECT_TRUE(hasAtLeastOneNonWhitespaceCharacter(String("  a  ")));
    std::optional<String> none;
    EXPECT_FALSE(hasAtLeastOneNonWhitespaceCharacter(none));
    EXPECT_TRUE(doesNotHaveAnyNonWhitespaceCharacters(none));
    EXPECT_TRUE(hasAtLeastOneNonWhitespaceCharacter(std::optional<String>("x")));
}

TEST(StringChecks, NegatedTestsMatchWholeCharacters)
{
    EXPECT_TRUE(doesNotHavePrefix("", Character("a")));
    EXPECT_FALSE(doesNotHavePrefix("abc", Character("a")));
    EXPECT_TRUE(doesNotHavePrefix("e\u0301x", "e")); // the first character is é, not e
    EXPECT_FALSE(isNotPrefixed("abc", "ab"));
    EXPECT_TRUE(doesNotHaveSuffix("", Character("c")));
    EXPECT_FALSE(doesNotHaveSuffix("abc", "bc"));
    EXPECT_TRUE(doesNotContain("abc", "x"));
    EXPECT_FALSE(hasPrefix(std::optional<String>(), ""));
    EXPECT_TRUE(hasPrefix(std::optional<String>("abc"), "ab"));
}

TEST(StringWebsites, HTTPSIsPrependedOnlyWithoutAProtocolAndWithoutTrimming)
{
    EXPECT_EQ(prependedWithHTTPSIfNoOtherProtocolDetected("http://example.com"), "http://example.com");
    EXPECT_EQ(prependedWithHTTPSIfNoOtherProtocolDetected("example.com"), "https://example.com");
    EXPECT_EQ(prependedWithHTTPSIfNoOtherProtocolDetected(" example.com"), "https:// example.com");
    EXPECT_EQ(prependedWithHTTPSIfNoOtherProtocolDetected("example.com", false), "example.com");
    EXPECT_EQ(prependedWithHTTPS("https://a"), "https://https://a");
    EXPECT_TRUE(containsURLProtocol("x://"));
    EXPECT_TRUE(doesNotContainURLProtocol("mailto:a@b"));
}

TEST(StringWebsites, WebsiteURLTrimsWhatTheUserTyped)
{
    auto url = websiteURL(" example.com/login \n");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "https://example.com/login");
    EXPECT_EQ(websiteURL("ftp://files.example.com")->scheme(), "ftp");
    EXPECT_EQ(websiteURL("   "), std::nullopt);
    EXPECT_EQ(websiteURL(""), std::nullopt);
    EXPECT_EQ(websiteURL("exa mple.com"), std::nullopt);
    // A scheme without "//" is taken as a host, so nothing typed becomes a script URL; this one's port is
    // no number, so it is no website either.
    EXPECT_EQ(websiteURL("javascript:alert(1)"), std::nullopt);
    EXPECT_EQ(websiteURL("javascript:443")->scheme(), "https");
}

TEST(StringWebsites, HostOfWhatTheUserTyped)
{
    EXPECT_EQ(urlHost("example.com/path?q=1"), "example.com");
    EXPECT_EQ(urlHost("https://user:secret@sub.example.com:8443/x"), "sub.example.com");
    EXPECT_EQ(urlHost(" example.com"), std::nullopt); // untrimmed, so it does not parse
    EXPECT_EQ(urlHostOrSelf(" example.com"), " example.com");
    EXPECT_EQ(urlHostOrSelf("mail.example.com"), "mail.example.com");
}

TEST(StringTrimming, WhitespaceRemovalAndCollapsing)
{
    EXPECT_EQ(trimmed(" \t a b \n"), "a b");
    EXPECT_EQ(removingWhitespaceAndNewlines(" a\tb\u00A0c\r\nd "), "abcd");
    EXPECT_EQ(collapsingWhitespaceCharactersIntoSingleSpaces("\t one \n\n  two\t "), "one two");
    EXPECT_EQ(collapsingWhitespaceCharactersIntoSingleSpaces(" \n "), "");
}

TEST(StringTrimming, OpeningAndClosingQuotesAreRemovedIndependently)
{
    EXPECT_EQ(removingOpeningAndClosingQuotesIfPresent("\"a \"b\" c\""), "a \"b\" c");
    EXPECT_EQ(removingOpeningAndClosingQuotesIfPresent("\"abc"), "abc");
    EXPECT_EQ(removingOpeningAndClosingQuotesIfPresent("abc\""), "abc");
    EXPECT_EQ(removingOpeningAndClosingQuotesIfPresent("\"\""), "");
    EXPECT_EQ(removingOpeningAndClosingQuotesIfPresent("\""), "");
    EXPECT_EQ(removingOpeningAndClosingQuotesIfPresent(" \"a\" "), " \"a\" ");
}

TEST(StringTrimming, PrefixAndSuffixAreRemovedOnlyAtTheirEnds)
{
    EXPECT_EQ(removingPrefix("abcab", "ab"), "cab");
    EXPECT_EQ(removingSuffix("abcab", "ab"), "abc");
    EXPECT_EQ(removingPrefix("xabc", "ab"), "xabc");
    EXPECT_EQ(removingSuffix("abcx", "bc"), "abcx");
    EXPECT_EQ(removingPrefixAndSuffix("/path/", Character("/")), "path");
    EXPECT_EQ(trimmingPrefixAndSuffix("//", "/"), "");
    EXPECT_EQ(trimmingSuffix("a\r\n", "\n"), "a\r\n"); // CR LF is one character
    // A differently spelled but equivalent prefix is cut where it ends in this text.
    EXPECT_EQ(removingPrefix("caf\u00e9!", "cafe\u0301"), "!");
    EXPECT_EQ(removingSuffix("!caf\u00e9", "cafe\u0301"), "!");
}

TEST(StringTrimming, SubstringsRangesAndCharacters)
{
    EXPECT_EQ(removingSubstring("a-b-c", "-"), "ab-c");
    EXPECT_EQ(removingSubstring("abc", "x"), "abc");
    EXPECT_EQ(removingSubstring("abc", "B"), "abc");
    String text = "a\U0001F600bc";
    EXPECT_EQ(removingSubrange(text, {indexAfter(text, 1), indexAfter(text, 2)}), "abc");
    // Bounds inside a character are taken as that character's start, never leaving half a character.
    EXPECT_EQ(removingSubrange(text, {{2}, indexAfter(text, 3)}), "ac");
    EXPECT_EQ(removingOccurancesOf("a,b,,c", Character(",")), "abc");
    EXPECT_EQ(replacingQuotesWithHTMLCharacterReference("say \"hi\""), "say &quot;hi&quot;");
}

TEST(StringCharacters, PrefixUsesTheFirstOccurrenceAndSuffixTheLast)
{
    EXPECT_EQ(prefixUpTo("user@mail@host", Character("@"), false), "user");
    EXPECT_EQ(prefixUpTo("user@mail@host", Character("@"), true), "user@");
    EXPECT_EQ(suffixFrom("user@mail@host", Character("@"), false), "host");
    EXPECT_EQ(suffixFrom("user@mail@host", Character("@"), true), "@host");
    EXPECT_EQ(prefixUpTo("plain", Character("@"), true), "plain");
    EXPECT_EQ(suffixFrom("plain", Character("@"), false), "plain");
}

TEST(StringCharacters, FirstCharacterCaseMayChangeItsLength)
{
    EXPECT_EQ(withFirstCharacterLowercased("Hello World"), "hello World");
    EXPECT_EQ(withFirstCharacterLowercased("hello"), "hello");
    EXPECT_EQ(withFirstCharacterLowercased(""), "");
    EXPECT_EQ(withFirstCharacterUppercased("\u00DFtraße"), "SStraße");
    EXPECT_EQ(withFirstCharacterUppercased("1abc"), "1abc");
}

TEST(StringCharacters, ReplacingACharacterNeedsOneOfItsPositions)
{
    String text = "a\U0001F600c";
    EXPECT_EQ(replacingCharacter(text, indexAfter(text, 1), "b"), "abc");
    EXPECT_EQ(replacingCharacter(text, {2}, "b"), text); // inside the emoji
    EXPECT_EQ(replacingCharacter(text, text.endIndex(), "b"), text);
    EXPECT_EQ(replacingCharacter(text, {99}, "b"), text);
    replaceCharacter(text, text.startIndex(), "xy");
    EXPECT_EQ(text, "xy\U0001F600c");
}

TEST(StringCharacters, CharacterAccessAnswersNothingAtTheEdges)
{
    String text = "ab\U0001F600";
    EXPECT_EQ(characterAtIndex(text, text.startIndex()), Character("a"));
    EXPECT_EQ(characterAtIndex(text, text.endIndex()), std::nullopt);
    EXPECT_EQ(characterAtIndex(text, {3}), Character("\U0001F600")); // inside it: the whole character

    EXPECT_EQ(characterBeforeIndex(text, text.startIndex()), std::nullopt);
    EXPECT_EQ(characterBeforeIndex(text, text.endIndex()), Character("\U0001F600"));
    EXPECT_EQ(characterBeforeIndex(text, {99}), std::nullopt);

    EXPECT_EQ(characterAfterIndex(text, text.startIndex()), Character("b"));
    EXPECT_EQ(characterAfterIndex(text, indexAfter(text, 2)), std::nullopt); // the last character
    EXPECT_EQ(characterAfterIndex(text, text.endIndex()), std::nullopt);
}

TEST(StringDataUsingEncoding, EncodingFailuresCarryTheTextAndTheEncoding)
{
    EXPECT_EQ(data("abc", String::Encoding::ascii()), Foundation::Data::fromString("abc"));
    try {
        data("caf\u00e9", String::Encoding::ascii());
        FAIL() << "encoding did not fail";
    } catch (const GeneralError& error) {
        ASSERT_NE(error.as<GeneralError::FailedWithMessage>(), nullptr);
        EXPECT_EQ(error.as<GeneralError::FailedWithMessage>()->message,
                  "Failed to encode string: caf\u00e9 using encoding: Western (ASCII)");
    }
    EXPECT_EQ(utf8Encoded("\u00e9"), utf8Data("\u00e9"));
    EXPECT_EQ(utf8Data("\u00e9").count(), 2u);
}

TEST(StringConversion, OptionalsAndAttributedText)
{
    EXPECT_EQ(collapsed(std::optional<std::optional<String>>()), std::nullopt);
    EXPECT_EQ(collapsed(std::optional<std::optional<String>>(std::optional<String>())), std::nullopt);
    EXPECT_EQ(collapsed(std::optional<std::optional<String>>(String("x"))), "x");
    EXPECT_EQ(orEmptyString(std::nullopt), "");
    EXPECT_EQ(orEmptyString(String("x")), "x");

    auto plain = with("text", std::nullopt);
    EXPECT_EQ(plain->string(), "text");
    EXPECT_TRUE(plain->attributes(0).empty());
    auto styled = with("text", Foundation::NSAttributedString::Attributes {{Foundation::NSAttributedString::Key::font(), 12}});
    EXPECT_EQ(std::any_cast<int>(styled->attributes(3).at(Foundation::NSAttributedString::Key::font())), 12);
}

TEST(StringWords, TokensAreDistinctNonEmptyPieces)
{
    EXPECT_EQ(tokens("a  b a", Character(" ")), (std::unordered_set<String> {"a", "b"}));
    EXPECT_TRUE(tokens("", Character(" ")).empty());
    String joined = tokenized(" red  blue red ", ",");
    EXPECT_EQ(joined.count(), 8);
    EXPECT_EQ(pieces(joined, ","), (std::set<String> {"red", "blue"}));
}

TEST(StringWords, LetterOnlyVersionsFollowWordsThatHaveOtherCharacters)
{
    EXPECT_EQ(creatingLetterOnlyVersionsOfAllWords("hello w0rld", Character(" ")), "hello w0rld wrld");
    EXPECT_EQ(creatingLetterOnlyVersionsOfAllWords("o'neil,,caf\u00e9", Character(",")), "o'neil oneil,caf\u00e9");
    EXPECT_EQ(creatingLetterOnlyVersionsOfAllWords("42", Character(" ")), "42 ");
}

TEST(StringWords, InitialsOfTheFirstWordsSeparatedBySpaces)
{
    EXPECT_EQ(initials("ada king lovelace", 2, 2), "ak");
    EXPECT_EQ(initials("Ada", 2, 2), std::nullopt);
    EXPECT_EQ(initials("  Ada   King ", 1, 3), "AK");
    EXPECT_EQ(initials("Ada\tKing", 2, 2), std::nullopt); // only the space separates
    EXPECT_EQ(initials("\u00C9mile Zola", 1, 5), "\u00C9Z");
    EXPECT_EQ(initials("", 0, 0), "");
}

TEST(StringWordsDeathTest, InitialsWithANegativeMaximumStop)
{
    EXPECT_DEATH(initials("a b", 0, -1), "negative");
}

TEST(StringCardNumbers, FrontEndsTrimThenFormat)
{
    EXPECT_EQ(creditCardNumberWithSpaces(" 4111-1111-1111-1111\n"), "4111 1111 1111 1111");
    EXPECT_EQ(creditCardNumberWithoutSpaces("4111 1111"), "41111111");
    EXPECT_EQ(bankAccountNumberWithoutSpaces("DE44 5001"), "445001");
    EXPECT_EQ(maskedCreditCardNumber("4111111111111111"), "4111 **** 1111");
    EXPECT_EQ(maskedBankAccountNumber("12345678"), "****");
}
