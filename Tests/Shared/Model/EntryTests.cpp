/*
 * Tests the Entry model through its public operations, using a fixed creation date. The tests pin
 * enumeration orders and raw values, and check that exceeding the section and field limits throws
 * and leaves the item unchanged. They check that edits keep password and field histories, and that
 * subtitle sources resolve without recursion. Service identifiers are recorded only for sites the
 * item names, and duplicates get new identifiers. Entries and filters must round-trip through
 * JSONCoder. The index searches only the chosen fields, and the copyable texts prefer the item's
 * own values over its fields.
 */
#include "Shared/Model/Entry.hpp"
#include "Shared/Model/EntryError.hpp"
#include "Shared/Model/EntryIndex.hpp"
#include "Shared/Model/Site.hpp"
#include "Shared/Model/TOTP.hpp"

#include "Basalwork/Base/JSONCoder.hpp"

#include <gtest/gtest.h>

using namespace Shared;

namespace {

// One fixed date for every test; offsets such as now + 10 order later edits and uses so the
// expected dates are exact.
const Foundation::Date now(800000000);

} // namespace

// Pins every listed order and raw value, so reordering or renaming any of these enumerations fails
// here.
TEST(EntryTests, CaseOrdersAreTheOnesScreensIndex)
{
    std::vector<std::string> raw;
    for (auto category : allEntryFieldCategories())
        raw.push_back(Foundation::rawValue(category).utf8());
    EXPECT_EQ(raw, (std::vector<std::string> {"text", "multilineText", "password", "oneTimePassword", "pin", "creditCardNumber", "phone",
                                              "address", "email", "url", "attachment"}));
    // The system field at raw position 4 must keep the raw value totpSecretKey.
    EXPECT_EQ(Foundation::rawValue(static_cast<Entry::SystemField::ID>(4)), "totpSecretKey");
    EXPECT_EQ(Entry::Filter::allItems().index(), 3);
    EXPECT_TRUE(isLoginCategory(allEntryCategories()[1]));
    EXPECT_EQ(Entry::CategoryGroup::titleText(Entry::CategoryGroup::allCases()[5]), "Identification");
}

TEST(EntryTests, SectionAndFieldLimitsThrowAndChangeNothing)
{
    auto entry = Entry::make(Entry::Category::secureNote, now);
    // Fills the item to exactly maximumSectionCount sections so that the next insert is the first
    // one over the limit.
    for (std::int64_t i = 0; i < Entry::maximumSectionCount; ++i)
        entry.insertSection(i, Entry::Section::Template::blank);
    // Snapshot for checking that the failed insert leaves the item exactly as it was.
    auto before = entry;
    try {
        entry.insertSection(0, Entry::Section::Template::blank);
        ADD_FAILURE();
    } catch (const EntryError& error) {
        EXPECT_EQ(error.code(), 0);
        EXPECT_FALSE(error.shouldTrackInAnalytics());
    }
    EXPECT_EQ(entry, before);

    // Spreads fields round-robin over the sections until the item-wide count reaches
    // maximumFieldCount.
    while (entry.fieldCount() < Entry::maximumFieldCount)
        entry.appendField(entry.fieldCount() % Entry::maximumSectionCount, Entry::Field::Category::text);
    before = entry;
    try {
        entry.appendField(0, Entry::Field::Category::password);
        ADD_FAILURE();
    } catch (const EntryError& error) {
        EXPECT_EQ(error.code(), 2);
    }
    EXPECT_EQ(entry, before);
    // Section 99 does not exist, so looking up a field there throws instead of returning one.
    EXPECT_THROW(entry.field({99, 0}), EntryError);
}

