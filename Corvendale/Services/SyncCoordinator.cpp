/*
 * Connects the CloudKit remote with the local record store. As the remote's delegate, it supplies
 * local deletions, modifications and change tokens, and takes in pushed, fetched and deleted
 * records. Syncs are started by notifications of activation, account changes, authentication
 * records, local changes and finished imports. Each status the remote reports is kept under
 * m_mutex and handled by syncStatusDidUpdate, which posts it, holds a background task while
 * syncing and replaces the credential store once a sync ends. User defaults and the cache store
 * record which account owns the records, which setup steps are done and the last forced refetch.
 */
#include "Corvendale/Services/SyncCoordinator.hpp"

#include "Shared/Crypto/Cryptor.hpp"
#include "Shared/Metricove/AnalyticsStore.hpp"
#include "Shared/Metricove/TrackableError.hpp"
#include "Shared/Model/Attachment.hpp"
#include "Shared/Model/Notification.Name.hpp"
#include "Shared/Stores/AttachmentDataStore.hpp"
#include "Shared/Stores/AttachmentObject.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/EntryObject.hpp"
#include "Shared/Stores/LocalChangeCoordinator.hpp"
#include "Shared/Stores/MasterPassword.hpp"
#include "Shared/Stores/Migrations.hpp"
#include "Shared/Stores/Onboarding.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Stores/Vault.hpp"
#include "Shared/Syncwright/CloudKitChangeToken.hpp"
#include "Shared/Syncwright/CloudKitRemote.hpp"
#include "Shared/Syncwright/PushedModification.hpp"
#include "Shared/Syncwright/SyncableType.hpp"
#include "Shared/Transfer/Importer.hpp"

#include "Basalwork/Base/Bundle.hpp"
#include "Basalwork/Base/CodableStore.hpp"
#include "Basalwork/Base/CommandLine.hpp"
#include "Basalwork/Base/DispatchQueue.hpp"
#include "Basalwork/Base/GeneralError.hpp"
#include "Basalwork/Base/NSManagedObjectContext.hpp"
#include "Basalwork/Base/SemanticVersion.hpp"

#include "Platform/CloudKit/CKAsset.hpp"
#include "Platform/CloudKit/NotificationNames.hpp"
#include "Platform/CoreData/NSManagedObjectContext.hpp"
#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Calendar.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FatalError.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UIKit/UIApplication.hpp"

#include <algorithm>
#include <unordered_set>

