/*
 * Tests the backup and restore page in two ways. A pure check maps each backup store status to the
 * action button's title, subtitle and enabled flags. Page tests use a fixture that opens the page
 * through its command and clear the backup folder preference before and after each test. Tests
 * drive the folder input, the status view's buttons and the document picker callbacks directly,
 * then read the results back from the preference store and the backup store. Teardown waits until
 * no backup is in progress, so a backup started by one test never runs into the next.
 */
#include "Tests/Corvendale/Screens/ImportExport/TransferPageFixture.hpp"

#include "Corvendale/Screens/ImportExport/BackupRestoreC.hpp"
#include "Corvendale/Screens/ImportExport/BackupRestoreV.BackupLocationV.hpp"
#include "Corvendale/Screens/ImportExport/BackupRestoreV.BackupStatusV.hpp"

#include "Shared/Screens/FileURLInput.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Transfer/BackupStoreError.hpp"

#include "Platform/Foundation/Error.hpp"
#include "Platform/UIKit/UIAlertController.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIDocumentPickerViewController.hpp"

using Corvendale::BackupRestoreC;
using Foundation::String;
using Status = Shared::BackupStoreStatus;

namespace {

// A test error with a fixed description, so the subtitle of a failed backup can be compared
// exactly.
struct Broken : Foundation::ErrorOf<Broken> {
    std::string domain() const override { return "Tests.Broken"; }
    std::int64_t code() const override { return 0; }
    std::string description() const override { return "the disk is gone"; }
};

TEST(BackupStatus, TheButtonSaysHowTheLastBackupWentAndRestoreWaitsForARunningOne)
{
    const auto date = Foundation::Date::now();
    // The second argument is true here, against the no-folder case at the end, where false turns
    // the action off.
    auto upToDate = BackupRestoreC::backupStatusConfig(Status::UpToDate {date}, true);
    EXPECT_EQ(upToDate.actionTitleText, String("Perform Backup"));
    // Only the prefix is compared, because the rest is the date of the backup, taken from the
    // current time.
    EXPECT_TRUE(upToDate.actionSubtitleText->utf8().starts_with("Last backed up: ")) << upToDate.actionSubtitleText->utf8();
    EXPECT_TRUE(upToDate.isActionEnabled);
    EXPECT_TRUE(upToDate.isRestoreEnabled);

    // A running backup keeps the action enabled, now titled to cancel it, but turns restore off
    // until the backup ends.
    auto running = BackupRestoreC::backupStatusConfig(Status::InProgress {nullptr}, true);
    EXPECT_EQ(running.actionTitleText, String("Cancel Backup"));
    EXPECT_FALSE(running.actionSubtitleText.has_value());
    EXPECT_TRUE(running.isActionEnabled);
    EXPECT_FALSE(running.isRestoreEnabled);

    // A due backup with no previous date reads as no backups found rather than as a date.
    auto due = BackupRestoreC::backupStatusConfig(Status::BackupDue {Shared::Settings::AutoBackup::Interval::daily, std::nullopt}, true);
    EXPECT_EQ(due.actionSubtitleText, String("No backups found"));

    auto failed = BackupRestoreC::backupStatusConfig(Status::Failed {Broken().clone(), date}, true);
    EXPECT_EQ(failed.actionTitleText, String("Backup Failed - Retry"));
    EXPECT_EQ(failed.actionSubtitleText, String("the disk is gone")) << "the error, not the date";

    auto unknown = BackupRestoreC::backupStatusConfig(Status::FailedToDetermineStatus {Broken().clone()}, true);
    EXPECT_EQ(unknown.actionTitleText, String("Unable to determine backup status"));

    // Without a folder nothing can be backed up, whatever the status; restoring still can.
    auto noFolder = BackupRestoreC::backupStatusConfig(Status::NoBackupFolder {}, false);
    EXPECT_FALSE(noFolder.isActionEnabled);
    EXPECT_TRUE(noFolder.isRestoreEnabled);
    EXPECT_EQ(noFolder.actionSubtitleText, String("No backups found"));
}

// Every page test starts with no backup folder, so the backup action begins disabled.
class BackupPage : public CorvendaleTests::TransferPageFixture {
protected:
    void SetUp() override
    {
        TransferPageFixture::SetUp();
        dependencies().preferenceStore->setBackupFolder(std::nullopt);
        // The page is reached through the command named here rather than built directly.
        page = open<BackupRestoreC>("handlePerformBackupCommand");
    }
    void TearDown() override
    {
        // Waits out any backup a test started, including an automatic one that setting a folder
        // can trigger, before clearing the folder again.
        SharedTests::runMainLoopUntil([] { return !dependencies().backupStore->status().is<Status::InProgress>(); });
        dependencies().preferenceStore->setBackupFolder(std::nullopt);
        TransferPageFixture::TearDown();
    }
    // The folder input inside the backup location view; tests choose a folder by dropping a URL on
    // it and remove it through the page's clear call.
    const std::shared_ptr<Shared::FileURLInput>& input() const { return page->customView()->backupLocationV()->fileURLInput(); }

