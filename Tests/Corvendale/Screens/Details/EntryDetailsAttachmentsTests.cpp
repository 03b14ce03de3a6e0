/*
 * Tests how the entry details screen handles attachment fields: importing a file into a field
 * being edited, previewing, saving, sharing and dragging decrypted copies, and clearing a field.
 * The fixture's helpers build an item whose attachment field holds a text file carrying the secret
 * string. They then scan the whole temporary folder tree for any file that still contains it, so
 * each test can check that no plaintext copy outlives the presentation that needed it. Encryption
 * and decryption report back on the main queue, so tests turn the main loop with waitUntil or
 * driver.settle before each check. The last test drives AttachmentCoordinator directly to check
 * its asynchronous delivery and its per-job background tasks.
 */
#include "Tests/Corvendale/Screens/Details/EntryDetailsFixture.hpp"
#include "Tests/Support/Files.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Corvendale/Screens/Details/AttachmentCoordinator.hpp"
#include "Corvendale/Screens/Details/AttachmentCoordinatorError.hpp"

#include "Shared/Model/Attachment.hpp"
#include "Shared/Screens/PasteboardCoordinator.hpp"
#include "Shared/Screens/ProcessingActionPresenting.hpp"
#include "Shared/Stores/AttachmentDataStore.hpp"

#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/PresentationSource.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/NSItemProvider.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/UIKit/QLPreviewController.hpp"
#include "Platform/UIKit/UIActivityViewController.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIDocumentPickerViewController.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"
#include "Platform/UniformTypeIdentifiers/UTType.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

using Foundation::String;
using QuickLookState = Corvendale::EntryDetailsCoordinator::QuickLookState;
using DocumentPickerAction = Corvendale::EntryDetailsCoordinator::DocumentPickerAction;

namespace CorvendaleTests {
namespace {

namespace fs = std::filesystem;

// Every plaintext copy carries this, so a search of the temporary folders finds any copy left behind.
constexpr const char* secret = "the secret note 5b1f";

// Extends the entry details fixture, which supplies coordinator, driver, store and the item
// helpers, with file helpers for attachments.
class EntryDetailsAttachments : public EntryDetailsFixture {
protected:
    // Encryption and decryption run on other threads: the main loop turns until they report (10 s at most).
    static bool waitUntil(const std::function<bool()>& condition)
    {
        // Callers wrap the result in ASSERT_TRUE where a job that never reports must stop the
        // test; elsewhere the checks that follow catch a timeout.
        return TestSupport::waitUntil(condition, 10);
    }

    // This is the same root that plaintextCopies scans, so source files written under it are
    // counted too for as long as they exist.
    static fs::path temporaryFolder() { return Foundation::FileManager::defaultManager()->temporaryDirectory().path().utf8(); }

    // Each call gets its own folder named by a fresh UUID, so two files with the same name never
    // collide, and the caller removes a file with remove_all on its parent_path.
    fs::path writeFile(const std::string& name, const std::string& text)
    {
        auto folder = temporaryFolder() / ("source-" + Foundation::UUID().uuidString().utf8());
        fs::create_directories(folder);
        std::ofstream(folder / name) << text;
        return folder / name;
    }

    // An item whose one attachment field holds a text file with the secret.
    String addItemWithAttachment(Shared::Entry::Field::ID& field)
    {
        // The source file carries the secret as well, so it is removed at the end, before any test
        // scans for copies.
        auto file = writeFile("note.txt", secret);
        // The closure builds the item in an editing context: a blank section, then one attachment
        // field in it, whose ID is handed back through field.
        auto id = addItem("Files", "", [&](auto& context, const String& id) {
            // appendField below addresses section 0, so the blank section inserted here must come
            // first.
            context.insertSectionBelow(-1, Shared::EntrySectionTemplate::blank, id);
            field = context.appendField(0, Category::attachment, id);
            // The flag is shared and captured by value, so the handler does not depend on this
            // closure's stack frame.
            auto done = std::make_shared<bool>(false);
            context.importFile(Foundation::URL::fileURLWithPath(String(file.string())), field, id, Foundation::make<Foundation::Progress>(1),
                               Basalwork::ResultHandler<Shared::RecordStore::EditingContext::AttachmentResult>(
                                   Foundation::DispatchQueue::main(), [done](auto) { *done = true; }));
            // importFile delivers on the main queue, so the loop must turn here before addItem
            // goes on; the import's result itself is ignored.
            waitUntil([&] { return *done; });
        });
        // With the source folder gone, any plaintext found later can only be a copy the code under
        // test made.
        fs::remove_all(file.parent_path());
        return id;
    }