namespace Corvendale {

namespace {

const Foundation::Logger& log()
{
    static const Foundation::Logger logger("Corvendale", "SyncCoordinator");
    return logger;
}

// Seconds. On activation, a status that is up to date, or idle after a success, leads to a new
// sync only after four hours.
constexpr double activationSyncInterval = 4 * 60 * 60;
// Seconds. On activation, a failed status leads to a new sync once a minute has passed since the
// last success.
constexpr double failedSyncRetryInterval = 60;
// Seconds from an unlock to the first attempt to replace the credential store. The next constant
// is the wait between attempts while a sync runs.
constexpr double credentialStoreDelayAfterUnlock = 2;
constexpr double credentialStoreRetryInterval = 1;
// Seconds from an unlock until the remote reads the container ahead.
constexpr double readAheadDelayAfterUnlock = 1;
// A stored refetch version below this one, or none at all, makes the next sync drop the cache and
// every change token first.
constexpr Basalwork::SemanticVersion refetchVersion {3, 1, 0};

std::vector<Foundation::String> recordNames(const std::vector<CloudKit::CKRecordID>& ids)
{
    std::vector<Foundation::String> names;
    names.reserve(ids.size());
    for (const auto& id : ids)
        names.push_back(id.recordName());
    return names;
}

const Syncwright::SyncableType* typeNamed(const std::vector<Syncwright::SyncableType>& types, const Foundation::String& recordType)
{
    // A linear search by entity name. It returns null for a record type that no syncable type
    // handles.
    auto found = std::find_if(types.begin(), types.end(), [&](const auto& type) { return type.entityName() == recordType; });
    return found == types.end() ? nullptr : &*found;
}

// Work in the record store's context that fails leaves nothing behind for a later save to carry.
template <class Block>
auto performInContext(CoreData::NSManagedObjectContext& context, Block&& block)
{
    // The block runs on the context's queue while the caller waits. This is why blocks may capture
    // locals by reference and return values.
    return Basalwork::performSynchronously(context, [&] {
        try {
            return block();
        } catch (...) {
            // The rollback discards the failed block's unsaved inserts and deletions before the
            // error reaches the caller.
            context.rollback();
            throw;
        }
    });
}

// What a fetch brings can be fetched again: its saves do not wait for the disk. A power cut loses the
// last of them with the change token saved after them, and the next sync fetches them again.
template <class Block>
auto performFetchedInContext(CoreData::NSManagedObjectContext& context, Block&& block)
{
    return performInContext(context, [&] {
        // The destructor turns disk waiting back on whether the block returns or throws. It runs
        // before the rollback in performInContext.
        struct Waiting {
            CoreData::NSManagedObjectContext& context;
            ~Waiting() { context.setSavesWaitForTheDisk(true); }
        } waiting {context};
        context.setSavesWaitForTheDisk(false);
        return block();
    });
}

} // namespace

const Foundation::Notification::Name& SyncCoordinator::syncCoordinatorDidUpdateSyncStatus()
{
    // Allocated once and never destroyed, so the returned reference stays valid until the process
    // ends.
    static const auto& name = *new Foundation::Notification::Name("syncCoordinatorDidUpdateSyncStatus");
    return name;
}

SyncCoordinator::SyncCoordinator(std::shared_ptr<Foundation::NotificationCenter> notificationCenter, std::shared_ptr<Foundation::UserDefaults> userDefaults,
                                 std::shared_ptr<Shared::RecordStore> recordStore, std::shared_ptr<Shared::AttachmentDataStore> attachmentDataStore,
                                 std::shared_ptr<Shared::Importer> importer, std::shared_ptr<Syncwright::CloudKitRemote> cloudKitRemote,
                                 std::shared_ptr<Metricove::AnalyticsStore> analyticsStore,
                                 std::shared_ptr<Shared::LocalChangeCoordinator> localChangeCoordinator, std::shared_ptr<Basalwork::CodableStore> cacheStore)
    : m_notificationCenter(std::move(notificationCenter))
    , m_userDefaults(std::move(userDefaults))
    , m_recordStore(std::move(recordStore))
    , m_attachmentDataStore(std::move(attachmentDataStore))
    , m_importer(std::move(importer))
    , m_cloudKitRemote(std::move(cloudKitRemote))
    , m_analyticsStore(std::move(analyticsStore))
    , m_localChangeCoordinator(std::move(localChangeCoordinator))
    , m_cacheStore(std::move(cacheStore))
    , m_application(UIKit::UIApplication::shared())
{
}

void SyncCoordinator::initialize()
{
    m_cloudKitRemote->setDelegate(sharedSelf(this));
    // The status is computed before the lock is taken, because computing it calls the remote and
    // may end the program.
    auto status = initialSyncStatus();
    std::lock_guard lock(m_mutex);
    m_syncStatus = std::move(status);
}

SyncCoordinator::~SyncCoordinator()
{
    // Every token that startObserving collected is removed, so the center keeps no closure of this
    // coordinator.
    for (const auto& observer : m_observers)
        m_notificationCenter->removeObserver(observer);
}

Syncwright::SyncStatus SyncCoordinator::syncStatus() const
{
    std::lock_guard lock(m_mutex);
    return m_syncStatus;
}

Syncwright::SyncStatus SyncCoordinator::initialSyncStatus() const
{
    using Syncwright::SyncStatus;
    // A command-line override replaces the status for testing. Without one, the remote's last
    // successful sync date gives up-to-date, and no date gives unknown.
    auto option = Basalwork::CommandLine::option(syncStatusOverrideOption);
    if (!option) {
        if (auto date = m_cloudKitRemote->mostRecentSuccessfulSyncDate())
            return SyncStatus::upToDate(*date);
        return SyncStatus::unknown();
    }
    auto value = option->valueArgument.value_or(Foundation::String());
    if (value == "disabled")
        return SyncStatus::disabled();
    if (value == "fetching")
        return SyncStatus::syncing(SyncStatus::Activity::fetching);
    if (value == "up-to-date")
        return SyncStatus::upToDate(Foundation::Date::now());
    if (value == "failed") {
        auto now = Foundation::Date::now();
        // Ten minutes back by the current calendar. If the calendar gives no date, 600 seconds are
        // subtracted instead.
        auto tenMinutesAgo = Foundation::Calendar::current().date(Foundation::Calendar::Component::minute, -10, now);
        return SyncStatus::failed(SyncStatus::Failure::error(Basalwork::GeneralError::failedWithMessage("Testing")), tenMinutesAgo.value_or(now - 600));
    }
    // Any other value of the override ends the program, naming the accepted values.
    Foundation::fatalError("Unknown value of " + std::string(syncStatusOverrideOption) + ": \"" + value.utf8()
                           + "\" (disabled, fetching, up-to-date or failed)");
}

// --- Launch and observers ------------------------------------------------------------------------------

void SyncCoordinator::applyCKAccountIDOverride()
{
    auto option = Basalwork::CommandLine::option(ckAccountIDOverrideOption);
    if (!option)
        return;
    // An override with a value sets the account the records belong to. Given without a value, it
    // removes the association.
    if (option->valueArgument)
        m_userDefaults->set(Foundation::PropertyListValue(*option->valueArgument), ckAccountIDAssociatedWithCurrentRecordsKey);
    else
        m_userDefaults->removeObject(ckAccountIDAssociatedWithCurrentRecordsKey);
}

void SyncCoordinator::startObserving()
{
    std::weak_ptr<SyncCoordinator> weak = sharedSelf(this);
    auto observe = [&](const Foundation::Notification::Name& name, void (*action)(SyncCoordinator&)) {
        // Each observer runs on the main operation queue and holds the coordinator weakly, so a
        // notification that arrives after destruction does nothing.
        m_observers.push_back(m_notificationCenter->addObserver(name, nullptr, Foundation::OperationQueue::main(), [weak, action](const Foundation::Notification&) {
            if (auto self = weak.lock())
                action(*self);
        }));
    };
    observe(Foundation::Notification::Name("NSApplicationDidBecomeActiveNotification"), [](SyncCoordinator& self) { self.syncIfRequiredOnBecomingActive(); });
    observe(CloudKit::NotificationNames::CKAccountChanged(), [](SyncCoordinator& self) { self.sync(); });
    observe(Shared::AuthenticationStore::authenticationStoreDidUpdateAuthenticationRecords(), [](SyncCoordinator& self) { self.sync(); });
    observe(Shared::LocalChangeCoordinator::localChangeCoordinatorDidMonitorChange(), [](SyncCoordinator& self) { self.sync(); });
    observe(Shared::Importer::importerDidUpdateImportStatus(), [](SyncCoordinator& self) { self.importStatusDidUpdate(); });
    // The credential list is read from the items, which only an open vault can give. It waits until the
    // unlocked window has its first list: reading every item beside that list's would delay it.
    observe(Shared::Cryptor::cryptorDidUpdateVaultKey(), [](SyncCoordinator& self) {
        // When the vault locks, reading ahead stops. When it opens, the two delayed tasks below
        // are scheduled.
        if (!self.m_recordStore->cryptor()->isUnlocked()) {
            self.m_cloudKitRemote->stopReadingAhead();
            return;
        }
        self.replaceCredentialStoreWhenNoSyncRuns(credentialStoreDelayAfterUnlock);
        self.readContainerAheadOnceListed();
    });
}

void SyncCoordinator::replaceCredentialStoreWhenNoSyncRuns(double delay)
{
    std::weak_ptr<SyncCoordinator> weak = sharedSelf(this);
    // After the first delay, the check repeats every credentialStoreRetryInterval seconds while a
    // sync runs. It ends once the coordinator is gone.
    Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), delay, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // A sync and the list both read every changed item: at once they would hold their memory
        // together. The list waits for the sync to end, however it ends (some ends make no list).
        if (self->m_cloudKitRemote->isSyncing())
            self->replaceCredentialStoreWhenNoSyncRuns(credentialStoreRetryInterval);
        else
            self->replaceCredentialStoreIfUnlocked();
    });
}

