/*
 * Builds the state a database's change batches amount to: its zones with their lives
 * (incarnations), their records and record deletions, and the lives that were deleted. `apply`
 * replays a batch's changes in order; a snapshot's first part first resets everything to what it
 * holds. Records are shared immutable values, replaced whole through `replace`, which keeps the
 * count of unreadable records that `isWhole` checks. A save keeps either where its text lies in
 * the batch's file or the field changes themselves, which `fieldsFrom` later folds into fields.
 * `forEachSnapshotChange` turns the state back into the changes a snapshot is written from.
 */
#include "Platform/CloudKit/DatabaseState.hpp"

#include <algorithm>

namespace CloudKit {

DatabaseState::DatabaseState()
{
    // Even an empty state holds the default zone, so lookups of it never fail.
    clear();
}

void DatabaseState::clear()
{
    // Every record goes, so the unreadable count is zeroed with them rather than stepped down
    // through `replace`.
    m_zones.clear();
    m_deletedIncarnations.clear();
    m_unreadableRecords = 0;
    Zone defaultZone;
    defaultZone.incarnation = defaultZoneIncarnation;
    defaultZone.incarnations.insert(defaultZoneIncarnation);
    m_zones.emplace(CKRecordZoneID::default_(), std::move(defaultZone));
}

std::string DatabaseState::changeTag(const ChangeBatch& batch, std::size_t changeIndex)
{
    // The tag names the exact change: device "ABCDEF0123456789", sequence 7, change 3 gives
    // "ABCDEF012345-7-3"; a device shorter than twelve characters is taken whole.
    return batch.device.substr(0, 12) + "-" + std::to_string(batch.sequence) + "-" + std::to_string(changeIndex);
}

void DatabaseState::apply(const ChangeBatch& batch)
{
    apply(batch, nullptr);
}

void DatabaseState::take(ChangeBatch&& batch)
{
    // Passing the batch as `values` lets saves without a text move their fields out of it instead
    // of copying them; the batch's fields are left moved-from.
    apply(batch, &batch);
}

void DatabaseState::applyPart(const ChangeBatch& part, std::size_t first)
{
    // `first` is the index of the part's first change within the whole snapshot, so change tags
    // and save indexes count across parts, and only the part at 0 clears the state.
    apply(part, nullptr, first);
}

void DatabaseState::apply(const ChangeBatch& batch, ChangeBatch* values, std::size_t first)
{
    using Kind = ChangeBatch::Change::Kind;
    // A snapshot's first part replaces what was known; its deleted lives come back so later saves
    // into them are dropped by `zoneFor`.
    if (batch.snapshot && first == 0) {
        clear();
        for (const auto& deleted : batch.snapshot->deletedZones)
            m_deletedIncarnations.insert_or_assign(deleted.incarnation, deleted);
    }
    // Shared, so every record this batch changes points at one string.
    auto fileName = std::make_shared<const std::string>(batch.fileName());
    // A snapshot's records name the batches they came from: each name is held once.
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> keptNames;
    auto keptName = [&](const std::string& name) {
        auto found = keptNames.find(name);
        if (found == keptNames.end())
            found = keptNames.emplace(name, std::make_shared<const std::string>(name)).first;
        return found->second;
    };
    for (std::size_t place = 0; place < batch.changes.size(); ++place) {
        const auto& change = batch.changes[place];
        auto index = first + place;
        auto found = m_zones.find(change.zoneID);
        switch (change.kind) {
        case Kind::createZone:
            if (found == m_zones.end()) {
                Zone zone;
                zone.incarnation = change.incarnation;
                zone.incarnations.insert(change.incarnation);
                m_zones.emplace(change.zoneID, std::move(zone));
            } else {
                found->second.incarnations.insert(change.incarnation);
                found->second.withoutCreation.erase(change.incarnation);
            }
            break;
        case Kind::deleteZone:
            // The default zone is never deleted. Every life of the zone is noted as deleted, so
            // any later change naming one of them finds no zone.
            if (found != m_zones.end() && !change.zoneID.isDefaultZone()) {
                for (const auto& incarnation : found->second.incarnations)
                    m_deletedIncarnations.insert_or_assign(incarnation, ChangeBatch::ZoneDeletion {incarnation, change.zoneID, *fileName});
                for (auto& [name, record] : found->second.records)
                    replace(record, nullptr);
                m_zones.erase(found);
            }
            break;
        case Kind::deleteRecord:
            if (auto* zone = zoneFor(change)) {
                // A deletion that meets a save its writer had not seen (made elsewhere meanwhile) keeps
                // the record: nothing typed is lost to it, in whatever order the batches arrived.
                auto saved = zone->records.find(change.recordName);
                if (saved != zone->records.end() && change.deletedTag && *change.deletedTag != saved->second->changeTag)
                    break;
                // So does the first one over a save that replaced another made apart from it: that one's
                // writer may not have merged it yet. Its deleting again ends the record. The record counts
                // as changed here, so that the deleter (and a snapshot) hears it is still there.
                if (saved != zone->records.end() && change.deletedTag && saved->second->replacedUnseen) {
                    // Records are shared const values: a changed copy replaces the slot, leaving
                    // holders of the old one untouched.
                    auto kept = std::make_shared<Record>(*saved->second);
                    kept->replacedUnseen = false;
                    kept->changedIn = fileName;
                    replace(saved->second, std::move(kept));
                    break;
                }
                if (saved != zone->records.end()) {
                    replace(saved->second, nullptr);
                    zone->records.erase(saved);
                }
                // A snapshot's deletion keeps the batch that first deleted the record, not the
                // snapshot's name.
                zone->deletions.insert_or_assign(change.recordName, Deletion {change.recordType, change.kept ? change.kept->batch : *fileName});
            }
            break;
        case Kind::saveRecord: {
            // A save into a zone deleted meanwhile (by a device that had not seen it) is dropped with it.
            auto* zone = zoneFor(change);
            if (!zone)
                break;
            // A save after a deletion undoes it.
            zone->deletions.erase(change.recordName);
            // A new name gets an empty slot; `inserted` says the record is first made here.
            auto [it, inserted] = zone->records.try_emplace(change.recordName);
            auto record = std::make_shared<Record>();
            // Fields a change does not replace carry over from the record as it was.
            if (it->second && !change.replacesFields && !change.unreadable)
                record->saves = it->second->saves;
            if (it->second)
                record->creationDate = it->second->creationDate;
            record->type = change.recordType;
            // The writer saved over a tag other than the current one, so another save it had not
            // seen was replaced; a snapshot carries the flag as it was.
            record->replacedUnseen = change.kept ? change.kept->replacedUnseen
                                                 : it->second && change.savedOver && *change.savedOver != it->second->changeTag;
            if (change.kept) {
                record->creationDate = change.kept->creationDate;
                record->changeTag = change.kept->changeTag;
                record->modificationDate = change.kept->modificationDate;
                record->changedIn = keptName(change.kept->batch);
            } else {
                // An existing record keeps the creation date copied above.
                if (inserted)
                    record->creationDate = batch.date;
                record->changeTag = changeTag(batch, index);
                record->modificationDate = batch.date;
                record->changedIn = fileName;
            }
            // An unreadable change adds no save and copies no earlier ones, so the record holds
            // nothing but the mark.
            if (change.unreadable) {
                record->unreadable = change.unreadable;
                replace(it->second, std::move(record));
                break;
            }
            // Fields merged onto an unreadable record are still incomplete, so the mark carries
            // over.
            if (!change.replacesFields && it->second)
                record->unreadable = it->second->unreadable;
            Save save;
            // With a text and a file, fields are read back later from `file` at `text`; otherwise
            // they are held in memory, moved from `values` or copied.
            if (change.text && batch.source) {
                save.file = batch.source;
                save.text = *change.text;
                save.index = static_cast<std::uint32_t>(index);
            } else if (values) {
                save.held = std::make_shared<const ChangeBatch::Change::FieldChanges>(std::move(values->changes[place].fields));
            } else {
                save.held = std::make_shared<const ChangeBatch::Change::FieldChanges>(change.fields);
            }
            record->saves.push_back(std::move(save));
            replace(it->second, std::move(record));
            break;
        }
        }
    }
}

CKRecord::Fields DatabaseState::fieldsFrom(const std::vector<const ChangeBatch::Change::FieldChanges*>& changes)
{
    // Later changes win and an empty value removes the key: {a:1} then {a:none, b:2} gives {b:2}.
    CKRecord::Fields fields;
    for (const auto* change : changes) {
        for (const auto& [key, value] : *change) {
            if (value)
                fields.insert_or_assign(key, *value);
            else
                fields.erase(key);
        }
    }
    return fields;
}

void DatabaseState::replace(std::shared_ptr<const Record>& slot, std::shared_ptr<const Record> record)
{
    // Every slot change goes through here, so `m_unreadableRecords` stays equal to the unreadable
    // records held.
    if (slot && slot->unreadable)
        --m_unreadableRecords;
    if (record && record->unreadable)
        ++m_unreadableRecords;
    slot = std::move(record);
}

bool DatabaseState::isWhole() const
{
    // Whole means no unreadable record and no zone life met without its making.
    if (m_unreadableRecords > 0)
        return false;
    return std::none_of(m_zones.begin(), m_zones.end(), [](const auto& zone) { return !zone.second.withoutCreation.empty(); });
}

std::vector<ChangeBatch::ZoneDeletion> DatabaseState::zoneDeletions() const
{
    std::vector<ChangeBatch::ZoneDeletion> deletions;
    for (const auto& [incarnation, deletion] : m_deletedIncarnations)
        deletions.push_back(deletion);
    return deletions;
}

std::size_t DatabaseState::recordCount() const
{
    std::size_t count = 0;
    for (const auto& [id, zone] : m_zones)
        count += zone.records.size();
    return count;
}

std::vector<ChangeBatch::Change> DatabaseState::snapshotChanges(const FieldsOf& fieldsOf) const
{
    std::vector<ChangeBatch::Change> changes;
    // `change.fields` starts empty, so `emplace` takes every field `fieldsOf` returns for the
    // record.
    forEachSnapshotChange([&](ChangeBatch::Change&& change, const Record* record) {
        if (record) {
            for (auto& [key, value] : fieldsOf(*record))
                change.fields.emplace(key, std::move(value));
        }
        changes.push_back(std::move(change));
    });
    return changes;
}

void DatabaseState::forEachSnapshotChange(const std::function<void(ChangeBatch::Change&&, const Record*)>& visit) const
{
    using Change = ChangeBatch::Change;
    // Per zone: its current life's making, its other lives, its records, then its deletions. The
    // default zone gets no making.
    for (const auto& [id, zone] : m_zones) {
        if (!id.isDefaultZone()) {
            // The zone's own life first: a reader takes the first one it meets as the zone's.
            visit({Change::Kind::createZone, id, zone.incarnation, {}, {}, false, {}, nullptr}, nullptr);
            for (const auto& incarnation : zone.incarnations) {
                if (incarnation != zone.incarnation)
                    visit({Change::Kind::createZone, id, incarnation, {}, {}, false, {}, nullptr}, nullptr);
            }
        }
        for (const auto& [name, record] : zone.records) {
            Change save {Change::Kind::saveRecord, id, zone.incarnation, name, record->type, true, {}, nullptr};
            // The kept tag, dates and batch make the snapshot's save rebuild exactly this record
            // when applied.
            save.kept = Change::Kept {record->changeTag, record->creationDate, record->modificationDate, *record->changedIn, record->replacedUnseen};
            visit(std::move(save), record.get());
        }
        for (const auto& [name, deletion] : zone.deletions) {
            Change remove {Change::Kind::deleteRecord, id, zone.incarnation, name, deletion.type, false, {}, nullptr};
            remove.kept = Change::Kept {{}, {}, {}, deletion.deletedIn};
            visit(std::move(remove), nullptr);
        }
    }
}

DatabaseState::Zone* DatabaseState::zoneFor(const ChangeBatch::Change& change)
{
    auto found = m_zones.find(change.zoneID);
    // The zone is found only when it holds the change's life; a zone of the same ID in another
    // life does not count.
    if (found != m_zones.end() && found->second.holds(change.incarnation))
        return &found->second;
    // A deleted life takes no changes.
    if (m_deletedIncarnations.contains(change.incarnation))
        return nullptr;
    // Only a deletion someone made ends a zone. A life nobody deleted whose making is not among the
    // batches lost that batch (removed by hand, not yet arrived): its records stay, and the zone
    // says what it misses.
    if (found == m_zones.end()) {
        found = m_zones.emplace(change.zoneID, Zone {}).first;
        found->second.incarnation = change.incarnation;
    }
    found->second.incarnations.insert(change.incarnation);
    found->second.withoutCreation.insert(change.incarnation);
    return &found->second;
}

const DatabaseState::Zone* DatabaseState::zone(const CKRecordZoneID& zoneID) const
{
    auto found = m_zones.find(zoneID);
    return found == m_zones.end() ? nullptr : &found->second;
}

const DatabaseState::Record* DatabaseState::record(const CKRecordZoneID& zoneID, const std::string& recordName) const
{
    auto zone = this->zone(zoneID);
    if (!zone)
        return nullptr;
    auto found = zone->records.find(recordName);
    return found == zone->records.end() ? nullptr : found->second.get();
}

// Like `record`, but the caller shares ownership, so the record outlives later replacement of its
// slot.
std::shared_ptr<const DatabaseState::Record> DatabaseState::sharedRecord(const CKRecordZoneID& zoneID, const std::string& recordName) const
{
    auto zone = this->zone(zoneID);
    if (!zone)
        return nullptr;
    auto found = zone->records.find(recordName);
    return found == zone->records.end() ? nullptr : found->second;
}

bool DatabaseState::accountsFor(ChangeBatch::Change::Kind kind, const CKRecordZoneID& zoneID, std::string_view incarnation,
                                std::string_view recordName) const
{
    using Kind = ChangeBatch::Change::Kind;
    // A zone deletion, or any change into a deleted life, is always accounted for.
    if (kind == Kind::deleteZone || m_deletedIncarnations.contains(std::string(incarnation)))
        return true;
    auto zone = m_zones.find(zoneID);
    if (zone == m_zones.end() || !zone->second.holds(std::string(incarnation)))
        return false;
    // A creation is accounted for once the zone holds that life; a record change needs the record
    // or its deletion.
    if (kind == Kind::createZone)
        return true;
    std::string name(recordName);
    return zone->second.records.contains(name) || zone->second.deletions.contains(name);
}

std::set<CKRecordZoneID> DatabaseState::zoneIDs() const
{
    std::set<CKRecordZoneID> ids;
    for (const auto& [id, zone] : m_zones)
        ids.insert(id);
    return ids;
}

} // namespace CloudKit
