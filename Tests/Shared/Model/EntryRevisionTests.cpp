#include "Tests/Shared/Model/EntrySamples.hpp"

#include "Shared/Model/EntryProperty.hpp"
#include "Shared/Model/EntryRevision.hpp"

#include "Platform/Foundation/Error.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Shared;
using Foundation::Date;

namespace {

EntryRevision makeRevision()
{
    auto entry = Entry::make(Entry::Category::login, Date(1000));
    entry.title = "Bank";
    entry.password = "first";
    entry.sections.push_back(Entry::Section::make(Entry::Section::Template::blank));
    entry.appendField(0, Entry::Field::Category::pin);
    return EntryRevision::make(entry);
}

} // namespace

TEST(EntryRevisionTests, AnEditLandsOnTheNewestCopyWithoutUndoingOtherChanges)
{
    auto stored = makeRevision();
    auto original = stored.entry;
    // Meanwhile the store marked the item a favourite.
    stored.change(Date(2000), [](Entry& entry) { entry.isFavorite = true; });
    auto edited = original;
    edited.setText("second", Entry::SystemField::ID::password, Date(3000));

    EXPECT_TRUE(stored.apply(original, edited, Date(3000)));
    EXPECT_TRUE(stored.entry.isFavorite);
    EXPECT_EQ(stored.entry.password, "second");
    ASSERT_EQ(stored.entry.passwordHistory.size(), 1u);
    EXPECT_EQ(stored.entry.passwordHistory[0].text, "first");
    EXPECT_EQ(stored.modifiedAt("password"), Date(3000));
    EXPECT_EQ(stored.modifiedAt("isFavorite"), Date(2000));
    EXPECT_EQ(stored.modifiedAt("title"), Date(1000));
    EXPECT_FALSE(stored.apply(edited, edited, Date(4000)));
}

TEST(EntryRevisionTests, MergingTakesOneSidedChangesAndTheLaterOfTwo)
{
    auto base = makeRevision();
    auto local = base;
    auto remote = base;
    local.change(Date(2000), [](Entry& entry) { entry.title = "Local bank"; });
    local.change(Date(2500), [](Entry& entry) { entry.setText("local", Entry::SystemField::ID::password, Date(2500)); });
    remote.change(Date(2100), [](Entry& entry) { entry.notes = "remote note"; });
    remote.change(Date(3000), [](Entry& entry) { entry.setText("remote", Entry::SystemField::ID::password, Date(3000)); });
    remote.change(Date(3100), [](Entry& entry) { entry.setFieldText({0, 0}, "4321", Date(3100)); });
    local.change(Date(3200), [](Entry& entry) { entry.setFieldText({0, 0}, "1234", Date(3200)); });

    auto merged = EntryRevision::merged(local, remote);
    EXPECT_EQ(merged, EntryRevision::merged(remote, local));
    EXPECT_EQ(merged.entry.title, "Local bank");
    EXPECT_EQ(merged.entry.notes, "remote note");
    // Changed on both sides: the later wins, and the earlier value stays in the field's history.
    EXPECT_EQ(merged.entry.password, "remote");
    std::vector<std::string> history;
    for (const auto& value : merged.entry.passwordHistory)
        history.push_back(value.text.utf8());
    std::sort(history.begin(), history.end());
    EXPECT_EQ(history, (std::vector<std::string> {"first", "local"}));
    EXPECT_EQ(merged.entry.field({0, 0}).text, "1234");
    ASSERT_FALSE(merged.entry.field({0, 0}).history.empty());
    EXPECT_EQ(merged.entry.field({0, 0}).history.front().text, "4321");

    // Merging again changes nothing: the merged-away values keep one identifier everywhere.
    EXPECT_EQ(EntryRevision::merged(merged, EntryRevision::merged(remote, local)), merged);
}

TEST(EntryRevisionTests, EqualDatesStillAgreeOnOneWinner)
{
    auto base = makeRevision();
    auto local = base;
    auto remote = base;
    local.change(Date(2000), [](Entry& entry) { entry.website = "a.example"; });
    remote.change(Date(2000), [](Entry& entry) { entry.website = "b.example"; });
    EXPECT_EQ(EntryRevision::merged(local, remote).entry.website, EntryRevision::merged(remote, local).entry.website);
}