void SyncCoordinator::readContainerAheadOnceListed()
{
    // A start over an unchanged container reads none of it, so the first change to come would read it
    // whole. Read once the unlocked window has its first list, it costs nobody a wait.
    std::weak_ptr<SyncCoordinator> weak = sharedSelf(this);
    Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), readAheadDelayAfterUnlock, [weak] {
        auto self = weak.lock();
        // The lock state is checked again after the delay, because the vault may have locked
        // meanwhile.
        if (self && self->m_recordStore->cryptor()->isUnlocked())
            self->m_cloudKitRemote->readAhead();
    });
}

void SyncCoordinator::replaceCredentialStoreIfUnlocked()
{
    // The check is made here as well, because the vault may have locked between the scheduling and
    // this call.
    if (m_recordStore->cryptor()->isUnlocked())
        m_recordStore->updateCredentialStore();
}

bool SyncCoordinator::shouldSyncNow() const
{
    using Syncwright::SyncStatus;
    // A copy taken under the lock, so the checks below all see one status.
    auto status = syncStatus();
    auto elapsedSince = [](const Foundation::Date& date) { return Foundation::Date::now().timeIntervalSince(date); };
    // For example, a success 5 hours ago gives 18000 s, which is more than 14400 s, so the app
    // syncs. A success 3 hours ago does not.
    if (const auto* upToDate = status.as<SyncStatus::UpToDate>())
        return elapsedSince(upToDate->date) > activationSyncInterval;
    if (const auto* idle = status.as<SyncStatus::Idle>())
        return !idle->lastSuccessfulSyncDate || elapsedSince(*idle->lastSuccessfulSyncDate) > activationSyncInterval;
    if (const auto* failed = status.as<SyncStatus::Failed>())
        return !failed->lastSuccessfulSyncDate || elapsedSince(*failed->lastSuccessfulSyncDate) > failedSyncRetryInterval;
    // Syncing, unknown, disabled and any other status never start a sync here.
    return false;
}

