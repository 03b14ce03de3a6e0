/*
 * Tests of the container layer against the simulated service in CloudKitFixture. They cover how
 * the default container follows the main bundle and how the signed-in account decides status,
 * identifier and private data. They also cover which remote-notification dictionaries become
 * notifications, how files from other devices are pushed, and how long-lived and cancelled
 * operations end. The container answers through completion blocks, so the fixture's helpers park a
 * promise and block on its future. A named child process writes a long-lived journal entry, which
 * the parent then lists, fetches, resumes and runs.
 */
#include "Tests/CloudKit/CloudKitFixture.hpp"

#include "Platform/CloudKit/CKNotification.hpp"
#include "Platform/CloudKit/DatabaseFolder.hpp"
#include "Platform/CloudKit/LongLivedJournal.hpp"
#include "Platform/CloudKit/NotificationNames.hpp"
#include "Platform/CloudKit/PushDelivery.hpp"
#include "Platform/CloudKit/PushWatcher.hpp"
#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Tests/Support/ChildProcess.hpp"
#include "Tests/Support/Files.hpp"
#include "Tests/Support/MainLoop.hpp"

#include <filesystem>
#include <future>

using namespace CloudKitTests;
using Foundation::String;

namespace {

class CKContainerTests : public CloudKitFixture {
protected:
    // Turns the completion-block call into a blocking one: the lambda holds the promise by
    // reference, and get() keeps this frame alive until the block has set it.
    std::pair<CKAccountStatus, Foundation::ErrorPtr> accountStatus()
    {
        std::promise<std::pair<CKAccountStatus, Foundation::ErrorPtr>> promise;
        CKContainer::withIdentifier(containerIdentifier)->accountStatus([&](CKAccountStatus status, Foundation::ErrorPtr error) {
            promise.set_value({status, error});
        });
        return promise.get_future().get();
    }
    std::optional<std::string> accountIdentifier()
    {
        std::promise<std::optional<std::string>> promise;
        // The error argument is ignored: any answer without a record ID reads as no account.
        CKContainer::withIdentifier(containerIdentifier)->fetchUserRecordID([&](std::optional<CKRecord::ID> id, Foundation::ErrorPtr) {
            promise.set_value(id ? std::optional(id->recordName().utf8()) : std::nullopt);
        });
        return promise.get_future().get();
    }
    std::vector<String> longLivedOperationIDs()
    {
        std::promise<std::vector<String>> promise;
        // A failed fetch gives an empty list, so a caller cannot tell an error from no pending
        // operations.
        CKContainer::withIdentifier(containerIdentifier)->fetchAllLongLivedOperationIDs([&](auto ids, Foundation::ErrorPtr) {
            promise.set_value(ids.value_or(std::vector<String> {}));
        });
        return promise.get_future().get();
    }
};

} // namespace

TEST_F(CKContainerTests, TheDefaultContainerIsTheBundlesFirst)
{
    // The main bundle is process-wide, so the previous one is put back at the end; EXPECT failures
    // do not return early, so the restore always runs.
    auto previous = Foundation::Bundle::main();
    Foundation::Bundle::setMain(Foundation::Bundle::withInfoDictionary(Foundation::Bundle::InfoDictionary {
        {"CFBundleIdentifier", "com.example.app"},
        {"com.apple.developer.icloud-container-identifiers", Foundation::PropertyListValue::Array {"iCloud.com.example.shared"}}}));
    // With a container list in the info dictionary, the first entry is the default; without one,
    // the identifier is built from the bundle identifier, as the next check shows.
    EXPECT_EQ(CKContainer::default_()->containerIdentifier().utf8(), "iCloud.com.example.shared");
    Foundation::Bundle::setMain(Foundation::Bundle::withInfoDictionary(Foundation::Bundle::InfoDictionary {{"CFBundleIdentifier", "com.example.app"}}));
    EXPECT_EQ(CKContainer::default_()->containerIdentifier().utf8(), "iCloud.com.example.app");
    Foundation::Bundle::setMain(previous);
}

