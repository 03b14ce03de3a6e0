/*
 * Tests three shared stores on small inputs: tag listing and prefix suggestions from a fixed
 * record source, the notification store's permission flow over the fixture's vault, and the
 * settings types' option order, raw values and durations. The notification test removes the
 * application group first, so no stored permission answer from an earlier test carries over. It
 * also turns the main loop, because the permission answer is handed to a queue rather than
 * returned at once.
 */
#include "Tests/Shared/Stores/VaultFixture.hpp"

#include "Tests/Support/MainLoop.hpp"

#include "Shared/Model/Settings.hpp"
#include "Shared/Stores/TagStore.hpp"
#include "Shared/Stores/UserNotificationStore.hpp"

#include <gtest/gtest.h>

using namespace Shared;

namespace {

class TagSource : public TagStore::RecordSource {
public:
    // The list holds an exact duplicate ("work" twice) and two case variants ("Home", "home"). The
    // expected result at the next assertion keeps both case variants, drops the duplicate and
    // sorts by byte order, so uppercase comes first: "Banking", "Home", "home", "work".
    std::vector<Foundation::String> tagsInUse() const override { return {"work", "Home", "home", "work", "Banking"}; }
};

} // namespace

TEST(StoresTests, TagsAreSortedOnceAndSuggestedByPrefix)
{
    auto store = Foundation::make<TagStore>(std::make_shared<TagSource>());
    EXPECT_EQ(store->tags(), (std::vector<Foundation::String> {"Banking", "Home", "home", "work"}));
    // "ho" matches both "Home" and "home", so the prefix match ignores case; "home" is passed as
    // already chosen and is left out, which leaves only "Home".
    EXPECT_EQ(store->suggestions("ho", {"home"}), (std::vector<Foundation::String> {"Home"}));
}

TEST(StoresTests, NotificationPermissionIsAskedOnceAndAnsweredOnTheGivenQueue)
{
    // Clearing the group before the vault is built is what makes permission start out missing at
    // the next assertion.
    SharedTests::removeApplicationGroup();
    SharedTests::Vault vault;
    auto store = Foundation::make<UserNotificationStore>(vault.userDefaults, vault.notificationCenter);
    int updates = 0;
    // The observer is filtered to this store as sender and counts its update notifications;
    // `updates` is captured by reference, so the observer must be removed before the test returns.
    auto token = vault.notificationCenter->addObserver(UserNotificationStore::userNotificationStoreDidUpdate(), store, nullptr,
                                                       [&](const Foundation::Notification&) { ++updates; });
    EXPECT_TRUE(store->isNotificationPermissionMissing());
    store->announceCopiedOneTimePassword();
    // With permission still missing, announcing a copied password must deliver nothing.
    EXPECT_TRUE(store->deliveredNotifications().empty()) << "nothing is posted without permission";

    std::optional<bool> granted;
    store->requestNotificationPermission(Foundation::DispatchQueue::main(), [&](bool answer) { granted = answer; });
    // The callback must not run inside requestNotificationPermission; it may only run once the
    // main queue is turned.
    EXPECT_FALSE(granted.has_value()) << "the answer comes on the queue, later";
    TestSupport::runMainLoopUntilIdle();
    EXPECT_EQ(granted, true);
    EXPECT_FALSE(store->isNotificationPermissionMissing());
    store->autoCopyOTPDidEnable();
    // Only autoCopyOTPDidEnable should post an update here; requesting permission posts none.
    EXPECT_EQ(updates, 1);
    store->announceCopiedOneTimePassword();
    EXPECT_EQ(store->deliveredNotifications().size(), 1u);
    vault.notificationCenter->removeObserver(token);
}

TEST(StoresTests, SettingsKeepTheirOrderRawValuesAndDurations)
{
    auto autoLock = allOptions<Settings::Auth::AutoLock>();
    // The later index checks rely on exactly six AutoLock options in this order.
    ASSERT_EQ(autoLock.size(), 6u);
    // Index 4 maps to 18000 seconds, that is 5 hours; index 5 has no duration at all.
    EXPECT_EQ(Settings::Auth::seconds(autoLock[4]), 18000);
    EXPECT_EQ(Settings::Auth::seconds(autoLock[5]), std::nullopt);
    EXPECT_EQ(Foundation::rawValue(Settings::Items::SearchableFields::titleSubtitleUsernameTagsNotes), "titleSubtitleUsernameTagsNotes");
    EXPECT_EQ(Foundation::fromRawValue<Settings::Appearance::FontSize>("xLarger"), Settings::Appearance::FontSize::xLarger);
    // AutoClear options carry integer raw values, unlike SearchableFields and FontSize, whose raw
    // values are strings.
    EXPECT_EQ(Foundation::rawValue(Settings::Clipboard::AutoClear::never), 4);
    EXPECT_EQ(titleText(Settings::Items::SortMethod::unsorted), "No Sort Order");
    EXPECT_EQ(Settings::Auth::availableBiometries(Settings::Auth::Method::touchIDAppleWatchMasterPassword),
              (std::vector<Biometry> {Biometry::touchID, Biometry::appleWatch}));
    auto groups = Settings::Items::SortMethodGroup::allCases();
    std::size_t methods = 0;
    for (auto group : groups)
        methods += Settings::Items::SortMethodGroup::sortMethods(group).size();
    // The group sizes must add up to the number of sort methods.
    EXPECT_EQ(methods, allOptions<Settings::Items::SortMethod>().size()) << "every sort method is in one group";
}