void SyncCoordinator::syncIfRequiredOnBecomingActive()
{
    // The first activation always syncs, whatever shouldSyncNow says. That sync's result, success
    // or failure, starts the read ahead.
    if (!m_hasBecomeActiveAtLeastOnce) {
        m_hasBecomeActiveAtLeastOnce = true;
        // The launch's sync reads none of a container unchanged since it was last read. Read ahead from
        // then on, while the password is typed, the first change saved or fetched after the unlock costs
        // what it brings instead of the whole container.
        std::weak_ptr<SyncCoordinator> weak = sharedSelf(this);
        sync(SyncResultHandler(Foundation::DispatchQueue::main(), [weak](const Foundation::Result<Syncwright::SyncResult>&) {
            if (auto self = weak.lock())
                self->m_cloudKitRemote->readAhead();
        }));
        return;
    }
    if (shouldSyncNow())
        sync();
}

void SyncCoordinator::importStatusDidUpdate()
{
    // Only a completed import starts a sync; every other import status is ignored.
    if (m_importer->status().is<Shared::Importer::Status::Completed>())
        sync();
}

// --- Notifications -------------------------------------------------------------------------------------

void SyncCoordinator::postOnMainQueue(const Foundation::Notification::Name& name)
{
    // The post is queued on the main queue from whatever thread calls this. The strong capture
    // keeps the coordinator, which is the notification's object, alive until the post.
    Foundation::DispatchQueue::main()->async([self = sharedSelf(this), name] { self->m_notificationCenter->post(name, self); });
}

void SyncCoordinator::postSyncStatusDidUpdate()
{
    postOnMainQueue(syncCoordinatorDidUpdateSyncStatus());
}

void SyncCoordinator::postMigrationDidUpdate()
{
    postOnMainQueue(Shared::syncCoordinatorDidUpdateMigration());
}

void SyncCoordinator::postOnboardingDidUpdate()
{
    postOnMainQueue(Shared::syncCoordinatorDidUpdateOnboarding());
}

void SyncCoordinator::postMasterPasswordsOrVaultsDidUpdate()
{
    postOnMainQueue(Shared::syncCoordinatorDidUpdateMasterPasswordsOrVaults());
}

void SyncCoordinator::postUserDidResetAccountRemotely()
{
    postOnMainQueue(Shared::syncCoordinatorUserDidResetAccountRemotelyNotification());
}

// --- Status ---------------------------------------------------------------------------------------------

void SyncCoordinator::syncStatusDidUpdate()
{
    using Syncwright::SyncStatus;
    // Posted first, for every status, including syncing.
    postSyncStatusDidUpdate();
    bool resetWasAnnounced = false;
    auto status = [&] {
        std::lock_guard lock(m_mutex);
        // The reset flag is read and cleared only once a sync has ended. A reset that
        // didDeleteRecordZone announced during the sync is then not announced again by the failed
        // status that follows.
        if (!m_syncStatus.is<SyncStatus::Syncing>()) {
            resetWasAnnounced = m_didPostResetDuringSync;
            m_didPostResetDuringSync = false;
        }
        return m_syncStatus;
    }();
    // The steps below use this copy, so a status stored meanwhile is handled by its own call.
    bool isSyncing = status.is<SyncStatus::Syncing>();
    // The application's background time belongs to the main thread; the queue keeps the statuses' order.
    Foundation::DispatchQueue::main()->async([self = sharedSelf(this), isSyncing] { self->updateBackgroundSyncTask(isSyncing); });
    // While syncing, nothing below runs. Each end of a sync runs it once.
    if (isSyncing)
        return;
    // The temporary folder of attachment assets is removed after every sync that ends, whatever
    // its result.
    deleteCKRecordAssetTempDirectory();
    if (const auto* failed = status.as<SyncStatus::Failed>()) {
        auto error = failed->failure.underlyingError();
        // Only errors that Metricove::shouldTrackInAnalytics accepts reach analytics.
        if (error && Metricove::shouldTrackInAnalytics(*error))
            track(*error, "syncStatusDidUpdate()");
        if (failed->failure.isRecordsResetInICloud() && !resetWasAnnounced)
            postUserDidResetAccountRemotely();
    }
    // Unknown and disabled statuses skip both the credential store replacement and didSynchronize.
    if (status.is<SyncStatus::UpToDate>() || status.is<SyncStatus::Idle>() || status.is<SyncStatus::Failed>()) {
        replaceCredentialStoreIfUnlocked();
        m_recordStore->didSynchronize();
    }
}