TEST(EntryRevisionTests, RoundTripsThroughItsEncoding)
{
    auto revision = makeRevision();
    revision.change(Date(2000), [](Entry& entry) { entry.tags = {"work"}; });
    EXPECT_EQ(EntryRevision::decoded(revision.encoded()), revision);
    EXPECT_THROW(EntryRevision::decoded(Foundation::Data::fromString("{}")), Foundation::Error);
}

// Whatever loses a merge with a change made elsewhere is kept: texts without a history of their own, a
// custom field added on one side while the sections changed on the other, attachments added on both.
TEST(EntryRevisionTests, ConcurrentChangesKeepEveryLosingValue)
{
    auto base = makeRevision();
    auto local = base;
    auto remote = base;
    local.change(Date(2000), [](Entry& entry) {
        entry.title = "Local title";
        entry.notes = "local notes";
        entry.website = "local.example";
        entry.tags = {"a", "b"};
        entry.setFieldText(entry.appendField(0, Entry::Field::Category::text), "added here", Date(2000));
        entry.setFieldText(entry.appendField(0, Entry::Field::Category::attachment), "ATTACHMENT-LOCAL", Date(2000));
    });
    remote.change(Date(3000), [](Entry& entry) {
        entry.title = "Remote title";
        entry.notes = "remote notes";
        entry.website = "remote.example";
        entry.tags = {"c"};
        entry.setFieldText({0, 0}, "9999", Date(3000));
        entry.setFieldText(entry.appendField(0, Entry::Field::Category::attachment), "ATTACHMENT-REMOTE", Date(3000));
    });

    auto merged = EntryRevision::merged(local, remote);
    EXPECT_EQ(merged, EntryRevision::merged(remote, local));
    EXPECT_EQ(merged.entry.title, "Remote title");
    auto kept = [&](const std::string& field) {
        std::vector<std::string> texts;
        auto found = merged.entry.mergedAwayValues.find(field);
        if (found != merged.entry.mergedAwayValues.end()) {
            for (const auto& value : found->second)
                texts.push_back(value.text.utf8());
        }
        return texts;
    };
    EXPECT_EQ(kept("title"), std::vector<std::string> {"Local title"});
    EXPECT_EQ(kept("notes"), std::vector<std::string> {"local notes"});
    EXPECT_EQ(kept("website"), std::vector<std::string> {"local.example"});
    EXPECT_EQ(kept("tags"), std::vector<std::string> {"a, b"});
    EXPECT_EQ(kept("sections"), std::vector<std::string> {"added here"});
    EXPECT_EQ(kept("attachments"), std::vector<std::string> {"ATTACHMENT-LOCAL"});

    // Kept values survive later merges and the item's encoding.
    auto later = merged;
    later.change(Date(4000), [](Entry& entry) { entry.isFavorite = true; });
    EXPECT_EQ(EntryRevision::merged(later, remote).entry.mergedAwayValues, merged.entry.mergedAwayValues);
    EXPECT_EQ(EntryRevision::decoded(merged.encoded()), merged);
}

TEST(EntryRevisionTests, AnEditOfAnyPropertyIsKeptAndSurvivesAMergeWithAnUnchangedCopy)
{
    // Every property but the item's identifier and dates, so that one added to the item's list alone is
    // covered: an edit the revision did not carry over would be lost on saving.
    const Date now(900'000'000);
    forEachEntryProperty([&]<std::size_t index>() {
        constexpr const auto& property = entryProperty<index>;
        if constexpr (property.merge != EntryPropertyMerge::ofTheItem) {
            const auto unchanged = makeRevision();
            auto stored = unchanged;
            auto edited = stored.entry;
            SharedTests::setSample(edited.*property.member, property.key);
            EXPECT_TRUE(stored.apply(unchanged.entry, edited, now)) << property.key;
            EXPECT_TRUE(stored.entry.*property.member == edited.*property.member) << property.key;
            if constexpr (property.merge == EntryPropertyMerge::byDate) {
                EXPECT_EQ(stored.modifiedAt(property.key), now) << property.key;
            }
            auto merged = EntryRevision::merged(stored, unchanged);
            EXPECT_EQ(merged, EntryRevision::merged(unchanged, stored)) << property.key;
            EXPECT_TRUE(merged.entry.*property.member == edited.*property.member) << property.key;
        }
    });
}

