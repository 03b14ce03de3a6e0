/*
 * Tests Foundation's String, which counts, indexes and compares text by grapheme clusters, called
 * characters here. The cases cover counting and iterating characters and the ASCII fast path. They
 * also cover equality, hashing and ordering by canonical form, repair versus strict rejection of
 * bad UTF-8, stepping indices with limits, and prefix, suffix, search, split, components and
 * trimming. The rest check case mapping and the parseInt and parseDouble helpers. Many checks pair
 * a decomposed and a precomposed e-acute to show that both forms are treated as the same
 * character.
 */
#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/String.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <iterator>
#include <unordered_map>

using namespace Foundation;

namespace {

// The same character in two canonically equivalent forms: e followed by a combining acute accent,
// and the precomposed é.
const char* const decomposedE = "e\u0301";
const char* const composedE = "\u00e9";
const char* const flag = "\U0001F1EB\U0001F1F7";     // two regional indicators
const char* const family = "\U0001F469\u200D\U0001F467"; // joined by ZWJ

// Builds a vector<String> from C strings, for comparing against split and components results.
std::vector<String> strings(std::initializer_list<const char*> texts)
{
    return {texts.begin(), texts.end()};
}

} // namespace

// Checks at compile time that character iteration meets the forward_iterator concept, so range-for
// and standard algorithms can use it.
static_assert(std::forward_iterator<String::CharacterIterator>);

TEST(String, CountsGraphemeClusters)
{
    EXPECT_EQ(String(decomposedE).count(), 1);
    EXPECT_EQ(String(flag).count(), 1);
    EXPECT_EQ(String(std::string(flag) + flag).count(), 2);
    EXPECT_EQ(String(family).count(), 1);
    // CR followed by LF forms one character.
    EXPECT_EQ(String("\r\n").count(), 1);
    // The pieces are a, \r\n, b, \n and \r; an \n followed by \r does not join, which gives 5.
    EXPECT_EQ(String("a\r\nb\n\r").count(), 5);
    // The accent joins x, so x with its accent plus y makes 2.
    EXPECT_EQ(String("x\u0301y").count(), 2);
    EXPECT_EQ(String("").count(), 0);

    std::vector<std::string> seen;
    for (const Character& c : String(std::string("a\r\n") + decomposedE + flag))
        seen.push_back(c.utf8());
    // Iteration yields each character's bytes as written, so the decomposed e stays decomposed.
    EXPECT_EQ(seen, (std::vector<std::string> {"a", "\r\n", decomposedE, flag}));
}

TEST(String, ASCIIFastPathDefersToNonASCIINeighbours)
{
    // A combining mark after ASCII, or a prepended mark before it, joins the ASCII into its character.
    String combining("ae\u0301");
    EXPECT_EQ(combining.characters().back().utf8(), decomposedE);
    String prepended("\u06001");
    EXPECT_EQ(prepended.count(), 1);
    EXPECT_EQ(prepended.last()->utf8(), "\u06001");
    // Stepping back from the end skips the whole cluster, straight to the start.
    EXPECT_EQ(prepended.indexBefore(prepended.endIndex()), prepended.startIndex());
}

TEST(String, EqualityAndHashingFollowCanonicalEquivalence)
{
    EXPECT_EQ(String(decomposedE), String(composedE));
    EXPECT_EQ(String(decomposedE).hash(), String(composedE).hash());
    EXPECT_EQ(String("\u212A"), String("K")); // KELVIN SIGN decomposes to ASCII
    // Plain e is not equivalent to é.
    EXPECT_NE(String("e"), String(composedE));

    // Because the hashes agree, an unordered_map finds a key spelled in the other form.
    std::unordered_map<String, int> byName {{String(std::string("caf") + composedE), 1}};
    EXPECT_EQ(byName.count(String(std::string("caf") + decomposedE)), 1u);
}