void SyncCoordinator::updateBackgroundSyncTask(bool isSyncing)
{
    if (!isSyncing) {
        // The end of a sync ends any held task and forgets it, so the next sync begins a fresh
        // one.
        if (m_backgroundSyncTask)
            m_application->endBackgroundTask(*m_backgroundSyncTask);
        m_backgroundSyncTask.reset();
        return;
    }
    if (m_backgroundSyncTask)
        return;
    // The handler runs on the main queue, so it learns its task only after it is stored here.
    auto task = std::make_shared<UIKit::UIBackgroundTaskIdentifier>(UIKit::UIBackgroundTaskIdentifier::invalid());
    std::weak_ptr<SyncCoordinator> weak = sharedSelf(this);
    *task = m_application->beginBackgroundTask(Foundation::String("SyncCoordinator.backgroundSyncTask"), [weak, task] {
        if (auto self = weak.lock())
            self->backgroundSyncTaskDidExpire(*task);
    });
    // An invalid identifier is not stored, so the next syncing status tries again to begin a task.
    if (*task != UIKit::UIBackgroundTaskIdentifier::invalid())
        m_backgroundSyncTask = *task;
}

void SyncCoordinator::backgroundSyncTaskDidExpire(UIKit::UIBackgroundTaskIdentifier task)
{
    // An expiry for a task that has already ended or been replaced is ignored.
    if (m_backgroundSyncTask != task)
        return;
    m_cloudKitRemote->cancel();
    // Ended here, not when the cancelled sync reports: that report may come too late, or never.
    m_application->endBackgroundTask(task);
    m_backgroundSyncTask.reset();
}

void SyncCoordinator::track(const Foundation::Error& error, const char* context) const
{
    // The analytics store may be null, and then errors are dropped.
    if (m_analyticsStore)
        m_analyticsStore->track(Metricove::AnalyticsEvent::error(error, context));
}

// --- Starting a sync ----------------------------------------------------------------------------------

void SyncCoordinator::associateCurrentRecordsWithCKAccountIfNeeded()
{
    // Only the first account seen is recorded; an existing association is never overwritten here.
    if (m_userDefaults->string(ckAccountIDAssociatedWithCurrentRecordsKey))
        return;
    if (auto account = m_cloudKitRemote->ckAccountIdentifier())
        m_userDefaults->set(Foundation::PropertyListValue(*account), ckAccountIDAssociatedWithCurrentRecordsKey);
}

void SyncCoordinator::sync(std::optional<SyncResultHandler> resultHandler)
{
    // The association and the refetch check both happen before the remote starts, so a refetch
    // takes effect in this same sync.
    associateCurrentRecordsWithCKAccountIfNeeded();
    if (shouldForceRefetch())
        forceRefetch();
    std::weak_ptr<SyncCoordinator> weak = sharedSelf(this);
    m_cloudKitRemote->sync(Foundation::DispatchQueue::global(Foundation::DispatchQoS::QoSClass::default_),
                           [weak, resultHandler](const Foundation::Result<Syncwright::SyncResult>& result) {
                               // If the coordinator is gone, the handler still receives the
                               // result, but local changes are not marked as synchronized.
                               if (auto self = weak.lock())
                                   self->syncDidFinish(result, resultHandler);
                               else if (resultHandler)
                                   resultHandler->invokeAsynchronously(result);
                           });
}

void SyncCoordinator::syncDidFinish(const Foundation::Result<Syncwright::SyncResult>& result, const std::optional<SyncResultHandler>& resultHandler)
{
    // Only a success whose value is synced tells the local change coordinator. Failures and other
    // success values do not.
    if (result.isSuccess() && *result.successValue() == Syncwright::SyncResult::synced && m_localChangeCoordinator)
        m_localChangeCoordinator->localChangesDidSynchronize();
    if (resultHandler)
        resultHandler->invokeAsynchronously(result);
}

// --- Refetching and resetting -------------------------------------------------------------------------

bool SyncCoordinator::shouldForceRefetch() const
{
    auto text = m_userDefaults->string(mostRecentlyForceRefetchedAppVersionKey);
    // No stored version means no refetch has ever been made, so one is due.
    if (!text)
        return true;
    Basalwork::SemanticVersion version = Basalwork::SemanticVersion::zero();
    // A stored version that cannot be parsed counts as zero and forces a refetch. For example,
    // "3.0.9" is below 3.1.0, so true; "3.1.0" gives false.
    try {
        version = Basalwork::SemanticVersion::parse(*text);
    } catch (const Foundation::Error&) {
    }
    return version < refetchVersion;
}

void SyncCoordinator::deleteAllChangeTokens()
{
    auto& context = *m_recordStore->managedObjectContext();
    performInContext(context, [&] {
        // With every token gone, the next fetch of each zone and database starts from the
        // beginning.
        for (const auto& token : context.fetch(Syncwright::CloudKitChangeToken::all()))
            context.delete_(token);
        context.save();
    });
}

void SyncCoordinator::forceRefetch()
{
    try {
        // The cache is cleared first, which also forgets completed setup steps and the created
        // zone, and then the tokens. The version is recorded last, so a throw leaves it unrecorded
        // and the next sync tries again; the error is tracked, not rethrown.
        m_cacheStore->deleteAllItems();
        deleteAllChangeTokens();
        auto version = Basalwork::SemanticVersion::parseOptional(Basalwork::version(*Foundation::Bundle::main())).value_or(Basalwork::SemanticVersion::zero());
        m_userDefaults->set(Foundation::PropertyListValue(version.string()), mostRecentlyForceRefetchedAppVersionKey);
    } catch (const Foundation::Error& error) {
        track(error, "forceRefetch()");
    }
}

