/*
 * Checks that a predicate picks the same items whether the store runs it in a fetch or it is
 * evaluated on each object in memory, using five items and one vault. SetUp inserts and saves the
 * items. `both` runs a predicate both ways and returns the two sets of titles, so each case is
 * compared twice against one expected set. Further tests cover long IN lists, block predicates
 * with sort and limit, the printed format, predicates the store refuses, and the
 * canonical-equivalence rules of TextComparison.
 */
#include "Tests/CoreData/StoreFixture.hpp"

#include "Platform/CoreData/CoreDataError.hpp"
#include "Platform/CoreData/TextComparison.hpp"

#include <set>

using namespace CoreDataTests;

namespace {

using Options = NSComparisonPredicate::Options;

// Each test gets a fresh container from makeContainer's default ":memory:" path, so no rows carry
// over from one test to the next.
class PredicateTest : public testing::Test {
protected:
    // Declared before `context`, which is initialised from it; members initialise in declaration
    // order, so swapping these two fields would call viewContext through an empty pointer.
    std::shared_ptr<NSPersistentContainer> container = makeContainer();
    std::shared_ptr<NSManagedObjectContext> context = container->viewContext();
    // Kept in insertion order, and the tests index it: items[0] is "Bank", items[1] "bank",
    // items[2] the composed "Café", items[4] "Zoo".
    std::vector<std::shared_ptr<Item>> items;

    void SetUp() override
    {
        // notes and score are optional so that some items hold nil in those attributes, which the
        // nil and ordering cases rely on.
        auto add = [&](const char* title, std::optional<String> notes, std::int64_t count, std::optional<double> score) {
            auto item = insertItem(*context, title, count);
            item->setValue(notes, "notes");
            item->setValue(score, "score");
            items.push_back(item);
        };
        add("Bank", String("Savings account"), 1, 2.5);
        // The lowercase twin of "Bank", with nil notes and score. It separates case-sensitive from
        // case-insensitive matches and is the only item that `notes == nil` selects.
        add("bank", std::nullopt, 2, std::nullopt);
        add("Caf\u00e9", String("cafe\u0301 au lait"), 3, 3.0); // composed title, decomposed notes
        // The CR LF pair in these notes is what the line-break cases probe.
        add("Mail", String("Mail\r\nbox"), 3, -1.0);
        // Empty notes, unlike nil notes, are not selected by `notes == nil`.
        add("Zoo", String(""), 10, 10.0);
        context->insertNewObject("Vault");
        // Only "Bank" gets the vault. The others keep a nil vault, which `vault != vaultID` still
        // selects.
        items[0]->setRelatedObject(context->fetch(NSFetchRequest<>("Vault")).front(), "vault");
        // Saved before any test runs, so the store holds every row that the in-memory evaluation
        // sees.
        context->save();
    }

    // What the store selects, and what evaluating the predicate on every object selects, by title.
    std::pair<std::set<std::string>, std::set<std::string>> both(const NSPredicate& predicate)
    {
        // itemsWhere sorts by title, but the titles go into a set, so order plays no part in the
        // comparison.
        std::set<std::string> selected;
        for (const auto& item : context->fetch(itemsWhere(predicate)))
            selected.insert(item->title().utf8());
        std::set<std::string> evaluated;
        // The in-memory side walks `items` rather than a fetch result, so it does not depend on
        // the store's answer.
        for (const auto& item : items) {
            if (predicate.evaluate(*item))
                evaluated.insert(item->title().utf8());
        }
        return {selected, evaluated};
    }
};

} // namespace