// Telling a later copy of ours from one saved apart from it decides whether the account's copy may
// simply replace ours: dates alone cannot, as the copy saved apart may well be the later one.
TEST(EntryRevisionTests, ACopySupersedesOursOnlyWhenItWasMadeFromIt)
{
    auto base = makeRevision();
    auto ours = base;
    ours.change(Date(2000), [](Entry& entry) { entry.title = "Our bank"; });
    auto later = ours;
    later.change(Date(3000), [](Entry& entry) { entry.title = "Later bank"; });
    later.change(Date(3100), [](Entry& entry) { entry.isFavorite = true; });
    EXPECT_TRUE(later.supersedes(ours));
    EXPECT_TRUE(later.supersedes(base));
    EXPECT_FALSE(ours.supersedes(later));

    auto apart = base;
    apart.change(Date(3000), [](Entry& entry) { entry.title = "Their bank"; });
    EXPECT_FALSE(apart.supersedes(ours));
    // Merged, it is made from both: each side takes it as it is.
    auto merged = EntryRevision::merged(ours, apart);
    EXPECT_TRUE(merged.supersedes(ours));
    EXPECT_TRUE(merged.supersedes(apart));
    EXPECT_EQ(merged.entry.mergedAwayValues["title"].at(0).text, "Our bank");

    // A copy written before the replaced dates were kept is never taken for a later one.
    auto unknown = later;
    unknown.fieldReplacedAt.clear();
    EXPECT_FALSE(unknown.supersedes(ours));
}