void SyncCoordinator::resetCKAccountAssociation()
{
    // The association, the remote's state, the cache and the tokens are all cleared, so the next
    // sync treats the current account as new.
    m_userDefaults->removeObject(ckAccountIDAssociatedWithCurrentRecordsKey);
    m_cloudKitRemote->reset();
    m_cacheStore->deleteAllItems();
    deleteAllChangeTokens();
}

bool SyncCoordinator::localRecordsBelongToCurrentAccount() const
{
    auto current = m_cloudKitRemote->ckAccountIdentifier();
    auto associated = m_userDefaults->string(ckAccountIDAssociatedWithCurrentRecordsKey);
    // With no current account, this is false. With no association yet, any current account counts
    // as the owner.
    return current && (!associated || *associated == *current);
}

void SyncCoordinator::deleteCKRecordAssetTempDirectory()
{
    try {
        // A failure is only logged: a leftover folder does not change the sync status.
        m_attachmentDataStore->removeTemporaryFolder(ckRecordAssetsFolderName);
    } catch (const Foundation::Error& error) {
        log().error("Failed %@ with error: %@", std::string("deleteCKRecordAssetTempDirectory()"), error.description());
    }
}

// --- The remote's delegate ----------------------------------------------------------------------------

void SyncCoordinator::cloudKitRemoteDidUpdate(const Syncwright::SyncStatus& syncStatus)
{
    {
        std::lock_guard lock(m_mutex);
        // The status is stored before syncStatusDidUpdate, which reads it back under the same
        // lock.
        m_syncStatus = syncStatus;
    }
    syncStatusDidUpdate();
}

bool SyncCoordinator::needsSetup(const Foundation::String& itemID)
{
    // A setup step counts as done while its item exists in the cache store, so forceRefetch and
    // resetCKAccountAssociation make every step due again.
    return m_cacheStore->itemDoesNotExist(itemID);
}

void SyncCoordinator::didCompleteSetup(const Foundation::String& itemID)
{
    m_cacheStore->save(true, itemID);
}

void SyncCoordinator::didCreateCustomRecordZone()
{
    m_cacheStore->save(true, didCreateCustomRecordZoneItemID);
}

std::vector<CloudKit::CKRecordID> SyncCoordinator::locallyDeletedCKRecordIDs(std::int64_t resultLimit)
{
    auto& context = *m_recordStore->managedObjectContext();
    return performInContext(context, [&] {
        std::vector<CloudKit::CKRecordID> ids;
        for (const auto& type : Shared::RecordStore::syncableTypes()) {
            // The limit is shared by all types in order. For example, with a limit of 400, if the
            // first type gives 350, the next may give 50 and the rest none.
            auto room = resultLimit - static_cast<std::int64_t>(ids.size());
            if (room <= 0)
                continue;
            for (const auto& object : Syncwright::SyncableType::fetch(type.locallyDeleted(room), context)) {
                // Objects without a record ID are skipped, so the result can fall below the limit
                // even when more deletions exist.
                if (auto id = object->ckRecordID())
                    ids.push_back(*id);
            }
        }
        return ids;
    });
}

std::vector<std::shared_ptr<CloudKit::CKRecord>> SyncCoordinator::locallyModifiedCKRecords(std::int64_t resultLimit)
{
    auto& context = *m_recordStore->managedObjectContext();
    const auto& zoneID = m_cloudKitRemote->customRecordZoneID();
    auto records = performInContext(context, [&] {
        std::vector<std::shared_ptr<CloudKit::CKRecord>> records;
        for (const auto& type : Shared::RecordStore::syncableTypes()) {
            auto room = resultLimit - static_cast<std::int64_t>(records.size());
            if (room <= 0)
                continue;
            for (const auto& object : Syncwright::SyncableType::fetch(type.locallyModified(room), context))
                records.push_back(object->ckRecordWithLocalModifications(zoneID));
        }
        return records;
    });
    // Attachment files are added after the context work, so file access does not happen on the
    // context's queue.
    for (const auto& record : records) {
        if (record->recordType() != Shared::AttachmentObject::entityName())
            continue;
        // Nothing only for an attachment without data; a store that cannot be read fails the push
        // rather than tell the account that the file is gone.
        auto file = m_attachmentDataStore->encryptedFileURL(record->recordID().recordName(), ckRecordAssetsFolderName);
        record->setObject(file ? std::optional<CloudKit::CKRecordValue>(Foundation::make<CloudKit::CKAsset>(*file)) : std::nullopt,
                          Shared::Attachment::ckAssetKey);
    }
    return records;
}

