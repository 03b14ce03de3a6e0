/*
 * Drives a whole backup and restore through the running program. A backup is made from the page
 * the main coordinator opens for its command, and an entry is added after it. Restore then walks
 * the lock screen through each authentication state until the vault is unlocked again. The
 * fixture's helpers add entries, read back sorted titles, type into the lock screen as a person
 * would and press its primary action. waitWhile turns the main loop because backups and restores
 * finish on other threads. Teardown waits for any backup, clears the folder and sets the automatic
 * interval back to daily.
 */
#include "Tests/Corvendale/App/ProgramFixture.hpp"
#include "Tests/Support/Driver.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Corvendale/App/MainCoordinator.hpp"
#include "Corvendale/Screens/ImportExport/BackupRestoreC.hpp"
#include "Corvendale/Screens/ImportExport/BackupRestoreV.BackupLocationV.hpp"
#include "Corvendale/Screens/ImportExport/BackupRestoreV.BackupStatusV.hpp"
#include "Corvendale/Screens/ImportExport/BackupRestoreV.hpp"
#include "Corvendale/Services/Dependencies.hpp"

#include "Shared/Model/Entry.hpp"
#include "Shared/Screens/AuthenticationV.hpp"
#include "Shared/Screens/FileURLInput.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Transfer/BackupStore.hpp"

#include "Basalwork/Interface/PromotionButton.hpp"

#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIDocumentPickerViewController.hpp"
#include "Platform/UIKit/UITextField.hpp"

#include <algorithm>
#include <filesystem>

using Foundation::String;
using VState = Shared::AuthenticationVState;

namespace {

class BackupAndRestore : public CorvendaleTests::Program {
protected:
    void TearDown() override
    {
        // Waits first, so no backup is still running when the folder preference is cleared.
        waitWhile([] { return backups()->status().is<Shared::BackupStore::Status::InProgress>(); });
        Corvendale::dependencies().preferenceStore->setBackupFolder(std::nullopt);
        Corvendale::dependencies().preferenceStore->setAutoBackupInterval(Shared::Settings::AutoBackup::Interval::daily);
        Program::TearDown();
    }

