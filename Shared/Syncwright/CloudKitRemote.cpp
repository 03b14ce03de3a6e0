/*
 * Runs syncs against a CloudKit container one at a time. A call to sync either claims the remote
 * or adds its request to a waiting list. run then builds a SyncOperation from the operation
 * delegate, runs it, records the dates, reports the status and completes the requests, then starts
 * the whole waiting list as one more run. m_mutex guards the sync flags, the waiting list, the
 * current operation, the delegates and the in-memory dates, and m_idle lets stop wait until no run
 * is active. Dates are also written to the user defaults on a dispatch queue of their own. Reading
 * ahead runs on a separate thread under its own mutex, with shared atomic flags.
 */
#include "Shared/Syncwright/CloudKitRemote.hpp"

#include "Shared/Syncwright/CustomRecordZone.hpp"
#include "Shared/Syncwright/SyncOperation.hpp"

#include "Platform/CloudKit/CKContainer.hpp"
#include "Platform/CloudKit/CKDatabase.hpp"
#include "Platform/CloudKit/CKError.hpp"
#include "Platform/CloudKit/CKModifyRecordZonesOperation.hpp"
#include "Platform/CloudKit/DatabaseFolder.hpp"
#include "Platform/CloudKit/NotificationNames.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

#include <sys/resource.h>
#include <unistd.h>