void SyncCoordinator::process(const std::vector<Syncwright::PushedModification>& pushedModifications)
{
    // An empty batch does no context work and no save.
    if (pushedModifications.empty())
        return;
    auto& context = *m_recordStore->managedObjectContext();
    auto types = Shared::RecordStore::syncableTypes();
    performInContext(context, [&] {
        // Consecutive records of a type go to it together, in their order.
        for (std::size_t start = 0; start < pushedModifications.size();) {
            // Runs split on each change of type. For example, types A, A, B, A give [A, A], [B],
            // [A], so a type may be processed twice, in record order.
            const auto& recordType = pushedModifications[start].ckRecord()->recordType();
            auto end = start + 1;
            while (end < pushedModifications.size() && pushedModifications[end].ckRecord()->recordType() == recordType)
                ++end;
            if (const auto* type = typeNamed(types, recordType)) {
                type->process(std::vector<Syncwright::PushedModification>(pushedModifications.begin() + static_cast<std::ptrdiff_t>(start),
                                                                           pushedModifications.begin() + static_cast<std::ptrdiff_t>(end)),
                              context);
            } else {
                // One debug line is logged for each record of an unknown type; those records are
                // not processed.
                for (auto i = start; i < end; ++i)
                    log().debug("%@ encountered unknown CKRecord type: %@", std::string("process(pushedModifications:)"), recordType);
            }
            start = end;
        }
        // A single save covers all runs, and a throw in any run rolls back every run.
        context.save();
    });
}

std::optional<Foundation::String> SyncCoordinator::ckAccountIDAssociatedWithCurrentRecords()
{
    return m_userDefaults->string(ckAccountIDAssociatedWithCurrentRecordsKey);
}

void SyncCoordinator::didDeleteRecordZone(const CloudKit::CKRecordZoneID& zoneID)
{
    // Only this coordinator's own zone counts; deletions of other zones are ignored.
    if (!(zoneID == m_cloudKitRemote->customRecordZoneID()))
        return;
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under the lock so that syncStatusDidUpdate does not announce the same
        // reset a second time.
        m_didPostResetDuringSync = true;
    }
    postUserDidResetAccountRemotely();
}

void SyncCoordinator::processRemotelyDeleted(const std::vector<CloudKit::CKRecordID>& deletedIDs)
{
    if (deletedIDs.empty())
        return;
    auto& context = *m_recordStore->managedObjectContext();
    auto types = Shared::RecordStore::syncableTypes();
    auto type = [&](const Foundation::String& entityName) { return *typeNamed(types, entityName); };
    // An item or attachment changed here since stays, to go out anew: a deletion never takes an edit
    // with it.
    auto ckRecordIDs = performFetchedInContext(context, [&] {
        // The filtered IDs are saved in their own round, before any deletion below.
        auto ids = Syncwright::SyncableType::unchangedHere({type(Shared::EntryObject::entityName()), type(Shared::AttachmentObject::entityName())},
                                                           deletedIDs, context);
        context.save();
        return ids;
    });
    // If every ID was changed here, or none was known, nothing is deleted and nothing is posted.
    if (ckRecordIDs.empty())
        return;
    auto names = recordNames(ckRecordIDs);
    bool masterPasswordsOrVaultsChanged = performFetchedInContext(context, [&] {
        // The counting is done before the deletions, when it can still find the objects.
        bool changed = context.count(type(Shared::MasterPassword::entityName()).with(ckRecordIDs)) > 0
            || context.count(type(Shared::Vault::entityName()).with(ckRecordIDs)) > 0;
        for (const auto& entityName : {Shared::Migrations::entityName(), Shared::Onboarding::entityName(), Shared::MasterPassword::entityName(),
                                       Shared::Vault::entityName()})
            Basalwork::delete_(context, type(entityName).with(ckRecordIDs));
        // The record store learns the names before the entry and attachment objects are deleted.
        // Their stored data goes next, in the same round, before the save.
        m_recordStore->didDeleteRemotely(names);
        Basalwork::delete_(context, type(Shared::EntryObject::entityName()).with(ckRecordIDs));
        Basalwork::delete_(context, type(Shared::AttachmentObject::entityName()).with(ckRecordIDs));
        m_attachmentDataStore->deleteData(names);
        context.save();
        return changed;
    });
    if (masterPasswordsOrVaultsChanged)
        postMasterPasswordsOrVaultsDidUpdate();
}

Foundation::ErrorPtr SyncCoordinator::fetchedRecordsNotTakenIn()
{
    return m_recordStore->fetchedRecordsNotOpened();
}

