// The records' fields, which the state does not hold: each save's text is read back from its batch's
// file when the record is handed out.
#include "Platform/CloudKit/DatabaseFolder.hpp"

#include "Platform/CloudKit/CKError.hpp"
#include "Platform/CloudKit/OpenFile.hpp"
#include "Platform/Foundation/FileIO.hpp"

#include <algorithm>

namespace CloudKit {

std::optional<DatabaseFolder::FileStamp> DatabaseFolder::stampOf(const std::string& path)
{
    return OpenFile::stampOf(path);
}

// Records where each change's text lies in the batch's file and which write of the file that was,
// so that readSaves can later read single texts instead of the whole file. Without a stamp, or
// when spans and changes differ in count, the batch gets no source and its texts stay unset.
void DatabaseFolder::locate(ChangeBatch& batch, const std::vector<ChangeBatch::Span>& spans) const
{
    auto stamp = stampOf(batchesPath() + "/" + batch.fileName());
    if (!stamp || spans.size() != batch.changes.size())
        return;
    batch.source = std::make_shared<const ChangeBatch::Source>(ChangeBatch::Source {batch.fileName(), *stamp});
    for (std::size_t index = 0; index < spans.size(); ++index)
        batch.changes[index].text = spans[index];
}

// Returns one FieldChanges per save, in the order of saves. Any failure throws after the file is
// noted as changed, and nothing partial is returned.
std::vector<ChangeBatch::Change::FieldChanges> DatabaseFolder::readSaves(const ChangeBatch::Source& file,
                                                                         const std::vector<const DatabaseState::Save*>& saves,
                                                                         std::uint64_t readThrough) const
{
    auto path = batchesPath() + "/" + file.fileName;
    auto finder = [this](const std::string& asset) { return m_assets.named(asset); };
    // Whatever went wrong, the folder reads the file again before it next answers from it.
    auto changedSince = [&](const std::string& why) {
        noteChanged(file.fileName);
        return CKError(CKError::Code::internalError, "The change batch " + file.fileName + " " + why);
    };
    std::vector<ChangeBatch::Change::FieldChanges> read(saves.size());
    auto take = [&](std::size_t index, std::string_view text) {
        auto change = ChangeBatch::decodeChange(text, file.fileName, finder);
        if (change.unreadable)
            change.unreadable->raise();
        read[index] = std::move(change.fields);
    };
    OpenFile opened(path);
    auto stamp = opened.stamp();
    if (!stamp)
        throw changedSince(opened.isIrregular() ? "is not a regular file" : "is missing from the container");
    // The recorded stamp decides the path. If it is the same write, the stored offsets still
    // apply; otherwise the file is decoded whole below.
    if (stamp->isSameWriteAs(file.stamp)) {
        // Unchanged since its checksum was checked: the texts are read alone.
        std::vector<std::size_t> order(saves.size());
        for (std::size_t index = 0; index < order.size(); ++index)
            order[index] = index;
        // Sorting by offset lets neighbouring texts share one read. take still stores each result
        // at its save's own index, so the caller sees the original order.
        std::sort(order.begin(), order.end(), [&](auto lhs, auto rhs) { return saves[lhs]->text.offset < saves[rhs]->text.offset; });
        for (std::size_t first = 0; first < order.size();) {
            auto start = saves[order[first]]->text.offset;
            auto end = start + saves[order[first]]->text.length;
            auto last = first + 1;
            for (; last < order.size(); ++last) {
                const auto& text = saves[order[last]]->text;
                // A text joins the current read when the gap before it is at most readThrough
                // bytes. For example, take spans at offset 100 with length 50 and at offset 160
                // with length 20, and readThrough 16: 160 is not past 150 + 16, so one read covers
                // bytes 100 to 180. With readThrough 0 they are read apart.
                if (text.offset > end + readThrough)
                    break;
                end = std::max(end, text.offset + text.length);
            }
            // Gap bytes between joined texts are read and dropped. A short read means the file
            // shrank under the same stamp.
            std::string bytes(end - start, '\0');
            if (!opened.read(start, bytes))
                throw changedSince("is cut short since it was read");
            for (auto index = first; index < last; ++index) {
                const auto& span = saves[order[index]]->text;
                auto text = std::string_view(bytes).substr(span.offset - start, span.length);
                // Written again in place with the same size and times: it is not what was read.
                if (ChangeBatch::digestOf(text) != span.digest)
                    throw changedSince("changed since it was read");
                take(order[index], text);
            }
            first = last;
        }
        return read;
    }
    // Replaced since (a sync tool writes a file anew, often with the same text): it is checked whole,
    // and only a change whose text is still the same gives its values.
    noteChanged(file.fileName);
    // Decoding with checked values verifies the whole file before any of its offsets are used. The
    // file was already noted as changed just above, so the folder reads it again even when every
    // text below still matches.
    auto batch = ChangeBatch::decode(opened, file.fileName, m_container, m_account, finder, ChangeBatch::Values::checked);
    for (std::size_t index = 0; index < saves.size(); ++index) {
        const auto& span = saves[index]->text;
        // Each save is matched by its change index in the new file. A missing change, or a text of
        // another length or digest, fails the whole read.
        const auto* now = saves[index]->index < batch.changes.size() ? &batch.changes[saves[index]->index] : nullptr;
        if (!now || !now->text || now->text->length != span.length || now->text->digest != span.digest)
            throw changedSince("changed since it was read");
        // The text is read again at its new offset, and its digest is checked against the bytes
        // actually read, not only against what the decoder reported.
        std::string text(now->text->length, '\0');
        if (!opened.read(now->text->offset, text) || ChangeBatch::digestOf(text) != span.digest)
            throw changedSince("changed since it was read");
        take(index, text);
    }
    return read;
}

// The set collapses duplicates, so a file noted many times is reported once.
void DatabaseFolder::noteChanged(const std::string& fileName) const
{
    std::lock_guard lock(m_changedMutex);
    m_changedFiles.insert(fileName);
}

// Swaps the set for an empty one under the same lock, so each noted name is returned by exactly
// one call.
std::set<std::string> DatabaseFolder::takeChangedFiles()
{
    std::lock_guard lock(m_changedMutex);
    return std::exchange(m_changedFiles, {});
}

// Saves held in memory are used directly. The rest are grouped by their Source, so each file is
// read once through readSaves. If a file fails, every record that needed it gets that error and no
// fields, even when its other saves were read.
std::vector<DatabaseFolder::ReadFields> DatabaseFolder::fieldsOf(const std::vector<const DatabaseState::Record*>& records,
                                                                 std::uint64_t readThrough) const
{
    struct Wanted {
        std::size_t record;
        std::size_t save;
    };
    // Keyed by the Source pointer, so saves share a read only when they point at the same Source
    // object.
    std::map<const ChangeBatch::Source*, std::vector<Wanted>> byFile;
    std::vector<std::vector<const ChangeBatch::Change::FieldChanges*>> changes(records.size());
    for (std::size_t record = 0; record < records.size(); ++record) {
        const auto& saves = records[record]->saves;
        changes[record].resize(saves.size());
        for (std::size_t save = 0; save < saves.size(); ++save) {
            if (saves[save].held)
                changes[record][save] = saves[save].held.get();
            else
                byFile[saves[save].file.get()].push_back({record, save});
        }
    }
    std::vector<ReadFields> results(records.size());
    std::vector<std::vector<ChangeBatch::Change::FieldChanges>> read;
    read.reserve(byFile.size());
    for (const auto& [file, wanted] : byFile) {
        const auto& source = *file;
        std::vector<const DatabaseState::Save*> saves;
        saves.reserve(wanted.size());
        for (const auto& [record, save] : wanted)
            saves.push_back(&records[record]->saves[save]);
        auto& fromFile = read.emplace_back();
        // The error is caught instead of thrown, so records drawing only on other files still get
        // their fields.
        auto error = Foundation::catchError([&] { fromFile = readSaves(source, saves, readThrough); });
        for (std::size_t index = 0; index < wanted.size(); ++index) {
            if (error)
                results[wanted[index].record].error = error;
            else
                changes[wanted[index].record][wanted[index].save] = &fromFile[index];
        }
    }
    // fieldsFrom receives one pointer per save, in the record's save order.
    for (std::size_t record = 0; record < records.size(); ++record) {
        if (!results[record].error)
            results[record].fields = DatabaseState::fieldsFrom(changes[record]);
    }
    return results;
}

// Reads the fields of the records not marked unreadable in one fieldsOf call, then builds one
// result per input, in input order. readError receives the first read error met, which separates a
// batch problem from a record already unreadable or missing an asset.
std::vector<DatabaseFolder::RecordResult>
DatabaseFolder::deliverable(const std::vector<std::pair<CKRecordID, const DatabaseState::Record*>>& records, bool whole,
                            Foundation::ErrorPtr& readError) const
{
    std::vector<const DatabaseState::Record*> readable;
    for (const auto& [id, record] : records) {
        if (!record->unreadable)
            readable.push_back(record);
    }
    auto fields = fieldsOf(readable);
    std::vector<RecordResult> results;
    results.reserve(records.size());
    // next walks the fields of the records kept above. Both loops test the same unreadable flag,
    // so the positions stay aligned.
    std::size_t next = 0;
    for (const auto& entry : records) {
        const auto& id = entry.first;
        const auto* record = entry.second;
        if (record->unreadable) {
            results.push_back(RecordResult::failure(record->unreadable));
            continue;
        }
        auto& read = fields[next++];
        auto result = [&] {
            if (read.error) {
                if (!readError)
                    readError = read.error;
                return RecordResult::failure(read.error);
            }
            for (const auto& [key, value] : read.fields) {
                // Only when whole is set must every field value pass AssetFolder::hasFiles, and
                // one failing field fails the record.
                if (whole && !AssetFolder::hasFiles(value))
                    return RecordResult::failure(CKError(CKError::Code::assetNotAvailable, "The asset of field \"" + key + "\" of record \""
                                                                                               + id.recordName().utf8() + "\" is not available"));
            }
            return RecordResult::success(CKRecord::fromServer(record->type, id, std::move(read.fields),
                                                              {record->changeTag, record->creationDate, record->modificationDate}));
        };
        results.push_back(result());
    }
    return results;
}

// Asks for one record with whole false, so a missing asset file does not stop it being returned.
// Any failure gives null.
std::shared_ptr<CKRecord> DatabaseFolder::serverRecord(const CKRecordZoneID& zoneID, const std::string& name) const
{
    auto record = m_state.record(zoneID, name);
    if (!record || record->unreadable)
        return nullptr;
    Foundation::ErrorPtr readError;
    // deliverable returns one result per input, so front() is this record's result.
    auto result = deliverable({{CKRecordID(name, zoneID), record}}, false, readError).front();
    return result.isSuccess() ? *result.successValue() : nullptr;
}

std::vector<std::pair<CKRecordID, Foundation::Result<std::shared_ptr<CKRecord>>>> DatabaseFolder::changedRecords(const ChangeRound& round)
{
    std::vector<std::pair<CKRecordID, const DatabaseState::Record*>> wanted;
    wanted.reserve(round.changed.size());
    for (const auto& [id, record] : round.changed)
        wanted.emplace_back(id, record.get());
    Foundation::ErrorPtr readError;
    auto results = deliverable(wanted, true, readError);
    if (readError) {
        // A batch went or changed since the round was made (compacted away, replaced by a sync tool): the
        // records are read again from the folder as it is now, when they are still as the round found
        // them. Otherwise the round is not delivered at all, so that its token is not taken.
        auto lock = use();
        refresh(false);
        // Keeps the refreshed records alive while wanted holds raw pointers to them, through the
        // second deliverable call.
        std::vector<std::shared_ptr<const DatabaseState::Record>> current;
        current.reserve(round.changed.size());
        for (std::size_t index = 0; index < round.changed.size(); ++index) {
            const auto& [id, record] = round.changed[index];
            auto now = m_state.sharedRecord(id.zoneID(), id.recordName().utf8());
            // A single record that is gone, or that has a new change tag, fails the whole call
            // with the first read error.
            if (!now || now->changeTag != record->changeTag)
                readError->raise();
            wanted[index].second = now.get();
            current.push_back(std::move(now));
        }
        Foundation::ErrorPtr again;
        results = deliverable(wanted, true, again);
        if (again)
            again->raise();
    }
    std::vector<std::pair<CKRecordID, RecordResult>> records;
    records.reserve(results.size());
    // Results come back in round.changed order, so each is paired with its id by index.
    for (std::size_t index = 0; index < results.size(); ++index)
        records.emplace_back(round.changed[index].first, std::move(results[index]));
    return records;
}

} // namespace CloudKit