    static const std::shared_ptr<Shared::BackupStore>& backups() { return Corvendale::dependencies().backupStore; }
    static const std::shared_ptr<Shared::RecordStore>& records() { return Corvendale::dependencies().recordStore; }
    TestSupport::Driver driver()
    {
        // The driver acts on the last connected scene.
        return TestSupport::Driver(std::dynamic_pointer_cast<UIKit::UIWindowScene>(UIKit::UIApplication::shared()->connectedScenes().back()));
    }
    static void add(const char* title)
    {
        // Entries go straight into the record store, without any page.
        auto entry = Shared::Entry::make(Shared::Entry::Category::login, Foundation::Date::now());
        entry.title = String(title);
        records()->insertEntries({entry}, {});
    }
    static std::vector<std::string> titles()
    {
        std::vector<std::string> result;
        for (const auto& entry : records()->allEntries())
            result.push_back(entry.title.utf8());
        // Sorted, so the comparison does not depend on the order in which the store returns
        // entries.
        std::ranges::sort(result);
        return result;
    }
    // Backups and restores run on other threads: the main loop turns while `running` holds (30 s at most).
    template <class Predicate>
    static void waitWhile(Predicate running)
    {
        TestSupport::waitUntil([&] { return !running(); }, TestSupport::realWaitLimit, settle);
    }
    // Typed into the lock screen's field key by key, as a person types, then its primary button.
    void typeAndContinue(const char* text)
    {
        auto field = lockScreen()->authenticationVC()->authenticationV()->entryField();
        field->becomeFirstResponder();
        driver().type(String(text));
        // The primary action is sent for whatever state the authentication view is in at that
        // moment.
        lockScreen()->didSelectPrimaryAction(lockScreen()->authenticationVC()->state(), *lockScreen()->authenticationVC());
        settle();
    }
    void press()
    {
        // Same as the end of typeAndContinue, for states with nothing to type.
        lockScreen()->didSelectPrimaryAction(lockScreen()->authenticationVC()->state(), *lockScreen()->authenticationVC());
        settle();
    }
};

TEST_F(BackupAndRestore, ABackupMadeOnThePageIsRestoredOnTheLockScreenAndTheVaultIsAsItWasBackedUp)
{
    CorvendaleTests::unlockVault();
    add("Kept in the backup");
    // An emptied folder under TMPDIR, so the count of backup files below starts from zero.
    const auto folder = std::filesystem::path(std::getenv("TMPDIR")) / "BackupAndRestore";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Set before choosing a folder, so that no automatic backup adds a second file.
    Corvendale::dependencies().preferenceStore->setAutoBackupInterval(Shared::Settings::AutoBackup::Interval::never);

    auto main = sceneDelegate()->sceneCoordinator()->mainCoordinator();
    // perform reports whether the command was handled; the page then appears as the coordinator's
    // presented controller.
    ASSERT_TRUE(main->perform(Foundation::Selector("handlePerformBackupCommand")));
    settle();
    auto page = std::dynamic_pointer_cast<Corvendale::BackupRestoreC>(main->presentedViewController());
    ASSERT_NE(page, nullptr);
    page->customView()->backupLocationV()->fileURLInput()->drop({Foundation::URL::fileURLWithPath(String(folder.string()), true)});
    settle();
    page->customView()->backupStatusV()->actionButton()->sendActions(UIKit::UIControl::Event::touchUpInside());
    waitWhile([] { return backups()->status().is<Shared::BackupStore::Status::InProgress>(); });
    ASSERT_EQ(backups()->backupFiles().size(), 1U);
    // Its path is typed into the document picker later in the flow.
    const auto backup = backups()->backupFiles().front();

    // Added after the backup, so the final check shows that the restore replaced the vault rather
    // than adding to it.
    add("Added after the backup");
    page->customView()->backupStatusV()->restoreButton()->sendActions(UIKit::UIControl::Event::touchUpInside());
    settle();
    ASSERT_EQ(screenState(), VState::indexOf<VState::RestoreFromBackupIntroduction>) << "the lock screen takes over";
    press();
    ASSERT_EQ(screenState(), VState::indexOf<VState::RestoreFromBackupMasterPasswordEntry>);
    typeAndContinue(CorvendaleTests::masterPassword);
    ASSERT_EQ(screenState(), VState::indexOf<VState::ChoosingBackupFile>);
    lockScreen()->didSelectChooseLocation(*lockScreen()->authenticationVC());
    settle();
    auto picker = std::dynamic_pointer_cast<UIKit::UIDocumentPickerViewController>(lockScreen()->presentedViewController());
    ASSERT_NE(picker, nullptr);
    // The backup file is chosen by filling the picker's path field and opening it, as a person
    // would.
    driver().find<UIKit::UITextField>(String(UIKit::UIDocumentPickerViewController::pathFieldIdentifier))->setText(backup.path());
    picker->open();
    TestSupport::advanceClock(1);
    settle();
    press();
    ASSERT_EQ(screenState(), VState::indexOf<VState::BackupPasswordEntry>);
    // The backup password typed here is the master password that was in use when the backup was
    // made.
    typeAndContinue(CorvendaleTests::masterPassword);
    waitWhile([&] { return screenState() == VState::indexOf<VState::RestoringFromBackup>; });
    ASSERT_EQ(screenState(), VState::indexOf<VState::ReplaceDataWithBackupConfirmation>);
    press();
    // Replacing the data passes through resetting the account and restoring, and the wait covers
    // both states.
    waitWhile([&] { return screenState() == VState::indexOf<VState::ResettingAccount> || screenState() == VState::indexOf<VState::RestoringFromBackup>; });
    ASSERT_EQ(screenState(), VState::indexOf<VState::RestoredVaultMasterPasswordEntry>);

    // Each key typed on the restored vault's screen stays in its field until Unlock takes it.
    typeAndContinue(CorvendaleTests::masterPassword);
    ASSERT_TRUE(store()->authenticationState().isAuthenticated()) << store()->authenticationState().index();
    // Only the entry that existed at backup time remains.
    EXPECT_EQ(titles(), std::vector<std::string> {"Kept in the backup"});
}

} // namespace