void SyncCoordinator::processRecordsOfWholeZone(const std::unordered_set<CloudKit::CKRecordID>& ckRecordIDs)
{
    auto& context = *m_recordStore->managedObjectContext();
    auto absent = performFetchedInContext(context, [&] {
        auto ids = Syncwright::SyncableType::absentFromZone(Shared::RecordStore::syncableTypes(), ckRecordIDs, context);
        context.save();
        return ids;
    });
    // IDs that the whole-zone listing lacks are handled as remote deletions, so the rule that
    // local edits stay applies to them too.
    processRemotelyDeleted(absent);
}

void SyncCoordinator::processRemotelyModified(const std::vector<std::shared_ptr<CloudKit::CKRecord>>& ckRecords)
{
    // An empty batch changes nothing and posts nothing.
    if (ckRecords.empty())
        return;
    auto& context = *m_recordStore->managedObjectContext();
    auto types = Shared::RecordStore::syncableTypes();
    bool migrationsChanged = false;
    bool onboardingChanged = false;
    bool masterPasswordsOrVaultsChanged = false;
    std::vector<Foundation::String> changedNames;
    // A first sync brings batches of thousands: each name is told from those before it by its hash.
    std::unordered_set<Foundation::String> named;
    performFetchedInContext(context, [&] {
        // Consecutive records of a type go together, so that their objects are found in one fetch.
        auto unknown = Syncwright::SyncableType::processRemotelyModified(types, ckRecords, context);
        for (const auto& record : unknown)
            log().debug("%@ encountered unknown CKRecord type: %@", std::string("processRemotelyModified(ckRecords:)"), record->recordType());
        // This second pass over the batch only gathers flags, names and files; the objects were
        // already updated above.
        for (const auto& record : ckRecords) {
            const auto& recordType = record->recordType();
            // Records of unknown types set no flag and store no file.
            if (!typeNamed(types, recordType))
                continue;
            const auto& name = record->recordID().recordName();
            migrationsChanged = migrationsChanged || recordType == Shared::Migrations::entityName();
            onboardingChanged = onboardingChanged || recordType == Shared::Onboarding::entityName();
            masterPasswordsOrVaultsChanged =
                masterPasswordsOrVaultsChanged || recordType == Shared::MasterPassword::entityName() || recordType == Shared::Vault::entityName();
            bool isAttachment = recordType == Shared::AttachmentObject::entityName();
            // Only entries and attachments reach didModifyRemotely. Each name is passed once, in
            // first-seen order, even if the batch repeats it.
            if ((isAttachment || recordType == Shared::EntryObject::entityName()) && named.insert(name).second)
                changedNames.push_back(name);
            if (!isAttachment)
                continue;
            auto value = record->object(Shared::Attachment::ckAssetKey);
            auto asset = value ? value->as<std::shared_ptr<CloudKit::CKAsset>>() : std::nullopt;
            // An attachment record without an asset, or without an asset file, leaves the stored
            // data as it is.
            if (asset && *asset && (*asset)->fileURL())
                m_attachmentDataStore->storeEncryptedFile(*(*asset)->fileURL(), name);
        }
        // The items merge before the round is saved, so that each is written once.
        if (!changedNames.empty())
            m_recordStore->didModifyRemotely(changedNames);
        context.save();
    });
    // Each notification is posted once after the save, however many records of its kind came.
    if (migrationsChanged)
        postMigrationDidUpdate();
    if (onboardingChanged)
        postOnboardingDidUpdate();
    if (masterPasswordsOrVaultsChanged)
        postMasterPasswordsOrVaultsDidUpdate();
}

std::shared_ptr<CloudKit::CKServerChangeToken> SyncCoordinator::changeToken(Syncwright::CKServerChangeToken::Key key)
{
    auto& context = *m_recordStore->managedObjectContext();
    return performInContext(context, [&]() -> std::shared_ptr<CloudKit::CKServerChangeToken> {
        auto tokens = context.fetch(Syncwright::CloudKitChangeToken::with(key));
        // No token means the next fetch starts from the beginning.
        if (tokens.empty())
            return nullptr;
        if (tokens.size() == 1)
            return tokens.front()->token();
        // Two writers raced: neither token can be trusted, so the next fetch starts over.
        for (const auto& token : tokens)
            context.delete_(token);
        // The deletions are saved here, so the next call also finds no token.
        context.save();
        return nullptr;
    });
}

void SyncCoordinator::setChangeToken(const std::shared_ptr<CloudKit::CKServerChangeToken>& token, Syncwright::CKServerChangeToken::Key key)
{
    auto& context = *m_recordStore->managedObjectContext();
    // fetchFirstOrInsertNew reuses the key's record or inserts one. A null token goes through
    // performInContext, whose saves wait for the disk, so the cleared token survives a power cut.
    auto save = [&] {
        Syncwright::CloudKitChangeToken::fetchFirstOrInsertNew(key, context)->setToken(token);
        context.save();
    };
    // A token dropped stays dropped; one a fetch moved on may go back with what the fetch saved.
    if (token)
        performFetchedInContext(context, save);
    else
        performInContext(context, save);
}

} // namespace Corvendale
