/*
 * Checks PreferenceStore over the test vault's user defaults. Writes post named notifications, and
 * a second store on the same suite reads them back. Appearance changes reach a follower registered
 * for them. Preference files in an earlier format read as the matching current options and are
 * written back with current names. Each domain's file is read once per process, so every earlier
 * file gets a suite name of its own.
 */
#include "Tests/Shared/Stores/VaultFixture.hpp"

#include "Shared/Model/Entry.hpp"
#include "Shared/Stores/PreferenceStoreAppearanceUpdateHandling.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Shared;

namespace {

// Stores each appearance it receives, in order, so the test can count and inspect them.
class AppearanceFollower : public PreferenceStoreAppearanceUpdateHandling {
public:
    void update(const Settings::Appearance& appearance) override { updates.push_back(appearance); }
    std::vector<Settings::Appearance> updates;
};

} // namespace

TEST(PreferenceStoreTests, WritesPersistAndPostTheirNotifications)
{
    SharedTests::removeApplicationGroup();
    SharedTests::Vault vault;
    auto& store = *vault.preferenceStore;
    std::vector<std::string> posted;
    // The observer records the name of each notification the center posts, in order.
    auto token = vault.notificationCenter->addObserver(std::nullopt, nullptr, nullptr,
                                                       [&](const Foundation::Notification& notification) { posted.push_back(notification.name().rawValue().utf8()); });
    store.setAutoLock(Settings::Auth::AutoLock::never);
    // One auto-lock change posts the general update first, then the auto-lock one.
    EXPECT_EQ(posted, (std::vector<std::string> {"preferenceStoreDidUpdate", "preferenceStoreDidUpdateAutoLockInterval"}));
    store.setIsSafeForInspectionModeActivated(true);
    EXPECT_EQ(posted.back(), "preferenceStoreDidActivateSafeForInspectionMode");
    // Removed so the writes below are not recorded.
    vault.notificationCenter->removeObserver(token);

    store.setSortMethod(Settings::Items::SortMethod::createdAt, Entry::Filter::trash());
    // A username of only spaces reads back as no username; see the check below.
    store.setDefaultUsername(Foundation::String("   "));
    store.setAutoClear(Settings::Clipboard::AutoClear::never);

    // A fresh store on the same suite reads only what the first one persisted.
    auto reopened = PreferenceStore::initialize(Foundation::UserDefaults::withSuiteName(Global::App::appGroupIdentifier()), vault.notificationCenter);
    EXPECT_EQ(reopened->autoLock(), Settings::Auth::AutoLock::never);
    EXPECT_EQ(reopened->sortMethod(Entry::Filter::trash()), Settings::Items::SortMethod::createdAt);
    // Sort methods are kept per filter: setting one for trash leaves all items at the default.
    EXPECT_EQ(reopened->sortMethod(Entry::Filter::allItems()), Settings::Items::defaultSortMethod);
    EXPECT_EQ(reopened->defaultUsername(), std::nullopt);
    EXPECT_EQ(vault.userDefaults->integer("PreferenceStore.autoClear"), 4) << "the clipboard setting is stored by its integer raw value";
    // A backup folder that does not exist is refused with an error.
    EXPECT_THROW(reopened->setBackupFolder(Foundation::URL::fileURLWithPath("/no/such/folder")), Foundation::Error);
}

TEST(PreferenceStoreTests, AppearanceFollowersHearEveryAppearanceChange)
{
    SharedTests::removeApplicationGroup();
    SharedTests::Vault vault;
    AppearanceFollower follower;
    // Registers before the changes, so both changes below are delivered.
    follower.registerForPreferenceStoreDidUpdateAppearanceNotifications();
    vault.preferenceStore->setFontSize(Settings::Appearance::FontSize::larger);
    // An auto-lock change also reaches the follower; that makes the count of two.
    vault.preferenceStore->setAutoLock(Settings::Auth::AutoLock::oneHour);
    ASSERT_EQ(follower.updates.size(), 2u);
    EXPECT_EQ(follower.updates.back().fontSize, Settings::Appearance::FontSize::larger);
    // A larger font size gives a bigger body font than a default Appearance.
    auto larger = follower.updates.back().font(UIKit::UIFont::TextStyle::body(), false);
    auto standard = Settings::Appearance {}.font(UIKit::UIFont::TextStyle::body(), false);
    EXPECT_GT(larger->pointSize(), standard->pointSize());
}