TEST(EntryTests, EditingKeepsHistoriesAndPositions)
{
    auto entry = Entry::make(Entry::Category::login, now);
    // The second setText below moves "first" into passwordHistory, where previousPassword finds it
    // by the history entry's id.
    entry.setText("first", Entry::SystemField::ID::password, now);
    entry.setText("second", Entry::SystemField::ID::password, now + 10);
    ASSERT_EQ(entry.passwordHistory.size(), 1u);
    EXPECT_EQ(entry.previousPassword(entry.passwordHistory[0].id)->text, "first");

    // insertSection returns the new section's index, which the field positions below are built
    // from.
    auto section = entry.insertSection(0, Entry::Section::Template::contactInfo);
    auto pin = entry.insertField({section, 1}, Entry::Field::Category::pin);
    entry.setFieldText(pin, "1234", now);
    // Overwriting the PIN pushes "1234" to the front of that field's history.
    entry.setFieldText(pin, "9876", now);
    EXPECT_EQ(entry.field(pin).history.front().text, "1234");
    entry.subtitleSource = Entry::SubtitleSource::customField({section, 0});
    entry.setFieldText({section, 0}, "+1 555 0100", now);
    EXPECT_EQ(entry.subtitle(), "+1 555 0100");
    // Moving a field carries its text and history to the new position.
    entry.moveField(pin, {section, 2});
    EXPECT_EQ(entry.field({section, 2}).text, "9876");
    // Field {section, 0} is the subtitle's source, so deleting it must clear subtitleSource.
    entry.deleteField({section, 0});
    EXPECT_FALSE(entry.subtitleSource.has_value()) << "a deleted field no longer names the subtitle";

    entry.addServiceIdentifiers({Entry::ServiceIdentifier::fromIdentifier("https://Example.com/login", true, now)});
    // Same host in another form: the two identifiers merge into one, and the later use date, now +
    // 60, wins.
    entry.addServiceIdentifiers({Entry::ServiceIdentifier::fromIdentifier("example.com", false, now + 60)});
    ASSERT_EQ(entry.serviceIdentifiers.size(), 1u);
    EXPECT_EQ(entry.serviceIdentifiers[0].lastUsedAt, now + 60);
}

// An item another installation, a backup or an import hands over may name any system field as its
// subtitle's source, the subtitle itself included: that one names nothing (it would be its own source), and
// the item shows and indexes its natural subtitle instead of recursing until the stack runs out.
TEST(EntryTests, EverySystemFieldAsTheSubtitleSourceGivesAText)
{
    using ID = Entry::SystemField::ID;
    auto entry = Entry::make(Entry::Category::login, now);
    entry.title = "Bank";
    entry.username = "alice";
    entry.notes = "notes";
    // Tries every system field raw case; only ID::subtitle falls back to the username, the natural
    // subtitle of a login.
    for (const auto& [id, raw] : Foundation::RawRepresentation<ID>::cases) {
        entry.subtitleSource = Entry::SubtitleSource::systemField(id);
        EXPECT_EQ(entry.subtitle(), id == ID::subtitle ? entry.username : entry.text(id)) << raw;
        EXPECT_EQ(entry.text(ID::subtitle), entry.subtitle());
    }

    auto coder = Basalwork::JSONCoder::shared();
    // A subtitle that names itself must also survive encoding, and both the decoded item and its
    // index show the username.
    entry.subtitleSource = Entry::SubtitleSource::systemField(ID::subtitle);
    auto decoded = coder->decode<Entry>(coder->encode(entry));
    EXPECT_EQ(decoded.subtitle(), "alice");
    EXPECT_EQ(EntryIndex::make(decoded).subtitle, "alice");
}