TEST_F(PredicateTest, TheStoreAndMemoryAgreeAndSelectWhatTheyShould)
{
    const std::string cafe = "Caf\u00e9";
    // Only items[0] has a vault, so this ID picks out "Bank" alone.
    auto vaultID = items[0]->relatedObject("vault")->objectID();
    // Expected sets follow from SetUp: counts are 1, 2, 3, 3, 10 and scores 2.5, nil, 3.0, -1.0,
    // 10.0. For example, `score < count` holds only for Mail (-1 < 3), while Café (3 < 3) and Zoo
    // (10 < 10) fail. `count == 3 && score > 0` keeps Café but drops Mail.
    std::vector<std::pair<NSPredicate, std::set<std::string>>> cases {
        {NSPredicate(true), {"Bank", "bank", cafe, "Mail", "Zoo"}},
        {key("count") == 3, {cafe, "Mail"}},
        {key("count") != 3, {"Bank", "bank", "Zoo"}},
        {key("count") > 2.5, {cafe, "Mail", "Zoo"}},
        {key("score") <= 2.5, {"Bank", "Mail"}},
        // Nothing is neither less nor greater; that stays so under NOT.
        {!(key("score") < 3.0), {"bank", cafe, "Zoo"}},
        {key("notes") == std::nullopt, {"bank"}},
        {key("notes") != std::nullopt, {"Bank", cafe, "Mail", "Zoo"}},
        {!(key("notes") == "Savings account"), {"bank", cafe, "Mail", "Zoo"}},
        {key("title") == String("Cafe\u0301"), {cafe}},
        {key("title").equalTo("BANK", Options::caseInsensitive()), {"Bank", "bank"}},
        {key("title").beginsWith("caf", Options::caseInsensitive()), {cafe}},
        {key("notes").contains("CAFE", Options::caseInsensitive() | Options::diacriticInsensitive()), {cafe}},
        {key("notes").contains("cafe"), {}},
        {key("notes").endsWith("au lait"), {cafe}},
        // A line break is one character: neither of its halves is found in it.
        {key("notes").contains("\n"), {}},
        {key("notes").beginsWith("Mail\r"), {}},
        {key("notes").endsWith("\nbox"), {}},
        {key("notes").endsWith("BOX", Options::caseInsensitive()), {"Mail"}},
        {key("notes").contains("GS ac", Options::caseInsensitive()), {"Bank"}},
        {key("title").in({"Bank", "Zoo", std::nullopt}), {"Bank", "Zoo"}},
        {key("notes").in({std::nullopt, "Savings account"}), {"Bank", "bank"}},
        {!key("score").in({2.5, 10}), {"bank", cafe, "Mail"}},
        {key("title").in({"bank", "MAIL"}, Options::caseInsensitive()), {"Bank", "bank", "Mail"}},
        {key("count") == 3 && key("score") > 0, {cafe}},
        {key("count") == 1 || key("title") == "Zoo", {"Bank", "Zoo"}},
        {NSCompoundPredicate::andPredicateWithSubpredicates({}), {"Bank", "bank", cafe, "Mail", "Zoo"}},
        {NSCompoundPredicate::orPredicateWithSubpredicates({}), {}},
        {key("score") < key("count"), {"Mail"}},
        {key("vault") == vaultID, {"Bank"}},
        {key("vault") != vaultID, {"bank", cafe, "Mail", "Zoo"}},
        {NSExpression::expressionForEvaluatedObject() == items[4]->objectID(), {"Zoo"}},
        // The objects themselves in the store's order, as a batch after another reads them.
        {NSExpression::expressionForEvaluatedObject() > items[2]->objectID(), {"Mail", "Zoo"}},
        {NSExpression::expressionForEvaluatedObject() <= items[1]->objectID(), {"Bank", "bank"}},
        {key("isFavorite") == 0, {"Bank", "bank", cafe, "Mail", "Zoo"}},
    };
    for (const auto& [predicate, expected] : cases) {
        auto [selected, evaluated] = both(predicate);
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every case that
        // disagrees, each tagged with its predicate format.
        EXPECT_EQ(selected, expected) << predicate.predicateFormat();
        EXPECT_EQ(evaluated, expected) << predicate.predicateFormat();
    }
}

TEST_F(PredicateTest, LongListsAreTestedAsOneSet)
{
    // 1000 fresh UUIDs, none of which matches an item.
    std::vector<Value> uuids;
    for (int i = 0; i < 1000; ++i)
        uuids.emplace_back(UUID());
    // Café's own UUID, set by awakeFromInsert, is appended last, so the match sits at the end of a
    // long list.
    uuids.push_back(*items[2]->value<UUID>("uuid"));
    std::vector<Value> counts;
    // Counts 3 through 999 cover Café and Mail (3) and Zoo (10), so NOT IN leaves Bank (1) and
    // bank (2).
    for (int i = 3; i < 1000; ++i)
        counts.emplace_back(i);
    // Only the store's side is compared for the UUID list; the count list checks both sides.
    EXPECT_EQ(both(key("uuid").in(uuids)).first, (std::set<std::string> {"Caf\u00e9"}));
    auto [selected, evaluated] = both(!key("count").in(counts));
    EXPECT_EQ(selected, (std::set<std::string> {"Bank", "bank"}));
    EXPECT_EQ(evaluated, selected);
}

