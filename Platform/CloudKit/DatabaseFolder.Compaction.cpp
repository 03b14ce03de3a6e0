// The folder's sequence numbers and its compaction: snapshots that supersede older batches, and the removal
// of what every installation has passed.
#include "Platform/CloudKit/DatabaseFolder.hpp"

#include "Platform/CloudKit/AtomicFile.hpp"
#include "Platform/CloudKit/CKAsset.hpp"
#include "Platform/CloudKit/FolderLock.hpp"
#include "Platform/CloudKit/OpenFile.hpp"
#include "Platform/CloudKit/ServiceState.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ProcessMemory.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <zlib.h>

namespace CloudKit {
namespace {

namespace fs = std::filesystem;

std::string sequenceFilePath(const std::string& databasePath)
{
    auto sum = ::crc32_z(::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(databasePath.data()), databasePath.size());
    char name[16];
    std::snprintf(name, sizeof name, "%08lx", static_cast<unsigned long>(sum));
    return ServiceState::stateFolder() + "/Sequences/" + name;
}

} // namespace

std::int64_t DatabaseFolder::nextSequence()
{
    const auto& device = ServiceState::shared().deviceIdentifier();
    auto highest = std::max(m_highestSequence[device], keptSequence());
    if (highest >= ChangeBatch::maximumCounter)
        throw CKError(CKError::Code::internalError, "This installation has no sequence left in the container: a file there claims " + ChangeBatch::fileName(device, highest));
    return highest + 1;
}

std::int64_t DatabaseFolder::nextClock() const
{
    return std::min(m_highestClock, ChangeBatch::maximumCounter - 1) + 1;
}

void DatabaseFolder::compactIfDue()
{
    std::size_t changes = 0;
    for (const auto& [order, batch] : m_batches)
        changes += batch->changeCount();
    if (changes < std::max(changesBeforeSnapshot, m_state.recordCount()))
        return;
    // A snapshot of these records would not be read: the batches stay until there are fewer.
    if (m_recordsTooManyToSnapshot && m_state.recordCount() >= *m_recordsTooManyToSnapshot)
        return;
    // What cannot be read or is missing is never written down as settled: it stays in its batches.
    if (!m_state.isWhole() || !damage(std::nullopt).empty())
        return;
    // What the program let go of just before (the save of thousands of items that made this due) stays
    // with the heaps of the threads that held it, which this one does not take from: handed back first,
    // it does not lie under the snapshot's parts and state.
    Foundation::ProcessMemory::releaseFreedPages();

    ChangeBatch snapshot;
    snapshot.snapshot = ChangeBatch::Snapshot {};
    auto& covers = snapshot.snapshot->covers;
    if (m_base) {
        covers.insert(m_base->snapshot->covers);
        covers.insert(m_base->fileName());
    }
    for (const auto& [order, batch] : m_batches)
        covers.insert(batch->fileName());
    // A snapshot another machine wrote meanwhile goes too once everything it holds is held here.
    for (const auto& [name, other] : m_snapshots) {
        if (covers.includes(other->snapshot->covers))
            covers.insert(name);
    }
    snapshot.snapshot->deletedZones = m_state.zoneDeletions();
    snapshot.snapshot->operationIDs.assign(m_operationIDs.begin(), m_operationIDs.end());
    snapshot.device = ServiceState::shared().deviceIdentifier();
    try {
        snapshot.sequence = nextSequence();
    } catch (const CKError&) {
        return;
    }
    snapshot.clock = nextClock();
    snapshot.date = Foundation::Date::now();
    auto namer = [](const CKAsset& asset) { return fs::path(asset.fileURL()->path().utf8()).filename().string(); };
    const auto path = batchesPath() + "/" + snapshot.fileName();
    // The snapshot of a large vault is written a part of its records at a time, each read back from its
    // batches, written and let go of before the next: it is never held whole, as fields or as text. The
    // state it makes is built alongside, its records read from the snapshot once it is in place.
    auto source = std::make_shared<ChangeBatch::Source>(ChangeBatch::Source {snapshot.fileName(), {}});
    snapshot.source = source;
    DatabaseState based;
    ServiceState::shared().noteOwnBatch(path);
    struct TooLarge {};
    try {
        AtomicFile::Writer file(path);
        ChangeBatch::Encoder encoder(snapshot, m_container, m_account, namer);
        std::uint64_t written = 0;
        auto append = [&](const std::string& text) {
            written += text.size();
            if (written > ChangeBatch::maximumSnapshotSize)
                throw TooLarge {};
            file.append(text);
        };
        // Its checksum is known at the end; its length now.
        append(encoder.head());
        std::vector<const DatabaseState::Record*> savedRecords;
        std::vector<ChangeBatch::Span> spans;
        std::size_t changesWritten = 0;
        auto writePart = [&] {
            std::vector<const DatabaseState::Record*> records;
            for (const auto* record : savedRecords) {
                if (record)
                    records.push_back(record);
            }
            auto fields = fieldsOf(records, snapshotPartGapReadThrough);
            for (std::size_t index = 0, next = 0; index < savedRecords.size(); ++index) {
                if (!savedRecords[index])
                    continue;
                auto& read = fields[next++];
                // What cannot be read back now stays in its batches.
                if (read.error)
                    read.error->raise();
                for (auto& [key, value] : read.fields)
                    snapshot.changes[index].fields.emplace(key, std::move(value));
            }
            fields.clear();
            spans.clear();
            encoder.add(snapshot.changes, &spans);
            append(encoder.take());
            for (std::size_t index = 0; index < snapshot.changes.size(); ++index) {
                snapshot.changes[index].fields.clear();
                snapshot.changes[index].text = spans[index];
            }
            based.applyPart(snapshot, changesWritten);
            changesWritten += snapshot.changes.size();
            snapshot.changes.clear();
            savedRecords.clear();
        };
        m_state.forEachSnapshotChange([&](ChangeBatch::Change&& change, const DatabaseState::Record* record) {
            snapshot.changes.push_back(std::move(change));
            savedRecords.push_back(record);
            if (snapshot.changes.size() == changesPerSnapshotPart)
                writePart();
        });
        // The last part, which for a snapshot of no changes is also the one that begins its state.
        writePart();
        encoder.finish();
        append(encoder.take());
        append(std::string(ChangeBatch::Encoder::tail));
        file.writeAt(0, encoder.head());
        file.commit();
        // The file as renamed into place: one found otherwise later was replaced since, and is read whole.
        if (auto stamp = OpenFile::stampOf(file.descriptor()))
            source->stamp = *stamp;
    } catch (const TooLarge&) {
        m_recordsTooManyToSnapshot = m_state.recordCount();
        return;
    } catch (...) {
        // The batches stay as they are; the next save tries again.
        return;
    }
    keepSequence(snapshot.sequence);
    m_highestSequence[snapshot.device] = snapshot.sequence;
    notePresent(snapshot.device, snapshot.sequence);
    m_highestClock = snapshot.clock;
    auto written = withoutChanges(snapshot);
    m_baseState = std::move(based);
    m_snapshots.emplace(written->fileName(), written);
    m_base = written;
    for (const auto& [name, order] : m_orderByFileName) {
        m_coveredSinceListed.push_back(name);
        // Held: the snapshot was made of them.
        m_verifiedCovered.insert(name);
    }
    for (const auto& [name, other] : m_snapshots) {
        if (isCovered(name))
            m_coveredSinceListed.push_back(name);
    }
    std::erase_if(m_snapshots, [&](const auto& entry) { return isCovered(entry.first); });
    m_batches.clear();
    m_orderByFileName.clear();
    rebuildState();
    noteReadingFrom();
    dropCoveredCopies();
}

void DatabaseFolder::removeSuperseded()
{
    if (!m_base || (!m_removingListedCovered && m_coveredSinceListed.empty()))
        return;
    auto baseName = m_base->fileName();
    bool old = Foundation::Date::now().timeIntervalSinceReferenceDate() - m_base->date.timeIntervalSinceReferenceDate() > supersededBatchesKeptFor;
    if (!old) {
        for (const auto& device : entryNames(installationsPath())) {
            if (device.starts_with("."))
                continue;
            std::string reading;
            try {
                reading = std::string(Foundation::FileIO::readRegularFile(installationsPath() + "/" + device).view());
            } catch (...) {
                return;
            }
            auto later = m_snapshots.find(reading);
            bool passed = reading == baseName || (later != m_snapshots.end() && later->second->snapshot->covers.contains(baseName));
            if (!passed)
                return;
        }
    }
    auto remove = [&](std::string_view name) { ::unlink((batchesPath() + "/").append(name).c_str()); };
    if (m_removingListedCovered) {
        // Only on the word of a snapshot found to hold what goes: what was checked as it was read, and
        // the rest read now (once: then it is gone). What cannot be read stays.
        std::vector<std::string> unchecked;
        std::set<std::string_view> compactedHere(m_coveredSinceListed.begin(), m_coveredSinceListed.end());
        for (const auto& file : m_listedFiles) {
            auto name = std::string(nameOf(file));
            if (!file.covered || compactedHere.contains(name))
                continue;
            if (!file.isSnapshot && m_verifiedCovered.contains(name))
                remove(name);
            else
                unchecked.push_back(std::move(name));
        }
        for (const auto& covered : readFiles(unchecked)) {
            if (!covered)
                continue;
            if (auto why = beliefIn(*m_base, m_baseState, *covered)) {
                refuse(*m_base, why);
                return;
            }
            remove(covered->fileName());
        }
    }
    for (const auto& name : m_coveredSinceListed)
        remove(name);
    m_removingListedCovered = false;
    m_coveredSinceListed.clear();
}

std::int64_t DatabaseFolder::keptSequence()
{
    // Read every time: another process of this installation may have written since.
    if (!m_keptSequence)
        m_keptSequence = 0;
    try {
        auto text = std::string(Foundation::FileIO::readFile(sequenceFilePath(m_path)).view());
        auto newline = text.find('\n');
        // The file names the folder it counts for; another folder's count (a clash of names) is not ours.
        if (newline != std::string::npos && text.substr(0, newline) == m_path) {
            std::int64_t sequence = 0;
            auto digits = std::string_view(text).substr(newline + 1);
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), sequence);
            if (error == std::errc() && sequence > 0 && sequence <= ChangeBatch::maximumCounter)
                m_keptSequence = std::max(*m_keptSequence, sequence);
        }
    } catch (...) {
        // Nothing kept yet: the folder's own batches tell.
    }
    return *m_keptSequence;
}

void DatabaseFolder::keepSequence(std::int64_t sequence)
{
    m_keptSequence = sequence;
    auto path = sequenceFilePath(m_path);
    try {
        std::error_code ignored;
        fs::create_directories(Foundation::FileIO::parentDirectory(path), ignored);
        Foundation::FileIO::writeFile(path, Foundation::Data::fromString(m_path + "\n" + std::to_string(sequence)), true);
    } catch (...) {
        // The batch is out; while the folder holds it, its name is not taken again.
    }
}

} // namespace CloudKit