    // The files anywhere under the temporary folders that hold the secret in plain text.
    static std::vector<fs::path> plaintextCopies()
    {
        std::vector<fs::path> found;
        std::error_code error;
        // The error_code overloads keep the walk from throwing: a folder that can't be opened or
        // read stops or skips the scan instead of failing the test.
        for (auto it = fs::recursive_directory_iterator(temporaryFolder(), fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            std::error_code ignored;
            // Directories, broken links and entries whose status can't be read are skipped, and
            // their status error is ignored.
            if (!it->is_regular_file(ignored))
                continue;
            std::ifstream file(it->path(), std::ios::binary);
            // The whole file is read as raw bytes, so the secret is found in any kind of file, not
            // only in text files.
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (text.find(secret) != std::string::npos)
                found.push_back(it->path());
        }
        return found;
    }

    // A job ends its background task once it has delivered its outcome.
    static bool hasAttachmentJob()
    {
        // A prefix match covers every job of any AttachmentCoordinator, whose tasks are named
        // "AttachmentCoordinator.backgroundTask." followed by a UUID, as the last test checks.
        for (const auto& name : UIKit::UIApplication::shared()->backgroundTaskNames())
            if (name.hasPrefix("AttachmentCoordinator."))
                return true;
        return false;
    }

    std::shared_ptr<UIKit::UIViewController> presented() const { return coordinator->presentedViewController(); }
    template <class T>
    std::shared_ptr<T> waitForPresented()
    {
        // Waits until the presented controller is of type T, then settles so the presentation
        // finishes; if T never appears, the cast gives null and callers assert on it.
        waitUntil([&] { return std::dynamic_pointer_cast<T>(presented()) != nullptr; });
        driver.settle();
        return std::dynamic_pointer_cast<T>(presented());
    }

    Shared::Attachment attachmentOf(const MenuSource& source)
    {
        // A missing attachment records a failure, but a default Attachment is still returned so
        // the test reaches its own checks.
        auto found = coordinator->attachment(source);
        EXPECT_TRUE(found);
        return found.value_or(Shared::Attachment {});
    }
};

TEST_F(EntryDetailsAttachments, APreviewShowsTheFileOnceAndItsOwnerOnlyCopyGoesWithIt)
{
    Shared::Entry::Field::ID field {};
    auto id = addItemWithAttachment(field);
    view(id);
    const auto source = MenuSource::customField(field, Category::attachment);
    // Only an attachment field has attachment info; the title, a system field, has none.
    EXPECT_TRUE(coordinator->attachmentInfo(source));
    EXPECT_FALSE(coordinator->attachmentInfo(MenuSource::systemField(SystemID::title)));
    auto attachment = attachmentOf(source);

    // Two requests are made back to back; right afterwards the state is still Decrypting, so
    // neither request presented anything synchronously.
    coordinator->presentQuickLook(attachment, false);
    coordinator->presentQuickLook(attachment, false);
    EXPECT_TRUE(coordinator->quickLookState().is<QuickLookState::Decrypting>()) << "the second request waits for nothing";
    auto preview = waitForPresented<UIKit::QLPreviewController>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->shownText(), String(secret));
    const auto* decrypted = coordinator->quickLookState().as<QuickLookState::Decrypted>();
    ASSERT_TRUE(decrypted);
    // While the preview is open there is exactly one plaintext file, the one the Decrypted state
    // points at, so the repeated request made no second copy.
    EXPECT_EQ(plaintextCopies(), std::vector {fs::path(decrypted->temporaryDecryptedURL.path().utf8())});
    // Masking with perms::all drops the type bits; the copy must be readable and writable by its
    // owner and by nobody else (0600).
    EXPECT_EQ(fs::status(decrypted->temporaryDecryptedURL.path().utf8()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // While Decrypted, a further request presents nothing new, and the same controller stays on
    // screen.
    coordinator->presentQuickLook(attachment, false);
    EXPECT_EQ(presented(), preview) << "one preview at a time";

    preview->close();
    driver.settle();
    EXPECT_FALSE(presented());
    // Closing the preview resets the state and deletes the copy in the same step, so both can be
    // checked right after settling.
    EXPECT_TRUE(coordinator->quickLookState().is<QuickLookState::Inactive>());
    EXPECT_TRUE(plaintextCopies().empty()) << "no decrypted copy outlives its preview";
    // This dismissal callback arrives after the state is already Inactive, as it can after a
    // programmatic close.
    coordinator->previewControllerDidDismiss(*preview);
    // Asked outside a preview, the data source answers an empty placeholder rather than stopping the program.
    EXPECT_EQ(coordinator->numberOfPreviewItems(*preview), 0);
    // /dev/null exists and is empty on every POSIX system, so the placeholder points at a real
    // file with no content.
    EXPECT_EQ(coordinator->previewItemAt(*preview, 0).path(), String("/dev/null"));
}

// Each way a decrypted copy can end (shown and closed, saved, given up, shared, copied, the vault locking
// under it, the decryption finishing after the lock) leaves no plaintext anywhere under the temporary
// folders.
TEST_F(EntryDetailsAttachments, NoDecryptedCopyOutlivesThePreviewThePickerOrTheShareSheetHoweverTheyEnd)
{
    Shared::Entry::Field::ID field {};
    auto id = addItemWithAttachment(field);
    view(id);
    const auto source = MenuSource::customField(field, Category::attachment);
    auto attachment = attachmentOf(source);

    // Save To, given up.
    coordinator->presentSaveTo(attachment, false);
    // Save To decrypts first, so the picker appears only once the copy it exports exists.
    auto picker = waitForPresented<UIKit::UIDocumentPickerViewController>();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->urlsToExport().size(), 1u);
    // The picker's single export URL is the decrypted copy, and the coordinator records it as the
    // pending export.
    EXPECT_EQ(coordinator->documentPickerAction(), DocumentPickerAction::exportAttachment(picker->urlsToExport().front()));
    // That copy is the only plaintext file while the picker is up.
    EXPECT_EQ(plaintextCopies().size(), 1u);
    picker->cancel();
    driver.settle();
    EXPECT_FALSE(presented());
    EXPECT_TRUE(plaintextCopies().empty()) << "a cancelled save leaves no copy";

    // Save To a folder: the saved file is the owner's alone, and the copy it was made from is gone.
    auto destination = temporaryFolder() / ("saved-" + Foundation::UUID().uuidString().utf8());
    fs::create_directories(destination);
    coordinator->presentSaveTo(attachment, false);
    picker = waitForPresented<UIKit::UIDocumentPickerViewController>();
    ASSERT_TRUE(picker);
    // Setting the directory and calling open() stands for the user picking that folder; the
    // exported file keeps the attachment's name, note.txt.
    picker->setDirectoryURL(Foundation::URL::fileURLWithPath(String(destination.string()), true));
    picker->open();
    driver.settle();
    EXPECT_FALSE(presented());
    // After the export exactly one plaintext file remains, the saved one, so the temporary copy it
    // came from has been removed.
    EXPECT_EQ(plaintextCopies(), std::vector {destination / "note.txt"});
    EXPECT_EQ(fs::status(destination / "note.txt").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The destination is removed so that later scans do not count the saved file.
    fs::remove_all(destination);

    // Share, given up; then shared through Copy, which puts the text on the clipboard as a secret.
    const auto anchor = Basalwork::PresentationSource::view(coordinator->view());
    coordinator->presentShare(attachment, anchor, false);
    auto sheet = waitForPresented<UIKit::UIActivityViewController>();
    ASSERT_TRUE(sheet);
    // The sheet offers Copy and nothing else.
    EXPECT_EQ(sheet->activityTypes(), std::vector {UIKit::UIActivityViewController::copyToPasteboard()});
    // Dismissing the sheet counts as giving up the share.
    coordinator->dismiss(false);
    driver.settle();
    EXPECT_TRUE(plaintextCopies().empty()) << "a cancelled share leaves no copy";
    coordinator->presentShare(attachment, anchor, false);
    sheet = waitForPresented<UIKit::UIActivityViewController>();
    ASSERT_TRUE(sheet);
    sheet->perform(UIKit::UIActivityViewController::copyToPasteboard());
    driver.settle();
    // Once Copy has run, the temporary copy that fed it is deleted.
    EXPECT_TRUE(plaintextCopies().empty());
    const auto& pasteboard = UIKit::UIPasteboard::general();
    EXPECT_EQ(pasteboard->string(), String(secret));
    EXPECT_TRUE(pasteboard->isLocalOnly()) << "the copied file is treated as the program's own secret";
    // The pasteboard is emptied so that the secret does not carry into later checks or tests.
    pasteboard->setItems({});

    // A preview open while the vault locks goes with the lock, and its copy with it.
    coordinator->presentQuickLook(attachment, false);
    ASSERT_TRUE(waitForPresented<UIKit::QLPreviewController>());
    // lockAndUnlock comes from the fixture; by the time it returns the preview is gone and its
    // state has been reset.
    lockAndUnlock(driver);
    EXPECT_FALSE(presented());
    EXPECT_TRUE(coordinator->quickLookState().is<QuickLookState::Inactive>());
    EXPECT_TRUE(plaintextCopies().empty());

    // A decryption that ends after the vault locked shows nothing and keeps nothing.
    view(id);
    coordinator->presentShare(attachment, anchor, false);
    // The vault is locked right after the request, while decryption still runs, so the result
    // comes back with the vault locked.
    inMemoryDependencies().authenticationStore->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, false, std::nullopt, "test");
    // Once no attachment job remains, each job has delivered its outcome.
    ASSERT_TRUE(waitUntil([] { return !hasAttachmentJob(); }));
    // The job hands its outcome to the main queue before it ends its task.
    TestSupport::runMainLoopUntilIdle();
    // The unlock comes after the outcome has been handled, so the checks show the late result was
    // dropped, not held back until the unlock.
    unlockVault();
    driver.settle();
    EXPECT_FALSE(presented());
    EXPECT_TRUE(plaintextCopies().empty());
}

TEST_F(EntryDetailsAttachments, AFilePickedOrDroppedOnAFieldBeingEditedBecomesItsAttachment)
{
    // Two plain text fields in one blank section, addressed {0, 0} and {0, 1}.
    auto id = addItem("Files", "", [](auto& context, const String& id) {
        context.insertSectionBelow(-1, Shared::EntrySectionTemplate::blank, id);
        context.appendField(0, Category::text, id);
        context.appendField(0, Category::text, id);
    });
    // The sources use Category::text because the fields are still text fields; an imported file
    // turns a field into an attachment.
    const auto first = MenuSource::customField({0, 0}, Category::text);
    const auto second = MenuSource::customField({0, 1}, Category::text);
    auto letter = writeFile("letter.txt", "Dear Sir");
    auto report = writeFile("report.txt", "All well");

    // While viewing, neither the picker nor a dropped file does anything.
    view(id);
    coordinator->didRequestDocumentPicker(first, table());
    EXPECT_FALSE(presented());
    coordinator->didSelect(Foundation::URL::fileURLWithPath(String(letter.string())), first, table());
    driver.settle();
    // stored reads the saved item, which has no attachment on the first field.
    EXPECT_FALSE(stored(id).attachmentID(first.customFieldID().value()));

    edit(id);
    coordinator->didRequestDocumentPicker(first, table());
    auto picker = std::dynamic_pointer_cast<UIKit::UIDocumentPickerViewController>(presented());
    ASSERT_TRUE(picker);
    // The picker only offers files of the type that attachments support.
    EXPECT_EQ(picker->contentTypes(), std::vector {Shared::Attachment::supportedUTType()});
    // The coordinator records which field the pick is for, so the delegate callback knows where to
    // put the file.
    EXPECT_EQ(coordinator->documentPickerAction(), DocumentPickerAction::importAttachmentToField({0, 0}));
    // The picker tells of several files: only the first is taken.
    coordinator->dismiss(false);
    driver.settle();
    coordinator->documentPicker(*picker, {Foundation::URL::fileURLWithPath(String(letter.string())), Foundation::URL::fileURLWithPath(String(report.string()))});
    // An empty pick follows; the checks below show the first import still stands and no other
    // field is touched.
    coordinator->documentPicker(*picker, {});
    // edited reads the editing context; the import is asynchronous, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return edited().attachmentID({0, 0}).has_value(); }));
    driver.settle();
    // The import turns a text field into an attachment field and titles it with the file's name.
    EXPECT_EQ(edited().field({0, 0}).category, Category::attachment);
    EXPECT_EQ(edited().field({0, 0}).title, std::optional<String>("letter.txt"));
    EXPECT_FALSE(edited().attachmentID({0, 1}));

    // A file dropped on the second field.
    coordinator->didSelect(Foundation::URL::fileURLWithPath(String(report.string())), second, table());
    ASSERT_TRUE(waitUntil([&] { return edited().attachmentID({0, 1}).has_value(); }));
    driver.settle();
    // One that is gone by then is reported.
    coordinator->didSelect(Foundation::URL::fileURLWithPath(String("/nowhere/at/all.txt")), second, table());
    ASSERT_TRUE(waitUntil([&] { return presented() != nullptr; }));
    driver.settle();
    auto alert = std::dynamic_pointer_cast<Basalwork::AlertController>(presented());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Oops!");
    coordinator->dismiss(false);
    driver.settle();

    // Saved, both files open as they were.
    coordinator->didSelectDone(header());
    driver.settle();
    auto attachment = store->attachment(id, {0, 1});
    ASSERT_TRUE(attachment);
    // Decrypting the stored file shows that the saved item holds report.txt's contents; the
    // store's own helper then removes the copy.
    auto copy = store->attachmentDataStore()->decryptToTemporaryFile(attachment->id);
    EXPECT_EQ(TestSupport::readText(copy.path().utf8()), "All well");
    Shared::AttachmentDataStore::removeDecryptedCopy(copy);
    fs::remove_all(letter.parent_path());
    fs::remove_all(report.parent_path());
}

// Clearing an attachment field takes the file out of the edit only: nothing while viewing, and the
// stored item keeps it until Done.
TEST_F(EntryDetailsAttachments, AClearedAttachmentLeavesOnlyTheEditAndOnlyItsOwnField)
{
    auto id = addItem("Files", "", [](auto& context, const String& id) {
        context.insertSectionBelow(-1, Shared::EntrySectionTemplate::blank, id);
        context.appendField(0, Category::text, id);
        context.appendField(0, Category::text, id);
    });
    // These sources already name the attachment category, as the fields will be once their files
    // land.
    const auto first = MenuSource::customField({0, 0}, Category::attachment);
    const auto second = MenuSource::customField({0, 1}, Category::attachment);
    auto letter = writeFile("letter.txt", "Dear Sir");
    auto report = writeFile("report.txt", "All well");
    edit(id);
    // Each import is waited for before the next, so the fields take their files one at a time.
    coordinator->didSelect(Foundation::URL::fileURLWithPath(String(letter.string())), first, table());
    ASSERT_TRUE(waitUntil([&] { return edited().attachmentID({0, 0}).has_value(); }));
    coordinator->didSelect(Foundation::URL::fileURLWithPath(String(report.string())), second, table());
    ASSERT_TRUE(waitUntil([&] { return edited().attachmentID({0, 1}).has_value(); }));
    driver.settle();
    coordinator->didSelectDone(header());
    driver.settle();
    // The saved item now holds an attachment in the second field, ready to be cleared.
    ASSERT_TRUE(stored(id).attachmentID({0, 1}));

    view(id);
    // While viewing, Clear changes neither the screen's item nor the stored one.
    coordinator->didSelectClear(second, table());
    driver.settle();
    EXPECT_TRUE(stored(id).attachmentID({0, 1})) << "nothing is cleared while viewing";

    edit(id);
    coordinator->didSelectClear(second, table());
    driver.settle();
    // Clearing while editing takes the file out of the edit at once.
    EXPECT_FALSE(edited().attachmentID({0, 1}));
    EXPECT_TRUE(edited().attachmentID({0, 0})) << "only the field cleared";
    EXPECT_TRUE(stored(id).attachmentID({0, 1})) << "kept until Done";
    coordinator->didSelectDone(header());
    driver.settle();
    // Done stores the cleared field; the attachment in the other field is still found in the
    // store.
    EXPECT_FALSE(stored(id).attachmentID({0, 1}));
    EXPECT_TRUE(store->attachment(id, {0, 0}));
    fs::remove_all(letter.parent_path());
    fs::remove_all(report.parent_path());
}

TEST_F(EntryDetailsAttachments, ADraggedAttachmentHandsOverItsFileOnlyWhenLoadedAndTakesItAwayAfterwards)
{
    Shared::Entry::Field::ID field {};
    auto id = addItemWithAttachment(field);
    view(id);
    // A system field has no file to drag, so no provider is made.
    EXPECT_FALSE(coordinator->itemProviderForDragging(MenuSource::systemField(SystemID::title), table())) << "not an attachment";
    auto provider = coordinator->itemProviderForDragging(MenuSource::customField(field, Category::attachment), table());
    ASSERT_TRUE(provider);
    // The provider suggests the attachment's file name to the drop target.
    EXPECT_EQ(provider->suggestedName(), std::optional<String>("note.txt"));
    // Making the provider decrypts nothing; a copy is made only when a file representation is
    // loaded.
    EXPECT_TRUE(plaintextCopies().empty()) << "nothing is decrypted until a drop asks";

    std::optional<Foundation::URL> loaded;
    // Asking for the generic data type fits any attachment; the completion keeps the URL and
    // ignores the error.
    provider->loadFileRepresentation(UniformTypeIdentifiers::UTType::data().identifier,
                                     [&](const std::optional<Foundation::URL>& url, const Foundation::ErrorPtr&) { loaded = url; });
    ASSERT_TRUE(waitUntil([&] { return loaded.has_value(); }));
    EXPECT_EQ(TestSupport::readText(loaded->path().utf8()), secret);
    // Releasing the last reference to the provider deletes the copy it handed out.
    provider.reset();
    EXPECT_TRUE(plaintextCopies().empty()) << "the copy goes with the item";

    // Nothing to hand over outside a single item.
    coordinator->transition(State::Empty {}, false, false, false);
    EXPECT_FALSE(coordinator->itemProviderForDragging(MenuSource::customField(field, Category::attachment), table()));
}

// The attachment jobs: each under a background task of its own, named after the job; a source that is
// not an editing context refuses a file at once.
TEST_F(EntryDetailsAttachments, AttachmentJobsRunUnderTheirOwnBackgroundTasksAndOnlyAnEditingContextTakesFiles)
{
    Shared::Entry::Field::ID field {};
    auto id = addItemWithAttachment(field);
    // The stored item's attachment is used for the decryptions below.
    auto attachment = *store->attachment(id, field);
    auto presenter = std::make_shared<Shared::ProcessingActionPresenting>();
    // The coordinator is built directly on the store's attachment data store with a bare
    // presenter, apart from any screen.
    auto job = Foundation::make<Corvendale::AttachmentCoordinator>(store->attachmentDataStore(), presenter);

    std::optional<Corvendale::AttachmentCoordinator::AttachingResult> attached;
    // The file exists, yet the attach fails; the error's domain shows that the coordinator itself
    // refused it.
    job->attachFile(Foundation::URL::fileURLWithPath(String("/etc/hostname")), field, id,
                    Basalwork::ResultHandler<Corvendale::AttachmentCoordinator::AttachingResult>(Foundation::DispatchQueue::main(),
                                                                                               [&](auto result) { attached = result; }));
    EXPECT_FALSE(attached) << "delivered later, never inside the call";
    // No background task is begun for a refusal.
    EXPECT_TRUE(job->backgroundTasks().empty());
    // The refusal is only delivered once the main loop turns.
    TestSupport::runMainLoopUntilIdle();
    ASSERT_TRUE(attached && attached->isFailure());
    EXPECT_EQ(attached->failureError()->domain(), "Corvendale.AttachmentCoordinatorError");

    std::vector<Corvendale::AttachmentCoordinator::DecryptionResult> results;
    auto collect = Basalwork::ResultHandler<Corvendale::AttachmentCoordinator::DecryptionResult>(Foundation::DispatchQueue::main(),
                                                                                                [&](auto result) { results.push_back(result); });
    job->decryptToTemporaryURL(attachment.id, collect);
    // Two decryptions of the same attachment run as separate jobs, each under its own task.
    job->decryptToTemporaryURL(attachment.id, collect);
    ASSERT_EQ(job->backgroundTasks().size(), 2u);
    const auto names = UIKit::UIApplication::shared()->backgroundTaskNames();
    for (const auto& [uuid, task] : job->backgroundTasks())
        EXPECT_NE(std::ranges::find(names, String("AttachmentCoordinator.backgroundTask." + uuid.uuidString().utf8())), names.end());
    ASSERT_TRUE(waitUntil([&] { return results.size() == 2; }));
    // Each job ends its task once its result has been delivered.
    EXPECT_TRUE(job->backgroundTasks().empty());
    for (const auto& result : results) {
        ASSERT_TRUE(result.successValue());
        // Both decryptions succeed, and each yields its own copy, which is removed here.
        Shared::AttachmentDataStore::removeDecryptedCopy(*result.successValue());
    }
}

} // namespace
} // namespace CorvendaleTests