// AutoFill records a use for a site the item names, by its website or its AutoFill domains; a hand-over
// to any other site leaves the item's sites as they were, so no later request finds it there unsearched.
TEST(EntryTests, AUseIsRecordedOnlyForASiteTheItemNames)
{
    using Identifier = Entry::ServiceIdentifier;
    using ID = Entry::SystemField::ID;
    auto entry = Entry::make(Entry::Category::login, now);
    entry.setText("https://www.example.com/login", ID::website, now);
    // None of these hosts is the website's domain or one under it, and the blank identifier is
    // empty, so nothing is recorded.
    entry.stampServiceIdentifiers({Identifier::fromIdentifier("https://evil.example.net/", true, now),
                                   Identifier::fromIdentifier("examp1e.com", false, now), Identifier::fromIdentifier("com", false, now),
                                   Identifier::fromIdentifier("https://example.com.evil.net/", true, now), Identifier::fromIdentifier("", false, now)});
    EXPECT_TRUE(entry.serviceIdentifiers.empty());
    for (const char* elsewhere : {"evil.example.net", "example.net", "examp1e.com", "com"})
        EXPECT_FALSE(entry.namesSite(Site::of(Foundation::String(elsewhere)))) << elsewhere;

    // A subdomain of the website's host counts as named: it is stored lower-cased without scheme
    // or path, dated now + 10.
    entry.stampServiceIdentifiers({Identifier::fromIdentifier("https://login.example.com/", true, now + 10)});
    ASSERT_EQ(entry.serviceIdentifiers, (std::vector<Identifier> {{"login.example.com", now + 10}}));
    // Differently cased, the same host only moves its last use to now + 20.
    entry.stampServiceIdentifiers({Identifier::fromIdentifier("Login.Example.com", false, now + 20)});
    ASSERT_EQ(entry.serviceIdentifiers, (std::vector<Identifier> {{"login.example.com", now + 20}}));

    // The AutoFill domains the details show: a kept one keeps its last use, an added one is a site of
    // the item's, and one taken out is no longer.
    entry.setText(" login.example.com ,forum.example, , FORUM.example", ID::serviceIdentifiers, now + 30);
    // The typed list is trimmed, blanks are dropped and a case-insensitive repeat collapses; the
    // kept domain keeps now + 20 and the new one has no use yet.
    EXPECT_EQ(entry.serviceIdentifiers, (std::vector<Identifier> {{"login.example.com", now + 20}, {"forum.example", std::nullopt}}));
    EXPECT_EQ(entry.text(ID::serviceIdentifiers), "login.example.com, forum.example");
    entry.stampServiceIdentifiers({Identifier::fromIdentifier("https://forum.example/login", true, now + 40)});
    EXPECT_EQ(entry.serviceIdentifiers[1], (Identifier {"forum.example", now + 40}));
    // Taking forum.example out of the list means later uses there are ignored, while example.com
    // is still named through the website.
    entry.setText("login.example.com", ID::serviceIdentifiers, now + 50);
    EXPECT_FALSE(entry.namesSite(Site::of("https://forum.example")));
    EXPECT_TRUE(entry.namesSite(Site::of("https://example.com")));
    entry.stampServiceIdentifiers({Identifier::fromIdentifier("https://forum.example/login", true, now + 60)});
    EXPECT_EQ(entry.serviceIdentifiers, (std::vector<Identifier> {{"login.example.com", now + 20}}));
}

TEST(EntryTests, ADuplicateGetsNewIdentifiers)
{
    auto entry = Entry::make(Entry::Category::login, now);
    entry.isFavorite = true;
    entry.setText("old", Entry::SystemField::ID::password, now);
    entry.setText("new", Entry::SystemField::ID::password, now);
    // The copy gets a new item id and new history ids, keeps the password, drops the favourite
    // mark and takes the given date as createdAt.
    auto copy = entry.duplicated(now + 5);
    EXPECT_NE(copy.id, entry.id);
    EXPECT_NE(copy.passwordHistory[0].id, entry.passwordHistory[0].id);
    EXPECT_EQ(copy.password, "new");
    EXPECT_FALSE(copy.isFavorite);
    EXPECT_EQ(copy.createdAt, now + 5);
}

TEST(EntryTests, JSONCodingRoundTripsAndFiltersKeepTheirForm)
{
    auto entry = Entry::make(Entry::Category::creditCard, now);
    entry.title = "Card";
    entry.tags = {"work"};
    entry.totpSecretKey = "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV";
    entry.subtitleSource = Entry::SubtitleSource::systemField(Entry::SystemField::ID::username);
    entry.trashedAt = now;
    auto coder = Basalwork::JSONCoder::shared();
    EXPECT_EQ(coder->decode<Entry>(coder->encode(entry)), entry);
    // A code is generated from the otpauth form of the secret.
    EXPECT_TRUE(entry.currentOneTimePassword(now).has_value());

    for (const auto& filter : {Entry::Filter::category(Entry::Category::login), Entry::Filter::tag("work"), Entry::Filter::allItems(),
                               Entry::Filter::trash(), Entry::Filter::categoryGroup(Entry::CategoryGroup::Case::payments)})
        EXPECT_EQ(coder->decode<Entry::Filter>(coder->encode(filter)), filter);
    // Pins the wire form of a filter: a case name with its value.
    EXPECT_EQ(coder->encode(Entry::Filter::category(Entry::Category::login)).view(), R"({"case":"category","value":"login"})");
    // An unknown case name throws rather than decoding to a default filter.
    EXPECT_THROW(coder->decode<Entry::Filter>(Foundation::Data::fromString(R"({"case":"everything"})")), Foundation::Error);

    // trashedAt is set, so the item shows only under the trash filter.
    EXPECT_TRUE(Entry::Filter::trash().matches(entry));
    EXPECT_FALSE(Entry::Filter::allItems().matches(entry));
}

