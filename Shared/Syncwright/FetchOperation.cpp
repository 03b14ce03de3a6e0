/*
 * Brings the server's changes in. It first reads the private database's list of changed and
 * deleted zones. Then, when the custom zone changed or was never fetched, it reads the zone's
 * records in rounds that the delegate applies one by one. Each fetch starts from the change token
 * the delegate keeps under its key, and falls back once to no token when the service calls that
 * token expired. Damage that spoils only some batches is noted and lets the fetch go on, anything
 * else is thrown, and the database token is stored last.
 */
#include "Shared/Syncwright/FetchOperation.hpp"

#include "Shared/Syncwright/CloudKitRemote.hpp"
#include "Shared/Syncwright/CloudKitRemoteError.hpp"
#include "Shared/Syncwright/SyncOperation.hpp"

#include "Platform/CloudKit/CKError.hpp"
#include "Platform/CloudKit/CKFetchDatabaseChangesOperation.hpp"
#include "Platform/CloudKit/CKFetchRecordZoneChangesOperation.hpp"

namespace Syncwright {

namespace {

// The delegate keeps one token per key: the zone's marks the last round of records applied, the
// database's marks which zone changes were seen.
constexpr auto zoneKey = CKServerChangeToken::Key::customRecordZone;
constexpr auto databaseKey = CKServerChangeToken::Key::privateDatabase;

// Batches that could not be read were skipped; everything else was applied.
void noteUnreadableBatches(SyncOperation& sync, const Foundation::ErrorPtr& error)
{
    // Anything but a partial failure is rethrown and ends the fetch. Of a partial failure's items,
    // only those named by a string are noted as unreadable batches; items of other kinds are
    // passed over.
    const auto* partial = dynamic_cast<const CloudKit::CKError*>(error.get());
    if (!partial || partial->errorCode() != CloudKit::CKError::Code::partialFailure)
        error->raise();
    for (const auto& [itemID, itemError] : partial->partialErrorsByItemID()) {
        if (std::holds_alternative<Foundation::String>(itemID))
            sync.noteUnreadableBatch(itemError);
    }
}

} // namespace

void FetchOperation::run()
{
    // A fetch that throws ends the sync here, so records not taken in are asked about only after a
    // fetch that returned; they then fail the sync through note without stopping what follows.
    fetch();
    if (auto notTakenIn = m_sync.delegate().fetchedRecordsNotTakenIn())
        m_sync.note(notTakenIn);
}

void FetchOperation::fetch()
{
    m_sync.report(SyncStatus::Activity::fetching);
    auto database = fetchDatabaseChanges();
    auto token = m_sync.delegate().changeToken(zoneKey);
    // A zone with a token that the database did not list as changed has nothing new; with no token
    // the zone is fetched from scratch whatever the database says.
    if (token && !database.customZoneChanged) {
        m_sync.delegate().setChangeToken(database.token, databaseKey);
        return;
    }
    // catchError hands back the error instead of throwing it. Whole-zone reconciliation happens
    // only when this first fetch starts from no token, since fetchZoneChanges needs both no token
    // and true.
    auto expired = Foundation::catchError([&] { fetchZoneChanges(token, true); });
    if (expired) {
        // Only an expired token that existed is retried; with no token there is nothing to fall
        // back from, and a cancelled sync stops here.
        if (!token || m_sync.isCancelled() || CloudKit::ckErrorCode(*expired) != CloudKit::CKError::Code::changeTokenExpired)
            expired->raise();
        // A token of another container or account, or of a former life of the zone: whatever the
        // records here are, the zone as it is now is fetched whole.
        m_sync.note(expired);
        // Cleared before the retry so that, should the retry stop before any round is applied, the
        // next sync starts from nothing rather than from the expired token.
        m_sync.delegate().setChangeToken(nullptr, zoneKey);
        // The records here may be of another container or life of the zone: none is taken for deleted.
        fetchZoneChanges(nullptr, false);
    }
    // Kept only now: had the zone's fetch failed, the next sync must not take it for unchanged.
    m_sync.delegate().setChangeToken(database.token, databaseKey);
}

FetchOperation::DatabaseChanges FetchOperation::fetchDatabaseChanges()
{
    auto token = m_sync.delegate().changeToken(databaseKey);
    if (!token)
        return fetchDatabaseChanges(nullptr);
    DatabaseChanges result;
    auto expired = Foundation::catchError([&] { result = fetchDatabaseChanges(token); });
    if (!expired)
        return result;
    if (m_sync.isCancelled() || CloudKit::ckErrorCode(*expired) != CloudKit::CKError::Code::changeTokenExpired)
        expired->raise();
    m_sync.note(expired);
    // Cleared first for the same reason as the zone's token: an interrupted retry must not leave
    // the expired token in place.
    m_sync.delegate().setChangeToken(nullptr, databaseKey);
    return fetchDatabaseChanges(nullptr);
}

FetchOperation::DatabaseChanges FetchOperation::fetchDatabaseChanges(const std::shared_ptr<CloudKit::CKServerChangeToken>& token)
{
    using Operation = CloudKit::CKFetchDatabaseChangesOperation;
    auto operation = Foundation::make<Operation>(token);
    DatabaseChanges changes;
    bool customZoneDeleted = false;
    Foundation::ErrorPtr failure;
    std::vector<CloudKit::CKRecordZoneID> deleted;
    // Deleted zones reach the delegate only after the operation finished; a failure that is not a
    // partial failure is thrown first, and then no deletion reaches the delegate.
    operation->setRecordZoneWithIDWasDeletedBlock([&](const CloudKit::CKRecordZoneID& zoneID) { deleted.push_back(zoneID); });
    operation->setRecordZoneWithIDChangedBlock([&](const CloudKit::CKRecordZoneID& zoneID) {
        // Accumulated: once the custom zone was listed, later zones do not reset the flag.
        changes.customZoneChanged = changes.customZoneChanged || zoneID == m_sync.zoneID();
    });
    // Intermediate tokens are kept as they come; a successful result's token replaces them, while
    // a failed one leaves the last intermediate token, or none.
    operation->setChangeTokenUpdatedBlock([&](const std::shared_ptr<CloudKit::CKServerChangeToken>& updated) { changes.token = updated; });
    operation->setFetchDatabaseChangesResultBlock([&](const Foundation::Result<Operation::FetchDatabaseChangesResult>& result) {
        if (result.isSuccess())
            changes.token = result.successValue()->serverChangeToken;
        else
            failure = result.failureError();
    });
    m_sync.perform(operation);
    if (failure)
        noteUnreadableBatches(m_sync, failure);
    for (const auto& zoneID : deleted) {
        m_sync.delegate().didDeleteRecordZone(zoneID);
        // Every deleted zone reaches the delegate before the custom zone's deletion is thrown.
        customZoneDeleted = customZoneDeleted || zoneID == m_sync.zoneID();
    }
    if (customZoneDeleted)
        throw CloudKitRemoteError(CloudKitRemoteError::CustomRecordZoneDeleted {});
    return changes;
}

void FetchOperation::fetchZoneChanges(const std::shared_ptr<CloudKit::CKServerChangeToken>& token, bool reconcileWhole)
{
    using Operation = CloudKit::CKFetchRecordZoneChangesOperation;
    const auto& zoneID = m_sync.zoneID();
    auto operation = Foundation::make<Operation>(std::vector {zoneID},
                                                 std::map<CloudKit::CKRecordZoneID, Operation::ZoneConfiguration> {
                                                     {zoneID, {token, CloudKitRemote::fetchRoundLimit, std::nullopt}}});
    // Keeps fetching round after round until the zone has no more changes, rather than stopping
    // after one round.
    operation->setFetchAllChanges(true);

    // The blocks run one after another on the operation's thread.
    std::vector<std::shared_ptr<CloudKit::CKRecord>> changed;
    std::vector<CloudKit::CKRecordID> deleted;
    // A fetch from no token brings every record the zone holds, readable or not.
    std::unordered_set<CloudKit::CKRecordID> present;
    Foundation::ErrorPtr delegateError;
    Foundation::ErrorPtr zoneError;
    Foundation::ErrorPtr operationError;
    // A round applies modified records, then deleted ones, then stores its token; the token is
    // stored only if both succeeded, so a failed round is fetched again next time. After a
    // delegate error, later rounds are skipped.
    auto applyRound = [&](const std::shared_ptr<CloudKit::CKServerChangeToken>& roundToken) {
        if (delegateError)
            return;
        delegateError = Foundation::catchError([&] {
            if (!changed.empty())
                m_sync.delegate().processRemotelyModified(changed);
            if (!deleted.empty())
                m_sync.delegate().processRemotelyDeleted(deleted);
            m_sync.delegate().setChangeToken(roundToken, zoneKey);
        });
        changed.clear();
        deleted.clear();
        // Cancelling stops further rounds; the delegate's error is raised first below, ahead of
        // the zone's and the operation's.
        if (delegateError)
            operation->cancel();
    };
    operation->setRecordWasChangedBlock([&](const CloudKit::CKRecordID& recordID, const Foundation::Result<std::shared_ptr<CloudKit::CKRecord>>& result) {
        present.insert(recordID);
        if (result.isSuccess())
            changed.push_back(*result.successValue());
        else
            m_sync.note(result.failureError());
    });
    operation->setRecordWithIDWasDeletedBlock([&](const CloudKit::CKRecordID& recordID, const CloudKit::CKRecord::RecordType&) {
        deleted.push_back(recordID);
    });
    operation->setRecordZoneChangeTokensUpdatedBlock(
        [&](const CloudKit::CKRecordZoneID&, const std::shared_ptr<CloudKit::CKServerChangeToken>& roundToken, const auto&) {
            applyRound(roundToken);
        });
    operation->setRecordZoneFetchResultBlock([&](const CloudKit::CKRecordZoneID&, const Foundation::Result<Operation::RecordZoneFetchResult>& result) {
        if (result.isSuccess())
            applyRound(result.successValue()->serverChangeToken);
        else
            zoneError = result.failureError();
    });
    operation->setFetchRecordZoneChangesResultBlock([&](const Foundation::Result<void>& result) { operationError = result.failureError(); });
    m_sync.perform(operation);

    if (delegateError)
        delegateError->raise();
    if (zoneError) {
        auto code = CloudKit::ckErrorCode(*zoneError);
        // zoneWasDeleted never returns: it throws the matching deleted-zone failure. Other zone
        // errors are raised as they are.
        if (code == CloudKit::CKError::Code::userDeletedZone || code == CloudKit::CKError::Code::zoneNotFound)
            m_sync.zoneWasDeleted(*zoneError);
        zoneError->raise();
    }
    if (operationError)
        noteUnreadableBatches(m_sync, operationError);
    // Only a whole, undamaged zone tells what is gone: a record in a batch that cannot be read is not.
    else if (!token && reconcileWhole)
        m_sync.delegate().processRecordsOfWholeZone(present);
}

} // namespace Syncwright