TEST(String, OrdersByScalarsOfTheNormalizedForm)
{
    // Comparison normalizes first, so the two forms are equal.
    EXPECT_EQ(String(decomposedE) <=> String(composedE), std::strong_ordering::equal);
    // Order follows scalar values, so Z (U+005A) comes before a (U+0061).
    EXPECT_LT(String("Z"), String("a"));
    EXPECT_LT(String("z"), String(decomposedE)); // U+00E9 sorts after z, though "e" alone would not
    EXPECT_LT(String("ab"), String("abc"));
}

TEST(String, RepairsInvalidUTF8ButStrictDecodingRefusesIt)
{
    // A lone invalid byte becomes one U+FFFD.
    EXPECT_EQ(String(std::string("a\xFF" "b")).utf8(), "a\uFFFDb");
    EXPECT_EQ(String(std::string("\xE2\x82" "a")).utf8(), "\uFFFDa");          // truncated sequence: one
    EXPECT_EQ(String(std::string("\xED\xA0\x80")).utf8(), "\uFFFD\uFFFD\uFFFD"); // encoded surrogate: each byte
    // fromScalars replaces an unpaired surrogate scalar in the same way.
    EXPECT_EQ(String::fromScalars(U"a\xD800").utf8(), "a\uFFFD");
    // fromUTF8 returns nullopt instead of repairing.
    EXPECT_FALSE(String::fromUTF8("a\xFF").has_value());
    EXPECT_EQ(String::fromUTF8(composedE)->utf8(), composedE);
}