    // The page opened in SetUp; tests call its delegate methods directly.
    std::shared_ptr<BackupRestoreC> page;
};

TEST_F(BackupPage, AFolderChosenEnablesTheBackupWhichLandsThereAndClearingItDisablesItAgain)
{
    EXPECT_FALSE(input()->text().has_value()) << "no folder: the placeholder shows";
    EXPECT_FALSE(page->customView()->backupStatusV()->actionButton()->isEnabled());

    // The true marks the URL as a directory; the dropped URL becomes the backup folder preference.
    input()->drop({url(folder, true)});
    settle();
    EXPECT_EQ(dependencies().preferenceStore->backupFolder(), url(folder, true));
    EXPECT_TRUE(input()->text().has_value());
    EXPECT_TRUE(page->customView()->backupStatusV()->actionButton()->isEnabled());

    // A folder newly set may start the automatic backup that is due; the button adds one more.
    SharedTests::runMainLoopUntil([] { return !dependencies().backupStore->status().is<Status::InProgress>(); });
    // Counted only after any automatic backup has finished, so the button's backup adds exactly
    // one file.
    const auto before = dependencies().backupStore->backupFiles().size();
    page->customView()->backupStatusV()->actionButton()->sendActions(UIKit::UIControl::Event::touchUpInside());
    SharedTests::runMainLoopUntil([] { return !dependencies().backupStore->status().is<Status::InProgress>(); });
    settle();
    EXPECT_EQ(dependencies().backupStore->backupFiles().size(), before + 1);
    EXPECT_TRUE(page->customView()->backupStatusV()->actionButton()->subtitleText()->utf8().starts_with("Last backed up: "));

    // Clearing removes the preference, and the action returns to the disabled no-folder state.
    page->didSelectClear(*input());
    settle();
    EXPECT_FALSE(dependencies().preferenceStore->backupFolder().has_value());
    EXPECT_FALSE(page->customView()->backupStatusV()->actionButton()->isEnabled());
}

// Each selection must change only its own preference, so the other one is checked after every
// change.
TEST_F(BackupPage, HowOftenAndHowManyAreStoredEachInItsOwnPreference)
{
    using Interval = Shared::Settings::AutoBackup::Interval;
    using AutoDelete = Shared::Settings::AutoBackup::AutoDelete;
    const auto& preferences = dependencies().preferenceStore;
    // Known starting values, so each change is visible.
    preferences->setAutoBackupInterval(Interval::daily);
    preferences->setAutoBackupAutoDelete(AutoDelete::keepAll);
    settle();
    page->customView()->autoBackupIntervalV()->onSelection(Interval::monthly);
    settle();
    EXPECT_EQ(preferences->autoBackupInterval(), Interval::monthly);
    EXPECT_EQ(preferences->autoBackupAutoDelete(), AutoDelete::keepAll);
    page->customView()->backupAutoDeleteV()->onSelection(AutoDelete::keepMostRecentFive);
    settle();
    EXPECT_EQ(preferences->autoBackupAutoDelete(), AutoDelete::keepMostRecentFive);
    EXPECT_EQ(preferences->autoBackupInterval(), Interval::monthly);
    EXPECT_EQ(page->customView()->autoBackupIntervalV()->selected(), Interval::monthly);
    EXPECT_EQ(page->customView()->backupAutoDeleteV()->selected(), AutoDelete::keepMostRecentFive);
}

// The picker starts in the folder set; of several folders it returns, backups go to the first, and
// a picker that returns none keeps the folder set.
TEST_F(BackupPage, ThePickerStoresTheFirstFolderItReturnsAndNoneKeepsTheFolder)
{
    // Automatic backups are off, so setting folders here starts no backup.
    dependencies().preferenceStore->setAutoBackupInterval(Shared::Settings::AutoBackup::Interval::never);
    const auto first = folder / "first";
    const auto second = folder / "second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    input()->drop({url(second, true)});
    settle();
    ASSERT_EQ(dependencies().preferenceStore->backupFolder(), url(second, true));

    // The picker must open in the folder currently set.
    page->presentBackupLocationPicker(false);
    settle();
    auto picker = std::dynamic_pointer_cast<UIKit::UIDocumentPickerViewController>(page->presentedViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->directoryURL(), url(second, true));
    picker->dismiss(false);
    settle();
    // The delegate is called by hand, first with an empty answer and then with two folders.
    page->documentPicker(*picker, {});
    settle();
    EXPECT_EQ(dependencies().preferenceStore->backupFolder(), url(second, true));
    page->documentPicker(*picker, {url(first, true), url(second, true)});
    settle();
    EXPECT_EQ(dependencies().preferenceStore->backupFolder(), url(first, true));
    EXPECT_EQ(dependencies().backupStore->backupFolder(), url(first, true)) << "the backups follow";
}

TEST_F(BackupPage, AFileWhereAFolderShouldBeIsRefusedWithTheAlertAndTheFolderKept)
{
    TestSupport::writeText(folder / "file.txt", "x");
    // The URL has no directory flag and points at a plain file; the page shows an alert and leaves
    // the preference empty.
    page->didSelect(url(folder / "file.txt"), *input());
    settle();
    EXPECT_NE(std::dynamic_pointer_cast<UIKit::UIAlertController>(page->presentedViewController()), nullptr);
    EXPECT_FALSE(dependencies().preferenceStore->backupFolder().has_value());
}

TEST_F(BackupPage, RestoreHandsOverToTheLockScreen)
{
    // Restore does not run on the page: it moves authentication into the restore flow, which the
    // test cancels again before ending.
    page->customView()->backupStatusV()->restoreButton()->sendActions(UIKit::UIControl::Event::touchUpInside());
    settle();
    EXPECT_TRUE(dependencies().authenticationStore->authenticationState().isIncludedInRestoreFromBackupFlow());
    dependencies().authenticationStore->cancelRestoringFromBackup();
    settle();
}

} // namespace