// Three installations type a password apart; two of them merge the third's, the latest, into their own
// copies. Both merged copies hold that password with the same dates, but each keeps only its own earlier
// password in the history: neither may replace the other, or a typed password is gone. A copy that
// holds everything ours holds, history included, still does.
TEST(EntryRevisionTests, ACopyLackingValuesOurHistoriesKeepDoesNotSupersedeOurs)
{
    auto base = makeRevision();
    auto typed = [&](const char* password, double at) {
        auto copy = base;
        copy.change(Date(at), [&](Entry& entry) { entry.setText(password, Entry::SystemField::ID::password, Date(at)); });
        return copy;
    };
    auto first = typed("p0", 2000);
    auto second = typed("p1", 2100);
    auto latest = typed("p2", 2200);
    auto mergedHere = EntryRevision::merged(first, latest);
    auto mergedThere = EntryRevision::merged(second, latest);
    ASSERT_EQ(mergedHere.entry.password, "p2");
    ASSERT_EQ(mergedThere.entry.password, "p2");
    EXPECT_FALSE(mergedThere.supersedes(mergedHere));
    EXPECT_FALSE(mergedHere.supersedes(mergedThere));

    // A copy whose password replaced one typed after ours elsewhere has dates that pass ours, yet it never
    // saw ours: taken as it is, ours would be gone from the item and its history.
    auto ours = typed("pA", 2050);
    ASSERT_FALSE(mergedThere.entry.password == ours.entry.password);
    EXPECT_FALSE(mergedThere.supersedes(ours));
    auto mergedWithOurs = EntryRevision::merged(ours, mergedThere);
    EXPECT_EQ(mergedWithOurs.entry.password, "p2");
    EXPECT_TRUE(mergedWithOurs.supersedes(ours)) << "a copy that saw ours takes its place";

    auto all = EntryRevision::merged(mergedHere, mergedThere);
    auto texts = [](const std::vector<Entry::PreviousValue>& history) {
        std::vector<std::string> found;
        for (const auto& value : history)
            found.push_back(value.text.utf8());
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(texts(all.entry.passwordHistory), (std::vector<std::string> {"first", "p0", "p1"}));
    EXPECT_TRUE(all.supersedes(mergedHere));
    EXPECT_TRUE(all.supersedes(mergedThere));
    EXPECT_TRUE(latest.supersedes(base));

    // The same for the other values that only ever unite.
    auto withTOTPHistory = mergedHere;
    withTOTPHistory.entry.totpSecretKeyHistory.push_back(Entry::PreviousValue::make("JBSWY3DP", Date(1500)));
    EXPECT_FALSE(mergedHere.supersedes(withTOTPHistory));
    auto withMergedAway = mergedHere;
    withMergedAway.entry.mergedAwayValues["title"].push_back(Entry::PreviousValue::make("Our bank", Date(1500)));
    EXPECT_FALSE(mergedHere.supersedes(withMergedAway));
    EXPECT_TRUE(withMergedAway.supersedes(mergedHere));
}

// The sites an item names change as a field does, so a site a person took out stays out on every copy;
// the last use of a site both copies name is the later one.
TEST(EntryRevisionTests, ARemovedSiteStaysRemovedAndTheLaterUseOfAKeptOneWins)
{
    using Identifier = Entry::ServiceIdentifier;
    using ID = Entry::SystemField::ID;
    auto base = makeRevision();
    base.change(Date(1500), [](Entry& entry) { entry.setText("bank.example, evil.example.net", ID::serviceIdentifiers, Date(1500)); });

    auto removed = base;
    removed.change(Date(2000), [](Entry& entry) { entry.setText("bank.example", ID::serviceIdentifiers, Date(2000)); });
    EXPECT_TRUE(removed.supersedes(base));
    EXPECT_EQ(EntryRevision::merged(base, removed).entry.serviceIdentifiers, (std::vector<Identifier> {{"bank.example", std::nullopt}}));
    EXPECT_EQ(EntryRevision::merged(removed, base).entry.serviceIdentifiers, (std::vector<Identifier> {{"bank.example", std::nullopt}}));

    // A use recorded on one copy meanwhile keeps its date on the site the other kept.
    auto used = base;
    used.change(Date(1800), [](Entry& entry) { entry.stampServiceIdentifiers({{"bank.example", Date(1800)}, {"evil.example.net", Date(1800)}}); });
    auto merged = EntryRevision::merged(used, removed);
    EXPECT_EQ(merged.entry.serviceIdentifiers, (std::vector<Identifier> {{"bank.example", Date(1800)}}));
    EXPECT_EQ(merged, EntryRevision::merged(removed, used));
    EXPECT_TRUE(merged.supersedes(used));
    EXPECT_TRUE(merged.supersedes(removed));
    EXPECT_FALSE(removed.supersedes(used)) << "it has not seen the use";

    // An edit of the stored copy takes the sites as edited, on top of a use recorded since it began.
    auto stored = base;
    auto original = stored.entry;
    stored.change(Date(2500), [](Entry& entry) { entry.stampServiceIdentifiers({{"bank.example", Date(2500)}}); });
    auto edited = original;
    edited.setText("bank.example", ID::serviceIdentifiers, Date(3000));
    EXPECT_TRUE(stored.apply(original, edited, Date(3000)));
    EXPECT_EQ(stored.entry.serviceIdentifiers, (std::vector<Identifier> {{"bank.example", std::nullopt}}));
}

namespace {

// Every text the item keeps of its values: current, histories and what merges kept.
std::vector<std::string> everyText(const Entry& entry)
{
    std::vector<std::string> texts;
    auto add = [&](const std::vector<Entry::PreviousValue>& values) {
        for (const auto& value : values)
            texts.push_back(value.text.utf8());
    };
    add(entry.passwordHistory);
    add(entry.totpSecretKeyHistory);
    for (const auto& [field, values] : entry.mergedAwayValues)
        add(values);
    for (const auto& section : entry.sections) {
        for (const auto& field : section.fields)
            add(field.history);
    }
    return texts;
}

bool keeps(const Entry& entry, const std::string& text)
{
    auto texts = everyText(entry);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

// A save lands on the newest copy. When another process or a sync changed a text there after the edit
// began, and the edit changes it too, the text the edit replaces unseen is kept, for every text an item
// holds; a value the edit had seen is replaced as usual.
TEST(EntryRevisionTests, AnEditSavedOverAChangeItHadNotSeenKeepsWhatItReplaces)
{
    forEachEntryProperty([&]<std::size_t index>() {
        constexpr const auto& property = entryProperty<index>;
        using Value = std::remove_cvref_t<decltype(Entry().*property.member)>;
        if constexpr (property.merge == EntryPropertyMerge::byDate
                      && (std::is_same_v<Value, Foundation::String> || std::is_same_v<Value, std::vector<Foundation::String>>)) {
            auto stored = makeRevision();
            const auto original = stored.entry;
            Value theirs;
            Value ours;
            SharedTests::setSample(theirs, std::string(property.key) + " typed elsewhere");
            SharedTests::setSample(ours, std::string(property.key) + " typed here");
            stored.change(Date(2000), [&](Entry& entry) { entry.*property.member = theirs; });
            auto edited = original;
            edited.*property.member = ours;
            ASSERT_TRUE(stored.apply(original, edited, Date(3000))) << property.key;
            EXPECT_TRUE(stored.entry.*property.member == ours) << property.key;
            std::string lost;
            if constexpr (std::is_same_v<Value, Foundation::String>) {
                lost = theirs.utf8();
            } else {
                for (const auto& text : theirs)
                    lost += (lost.empty() ? "" : ", ") + text.utf8();
            }
            EXPECT_TRUE(keeps(stored.entry, lost)) << property.key;

            // Seen, the value goes as any edit replaces it.
            auto seen = stored;
            auto again = seen.entry;
            again.*property.member = theirs;
            seen.apply(seen.entry, again, Date(4000));
            EXPECT_EQ(everyText(seen.entry).size(), everyText(stored.entry).size()) << property.key;
        }
    });

    // The texts of custom fields and the titles of fields and sections.
    auto stored = makeRevision();
    const auto original = stored.entry;
    stored.change(Date(2000), [](Entry& entry) {
        entry.setFieldText({0, 0}, "2468", Date(2000));
        entry.setFieldTitle({0, 0}, Foundation::String("Door code"));
        entry.setSectionTitle(0, Foundation::String("Home"));
    });
    auto edited = original;
    edited.setFieldText({0, 0}, "1357", Date(3000));
    edited.setFieldTitle({0, 0}, Foundation::String("Alarm"));
    edited.setSectionTitle(0, Foundation::String("Office"));
    ASSERT_TRUE(stored.apply(original, edited, Date(3000)));
    EXPECT_EQ(stored.entry.field({0, 0}).text, "1357");
    for (const char* text : {"2468", "Door code", "Home"})
        EXPECT_TRUE(keeps(stored.entry, text)) << text;
}

// Titles typed for sections and fields that lose a merge are kept as their texts are.
TEST(EntryRevisionTests, TitlesOfSectionsAndFieldsThatLoseAMergeAreKept)
{
    auto base = makeRevision();
    auto local = base;
    auto remote = base;
    local.change(Date(2000), [](Entry& entry) {
        entry.setSectionTitle(0, Foundation::String("Home"));
        entry.setFieldTitle({0, 0}, Foundation::String("Door code"));
    });
    remote.change(Date(3000), [](Entry& entry) {
        entry.setSectionTitle(0, Foundation::String("Office"));
        entry.setFieldTitle({0, 0}, Foundation::String("Alarm"));
    });
    auto merged = EntryRevision::merged(local, remote);
    EXPECT_EQ(merged, EntryRevision::merged(remote, local));
    EXPECT_EQ(merged.entry.sections[0].title, Foundation::String("Office"));
    EXPECT_TRUE(keeps(merged.entry, "Home"));
    EXPECT_TRUE(keeps(merged.entry, "Door code"));
}