// ASCII is checked several bytes at a time: a fault right after a run of it, wherever the run ends, is
// still found, and so is valid text there.
TEST(String, StrictDecodingFindsAFaultWhereverARunOfASCIIEnds)
{
    // Each piece is malformed on its own; it is placed after 0 to 19 ASCII bytes and before runs
    // of lengths around 8 and 16, so the fault lands at every alignment.
    for (const std::string piece : {"\xFF", "\x80", "\xC3", "\xE2\x82", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        for (std::size_t before = 0; before < 20; ++before) {
            for (std::size_t after : {0u, 1u, 7u, 8u, 9u, 16u}) {
                auto text = std::string(before, 'a') + piece + std::string(after, 'b');
                EXPECT_FALSE(String::fromUTF8(text).has_value()) << before << " " << after;
            }
        }
    }
    // Valid pieces of zero to four bytes must round-trip unchanged at each alignment.
    for (const std::string piece : {"", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x94\x91"}) {
        for (std::size_t before = 0; before < 20; ++before) {
            auto text = std::string(before, 'a') + piece + std::string(before % 9, 'b');
            EXPECT_EQ(String::fromUTF8(text)->utf8(), text) << before;
        }
    }
}

TEST(String, IndicesStepOverWholeCharacters)
{
    String text(std::string("a") + decomposedE + "\r\nb");
    // index(i) gives the index after i, one whole character further on.
    String::Index second = text.index(text.startIndex());
    EXPECT_EQ(text[second].utf8(), decomposedE);
    String::Index third = text.index(second);
    EXPECT_EQ(text[third].utf8(), "\r\n");
    // The last character, b, is one unit long, so indexBefore(end) is just one offset back.
    EXPECT_EQ(text.indexBefore(text.endIndex()).offset, text.endIndex().offset - 1);
    // Two steps back from the end land on \r\n, which is the third character.
    EXPECT_EQ(text.indexBefore(text.indexBefore(text.endIndex())), third);
    // The substring keeps the decomposed e, and it compares equal to the composed form.
    EXPECT_EQ(text.substring(second, text.endIndex()), String(std::string(composedE) + "\r\nb"));
}

TEST(String, OffsetByHonoursLimitsOnlyInTheDirectionOfTravel)
{
    // Four characters, a, b, the accented e and d, so start + 4 is end.
    String text(std::string("ab") + decomposedE + "d");
    String::Index start = text.startIndex();
    String::Index end = text.endIndex();
    EXPECT_EQ(text.index(start, 4), end);
    // End - 2 and start + 2 both land on the accented e.
    EXPECT_EQ(text.index(end, -2), text.index(start, 2));
    EXPECT_EQ(text.index(start, 4, end), end); // landing on the limit is allowed
    // With a limit, overshooting returns nullopt instead of failing.
    EXPECT_EQ(text.index(start, 5, end), std::nullopt);
    String::Index two = *text.index(start, 2);
    // The limit two lies ahead and would be passed on the third step, so the result is nullopt.
    EXPECT_EQ(text.index(start, 3, two), std::nullopt);
    EXPECT_EQ(text.index(end, -3, two), std::nullopt);
    EXPECT_EQ(text.index(two, 1, start), text.index(start, 3)); // a limit behind is ignored
    EXPECT_EQ(text.index(two, -2, end), start);
    EXPECT_EQ(text.index(start, 3, String::Index {3}), std::nullopt); // a limit inside a character is passed
    // Without a limit, stepping past either end stops the process with an out of bounds message.
    EXPECT_DEATH(text.index(start, 5), "out of bounds");
    EXPECT_DEATH(text.indexBefore(start), "out of bounds");
}

TEST(String, PrefixSuffixAndDropCountCharacters)
{
    // The text is four characters: the flag, the accented e, x and y.
    String text(std::string(flag) + decomposedE + "xy");
    EXPECT_EQ(text.prefix(2), String(std::string(flag) + composedE));
    EXPECT_EQ(text.suffix(3), String(std::string(composedE) + "xy"));
    EXPECT_EQ(text.dropFirst(), String(std::string(composedE) + "xy"));
    EXPECT_EQ(text.dropLast(3), String(flag));
    // Counts beyond the length give back the whole string or an empty one.
    EXPECT_EQ(text.prefix(10), text);
    EXPECT_TRUE(text.dropFirst(10).isEmpty());
    EXPECT_EQ(text.first()->utf8(), flag);
    EXPECT_EQ(text.last()->utf8(), "y");
    EXPECT_FALSE(String().first().has_value());
}

TEST(String, PrefixSuffixAndSearchCompareWholeCharacters)
{
    // \r\n is one character, so neither \r nor \n alone is a prefix or a suffix of it.
    EXPECT_FALSE(String("\r\n").hasPrefix("\r"));
    EXPECT_FALSE(String("\r\n").hasSuffix("\n"));
    EXPECT_FALSE(String(std::string(decomposedE) + "x").hasPrefix("e"));
    EXPECT_TRUE(String(std::string(decomposedE) + "x").hasPrefix(composedE));
    EXPECT_TRUE(String(std::string("x") + composedE).hasSuffix(decomposedE));
    EXPECT_TRUE(String("abc").hasPrefix(""));

    EXPECT_FALSE(String("a\r\nb").contains("\n"));
    EXPECT_FALSE(String("a\r\nb").contains(Character("\r")));
    EXPECT_TRUE(String("a\r\nb").contains("\r\nb"));
    EXPECT_FALSE(String(decomposedE).contains("e"));
    String text(std::string("caf") + decomposedE + " caf" + composedE);
    String::Range found = *text.range(std::string("f") + composedE);
    // The match starts at f in the first word, offset 2, even though the needle is composed and
    // the text is decomposed.
    EXPECT_EQ(found.lowerBound.offset, 2u);
    EXPECT_EQ(text[found], String(std::string("f") + composedE));
    EXPECT_EQ(text.range("zz"), std::nullopt);
    // Both spellings of é are replaced.
    EXPECT_EQ(text.replacingOccurrences(composedE, "e"), String("cafe cafe"));
    // Matches do not overlap: the first aa is replaced and the leftover a stays.
    EXPECT_EQ(String("aaa").replacingOccurrences("aa", "b"), String("ba"));
}

TEST(String, SplitFollowsTheStandardLibrary)
{
    String text(",a,,b,");
    // By default empty pieces are left out.
    EXPECT_EQ(text.split(","), strings({"a", "b"}));
    EXPECT_EQ(text.split(",", std::numeric_limits<std::int64_t>::max(), false), strings({"", "a", "", "b", ""}));
    // With one split allowed, the leading empty piece is skipped without using it up, and the cut
    // after a leaves the rest whole.
    EXPECT_EQ(text.split(",", 1), strings({"a", ",b,"}));
    // When empties are kept, the two cuts give the empty start, then a, then the rest.
    EXPECT_EQ(text.split(",", 2, false), strings({"", "a", ",b,"}));
    // Zero splits returns the text whole.
    EXPECT_EQ(text.split(",", 0), strings({",a,,b,"}));
    // An empty string yields no pieces when empties are left out, and one empty piece when they
    // are kept.
    EXPECT_TRUE(String().split(",").empty());
    EXPECT_EQ(String().split(",", 5, false), strings({""}));
    // The \n inside \r\n is not a character of its own, so only the last \n cuts.
    EXPECT_EQ(String("a\r\nb\nc").split("\n"), strings({"a\r\nb", "c"}));
    EXPECT_EQ(String(std::string("x") + composedE + "y").split(Character(decomposedE)), strings({"x", "y"}));
    // U+3000 counts as whitespace for the predicate.
    EXPECT_EQ(String("one two\u3000three").split([](const Character& c) { return c.isWhitespace(); }),
              strings({"one", "two", "three"}));
}

TEST(String, SplittingAtASpaceLeavesSpacesThatBelongToLargerCharacters)
{
    // A combining mark after a space, or a prepended mark before it, makes the space part of a larger
    // character; the cut at the space must agree with a walk over every character.
    const std::vector<std::string> pieces {"a", "é", " ", " ", "  ", "\u0301", "\u0600", "\U0001F469\u200D\U0001F4BB",
                                           "\r\n", "\u0915\u094D"};
    // A fixed seed makes failures reproducible, and raw is printed when an assertion fails.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string raw;
        // Each round joins 0 to 11 randomly chosen pieces.
        for (std::size_t i = random() % 12; i > 0; --i)
            raw += pieces[random() % pieces.size()];
        String text(raw);
        auto isSpace = [](const Character& c) { return c == Character(U' '); };
        for (bool omitting : {true, false}) {
            // With one cut and with unlimited cuts, and with empties left out and kept, the
            // character overload must agree with the predicate overload.
            for (std::int64_t maxSplits : {std::int64_t(1), std::numeric_limits<std::int64_t>::max()})
                ASSERT_EQ(text.split(Character(U' '), maxSplits, omitting), text.split(isSpace, maxSplits, omitting)) << raw;
        }
    }
    // The first space carries a combining accent, so only the second space splits.
    EXPECT_EQ(String("a ́b c").split(Character(U' ')), strings({"a ́b", "c"}));
}

TEST(String, ComponentsKeepEmptyPieces)
{
    // Unlike split, components keeps leading, inner and trailing empty pieces.
    EXPECT_EQ(String("a,,b,").components(","), strings({"a", "", "b", ""}));
    EXPECT_EQ(String("").components(","), strings({""}));
    EXPECT_EQ(String("a, b, c").components(", "), strings({"a", "b", "c"}));
    // An empty separator leaves the text whole.
    EXPECT_EQ(String("abc").components(""), strings({"abc"}));
    // The \n inside \r\n does not match, since it is not a whole character.
    EXPECT_EQ(String("a\r\nb").components("\n"), strings({"a\r\nb"}));
    // With a set the text is cut at every matching scalar, even inside a character.
    EXPECT_EQ(String("a b\r\nc").components(CharacterSet::whitespacesAndNewlines()), strings({"a", "b", "", "c"}));
}

TEST(String, TrimmingWorksPerScalarFromBothEnds)
{
    const CharacterSet& both = CharacterSet::whitespacesAndNewlines();
    // Scalars in the set are removed from both ends, including U+00A0 and U+3000, while the inner
    // space stays.
    EXPECT_EQ(String("\u00A0 \t\r\n hi there\n\u3000").trimmingCharacters(both), String("hi there"));
    // whitespaces leaves out newlines, so the \n at each end stops the trim at once.
    EXPECT_EQ(String("\n hi \n").trimmingCharacters(CharacterSet::whitespaces()), String("\n hi \n"));
    // Every scalar is in the set, so nothing is left.
    EXPECT_EQ(String(" \n\u2028 ").trimmingCharacters(both), String(""));
    EXPECT_EQ(String("x").trimmingCharacters(both), String("x"));
    CharacterSet accent = CharacterSet::charactersIn("\u0301");
    // The accent scalar is trimmed off its e even though the two form one character.
    EXPECT_EQ(String(decomposedE).trimmingCharacters(accent).utf8(), "e");
}

TEST(String, CaseMappingIsFullUnicode)
{
    EXPECT_EQ(String("Hello, World").uppercased().utf8(), "HELLO, WORLD");
    // ß uppercases to the two letters SS.
    EXPECT_EQ(String("stra\u00DFe").uppercased().utf8(), "STRASSE");
    EXPECT_EQ(String("\u0130").lowercased().utf8(), "i\u0307"); // root locale, not Turkish
    EXPECT_EQ(String("\u0391\u0392").lowercased().utf8(), "\u03B1\u03B2");
}

TEST(String, ParseIntAcceptsOnlySignAndDigits)
{
    EXPECT_EQ(parseInt("+5"), 5);
    EXPECT_EQ(parseInt("-42"), -42);
    EXPECT_EQ(parseInt("007"), 7);
    // Refused: empty text, a lone sign, spaces, two signs, a hex prefix, a separator, a fraction
    // and a non-ASCII digit.
    for (const char* bad : {"", "+", "-", " 5", "5 ", "+-5", "0x10", "1_000", "1.0", "\u0665"})
        EXPECT_EQ(parseInt(bad), std::nullopt) << bad;
    // Both ends of the int64 range are accepted; one step past either end, or a longer overflow,
    // gives nullopt.
    EXPECT_EQ(parseInt("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(parseInt("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parseInt("9223372036854775808"), std::nullopt);
    EXPECT_EQ(parseInt("-9223372036854775809"), std::nullopt);
    EXPECT_EQ(parseInt("99999999999999999999"), std::nullopt);
    // The second argument is the radix, and letter digits match in either case.
    EXPECT_EQ(parseInt("ff", 16), 255);
    EXPECT_EQ(parseInt("-Ff", 16), -255);
    EXPECT_EQ(parseInt("z", 36), 35);
    // A digit that is not valid in the radix fails the whole parse.
    EXPECT_EQ(parseInt("102", 2), std::nullopt);
    EXPECT_EQ(parseInt("a", 10), std::nullopt);
}

TEST(String, ParseDoubleAcceptsWholeLiteralsOnly)
{
    EXPECT_EQ(parseDouble("1.5"), 1.5);
    EXPECT_EQ(parseDouble("-2.5e3"), -2500.0);
    EXPECT_EQ(parseDouble("+.5"), 0.5);
    // Hex floats are accepted: 0x1.8 is 1.5, and times 2^1 that is 3.
    EXPECT_EQ(parseDouble("0x1.8p1"), 3.0);
    // Overflow gives infinity, not nullopt.
    EXPECT_EQ(parseDouble("1e400"), HUGE_VAL);
    EXPECT_EQ(parseDouble("-Infinity"), -HUGE_VAL);
    EXPECT_EQ(parseDouble("inf"), HUGE_VAL);
    EXPECT_TRUE(std::isnan(*parseDouble("NaN")));
    // Refused: surrounding spaces, a decimal comma, a bare exponent, an empty hex literal and a
    // double sign.
    for (const char* bad : {"", " 1", "1 ", "1,5", "1e", "0x", "abc", "--1"})
        EXPECT_EQ(parseDouble(bad), std::nullopt) << bad;
    // The parse must take the whole view, so a NUL inside it makes it fail.
    EXPECT_EQ(parseDouble(std::string_view("1\0" "2", 3)), std::nullopt);
}
