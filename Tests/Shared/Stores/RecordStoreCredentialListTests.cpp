#include "Shared/Model/EntryIndex.hpp"
#include "Shared/Stores/RecordStore.CredentialList.hpp"
#include "Shared/Stores/RecordStore.Index.hpp"

#include "Tests/Support/HeapInUse.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace Shared;
using SortMethod = Settings::Items::SortMethod;

namespace {

using Credentials = std::vector<std::tuple<std::string, std::string, std::string>>;

Credentials credentialsOf(const RecordStore::CredentialList& list)
{
    Credentials credentials;
    list.forEach([&](std::string_view host, const EntryIndex& item) { credentials.emplace_back(std::string(host), item.username.utf8(), item.entryID.utf8()); });
    return credentials;
}

} // namespace

// After any run of changes the list kept equals one made whole from the same items, says whether it
// changed exactly when its credentials did, and made the sites of only the items that changed.
TEST(RecordStoreCredentialList, TheListKeptEqualsOneMadeWholeAfterRandomChanges)
{
    using Index = RecordStore::Index;
    std::mt19937 random(62);
    auto pick = [&](const auto& choices) { return choices[random() % choices.size()]; };
    const std::vector<const char*> titles {"Bank", "bank", "Bänk", "Mail", "Zürich", "東京", "", "Forum", "Mail"};
    const std::vector<std::vector<Foundation::String>> websites {
        {}, {"https://www.example.com/login"}, {"example.com", "https://example.com/other"}, {"www.com"},
        {"https://mail.example.org", "not a site at all"}, {"https://shop.example.co.uk:8443/cart", "http://www.shop.example.co.uk"},
        {"app:com.example.mail"}, {"https://münchen.example.de"}};
    const std::vector<const char*> usernames {"", "anna", "anna@example.com", "Bob"};

    Index index(Settings::Items::SearchableFields::titleSubtitleTags);
    std::vector<EntryIndex> items;
    auto made = [&](int number) {
        EntryIndex item;
        item.entryID = Foundation::String("item-" + std::to_string(number));
        item.title = Foundation::String(std::string(pick(titles)) + (random() % 3 ? "" : " " + std::to_string(random() % 50)));
        item.websites = pick(websites);
        item.username = Foundation::String(pick(usernames));
        return item;
    };
    int next = 0;
    for (; next < 2000; ++next) {
        items.push_back(made(next));
        index.insert(items.back());
    }

    RecordStore::CredentialList kept;
    std::shared_ptr<const Index::Order> previous;
    Credentials before;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::size_t replaced = 0;
        const int changes = round == 0 ? 0 : static_cast<int>(random() % 12);
        for (int change = 0; change < changes; ++change) {
            auto& item = items[random() % items.size()];
            switch (random() % 6) {
            case 0: item.title = Foundation::String(pick(titles)); break;
            case 1: item.websites = pick(websites); break;
            case 2: item.username = Foundation::String(pick(usernames)); break;
            // What the list does not show: the item changes, its credentials stay.
            case 3: item.isFavorite = !item.isFavorite; break;
            case 4:
                index.remove(item.entryID);
                item = made(next++);
                break;
            case 5:
                items.push_back(made(next++));
                index.insert(items.back());
                ++replaced;
                continue;
            }
            index.insert(item);
            ++replaced;
        }
        auto order = std::make_shared<const Index::Order>(
            Index::ordered(index.select(Entry::Filter::allItems(), std::nullopt, std::nullopt, false), SortMethod::alphabetical, previous.get()));
        previous = order;

        bool changed = kept.update(order->summaries);
        RecordStore::CredentialList whole;
        EXPECT_TRUE(whole.update(order->summaries));
        auto after = credentialsOf(kept);
        ASSERT_EQ(after, credentialsOf(whole));
        EXPECT_EQ(kept.digest(), whole.digest());
        EXPECT_EQ(changed, round == 0 || after != before);
        if (round > 0) {
            EXPECT_LE(kept.lastMade(), replaced);
        }
        before = after;
    }
    EXPECT_FALSE(before.empty());

    // Cleared, it is made whole again: the same list, which counts as changed.
    kept.clear();
    EXPECT_TRUE(kept.update(previous->summaries));
    EXPECT_EQ(credentialsOf(kept), before);
}

// Kept for as long as the vault is open, a list of a million items held a vector and a string of its own
// per item for one or two hosts: about a hundred bytes an item where the hosts' text is twenty.
TEST(RecordStoreCredentialList, ALongListHoldsItsHostsInAFewBlocks)
{
    using Index = RecordStore::Index;
    constexpr std::size_t count = 20000;
    Index index(Settings::Items::SearchableFields::titleSubtitleTags);
    index.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        EntryIndex item;
        item.entryID = Foundation::String("item-" + std::to_string(i));
        item.title = Foundation::String("Title " + std::to_string(i));
        item.username = Foundation::String("user" + std::to_string(i));
        // One host of 21 bytes; a second website of the same site adds none.
        item.websites = {Foundation::String("https://site" + std::to_string(10000 + i) + ".example.com/login"),
                         Foundation::String("site" + std::to_string(10000 + i) + ".example.com")};
        index.insert(std::move(item));
    }
    auto order = Index::ordered(index.select(Entry::Filter::allItems(), std::nullopt, std::nullopt, false), SortMethod::alphabetical);

    const auto before = TestSupport::heapBytesInUse();
    auto list = std::make_unique<RecordStore::CredentialList>();
    EXPECT_TRUE(list->update(order.summaries));
    const auto held = TestSupport::heapBytesInUse() - before;
    EXPECT_EQ(credentialsOf(*list).size(), count);
    // An item's summary shared, the end of its host and the host's 21 bytes: 53.
    EXPECT_LT(held / count, 64u);
    EXPECT_LE(list->memoryUsed(), held);

    // Kept again with a few items changed, it holds no more.
    for (std::size_t i = 0; i < count; i += 1000) {
        EntryIndex item = order.summaries[i]->index;
        item.websites = {Foundation::String("https://changed" + std::to_string(10000 + i) + ".example.com")};
        index.insert(std::move(item));
    }
    order = Index::ordered(index.select(Entry::Filter::allItems(), std::nullopt, std::nullopt, false), SortMethod::alphabetical, &order);
    const auto beforeUpdate = TestSupport::heapBytesInUse();
    EXPECT_TRUE(list->update(order.summaries));
    EXPECT_LE(TestSupport::heapBytesInUse(), beforeUpdate + count);
    EXPECT_EQ(list->lastMade(), count / 1000);
}