TEST(EntryTests, SearchFollowsTheSearchableFields)
{
    auto entry = Entry::make(Entry::Category::login, now);
    entry.title = "Bank";
    entry.username = "alice";
    entry.website = "https://bank.example";
    entry.notes = "vault in basement";
    entry.tags = {"finance"};
    auto index = EntryIndex::make(entry);
    using Fields = Settings::Items::SearchableFields;
    // Each word of the query is found in the title or the tags; the username is searched only with
    // a subtitle option.
    EXPECT_TRUE(index.matches("bank fin", Fields::titleTags));
    EXPECT_FALSE(index.matches("alice", Fields::titleTags));
    EXPECT_TRUE(index.matches("alice", Fields::titleSubtitleTags)) << "a login's subtitle is its username";
    EXPECT_FALSE(index.matches("bank.example", Fields::titleSubtitleUsernameTags));
    EXPECT_TRUE(index.matches("bank.example", Fields::titleSubtitleUsernameWebsitesTags));
    EXPECT_FALSE(index.matches("basement", Fields::titleSubtitleUsernameWebsitesTags));
    // Notes are searched only with the notes option, and case does not matter.
    EXPECT_TRUE(index.matches("BASEMENT", Fields::titleSubtitleUsernameTagsNotes));
}

TEST(EntryTests, TheCopyableTextsComeFromTheItemThenItsFirstFieldThatHasOne)
{
    auto entry = Entry::make(Entry::Category::login, now);
    EXPECT_EQ(entry.copyableUsername(), std::nullopt);
    EXPECT_EQ(entry.firstCopyablePassword(), std::nullopt);
    EXPECT_EQ(entry.firstCopyableOneTimePassword(now), std::nullopt);
    EXPECT_EQ(entry.websiteURL(), std::nullopt);

    // A username made only of spaces counts as none.
    entry.username = "  ";
    // This key gives no codes, so the one-time password comes from the first field that holds an
    // otpauth value.
    entry.totpSecretKey = "no codes from 0189!";
    entry.insertSection(0, Entry::Section::Template::blank);
    auto password = entry.appendField(0, Entry::Field::Category::password);
    entry.setFieldText(password, "field secret", now);
    auto code = entry.appendField(0, Entry::Field::Category::oneTimePassword);
    entry.setFieldText(code, "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV", now);
    EXPECT_EQ(entry.copyableUsername(), std::nullopt) << "blank";
    EXPECT_EQ(entry.firstCopyablePassword(), Foundation::String("field secret"));
    EXPECT_EQ(entry.firstCopyableOneTimePassword(now), TOTP("JBFHX9CSUMMI2IFV").generate(now)) << "the item's own does not give codes";

    // Once the item has its own values they win over the fields', and the website becomes a URL
    // whose host is checked.
    entry.username = "ada";
    entry.password = "own secret";
    entry.totpSecretKey = "KRSXG5A";
    entry.website = "example.com";
    EXPECT_EQ(entry.copyableUsername(), Foundation::String("ada"));
    EXPECT_EQ(entry.firstCopyablePassword(), Foundation::String("own secret"));
    EXPECT_EQ(entry.firstCopyableOneTimePassword(now), TOTP("KRSXG5A").generate(now));
    ASSERT_TRUE(entry.websiteURL());
    EXPECT_EQ(entry.websiteURL()->host(), Foundation::String("example.com"));
}