TEST_F(PredicateTest, BlockPredicatesRunInMemoryWithSortAndLimit)
{
    // The block filters in memory, and the descending count sort and the limit must apply to its
    // result. Counts of at least 3 are Zoo (10), Café (3) and Mail (3), and the expected order
    // puts Zoo first and Café second.
    auto request = itemsWhere(NSPredicate::withBlock([](const NSManagedObject& object) { return object.value<std::int64_t>("count") >= 3; }),
                              {NSSortDescriptor("count", false)});
    request.setFetchLimit(2);
    EXPECT_EQ(titles(context->fetch(request)), (std::vector<std::string> {"Zoo", "Caf\u00e9"}));
    // A fresh request with the same predicate and no limit counts all three matches.
    EXPECT_EQ(context->count(itemsWhere(request.predicate())), 3);
}

TEST_F(PredicateTest, PredicatesPrintAsTheyRead)
{
    // The embedded quote is escaped with a backslash, [c] marks case-insensitivity, nullopt prints
    // as nil, and the OR under NOT keeps its parentheses.
    EXPECT_EQ((key("title").equalTo("a\"b", Options::caseInsensitive()) && !(key("count") > 2 || key("notes") == std::nullopt)).predicateFormat(),
              "title ==[c] \"a\\\"b\" AND NOT (count > 2 OR notes == nil)");
    EXPECT_EQ(key("count").in({1, 2}).predicateFormat(), "count IN {1, 2}");
    EXPECT_EQ(NSPredicate(false).predicateFormat(), "FALSEPREDICATE");
}

TEST_F(PredicateTest, PredicatesTheEntityCannotAnswerAreRefused)
{
    // Each predicate asks something the Item entity cannot answer: a misspelled key, a number
    // against a string, a key path through the vault, a to-many relationship against nil, a string
    // test given a number, an ordering on an object ID, and text in an integer list.
    for (const auto& predicate : {key("titel") == "x", key("title") == 3, key("vault.name") == "x", key("attachments") == std::nullopt,
                                  key("title").contains(3), key("vault") < items[0]->objectID(), key("count").in({"three"})}) {
        try {
            context->fetch(itemsWhere(predicate));
            // Reached only if the fetch did not throw.
            ADD_FAILURE() << predicate.predicateFormat();
        } catch (const Foundation::Error& error) {
            EXPECT_EQ(error.code(), CoreDataError::persistentStoreOperation);
            // The error text must quote the predicate's format, so that it names the refused
            // predicate.
            EXPECT_NE(error.localizedDescription().find(predicate.predicateFormat()), std::string::npos);
        }
    }
}

// Texts are told ASCII or not a word at a time: a letter beyond ASCII anywhere, in a whole word or in
// the bytes after the last, still compares by canonical equivalence.
TEST(TextComparisonTest, ALetterBeyondASCIIAtAnyPlaceComparesByCanonicalEquivalence)
{
    // Between 0 and 20 leading ASCII letters, so the letter beyond ASCII falls at the start,
    // inside a word or in the bytes after the last word.
    for (std::size_t at = 0; at <= 20; ++at) {
        const std::string before(at, 'a');
        const std::string composed = before + "\u00e9z";
        const std::string decomposed = before + "e\u0301z";
        EXPECT_EQ(TextComparison::compare(composed, decomposed), 0) << at;
        EXPECT_EQ(TextComparison::compare(decomposed, composed), 0) << at;
        EXPECT_EQ(TextComparison::compareCaseInsensitive(before + "\u00c9z", decomposed), 0) << at;
        // Scalar order: "e" and "f" come before U+00E9 whichever way it is written.
        EXPECT_EQ(TextComparison::compare(before + "f", decomposed), -1) << at;
        // After the shared prefix, the decomposed é counts as U+00E9 and is greater than "e", so
        // the result is 1.
        EXPECT_EQ(TextComparison::compare(decomposed, before + "ez"), 1) << at;
    }
    // All ASCII, differing only in the final byte; "f" comes before "g", giving -1.
    EXPECT_EQ(TextComparison::compare("0123456789abcdef", "0123456789abcdeg"), -1);
    EXPECT_EQ(TextComparison::compare("", ""), 0);
}