TEST_F(CKContainerTests, TheSignedInAccountDecidesStatusIdentifierAndData)
{
    // The fixture starts signed in to the local account, whose record name is the identifier.
    EXPECT_EQ(accountStatus().first, CKAccountStatus::available);
    EXPECT_EQ(accountIdentifier(), "_localAccount");
    // A zone and a record are written under the first account, so that the switch below can show
    // another account does not see them.
    ASSERT_TRUE(modifyZones(database(), {zoneID}).isSuccess());
    ASSERT_TRUE(modify(database(), {entry("E1", zoneID, "Mail")}).result->isSuccess());

    int changes = 0;
    auto observer = Foundation::NotificationCenter::defaultCenter()->addObserver(
        NotificationNames::CKAccountChanged(), nullptr, nullptr, [&](const Foundation::Notification&) { ++changes; });
    // Setting the same account twice posts only once, so the count after both calls is one.
    CKSimulation::setAccount(String("_bob"));
    CKSimulation::setAccount(String("_bob"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(accountIdentifier(), "_bob");
    // Another account has a private database of its own.
    EXPECT_EQ(fetchChanges(database(), zoneID, nullptr).zoneError(), CKError::Code::zoneNotFound);

    // Signing out is a change too, which makes the count two, and it leaves neither an account
    // status nor an identifier.
    CKSimulation::setAccount(std::nullopt);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(accountStatus().first, CKAccountStatus::noAccount);
    EXPECT_FALSE(accountIdentifier());
    Foundation::NotificationCenter::defaultCenter()->removeObserver(observer);
}

TEST_F(CKContainerTests, NotificationsAreMadeOnlyFromTheServicesPayloads)
{
    // A payload built by the watcher for this container parses as a private-database notification.
    // The three dictionaries below, with no ck entry, a ck that is not a dictionary, or a ck
    // dictionary that does not parse, each give null.
    auto notification = CKNotification::fromRemoteNotificationDictionary(PushWatcher::payload(containerIdentifier));
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->notificationType(), CKNotification::NotificationType::database);
    EXPECT_EQ(notification->containerIdentifier()->utf8(), containerIdentifier);
    EXPECT_EQ(std::dynamic_pointer_cast<CKDatabaseNotification>(notification)->databaseScope(), CKDatabase::Scope::private_);

    using Dictionary = Foundation::PropertyListValue::Dictionary;
    EXPECT_FALSE(CKNotification::fromRemoteNotificationDictionary(Dictionary {{"aps", Dictionary {{"alert", "Hello"}}}}));
    EXPECT_FALSE(CKNotification::fromRemoteNotificationDictionary(Dictionary {{"ck", "not a dictionary"}}));
    EXPECT_FALSE(CKNotification::fromRemoteNotificationDictionary(Dictionary {{"ck", Dictionary {{"container", "x"}}}}));
}

TEST_F(CKContainerTests, ABatchOrSnapshotFromAnotherDeviceIsPushedOnTheMainQueue)
{
    std::vector<std::shared_ptr<CKNotification>> pushes;
    // Handlers get the raw user-info dictionary and each one is parsed here, so a null entry in
    // pushes marks a payload that did not parse.
    auto token = PushDelivery::addHandler([&](const Foundation::PropertyListValue::Dictionary& userInfo) {
        pushes.push_back(CKNotification::fromRemoteNotificationDictionary(userInfo));
    });
    // The watcher's thread hands pushes to the main queue: the loop turns until `count` came (ten
    // seconds at most).
    auto waitForPushes = [&](std::size_t count) { TestSupport::waitUntil([&] { return pushes.size() >= count; }, 10); };
    // Another device's file arrives, as a file-sync tool would put it in place.
    auto arrive = [&](const std::string& name) {
        // Written under a hidden name and then renamed, so the file appears under its batch name
        // whole in one step rather than half-written.
        TestSupport::writeText(batchesFolder() / ".incoming", "{}");
        std::filesystem::rename(batchesFolder() / ".incoming", batchesFolder() / name);
    };
    ASSERT_TRUE(modifyZones(database(), {zoneID}).isSuccess()); // this process's own change: no push
    // The name is a 32-character device followed by a sequence number, the form the fetch tests
    // also use for batch files.
    arrive(std::string(32, 'c') + "-1.batch");
    waitForPushes(1);
    ASSERT_EQ(pushes.size(), 1u);
    ASSERT_TRUE(pushes[0]);
    EXPECT_EQ(pushes[0]->containerIdentifier()->utf8(), containerIdentifier);

    // A conflict copy brings nothing; a snapshot (arriving, or coming back repaired) brings changes.
    arrive(std::string(32, 'c') + "-1 (conflicted copy).txt");
    // Two files arrive but only the snapshot pushes. Idling the main loop after the wait lets any
    // extra push land before the count is checked as exactly two.
    arrive(std::string(32, 'c') + "-2.snapshot");
    waitForPushes(2);
    TestSupport::runMainLoopUntilIdle();
    PushDelivery::removeHandler(token);
    EXPECT_EQ(pushes.size(), 2u);
}

// An extension that queues a long-lived save of an item in a container's zone and tells its operation.
const bool queuesALongLivedSave = TestSupport::ChildProcess::define("queueALongLivedSave", [](TestSupport::ProcessLine& parent, const std::vector<std::string>& arguments) {
    // Runs in a separate process: it opens the container's folder for the local account directly,
    // writes the operation to the long-lived journal without running it, tells the parent its ID
    // and exits with 0.
    auto folder = DatabaseFolder::open(arguments.at(0), "_localAccount");
    auto operation = Foundation::make<CKModifyRecordsOperation>(std::vector {entry("E1", CKRecordZone::ID(arguments.at(1)), "Used today")}, std::nullopt);
    operation->setSavePolicy(CKModifyRecordsOperation::RecordSavePolicy::changedKeys);
    operation->configuration()->setIsLongLived(true);
    LongLivedJournal::write(*folder, *operation);
    parent.tell(operation->operationID().utf8());
    return 0;
});

TEST_F(CKContainerTests, ALongLivedSaveOutlivesTheProcessThatAddedIt)
{
    ASSERT_TRUE(modifyZones(database(), {zoneID}).isSuccess());

    // The extension queues the save and is ended before it runs.
    TestSupport::ChildProcess extension("queueALongLivedSave", {containerIdentifier, zoneID.zoneName().utf8()});
    // hear() waits for the line the child tells; finish() returns its exit status.
    const String operationID(extension.hear());
    ASSERT_EQ(extension.finish(), 0);
    // The journal entry outlives the child, and the container lists it under the same ID.
    ASSERT_EQ(longLivedOperationIDs(), std::vector<String> {operationID});

    std::promise<std::shared_ptr<CKOperation>> kept;
    CKContainer::withIdentifier(containerIdentifier)->fetchLongLivedOperation(
        operationID, [&](std::shared_ptr<CKOperation> found, Foundation::ErrorPtr) { kept.set_value(found); });
    auto resumed = std::dynamic_pointer_cast<CKModifyRecordsOperation>(kept.get_future().get());
    ASSERT_TRUE(resumed);
    // The changed-keys save policy came back through the journal: the resumed record still reports
    // one changed key.
    EXPECT_EQ(resumed->recordsToSave().at(0)->changedKeys().size(), 1u);

    // The next process to use the database writes it, once.
    auto fetched = fetchChanges(database(), zoneID, nullptr);
    // Using the database runs the journaled save first: this fetch already sees E1, and afterwards
    // no long-lived operation is listed.
    ASSERT_EQ(fetched.changedNames(), std::vector<std::string> {"E1"});
    EXPECT_TRUE(longLivedOperationIDs().empty());
    std::optional<Foundation::Result<void>> result;
    // Running the resumed operation again still succeeds, and a fetch from the earlier token finds
    // nothing new, so the save was written once.
    resumed->setModifyRecordsResultBlock([&](const auto& outcome) { result = outcome; });
    database()->add(resumed);
    resumed->waitUntilFinished();
    EXPECT_TRUE(result->isSuccess());
    EXPECT_TRUE(fetchChanges(database(), zoneID, fetched.token()).changed.empty());
}

TEST_F(CKContainerTests, ACancelledOperationEndsWithItsError)
{
    auto operation = Foundation::make<CKFetchRecordZoneChangesOperation>(std::vector {zoneID});
    std::optional<Foundation::Result<void>> result;
    operation->setFetchRecordZoneChangesResultBlock([&](const auto& outcome) { result = outcome; });
    // Cancelled before it is added: the operation still finishes, and its result block gets
    // operationCancelled.
    operation->cancel();
    database()->add(operation);
    operation->waitUntilFinished();
    EXPECT_EQ(ckErrorCode(*result->failureError()), CKError::Code::operationCancelled);
}