// A preferences file an earlier version wrote, with the unlock settings under their former names: each
// reads as the option that asks for the master password no less often, and a change writes today's name.
TEST(PreferenceStoreTests, AnEarlierVersionsUnlockSettingsStillRead)
{
    using Auth = Settings::Auth;
    const auto folder = Foundation::FileManager::defaultManager()->preferencesDirectory().path().utf8();
    // The folder is created so the earlier files can be written into it.
    std::filesystem::create_directories(folder);
    // A domain's file is read once per process: each earlier file is written under a name of its own.
    auto earlierFile = [&](std::size_t number, const std::string& method, const std::string& interval) {
        // The number in the suite name keeps each file apart.
        auto suite = "PreferenceStoreTests.earlierVersion" + std::to_string(number);
        std::ofstream(folder + "/" + suite + ".json")
            << R"({"PreferenceStore.authMethod":")" << method << R"(","PreferenceStore.requireMasterPasswordInterval":")" << interval
            << R"(","PreferenceStore.expiration":"fifteenMinutes"})";
        return Foundation::String(suite);
    };
    // faceIDOrAppleWatch has no exact match and reads as faceIDMasterPassword.
    const std::pair<const char*, Auth::Method> methods[] = {
        {"masterPasswordOnly", Auth::Method::masterPasswordOnly},
        {"touchID", Auth::Method::touchIDMasterPassword},
        {"faceID", Auth::Method::faceIDMasterPassword},
        {"appleWatch", Auth::Method::appleWatchMasterPassword},
        {"touchIDOrAppleWatch", Auth::Method::touchIDAppleWatchMasterPassword},
        {"faceIDOrAppleWatch", Auth::Method::faceIDMasterPassword},
    };
    // Each former interval maps to the current one that is no longer. For example, everyThreeDays
    // maps to oneDay and everyTwoWeeks to oneWeek.
    const std::pair<const char*, Auth::RequireMasterPasswordInterval> intervals[] = {
        {"everyDay", Auth::RequireMasterPasswordInterval::oneDay},
        {"everyThreeDays", Auth::RequireMasterPasswordInterval::oneDay},
        {"everyWeek", Auth::RequireMasterPasswordInterval::oneWeek},
        {"everyTwoWeeks", Auth::RequireMasterPasswordInterval::oneWeek},
    };
    auto center = Foundation::make<Foundation::NotificationCenter>();
    Foundation::String suite;
    for (std::size_t i = 0; i < std::size(methods); ++i) {
        const auto& [formerMethod, method] = methods[i];
        // Six methods and four intervals: for i of 4 and 5, the intervals wrap around to everyDay
        // and everyThreeDays.
        const auto& [formerInterval, interval] = intervals[i % std::size(intervals)];
        suite = earlierFile(i, formerMethod, formerInterval);
        auto store = Foundation::make<PreferenceStore>(Foundation::UserDefaults::withSuiteName(suite), center);
        EXPECT_EQ(store->authMethod(), method) << formerMethod;
        EXPECT_EQ(store->requireMasterPasswordInterval(), interval) << formerInterval;
        EXPECT_EQ(store->expiration(), Auth::Expiration::fifteenMinutes);
    }

    // Opens the last earlier file again and writes current values into it.
    auto store = Foundation::make<PreferenceStore>(Foundation::UserDefaults::withSuiteName(suite), center);
    store->setAuthMethod(Auth::Method::touchIDAppleWatchMasterPassword);
    store->setRequireMasterPasswordInterval(Auth::RequireMasterPasswordInterval::never);
    store->setExpiration(Auth::Expiration::twoMinutes);
    std::ifstream file(folder + "/" + suite.utf8() + ".json");
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Each new value must appear in the file under its current raw name.
    for (const char* raw : {"\"touchIDAppleWatchMasterPassword\"", "\"never\"", "\"twoMinutes\""})
        EXPECT_NE(written.find(raw), std::string::npos) << raw << " in " << written;
    EXPECT_EQ(Auth::seconds(Auth::RequireMasterPasswordInterval::never), std::nullopt);
    // never has no length in seconds; twoMinutes is 120.
    EXPECT_EQ(Auth::seconds(Auth::Expiration::twoMinutes), 120);
}