namespace Syncwright {

namespace {

// These are the defaults keys under which the two dates persist; the constructor reads them back.
constexpr const char* successfulSyncDateKey = "CloudKitRemote.mostRecentSuccessfulSyncDate";
constexpr const char* completedFetchDateKey = "CloudKitRemote.mostRecentCompletedFetchDate";

// A read ahead's thread's niceness: it yields to the person's work and to a build at its usual niceness.
constexpr int readAheadNiceness = 10;

const Foundation::Logger& log()
{
    // A function-local static, so the logger is built once, on first use.
    static const Foundation::Logger logger("Syncwright", "CloudKitRemote");
    return logger;
}

} // namespace

CloudKitRemote::CloudKitRemote(std::shared_ptr<Foundation::NotificationCenter> notificationCenter,
                               std::shared_ptr<CloudKit::CKContainer> ckContainer, std::shared_ptr<Foundation::UserDefaults> userDefaults)
    : m_notificationCenter(std::move(notificationCenter))
    , m_ckContainer(std::move(ckContainer))
    , m_userDefaults(userDefaults ? std::move(userDefaults) : Foundation::UserDefaults::standard())
    , m_datesQueue(Foundation::DispatchQueue::create("CloudKitRemote.dates"))
{
    // A key that is missing, or that holds something other than a date, loads as no date.
    auto date = [&](const char* key) -> std::optional<Foundation::Date> {
        auto value = m_userDefaults->object(key);
        return value ? value->as<Foundation::Date>() : std::nullopt;
    };
    m_dates = {date(successfulSyncDateKey), date(completedFetchDateKey)};
}

void CloudKitRemote::initialize()
{
    // A sync that goes on after the account changed would mix the two accounts' records.
    std::weak_ptr<CloudKitRemote> weakSelf = std::static_pointer_cast<CloudKitRemote>(shared_from_this());
    m_accountObserver = m_notificationCenter->addObserver(CloudKit::NotificationNames::CKAccountChanged(), nullptr, nullptr,
                                                          [weakSelf](const Foundation::Notification&) {
                                                              if (auto self = weakSelf.lock())
                                                                  self->cancel();
                                                          });
}

CloudKitRemote::~CloudKitRemote()
{
    // Destroying a std::thread that is still joinable ends the process, so the read ahead is
    // stopped and joined before anything else.
    endReadingAhead();
    if (m_accountObserver)
        m_notificationCenter->removeObserver(m_accountObserver);
    // The last dates reach the defaults before the remote (or the process) is gone.
    m_datesQueue->sync([] {});
}

const CloudKit::CKRecordZoneID& CloudKitRemote::customRecordZoneID() const
{
    return Syncwright::customRecordZoneID();
}

void CloudKitRemote::sync(const std::shared_ptr<Foundation::DispatchQueue>& queue, Completion completion)
{
    // Example: A calls sync and starts a run; B and C call while it runs and wait in m_waiting.
    // When A's run ends, B and C share one run on B's queue and both get its result.
    std::unique_lock lock(m_mutex);
    if (m_isSyncing) {
        // The running sync may have read the local changes already: a later one takes them all.
        m_waiting.push_back({queue, std::move(completion)});
        return;
    }
    m_isSyncing = true;
    lock.unlock();
    auto self = std::static_pointer_cast<CloudKitRemote>(shared_from_this());
    // The run happens on the caller's queue, and the captured self keeps the remote alive until it
    // ends.
    queue->async([self, queue, completion = std::move(completion)]() mutable { self->run({{queue, std::move(completion)}}); });
}

bool CloudKitRemote::isSyncing() const
{
    std::lock_guard lock(m_mutex);
    return m_isSyncing;
}

void CloudKitRemote::run(std::vector<Request> requests)
{
    {
        std::lock_guard lock(m_mutex);
        // This lets stop recognise a call made from inside this run and avoid waiting on itself.
        m_syncThread = std::this_thread::get_id();
    }
    auto operation = makeOperation();
    // This result stands when no operation can be made, which happens when the operation delegate
    // is gone or stop is in progress.
    Foundation::Result<SyncResult> result = Foundation::Result<SyncResult>::success(SyncResult::skipped);
    if (operation) {
        auto outcome = operation->run();
        auto now = Foundation::Date::now();
        // The dates are copied under the lock, changed locally and written back through setDates,
        // which updates memory and the defaults together.
        auto dates = [&] {
            std::lock_guard lock(m_mutex);
            return m_dates;
        }();
        if (outcome.didCompleteFetch)
            dates.completedFetch = now;
        // The flag changes only when the fetch completed or left batches unread. A fetch that did
        // neither leaves the previous answer in place.
        if (outcome.didCompleteFetch || outcome.leftBatchesUnread)
            m_lastFetchLeftBatchesUnread = outcome.leftBatchesUnread;
        if (outcome.kind == SyncOperation::Outcome::Kind::synced)
            dates.successfulSync = now;
        setDates(dates);
        std::optional<SyncStatus> status;
        switch (outcome.kind) {
        case SyncOperation::Outcome::Kind::synced:
            status = SyncStatus::upToDate(now);
            result = Foundation::Result<SyncResult>::success(SyncResult::synced);
            break;
        case SyncOperation::Outcome::Kind::disabled:
            status = SyncStatus::disabled();
            break;
        case SyncOperation::Outcome::Kind::cancelled:
            status = SyncStatus::idle(mostRecentSuccessfulSyncDate());
            break;
        case SyncOperation::Outcome::Kind::failed:
            log().error("Sync failed: %@", outcome.failure->description());
            result = Foundation::Result<SyncResult>::failure(outcome.failure->underlyingError());
            status = SyncStatus::failed(*outcome.failure, mostRecentSuccessfulSyncDate());
            break;
        }
        // The operation is released under the lock, but the delegate is called after unlocking.
        // std::mutex is not recursive, so a delegate that called back into the remote would
        // otherwise deadlock.
        std::unique_lock lock(m_mutex);
        m_operation.reset();
        auto delegate = m_delegate.lock();
        lock.unlock();
        if (delegate)
            delegate->cloudKitRemoteDidUpdate(*status);
    }

    // The first request's completion runs directly because this run is already on its queue. Every
    // other completion is dispatched to its own queue with a copy of the result, and requests
    // without a completion are skipped.
    for (std::size_t index = 0; index < requests.size(); ++index) {
        auto& request = requests[index];
        if (!request.completion)
            continue;
        if (index == 0)
            request.completion(result);
        else
            request.queue->async([completion = std::move(request.completion), result] { completion(result); });
    }

    std::unique_lock lock(m_mutex);
    m_syncThread = {};
    // With nothing waiting, the remote becomes idle and any stop blocked on m_idle wakes.
    if (m_waiting.empty()) {
        m_isSyncing = false;
        m_idle.notify_all();
        return;
    }
    // The whole waiting list becomes one batch, run on the first waiter's queue.
    auto next = std::move(m_waiting);
    m_waiting.clear();
    lock.unlock();
    auto queue = next.front().queue;
    auto self = std::static_pointer_cast<CloudKitRemote>(shared_from_this());
    queue->async([self, next = std::move(next)]() mutable { self->run(std::move(next)); });
}

std::shared_ptr<SyncOperation> CloudKitRemote::makeOperation()
{
    std::lock_guard lock(m_mutex);
    auto operationDelegate = m_operationDelegate.lock();
    // Returning null here makes run report skipped without touching the delegate.
    if (!operationDelegate || m_isStopping)
        return nullptr;
    std::weak_ptr<CloudKitRemoteDelegate> delegate = m_delegate;
    // The status callback holds the delegate weakly, so an operation that is still running does
    // not keep it alive.
    m_operation = std::make_shared<SyncOperation>(m_ckContainer, customRecordZoneID(), std::move(operationDelegate),
                                                  [delegate](const SyncStatus& status) {
                                                      if (auto strong = delegate.lock())
                                                          strong->cloudKitRemoteDidUpdate(status);
                                                  });
    return m_operation;
}

std::optional<Foundation::Date> CloudKitRemote::mostRecentSuccessfulSyncDate() const
{
    std::lock_guard lock(m_mutex);
    return m_dates.successfulSync;
}

std::optional<Foundation::Date> CloudKitRemote::mostRecentCompletedFetchDate() const
{
    std::lock_guard lock(m_mutex);
    return m_dates.completedFetch;
}

std::optional<Foundation::String> CloudKitRemote::ckAccountIdentifier() const
{
    try {
        // A throw from the account lookup is logged and answered as no account.
        return SyncOperation::currentAccountID(*m_ckContainer);
    } catch (const Foundation::Error& error) {
        log().error("Failed %@ with error: %{public}@", std::string("ckAccountIdentifier()"), error.description());
        return std::nullopt;
    }
}

void CloudKitRemote::cancel()
{
    std::lock_guard lock(m_mutex);
    // Only the current operation is cancelled; requests already waiting still run afterwards.
    if (m_operation)
        m_operation->cancel();
}

void CloudKitRemote::readAhead()
{
    std::lock_guard lock(m_readAheadMutex);
    // A thread that is still reading leaves the call with nothing to do. One that has ended is
    // joined, because assigning over a joinable std::thread ends the process.
    if (m_readAheadThread.joinable()) {
        if (!*m_readAheadEnded)
            return;
        m_readAheadThread.join();
    }
    std::shared_ptr<CloudKit::DatabaseFolder> folder;
    try {
        folder = m_ckContainer->privateCloudDatabase()->folder();
    } catch (...) {
        // Nobody signed in: nothing to read.
        return;
    }
    // Each thread gets fresh flags and holds them by shared_ptr, so a later read ahead that
    // replaces the members does not affect a thread that is still finishing.
    m_readAheadStopped = std::make_shared<std::atomic<bool>>(false);
    m_readAheadEnded = std::make_shared<std::atomic<bool>>(false);
    m_readAheadThread = std::thread([folder, stopped = m_readAheadStopped, ended = m_readAheadEnded] {
        // Below the person's work and beside other programs' builds alike.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), readAheadNiceness);
        try {
            // The folder polls this callback to learn that it should stop.
            folder->readAhead([&] { return stopped->load(); });
        } catch (...) {
            // The failure is logged, and the ended flag is still set, so a later readAhead can
            // start again.
            log().error("Reading the container ahead failed: %{public}@", Foundation::currentError()->description());
        }
        *ended = true;
    });
}

void CloudKitRemote::stopReadingAhead()
{
    std::lock_guard lock(m_readAheadMutex);
    // This only raises the flag and does not join; it does nothing if no read ahead was ever
    // started.
    if (m_readAheadStopped)
        *m_readAheadStopped = true;
}

void CloudKitRemote::endReadingAhead()
{
    std::thread thread;
    {
        std::lock_guard lock(m_readAheadMutex);
        if (m_readAheadStopped)
            *m_readAheadStopped = true;
        // The thread is moved out under the lock but joined after releasing it, so the read-ahead
        // mutex is not held while waiting.
        thread = std::move(m_readAheadThread);
    }
    if (thread.joinable())
        thread.join();
}

void CloudKitRemote::stop()
{
    endReadingAhead();
    std::unique_lock lock(m_mutex);
    if (m_operation)
        m_operation->cancel();
    // Waiting from the sync's own thread would never end, because the run cannot finish while its
    // delegate call blocks.
    if (m_syncThread == std::this_thread::get_id())
        return;
    // While this is set, makeOperation returns null, so waiting requests finish at once as skipped
    // and m_idle is reached soon.
    m_isStopping = true;
    // Waiting syncs still run, but find nothing to do and complete as skipped.
    m_idle.wait(lock, [this] { return !m_isSyncing; });
    m_isStopping = false;
    lock.unlock();
    // An empty block run synchronously returns only after every date write queued before it has
    // finished.
    m_datesQueue->sync([] {});
}

void CloudKitRemote::reset()
{
    // Empty dates make setDates remove both keys from the defaults as well.
    setDates({});
    m_lastFetchLeftBatchesUnread = false;
}

void CloudKitRemote::deleteRemoteData(const std::shared_ptr<Foundation::DispatchQueue>& queue,
                                      std::function<void(const Foundation::Result<void>&)> completion)
{
    auto self = std::static_pointer_cast<CloudKitRemote>(shared_from_this());
    queue->async([self, completion = std::move(completion)] {
        // The running sync is stopped first, so that no sync is in progress while the zone is
        // deleted.
        self->stop();
        auto operation = Foundation::make<CloudKit::CKModifyRecordZonesOperation>(std::nullopt, std::vector {self->customRecordZoneID()});
        Foundation::ErrorPtr failure;
        operation->setPerRecordZoneDeleteBlock([&](const CloudKit::CKRecordZoneID&, const Foundation::Result<void>& result) {
            // A zone that is already gone counts as deleted, and every other per-zone error is
            // kept.
            if (result.isFailure() && CloudKit::ckErrorCode(*result.failureError()) != CloudKit::CKError::Code::zoneNotFound)
                failure = result.failureError();
        });
        operation->setModifyRecordZonesResultBlock([&](const Foundation::Result<void>& result) {
            // The per-zone error takes precedence. A partial failure of the whole operation is
            // ignored, because its cause arrives through the per-zone block.
            if (!failure && result.isFailure() && CloudKit::ckErrorCode(*result.failureError()) != CloudKit::CKError::Code::partialFailure)
                failure = result.failureError();
        });
        self->m_ckContainer->privateCloudDatabase()->add(operation);
        // This blocks the caller's queue until the service has answered.
        operation->waitUntilFinished();
        if (!failure) {
            // The tokens described the zone that is gone; the next sync starts afresh.
            failure = Foundation::catchError([&] {
                std::unique_lock lock(self->m_mutex);
                auto delegate = self->m_operationDelegate.lock();
                lock.unlock();
                if (delegate) {
                    delegate->setChangeToken(nullptr, CKServerChangeToken::Key::customRecordZone);
                    delegate->setChangeToken(nullptr, CKServerChangeToken::Key::privateDatabase);
                }
            });
        }
        completion(failure ? Foundation::Result<void>::failure(failure) : Foundation::Result<void>::success());
    });
}

void CloudKitRemote::setDates(Dates dates)
{
    {
        std::lock_guard lock(m_mutex);
        m_dates = dates;
    }
    // A write waits for other processes' writes to the defaults; the sync need not.
    m_datesQueue->async([userDefaults = m_userDefaults, dates] {
        auto write = [&](const char* key, const std::optional<Foundation::Date>& date) {
            if (date)
                userDefaults->set(Foundation::PropertyListValue(*date), key);
            else
                userDefaults->removeObject(key);
        };
        write(successfulSyncDateKey, dates.successfulSync);
        write(completedFetchDateKey, dates.completedFetch);
    });
}

} // namespace Syncwright
