// What a snapshot is believed for. Anyone who can write the folder can write a snapshot that claims to
// cover batches it does not hold: taken as the base, it would hide their records, and its word would
// have them removed. It is believed only where what it claims can be checked and holds.
#include "Platform/CloudKit/DatabaseFolder.hpp"

#include "Platform/CloudKit/ChangeTokenPayload.hpp"

#include "Platform/Foundation/Logger.hpp"

namespace CloudKit {
namespace {

const Foundation::Logger& log()
{
    static const Foundation::Logger logger("CloudKit", "DatabaseFolder");
    return logger;
}

// A writer's clock is past every batch it read, up to the largest, which the batches after it keep.
bool cameBefore(const ChangeBatch& batch, const ChangeBatch& snapshot)
{
    return batch.clock < snapshot.clock || (batch.clock == ChangeBatch::maximumCounter && snapshot.clock == ChangeBatch::maximumCounter);
}

CKError notBelieved(const ChangeBatch& snapshot, const std::string& why)
{
    return CKError(CKError::Code::internalError, "The snapshot " + snapshot.fileName() + " is not believed: " + why);
}

} // namespace

Foundation::ErrorPtr DatabaseFolder::beliefIn(const ChangeBatch& snapshot, const DatabaseState& state, std::set<std::string>& verified)
{
    const auto& covers = snapshot.snapshot->covers;
    if (snapshot.sequence < 2 || !covers.contains(snapshot.device, snapshot.sequence - 1))
        return notBelieved(snapshot, "it does not cover the batch its writer wrote before it").clone();
    auto holds = [&](const ChangeBatch& batch) -> Foundation::ErrorPtr {
        if (!cameBefore(batch, snapshot))
            return notBelieved(snapshot, "it claims to cover " + batch.fileName() + ", which came after it").clone();
        bool accounted = true;
        batch.forEachChange([&](ChangeBatch::Change::Kind kind, const CKRecordZoneID& zoneID, std::string_view incarnation,
                                std::string_view recordName, std::string_view) {
            accounted = accounted && state.accountsFor(kind, zoneID, incarnation, recordName);
        });
        if (!accounted)
            return notBelieved(snapshot, "it does not hold the records of " + batch.fileName() + ", which it claims to cover").clone();
        verified.insert(batch.fileName());
        return nullptr;
    };
    // What this process read, what the folder holds and what this installation kept: a batch known
    // nowhere here cannot be checked, and holds no record this installation could lose.
    for (const auto& [order, batch] : m_batches) {
        auto name = batch->fileName();
        if (!verified.contains(name) && covers.contains(name)) {
            if (auto why = holds(*batch))
                return why;
        }
    }
    std::vector<std::string> listed;
    for (const auto& file : m_listedFiles) {
        auto name = std::string(nameOf(file));
        if (!file.isSnapshot && covers.contains(m_listedDevices[file.device], file.sequence) && !verified.contains(name)
            && !m_orderByFileName.contains(name))
            listed.push_back(std::move(name));
    }
    for (const auto& batch : readFiles(listed)) {
        if (batch) {
            if (auto why = holds(*batch))
                return why;
        }
    }
    for (const auto& name : entryNames(keptPath())) {
        if (verified.contains(name) || isListed(name) || m_orderByFileName.contains(name) || !covers.contains(name))
            continue;
        if (auto batch = readKept(name)) {
            if (auto why = holds(*batch))
                return why;
        }
    }
    return nullptr;
}

Foundation::ErrorPtr DatabaseFolder::beliefIn(const ChangeBatch& snapshot, const DatabaseState& state, const ChangeBatch& covered) const
{
    if (!cameBefore(covered, snapshot))
        return notBelieved(snapshot, "it claims to cover " + covered.fileName() + ", which came after it").clone();
    bool accounted = true;
    covered.forEachChange([&](ChangeBatch::Change::Kind kind, const CKRecordZoneID& zoneID, std::string_view incarnation,
                              std::string_view recordName, std::string_view) {
        accounted = accounted && state.accountsFor(kind, zoneID, incarnation, recordName);
    });
    for (const auto& deletion : covered.snapshot ? covered.snapshot->deletedZones : std::vector<ChangeBatch::ZoneDeletion> {})
        accounted = accounted && state.accountsFor(ChangeBatch::Change::Kind::createZone, deletion.zoneID, deletion.incarnation, {});
    if (!accounted)
        return notBelieved(snapshot, "it does not hold the records of " + covered.fileName() + ", which it claims to cover").clone();
    return nullptr;
}

void DatabaseFolder::refuse(const ChangeBatch& snapshot, const Foundation::ErrorPtr& why)
{
    auto name = snapshot.fileName();
    log().error("%{public}@", why->description());
    if (auto stamp = stampOf(batchesPath() + "/" + name))
        m_unreadable[name] = {why, *stamp};
    m_snapshots.erase(name);
    m_listedWhole = false;
}

void DatabaseFolder::expireIfBaseNotBelieved(const ChangeTokenPayload& token) const
{
    // A snapshot written beside the base by another writer at the same time is still believed.
    if (!token.base || m_snapshots.contains(*token.base) || (m_base && m_base->snapshot->covers.contains(*token.base)))
        return;
    throw CKError(CKError::Code::changeTokenExpired, "The change token was made from the snapshot " + *token.base
                                                         + ", which is not believed now: the zone is fetched whole");
}

} // namespace CloudKit
