#include "Platform/CloudKit/DatabaseFolder.hpp"

#include "Platform/CloudKit/AtomicFile.hpp"
#include "Platform/CloudKit/CKAsset.hpp"
#include "Platform/CloudKit/CKServerChangeToken.hpp"
#include "Platform/CloudKit/ChangeTokenPayload.hpp"
#include "Platform/CloudKit/FolderLock.hpp"
#include "Platform/CloudKit/InParallel.hpp"
#include "Platform/CloudKit/OpenFile.hpp"
#include "Platform/CloudKit/PushWatcher.hpp"
#include "Platform/CloudKit/RecordCoding.hpp"
#include "Platform/CloudKit/ServiceState.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/JSONStreamWriter.hpp"
#include "Platform/Foundation/ProcessMemory.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Foundation/UrgentWork.hpp"
#include "Platform/Foundation/WorkerPool.hpp"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <dirent.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <zlib.h>
#include <unistd.h>

namespace CloudKit {
namespace {

namespace fs = std::filesystem;
using Change = ChangeBatch::Change;

// The most bytes of field values (assets not counted) one record may hold.
constexpr std::size_t maximumRecordSize = 1'000'000;
// What a batch's text takes besides its changes (its head, names and envelope), at most.
constexpr std::uint64_t batchHeadRoom = 64 * 1024;
// Records per round of a fetch that names no limit, so that its token moves forward as it goes.
constexpr std::int64_t defaultRoundSize = 400;

std::string zoneText(const CKRecordZoneID& zoneID)
{
    return "\"" + zoneID.zoneName().utf8() + "\"";
}

CKError zoneNotFound(const CKRecordZoneID& zoneID)
{
    return CKError(CKError::Code::zoneNotFound, "Zone " + zoneText(zoneID) + " does not exist");
}

bool failsZone(const std::optional<CKSimulation::Failure>& failure, const CKRecordZoneID& zoneID)
{
    return failure && (!failure->zoneID || *failure->zoneID == zoneID);
}

CKError injected(const CKSimulation::Failure& failure)
{
    return CKError(failure.code, "Simulated failure");
}

} // namespace

std::shared_ptr<const ChangeBatch> DatabaseFolder::withoutChanges(const ChangeBatch& batch)
{
    auto kept = std::make_shared<ChangeBatch>();
    kept->device = batch.device;
    kept->sequence = batch.sequence;
    kept->clock = batch.clock;
    kept->date = batch.date;
    kept->operationID = batch.operationID;
    kept->snapshot = batch.snapshot;
    return kept;
}

std::vector<std::string> DatabaseFolder::entryNames(const std::string& directory)
{
    // Read plainly: every sync lists the folder, which holds a file per save until compaction removes
    // what everyone has passed.
    std::vector<std::string> names;
    DIR* folder = ::opendir(directory.c_str());
    if (!folder)
        return names;
    while (const dirent* entry = ::readdir(folder)) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(folder);
    return names;
}

std::string DatabaseFolder::batchesListing(bool holdingWriteLock, std::size_t expected) const
{
    // One text, not a string per name: every sync lists the folder, which holds a file per save until
    // compaction removes what everyone has passed.
    std::string listing;
    listing.reserve(expected + 256);
    DIR* folder = ::opendir(batchesPath().c_str());
    if (!folder)
        return listing;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] != '.') {
            // With its NUL.
            listing.append(entry->d_name, std::strlen(entry->d_name) + 1);
        } else if (holdingWriteLock && std::string_view(entry->d_name).ends_with(".tmp")) {
            // Nobody writes while the lock is held: a temporary file is a dead writer's.
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
        }
    }
    ::closedir(folder);
    return listing;
}

void DatabaseFolder::parseListing()
{
    m_listedDevices.clear();
    m_listedFiles.clear();
    m_namedPastLargest.clear();
    // Devices are few: each listed name finds its own by the last one's, or among the others.
    std::map<std::string_view, std::uint32_t> deviceIndex;
    std::optional<std::pair<std::string_view, std::uint32_t>> lastDevice;
    std::string_view listing(m_listing);
    for (std::size_t start = 0; start < listing.size();) {
        auto end = listing.find('\0', start);
        auto name = listing.substr(start, end - start);
        auto nameStart = start;
        start = end + 1;
        // Anything else a sync tool or a person leaves here (conflict copies, notes) is not ours.
        auto parsed = ChangeBatch::parseFileName(name, lastDevice ? lastDevice->first : std::string_view());
        if (!parsed) {
            if (ChangeBatch::isNamedPastLargest(name))
                m_namedPastLargest.emplace_back(name);
            continue;
        }
        if (!lastDevice || lastDevice->first != parsed->device) {
            auto [found, added] = deviceIndex.emplace(parsed->device, static_cast<std::uint32_t>(m_listedDevices.size()));
            if (added)
                m_listedDevices.emplace_back(parsed->device);
            lastDevice.emplace(parsed->device, found->second);
        }
        m_listedFiles.push_back({parsed->sequence, lastDevice->second, static_cast<std::uint32_t>(nameStart), static_cast<std::uint16_t>(name.size()),
                                 parsed->isSnapshot, false});
    }
    std::sort(m_listedFiles.begin(), m_listedFiles.end(), ListedFile::inOrder);

    m_presentSequences.clear();
    for (std::size_t index = 0; index < m_listedFiles.size();) {
        auto device = m_listedFiles[index].device;
        std::vector<std::int64_t> sequences;
        for (; index < m_listedFiles.size() && m_listedFiles[index].device == device; ++index) {
            // A batch and a snapshot of one sequence (which no writer makes) count once.
            if (sequences.empty() || sequences.back() != m_listedFiles[index].sequence)
                sequences.push_back(m_listedFiles[index].sequence);
        }
        const auto& name = m_listedDevices[device];
        auto& highest = m_highestSequence[name];
        highest = std::max(highest, sequences.back());
        m_presentSequences.emplace(name, std::move(sequences));
    }
}

bool DatabaseFolder::isListed(std::string_view name) const
{
    auto parsed = ChangeBatch::parseFileName(name);
    if (!parsed)
        return false;
    auto device = std::find(m_listedDevices.begin(), m_listedDevices.end(), parsed->device);
    if (device == m_listedDevices.end())
        return false;
    ListedFile wanted;
    wanted.device = static_cast<std::uint32_t>(device - m_listedDevices.begin());
    wanted.sequence = parsed->sequence;
    wanted.isSnapshot = parsed->isSnapshot;
    return std::binary_search(m_listedFiles.begin(), m_listedFiles.end(), wanted, ListedFile::inOrder);
}

void DatabaseFolder::notePresent(const std::string& device, std::int64_t sequence)
{
    auto& sequences = m_presentSequences[device];
    auto place = std::lower_bound(sequences.begin(), sequences.end(), sequence);
    if (place == sequences.end() || *place != sequence)
        sequences.insert(place, sequence);
}

std::shared_ptr<DatabaseFolder> DatabaseFolder::open(const std::string& container, const std::string& account)
{
    static auto* mutex = new std::mutex;
    // Folders live as long as the process: each holds what its batches amount to, read once.
    static auto* folders = new std::map<std::string, std::shared_ptr<DatabaseFolder>>;
    auto path = ServiceState::shared().rootFolder() + "/" + container + "/" + account;
    std::lock_guard lock(*mutex);
    auto& folder = (*folders)[path];
    if (!folder) {
        folder.reset(new DatabaseFolder(path, container, account));
        PushWatcher::shared().watch(folder->batchesPath(), container);
    }
    return folder;
}

DatabaseFolder::DatabaseFolder(std::string path, std::string container, std::string account)
    : m_path(std::move(path))
    , m_container(std::move(container))
    , m_account(std::move(account))
    , m_assets(m_path + "/Assets")
{
    for (const char* sub : {"/Batches", "/Assets", "/LongLived", "/Installations"})
        Foundation::FileIO::makeDirectories(m_path + sub);
}

DatabaseFolder::~DatabaseFolder() = default;

namespace {
std::atomic<std::size_t> openedFiles {0};
} // namespace

std::size_t DatabaseFolder::filesRead()
{
    return openedFiles.load();
}

std::shared_ptr<ChangeBatch> DatabaseFolder::readFile(const std::string& name)
{
    return readFiles({name}).front();
}

std::vector<std::shared_ptr<ChangeBatch>> DatabaseFolder::readFiles(const std::vector<std::string>& names)
{
    std::vector<std::shared_ptr<ChangeBatch>> batches(names.size());
    std::vector<std::optional<FileStamp>> stamps(names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        auto stamp = stampOf(batchesPath() + "/" + names[index]);
        if (!stamp)
            continue;
        auto known = m_unreadable.find(names[index]);
        if (known == m_unreadable.end() || !(known->second.stamp == *stamp))
            stamps[index] = stamp;
    }
    std::vector<Foundation::ErrorPtr> errors(names.size());
    auto finder = [this](const std::string& asset) { return m_assets.named(asset); };
    // Read ahead and handed over: the same file, as it was then.
    for (std::size_t index = 0; index < names.size() && !m_readAheadFiles.empty(); ++index) {
        auto ahead = m_readAheadFiles.find(names[index]);
        if (ahead == m_readAheadFiles.end())
            continue;
        if (stamps[index] && ahead->second->source->stamp == *stamps[index])
            batches[index] = std::move(ahead->second);
        m_readAheadFiles.erase(ahead);
    }
    std::vector<std::size_t> unread;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (stamps[index] && !batches[index])
            unread.push_back(index);
    }
    auto readOne = [&](std::size_t index) {
        ++openedFiles;
        errors[index] = Foundation::catchError([&] {
            auto path = batchesPath() + "/" + names[index];
            // The values are checked, not kept: the state says where they are, and they are read again
            // when their records are handed out.
            OpenFile file(path);
            auto batch = std::make_shared<ChangeBatch>(ChangeBatch::decode(file, names[index], m_container, m_account, finder,
                                                                           ChangeBatch::Values::checked));
            batch->source = std::make_shared<const ChangeBatch::Source>(ChangeBatch::Source {names[index], *stamps[index]});
            batches[index] = std::move(batch);
        });
    };
    if (m_readAheadStop) {
        readAheadInParallel(unread.size(), [&](std::size_t at) { readOne(unread[at]); });
        if (m_readAheadEnding == ReadAheadEnding::stopped)
            throw ReadAheadEnded {};
        if (m_readAheadEnding == ReadAheadEnding::gaveWay) {
            // Whoever waits takes over what was read so far: read again, it would cost the waiter what the
            // read ahead was there to spare it.
            for (std::size_t index = 0; index < names.size(); ++index) {
                if (batches[index])
                    m_readAheadFiles.insert_or_assign(names[index], std::move(batches[index]));
            }
            throw ReadAheadGaveWay {};
        }
    } else {
        // Each file is read and decoded on its own: a first read of a folder of many goes on every core.
        inParallel(unread.size(), [&](std::size_t at) { readOne(unread[at]); });
    }
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (!stamps[index])
            continue;
        if (errors[index])
            m_unreadable[names[index]] = {errors[index], *stamps[index]};
        else
            m_unreadable.erase(names[index]);
    }
    return batches;
}

void DatabaseFolder::readAheadInParallel(std::size_t count, const std::function<void(std::size_t)>& work)
{
    // Ahead of need, on threads of the read ahead's own, which share its low priority: the cores the
    // person's work needs go to that work. Between two files, a stop ends it, and anyone waiting for the
    // folder has it given way to.
    m_readAheadEnding = ReadAheadEnding::no;
    std::atomic<std::size_t> next {0};
    std::atomic<ReadAheadEnding> ending {ReadAheadEnding::no};
    auto perform = [&] {
        for (std::size_t index; ending.load() == ReadAheadEnding::no && (index = next++) < count;) {
            Foundation::UrgentWork::awaitEnd([&] { return (*m_readAheadStop)() || m_waitingForUse.load() > 0 || ending.load() != ReadAheadEnding::no; });
            auto now = (*m_readAheadStop)() ? ReadAheadEnding::stopped
                       : m_waitingForUse.load() > 0 ? ReadAheadEnding::gaveWay
                                                    : ReadAheadEnding::no;
            if (now != ReadAheadEnding::no) {
                // A stop outweighs a waiter.
                auto seen = ReadAheadEnding::no;
                if (!ending.compare_exchange_strong(seen, now) && now == ReadAheadEnding::stopped)
                    ending = now;
                return;
            }
            work(index);
        }
    };
    const auto width = std::max<std::size_t>(1, Foundation::WorkerPool::shared().activeLimit() / 2);
    std::vector<std::thread> helpers;
    try {
        for (std::size_t helper = 1; helper < std::min(width, count); ++helper)
            helpers.emplace_back(perform);
    } catch (const std::system_error&) {
        // Fewer threads read the same.
    }
    perform();
    for (auto& helper : helpers)
        helper.join();
    m_readAheadEnding = ending.load();
    // Once the files are read, the state is made from them on one thread: at a read ahead's priority,
    // that would keep a waiter who came meanwhile waiting far longer than at its own.
    if (m_readAheadEnding == ReadAheadEnding::no && m_waitingForUse.load() > 0)
        m_readAheadEnding = ReadAheadEnding::gaveWay;
}

std::unique_lock<std::mutex> DatabaseFolder::use()
{
    ++m_waitingForUse;
    std::unique_lock lock(m_mutex);
    --m_waitingForUse;
    return lock;
}

bool DatabaseFolder::readAhead(const std::function<bool()>& stop)
{
    while (!stop()) {
        // Nothing is read while a person waits for an unlock; the folder is not held meanwhile.
        if (Foundation::UrgentWork::awaitEnd(stop))
            continue;
        std::unique_lock lock(m_mutex);
        if (m_hasRead)
            return true;
        if (m_waitingForUse.load() > 0) {
            // Whoever waits goes first; it may read the folder itself.
            lock.unlock();
            std::this_thread::yield();
            continue;
        }
        m_readAheadStop = &stop;
        try {
            refresh(false);
            m_readAheadStop = nullptr;
            return true;
        } catch (const ReadAheadGaveWay&) {
            // Picked up where it stopped, by whoever waits or by this read ahead after it.
            m_readAheadStop = nullptr;
            setAsideRead();
        } catch (const ReadAheadEnded&) {
            m_readAheadStop = nullptr;
            forgetRead();
        } catch (...) {
            // The next fetch meets it, and says so.
            m_readAheadStop = nullptr;
            forgetRead();
            return false;
        }
    }
    return false;
}

void DatabaseFolder::setAsideRead()
{
    // The files read (`m_readAheadFiles`, already kept), and once the base is settled its records (before,
    // the base state may be a candidate's): the rest is found again by the next read, which then applies
    // the batches on the base.
    if (!std::exchange(m_readingPastBase, false)) {
        auto files = std::move(m_readAheadFiles);
        forgetRead();
        m_readAheadFiles = std::move(files);
        return;
    }
    auto snapshots = std::move(m_snapshots);
    auto base = std::move(m_base);
    auto baseState = std::move(m_baseState);
    auto verified = std::move(m_verifiedCovered);
    auto notedBase = std::move(m_notedBase);
    auto files = std::move(m_readAheadFiles);
    forgetRead();
    m_snapshots = std::move(snapshots);
    m_base = std::move(base);
    m_baseState = std::move(baseState);
    m_verifiedCovered = std::move(verified);
    m_notedBase = std::move(notedBase);
    m_readAheadFiles = std::move(files);
    m_stateBehindBase = m_base != nullptr;
}

void DatabaseFolder::forgetRead()
{
    m_hasRead = false;
    m_readAheadFiles.clear();
    m_stateBehindBase = false;
    m_readingPastBase = false;
    m_batches.clear();
    m_orderByFileName.clear();
    m_unreadable.clear();
    m_snapshots.clear();
    m_base.reset();
    m_baseState.clear();
    m_verifiedCovered.clear();
    m_removingListedCovered = false;
    m_coveredSinceListed.clear();
    m_notedBase.reset();
    m_listing.clear();
    m_listedWhole = false;
    m_listedStamp.reset();
    m_listedDevices.clear();
    m_namedPastLargest.clear();
    m_listedFiles.clear();
    m_highestSequence.clear();
    m_presentSequences.clear();
    m_highestClock = 0;
    m_lastApplied.reset();
    m_operationIDs.clear();
    m_state.clear();
}

bool DatabaseFolder::isCovered(const std::string& name) const
{
    return m_base && m_base->snapshot->covers.contains(name);
}

void DatabaseFolder::refresh(bool holdingWriteLock)
{
    m_hasRead = true;
    auto unreadableBefore = m_unreadable.size();
    // A file found changed since it was read (the state reads its records' values from it) is
    // forgotten, so that it is read as it is now; the state is then made again.
    bool forgotten = false;
    for (const auto& name : takeChangedFiles()) {
        if (auto known = m_orderByFileName.find(name); known != m_orderByFileName.end()) {
            m_batches.erase(known->second);
            m_orderByFileName.erase(known);
            forgotten = true;
        }
        if (m_snapshots.erase(name) > 0)
            forgotten = true;
    }
    if (forgotten)
        m_listedWhole = false;
    // The same files as at the last read, every one of them taken in: nothing came, went or waits to be
    // tried again, and a folder of many files (those kept for installations that are away) costs no
    // more than a look at its times, or where they cannot vouch for it, its listing. An unchanged folder
    // lists in the same order. A writer lists it all the same, to clear what dead writers left.
    auto stamp = FolderStamp::of(batchesPath());
    if (!holdingWriteLock && m_listedWhole && stamp && m_listedStamp && m_listedStamp->stillHolds(*stamp))
        return;
    auto listing = batchesListing(holdingWriteLock, m_listing.size());
    m_listedStamp = stamp;
    if (m_listedWhole && listing == m_listing)
        return;
    m_listedWhole = false;
    m_listing = std::move(listing);
    parseListing();

    bool allRead = true;
    // Batches this installation read or wrote that went from the folder, no snapshot holding them, are
    // put back from its copies: the installations that never read one get it, and nothing is lost.
    if (putBackMissing()) {
        m_listing = batchesListing(holdingWriteLock, m_listing.size());
        parseListing();
    }
    // Snapshots first, each device's newest first: the newest readable one says which files need no
    // reading at all, earlier snapshots among them. Only the base keeps its records, in the base state.
    // A snapshot is believed only where what it claims holds (`beliefIn`); one that does not is refused
    // as damaged, and what it claimed to cover is read as if it were not there.
    std::erase_if(m_snapshots, [&](const auto& entry) { return !isListed(entry.first); });
    std::map<std::string, std::shared_ptr<ChangeBatch>> readNow;
    std::vector<std::pair<std::int64_t, const ListedFile*>> snapshotsBySequence;
    for (const auto& file : m_listedFiles) {
        if (file.isSnapshot)
            snapshotsBySequence.emplace_back(file.sequence, &file);
    }
    std::sort(snapshotsBySequence.begin(), snapshotsBySequence.end(), [&](const auto& lhs, const auto& rhs) {
        return lhs.first != rhs.first ? lhs.first > rhs.first : nameOf(*lhs.second) > nameOf(*rhs.second);
    });
    std::shared_ptr<const ChangeBatch> base;
    for (bool settled = false; !settled;) {
        for (const auto& [sequence, file] : snapshotsBySequence) {
            const auto& device = m_listedDevices[file->device];
            const auto listedSequence = sequence;
            bool covered = std::any_of(m_snapshots.begin(), m_snapshots.end(),
                                       [&](const auto& entry) { return entry.second->snapshot->covers.contains(device, listedSequence); });
            auto name = std::string(nameOf(*file));
            if (covered || m_snapshots.contains(name) || readNow.contains(name))
                continue;
            if (auto snapshot = readFile(name)) {
                m_snapshots.emplace(name, withoutChanges(*snapshot));
                readNow.emplace(name, std::move(snapshot));
            } else {
                allRead = false;
            }
        }
        settled = true;
        while (true) {
            base = nullptr;
            for (const auto& [name, snapshot] : m_snapshots) {
                if (!base || base->order() < snapshot->order())
                    base = snapshot;
            }
            if (!base)
                break;
            if (base == m_base) {
                // The batches it covers that were listed since must hold too.
                if (auto why = beliefIn(*m_base, m_baseState, m_verifiedCovered)) {
                    refuse(*m_base, why);
                    settled = false;
                }
                break;
            }
            // A snapshot read before whose records were let go (an earlier base came back, the later one
            // gone) is read again.
            auto name = base->fileName();
            auto whole = readNow.contains(name) ? readNow[name] : readFile(name);
            readNow.erase(name);
            if (!whole) {
                m_snapshots.erase(name);
                allRead = false;
                continue;
            }
            auto head = withoutChanges(*whole);
            DatabaseState candidate;
            candidate.take(std::move(*whole));
            std::set<std::string> verified;
            if (auto why = beliefIn(*head, candidate, verified)) {
                refuse(*head, why);
                allRead = false;
                // The snapshots it claimed to cover are read after all.
                settled = false;
                break;
            }
            base = m_snapshots[name] = head;
            m_baseState = std::move(candidate);
            m_verifiedCovered = std::move(verified);
            break;
        }
    }
    readNow.clear();
    bool baseChanged = base != m_base;
    m_base = base;
    if (!m_base) {
        m_baseState.clear();
        m_verifiedCovered.clear();
    }
    if (m_base) {
        m_highestClock = std::max(m_highestClock, m_base->clock);
        m_operationIDs.insert(m_base->snapshot->operationIDs.begin(), m_base->snapshot->operationIDs.end());
    }
    if (baseChanged)
        dropCoveredCopies();

    std::vector<std::shared_ptr<ChangeBatch>> added;
    std::vector<std::string> unread;
    m_removingListedCovered = false;
    m_coveredSinceListed.clear();
    SeenBatches::Device coveredOfDevice;
    for (std::size_t index = 0; index < m_listedFiles.size(); ++index) {
        auto& file = m_listedFiles[index];
        // The files are in order of device: each device's covered sequences are looked up once.
        if (m_base && (index == 0 || m_listedFiles[index - 1].device != file.device))
            coveredOfDevice = m_base->snapshot->covers.device(m_listedDevices[file.device]);
        file.covered = m_base && coveredOfDevice.contains(file.sequence);
        m_removingListedCovered = m_removingListedCovered || file.covered;
        if (!file.covered && !file.isSnapshot && !m_orderByFileName.contains(nameOf(file)))
            unread.emplace_back(nameOf(file));
    }
    m_readingPastBase = true;
    auto read = readFiles(unread);
    m_readingPastBase = false;
    for (auto& batch : read) {
        if (batch)
            added.push_back(std::move(batch));
        else
            allRead = false;
    }

    bool removed = forgotten;
    for (auto it = m_orderByFileName.begin(); it != m_orderByFileName.end();) {
        if (isListed(it->first) && !isCovered(it->first)) {
            ++it;
            continue;
        }
        m_batches.erase(it->second);
        it = m_orderByFileName.erase(it);
        removed = true;
    }
    std::erase_if(m_unreadable, [&](const auto& entry) { return !isListed(entry.first) || isCovered(entry.first); });
    if (baseChanged || !m_notedBase)
        noteReadingFrom();
    m_listedWhole = allRead && m_unreadable.empty();

    // What a read ahead handed over and this read did not take is of files gone since.
    m_readAheadFiles.clear();
    const bool rebuild = baseChanged || std::exchange(m_stateBehindBase, false);
    if (added.empty() && !removed && !rebuild && unreadableBefore == m_unreadable.size())
        return;
    ++m_readChanges;
    if (added.empty() && !removed && !rebuild)
        return;
    std::sort(added.begin(), added.end(), [](const auto& lhs, const auto& rhs) { return lhs->order() < rhs->order(); });
    const auto& ownDevice = ServiceState::shared().deviceIdentifier();
    for (const auto& batch : added) {
        // This installation's own are kept as it writes them: one that only claims its name is not.
        if (batch->device != ownDevice)
            keep(batch->fileName());
        m_batches.emplace(batch->order(), batch);
        m_orderByFileName.emplace(batch->fileName(), batch->order());
        m_highestClock = std::max(m_highestClock, batch->clock);
        if (batch->operationID)
            m_operationIDs.insert(*batch->operationID);
    }
    // A batch that sorts before one already applied (it arrived late from another machine) changes
    // history: everything is applied again, in order. So does a new snapshot.
    if (rebuild || removed || (!added.empty() && m_lastApplied && added.front()->order() < *m_lastApplied)) {
        rebuildState(added);
        return;
    }
    for (const auto& batch : added)
        applyAndLetGo(*batch);
    m_lastApplied = added.back()->order();
}

void DatabaseFolder::applyAndLetGo(ChangeBatch& batch)
{
    m_state.take(std::move(batch));
    letGoOfApplied(batch);
}

void DatabaseFolder::letGoOfApplied(ChangeBatch& batch)
{
    // About a hundred megabytes of decoded changes; a folder of everyday size never comes near.
    constexpr std::size_t changesBetweenTrims = 150'000;
    m_changesLetGoSinceTrim += batch.changes.size();
    batch.letGoOfChanges();
    if (m_changesLetGoSinceTrim >= changesBetweenTrims) {
        m_changesLetGoSinceTrim = 0;
        Foundation::ProcessMemory::releaseFreedPages();
    }
}

void DatabaseFolder::rebuildState(const std::vector<std::shared_ptr<ChangeBatch>>& whole)
{
    m_lastApplied.reset();
    // The batches past the snapshot apply on it in their own order, whatever their clocks: every reader
    // with the same files agrees. The copy shares the base's records.
    m_state = m_baseState;
    // Batches let go of their values once applied (the state holds them): those not read just now are
    // read again, all at once.
    std::map<const ChangeBatch*, ChangeBatch*> holding;
    for (const auto& batch : whole)
        holding.emplace(batch.get(), batch.get());
    std::vector<std::string> names;
    for (const auto& [order, batch] : m_batches) {
        if (!holding.contains(batch.get()))
            names.push_back(batch->fileName());
    }
    auto again = readFiles(names);
    std::size_t next = 0;
    for (auto it = m_batches.begin(); it != m_batches.end();) {
        auto* values = holding.contains(it->second.get()) ? holding[it->second.get()] : again[next++].get();
        // Gone or changed since it was read: it counts no longer, and the next read meets it as it is now.
        if (!values || values->order() != it->first) {
            m_orderByFileName.erase(it->second->fileName());
            it = m_batches.erase(it);
            m_listedWhole = false;
            continue;
        }
        m_state.take(std::move(*values));
        letGoOfApplied(*values);
        m_lastApplied = it->first;
        ++it;
    }
}

void DatabaseFolder::noteReadingFrom()
{
    auto reading = m_base ? m_base->fileName() : std::string();
    m_notedBase = reading;
    auto path = installationsPath() + "/" + ServiceState::shared().deviceIdentifier();
    try {
        if (std::string(Foundation::FileIO::readRegularFile(path).view()) == reading)
            return;
    } catch (...) {
        // Not written yet.
    }
    try {
        AtomicFile::write(path, Foundation::Data::fromString(reading));
    } catch (...) {
        // Until it is written the others keep what this installation may still need.
    }
}

void DatabaseFolder::publish(ChangeBatch& batch)
{
    ++m_readChanges;
    const auto& device = ServiceState::shared().deviceIdentifier();
    batch.device = device;
    batch.sequence = nextSequence();
    batch.clock = nextClock();
    batch.date = Foundation::Date::now();
    auto namer = [](const CKAsset& asset) { return fs::path(asset.fileURL()->path().utf8()).filename().string(); };
    auto path = batchesPath() + "/" + batch.fileName();
    // Noted first: the watcher may see the file the moment it is renamed into place.
    ServiceState::shared().noteOwnBatch(path);
    std::vector<ChangeBatch::Span> spans;
    AtomicFile::write(path, batch.encoded(m_container, m_account, namer, &spans));
    keepSequence(batch.sequence);
    keep(batch.fileName());
    locate(batch, spans);

    m_highestSequence[device] = batch.sequence;
    notePresent(device, batch.sequence);
    m_highestClock = batch.clock;
    auto published = std::make_shared<ChangeBatch>(std::move(batch));
    m_batches.emplace(published->order(), published);
    m_orderByFileName.emplace(published->fileName(), published->order());
    if (published->operationID)
        m_operationIDs.insert(*published->operationID);
    applyAndLetGo(*published);
    m_lastApplied = published->order();
    compactIfDue();
    removeSuperseded();
}

CKError::PartialErrors DatabaseFolder::damage(const std::optional<CKRecordZoneID>& zoneID) const
{
    CKError::PartialErrors errors;
    for (const auto& [name, unreadable] : m_unreadable)
        errors.emplace_back(Foundation::String(name), unreadable.error);
    for (const auto& name : m_namedPastLargest) {
        errors.emplace_back(Foundation::String(name), CKError(CKError::Code::internalError, "The change batch " + name
                                                                  + " is damaged: its sequence is past the largest a writer takes").clone());
    }
    // A sequence missing between two a device wrote is a batch the folder lost (or that has not
    // arrived yet): installations that read it and those that did not now disagree. A gap may be as
    // wide as sequences go: it is walked a range at a time, what the snapshot holds (which may go) skipped.
    constexpr std::size_t mostReported = 20;
    std::size_t missing = 0;
    for (const auto& [device, sequences] : m_presentSequences) {
        auto covered = m_base ? m_base->snapshot->covers.device(device) : SeenBatches::Device();
        for (std::size_t index = 1; index < sequences.size() && missing < mostReported; ++index) {
            for (auto expected = sequences[index - 1] + 1; expected < sequences[index] && missing < mostReported; ++expected) {
                if (auto lastCovered = covered.lastOfRange(expected)) {
                    expected = *lastCovered;
                    continue;
                }
                auto name = ChangeBatch::fileName(device, expected);
                errors.emplace_back(Foundation::String(name), CKError(CKError::Code::internalError, "The change batch " + name
                                                                          + " is missing from the container (an installation that read it puts it back when it syncs)").clone());
                ++missing;
            }
        }
    }
    for (const auto& id : m_state.zoneIDs()) {
        const auto* zone = m_state.zone(id);
        if ((zoneID && !(*zoneID == id)) || zone->withoutCreation.empty())
            continue;
        errors.emplace_back(Foundation::String("zone " + id.zoneName().utf8()),
                            CKError(CKError::Code::internalError, "The change batch that made zone " + zoneText(id) + " is missing from the container").clone());
    }
    return errors;
}

Foundation::ErrorPtr DatabaseFolder::checkSave(const CKRecord& record, SavePolicy policy, Change& change)
{
    const auto& id = record.recordID();
    const auto& name = id.recordName().utf8();
    const auto& type = record.recordType().utf8();
    auto invalid = [&](const std::string& why) { return CKError(CKError::Code::invalidArguments, why).clone(); };
    if (!RecordCoding::isValidName(type))
        return invalid("\"" + type + "\" is not a valid record type");
    if (name.empty() || name.size() > 255)
        return invalid("\"" + name + "\" is not a valid record name");
    auto zone = m_state.zone(id.zoneID());
    if (!zone)
        return zoneNotFound(id.zoneID()).clone();
    auto existing = m_state.record(id.zoneID(), name);
    if (existing && existing->type != type)
        return invalid("Record \"" + name + "\" is of type \"" + existing->type + "\", not \"" + type + "\"");
    if (policy == SavePolicy::ifServerRecordUnchanged) {
        auto tag = record.recordChangeTag();
        if (existing && (!tag || tag->utf8() != existing->changeTag))
            return CKError::serverRecordChanged(serverRecord(id.zoneID(), name), record.copy()).clone();
        if (!existing && tag)
            return CKError(CKError::Code::unknownItem, "Record \"" + name + "\" no longer exists").clone();
    }

    change.kind = Change::Kind::saveRecord;
    change.zoneID = id.zoneID();
    change.incarnation = zone->incarnation;
    change.recordName = name;
    change.recordType = type;
    change.replacesFields = policy == SavePolicy::allKeys;
    change.savedOver = existing ? existing->changeTag : std::string();
    if (change.replacesFields) {
        for (auto& [key, value] : record.fields())
            change.fields.emplace(key, std::move(value));
    } else {
        change.fields = record.changedValues();
    }

    std::size_t size = 0;
    for (const auto& [key, value] : change.fields) {
        if (!RecordCoding::isValidName(key))
            return invalid("\"" + key + "\" is not a valid field name");
        if (!value)
            continue;
        if (!AssetFolder::hasFiles(*value))
            return CKError(CKError::Code::assetFileNotFound, "The file of the asset in field \"" + key + "\" does not exist").clone();
        Foundation::JSONStreamWriter encoded;
        RecordCoding::encode(encoded, *value, [](const CKAsset&) { return std::string(); });
        size += key.size() + encoded.text().size();
    }
    if (size > maximumRecordSize)
        return CKError(CKError::Code::limitExceeded, "Record \"" + name + "\" is larger than 1 MB").clone();
    return nullptr;
}

DatabaseFolder::ModifyOutcome DatabaseFolder::modifyRecords(const ModifyRequest& request,
                                                            const std::optional<CKSimulation::Failure>& zoneFailure)
{
    if (request.recordsToSave.size() + request.recordIDsToDelete.size() > maximumItemsPerRequest)
        throw CKError(CKError::Code::limitExceeded,
                      "A request may hold at most " + std::to_string(maximumItemsPerRequest) + " records");

    auto lock = use();
    FolderLock writeLock(m_path);
    refresh(true);
    if (!m_sweptAfterDeadWriters) {
        FolderLock::removeTemporaryFiles(assetsPath());
        FolderLock::removeTemporaryFiles(longLivedPath());
        m_sweptAfterDeadWriters = true;
    }

    ModifyOutcome outcome;
    if (request.operationID && m_operationIDs.contains(*request.operationID)) {
        for (const auto& record : request.recordsToSave) {
            const auto& id = record->recordID();
            auto saved = serverRecord(id.zoneID(), id.recordName().utf8());
            if (saved)
                outcome.saves.emplace_back(id, Foundation::Result<std::shared_ptr<CKRecord>>::success(saved));
            else if (auto known = m_state.record(id.zoneID(), id.recordName().utf8()); known && !known->unreadable)
                outcome.saves.emplace_back(id, Foundation::Result<std::shared_ptr<CKRecord>>::failure(
                                                   CKError(CKError::Code::internalError, "The saved record \"" + id.recordName().utf8() + "\" cannot be read back")));
            else
                outcome.saves.emplace_back(id, Foundation::Result<std::shared_ptr<CKRecord>>::failure(
                                                   CKError(CKError::Code::unknownItem, "Record \"" + id.recordName().utf8() + "\" no longer exists")));
        }
        for (const auto& id : request.recordIDsToDelete)
            outcome.deletes.emplace_back(id, Foundation::Result<void>::success());
        return outcome;
    }

    struct Item {
        CKRecordID id;
        Foundation::ErrorPtr error;
        Change change;
    };
    std::vector<Item> saves;
    std::vector<Item> deletes;
    std::set<CKRecordID> requested;
    auto duplicate = [](const CKRecordID& id) {
        return CKError(CKError::Code::invalidArguments, "Record \"" + id.recordName().utf8() + "\" appears twice in the request").clone();
    };
    for (const auto& record : request.recordsToSave) {
        Item item {record->recordID(), nullptr, {}};
        if (!requested.insert(item.id).second)
            item.error = duplicate(item.id);
        else if (failsZone(zoneFailure, item.id.zoneID()))
            item.error = injected(*zoneFailure).clone();
        else
            item.error = checkSave(*record, request.savePolicy, item.change);
        saves.push_back(std::move(item));
    }
    for (const auto& id : request.recordIDsToDelete) {
        Item item {id, nullptr, {}};
        auto zone = m_state.zone(id.zoneID());
        if (!requested.insert(id).second)
            item.error = duplicate(id);
        else if (failsZone(zoneFailure, id.zoneID()))
            item.error = injected(*zoneFailure).clone();
        else if (!zone)
            item.error = zoneNotFound(id.zoneID()).clone();
        else {
            auto existing = m_state.record(id.zoneID(), id.recordName().utf8());
            item.change = {Change::Kind::deleteRecord, id.zoneID(), zone->incarnation, id.recordName().utf8(),
                           existing ? existing->type : std::string(), false, {}, nullptr};
            if (existing)
                item.change.deletedTag = existing->changeTag;
        }
        deletes.push_back(std::move(item));
    }

    // In a custom zone an atomic request saves all of its items there or none.
    if (request.isAtomic) {
        std::set<CKRecordZoneID> failedZones;
        for (const auto* items : {&saves, &deletes}) {
            for (const auto& item : *items) {
                if (item.error && !item.id.zoneID().isDefaultZone())
                    failedZones.insert(item.id.zoneID());
            }
        }
        for (auto* items : {&saves, &deletes}) {
            for (auto& item : *items) {
                if (!item.error && failedZones.contains(item.id.zoneID()))
                    item.error = CKError(CKError::Code::batchRequestFailed, "Another item of the atomic request failed").clone();
            }
        }
    }

    // A batch holds at most so much: a request of more is written as several, each whole, unless it must
    // be written at once (atomic, or long-lived and so known by one batch).
    std::vector<Item*> writing;
    std::vector<std::uint64_t> sizes;
    std::uint64_t total = 0;
    for (auto* items : {&saves, &deletes}) {
        for (auto& item : *items) {
            if (item.error)
                continue;
            writing.push_back(&item);
            sizes.push_back(ChangeBatch::encodedSize(item.change) + 1);
            total += sizes.back();
        }
    }
    constexpr std::uint64_t room = ChangeBatch::maximumBatchSize - batchHeadRoom;
    if (total > room && (request.isAtomic || request.operationID))
        throw CKError(CKError::Code::limitExceeded, "An atomic or long-lived request may hold at most 64 MiB of changes");
    for (auto* item : writing) {
        for (auto& [key, value] : item->change.fields) {
            if (value)
                value = m_assets.importing(*value);
        }
    }
    for (std::size_t first = 0; first < writing.size();) {
        ChangeBatch batch;
        batch.operationID = request.operationID;
        std::uint64_t size = 0;
        auto last = first;
        for (; last < writing.size() && (last == first || size + sizes[last] <= room); ++last) {
            size += sizes[last];
            batch.changes.push_back(writing[last]->change);
        }
        try {
            publish(batch);
        } catch (...) {
            // What earlier batches hold is saved; the rest is not.
            if (first == 0)
                throw;
            auto error = Foundation::currentError();
            for (auto index = first; index < writing.size(); ++index)
                writing[index]->error = error;
            break;
        }
        first = last;
    }

    for (const auto& item : saves) {
        if (item.error)
            outcome.saves.emplace_back(item.id, Foundation::Result<std::shared_ptr<CKRecord>>::failure(item.error));
        else if (auto saved = serverRecord(item.id.zoneID(), item.id.recordName().utf8()))
            outcome.saves.emplace_back(item.id, Foundation::Result<std::shared_ptr<CKRecord>>::success(saved));
        else
            outcome.saves.emplace_back(item.id, Foundation::Result<std::shared_ptr<CKRecord>>::failure(
                                                    CKError(CKError::Code::internalError, "The saved record \"" + item.id.recordName().utf8() + "\" cannot be read back")));
    }
    for (const auto& item : deletes) {
        outcome.deletes.emplace_back(item.id, item.error ? Foundation::Result<void>::failure(item.error)
                                                         : Foundation::Result<void>::success());
    }
    return outcome;
}

bool DatabaseFolder::hasPublished(const std::string& operationID)
{
    auto lock = use();
    refresh(false);
    return m_operationIDs.contains(operationID);
}

DatabaseFolder::ZoneOutcome DatabaseFolder::modifyZones(const std::vector<CKRecordZoneID>& zonesToSave,
                                                        const std::vector<CKRecordZoneID>& zonesToDelete,
                                                        const std::optional<CKSimulation::Failure>& zoneFailure)
{
    auto lock = use();
    FolderLock writeLock(m_path);
    refresh(true);

    ZoneOutcome outcome;
    ChangeBatch batch;
    std::set<CKRecordZoneID> creating;
    for (const auto& zoneID : zonesToSave) {
        using Result = Foundation::Result<std::shared_ptr<CKRecordZone>>;
        const auto& name = zoneID.zoneName().utf8();
        if (failsZone(zoneFailure, zoneID)) {
            outcome.saves.emplace_back(zoneID, Result::failure(injected(*zoneFailure)));
        } else if (!ServiceState::isValidIdentifier(name) || zoneID.ownerName().utf8() != CKCurrentUserDefaultName) {
            outcome.saves.emplace_back(zoneID, Result::failure(CKError(CKError::Code::invalidArguments, "\"" + name + "\" is not a valid zone of this user")));
        } else {
            if (!m_state.zone(zoneID) && creating.insert(zoneID).second)
                batch.changes.push_back({Change::Kind::createZone, zoneID, Foundation::UUID().uuidString().utf8(), {}, {}, false, {}, nullptr});
            outcome.saves.emplace_back(zoneID, Result::success(Foundation::make<CKRecordZone>(zoneID)));
        }
    }
    for (const auto& zoneID : zonesToDelete) {
        using Result = Foundation::Result<void>;
        if (failsZone(zoneFailure, zoneID)) {
            outcome.deletes.emplace_back(zoneID, Result::failure(injected(*zoneFailure)));
        } else if (zoneID.isDefaultZone()) {
            outcome.deletes.emplace_back(zoneID, Result::failure(CKError(CKError::Code::invalidArguments, "The default zone cannot be deleted")));
        } else if (!m_state.zone(zoneID) && !creating.contains(zoneID)) {
            outcome.deletes.emplace_back(zoneID, Result::failure(zoneNotFound(zoneID)));
        } else {
            batch.changes.push_back({Change::Kind::deleteZone, zoneID, {}, {}, {}, false, {}, nullptr});
            outcome.deletes.emplace_back(zoneID, Result::success());
        }
    }
    if (!batch.changes.empty())
        publish(batch);
    return outcome;
}

std::vector<std::pair<CKRecordZoneID, Foundation::Result<std::shared_ptr<CKRecordZone>>>>
DatabaseFolder::fetchZones(const std::optional<std::vector<CKRecordZoneID>>& zoneIDs, const std::optional<CKSimulation::Failure>& zoneFailure)
{
    using Result = Foundation::Result<std::shared_ptr<CKRecordZone>>;
    auto lock = use();
    refresh(false);
    std::vector<CKRecordZoneID> wanted;
    if (zoneIDs) {
        wanted = *zoneIDs;
    } else {
        auto all = m_state.zoneIDs();
        wanted.assign(all.begin(), all.end());
    }
    std::vector<std::pair<CKRecordZoneID, Result>> results;
    for (const auto& zoneID : wanted) {
        if (failsZone(zoneFailure, zoneID))
            results.emplace_back(zoneID, Result::failure(injected(*zoneFailure)));
        else if (m_state.zone(zoneID))
            results.emplace_back(zoneID, Result::success(Foundation::make<CKRecordZone>(zoneID)));
        else
            results.emplace_back(zoneID, Result::failure(zoneNotFound(zoneID)));
    }
    return results;
}

DatabaseFolder::ZoneChanges DatabaseFolder::fetchChanges(const CKRecordZoneID& zoneID, const std::shared_ptr<CKServerChangeToken>& since,
                                                         std::int64_t resultsLimit, bool fetchAllChanges)
{
    auto lock = use();
    refresh(false);

    std::optional<ChangeTokenPayload> start;
    if (since) {
        start = ChangeTokenPayload::decode(since->payload());
        if (!start || start->container != m_container || start->account != m_account || start->zoneID != zoneID)
            throw CKError(CKError::Code::changeTokenExpired, "The change token belongs to another container, account or zone");
    }
    auto zone = m_state.zone(zoneID);
    if (!zone)
        throw zoneNotFound(zoneID);
    if (start && !zone->holds(start->incarnation))
        throw CKError(CKError::Code::changeTokenExpired, "Zone " + zoneText(zoneID) + " was deleted and made again since the change token was made");
    if (start)
        expireIfBaseNotBelieved(*start);
    ChangeTokenPayload payload = start ? std::move(*start) : ChangeTokenPayload {m_container, m_account, zoneID, zone->incarnation, {}, {}};
    payload.base = m_base ? std::optional(m_base->fileName()) : std::nullopt;

    ZoneChanges result;
    result.unreadableBatches = damage(zoneID);

    // What a fetch walks through, each part ending with the batch it makes seen. The snapshot comes
    // first, as it applies first: its records and deletions are taken by the batch each came from, so
    // that a token cut inside it still says exactly what it has seen.
    // A record a part touches: saved, or deleted (with the type it had).
    struct Touch {
        std::string_view name;
        std::optional<std::string_view> deletedType;
    };
    struct Part {
        std::vector<Touch> touched;
        std::string seen;
        const SeenBatches* alsoSeen = nullptr;
    };
    std::vector<Part> unseen;
    if (m_base && !payload.seen.contains(m_base->fileName())) {
        std::map<std::string, std::vector<Touch>> byBatch;
        const auto* base = m_baseState.zone(zoneID);
        if (base && zone->holds(base->incarnation)) {
            for (const auto& [name, record] : base->records) {
                if (!payload.seen.contains(*record->changedIn))
                    byBatch[*record->changedIn].push_back({name, std::nullopt});
            }
            for (const auto& [name, deletion] : base->deletions) {
                if (!payload.seen.contains(deletion.deletedIn))
                    byBatch[deletion.deletedIn].push_back({name, deletion.type});
            }
        }
        for (auto& [name, touched] : byBatch)
            unseen.push_back({std::move(touched), name, nullptr});
        unseen.push_back({{}, m_base->fileName(), &m_base->snapshot->covers});
    }
    for (const auto& [order, batch] : m_batches) {
        if (payload.seen.contains(batch->fileName()))
            continue;
        Part part {{}, batch->fileName(), nullptr};
        // A batch's changes name one life of a zone or two: each is looked up once.
        std::optional<std::string_view> lastIncarnation;
        bool holdsLast = false;
        batch->forEachChange([&](Change::Kind kind, const CKRecordZoneID& changedZone, std::string_view incarnation, std::string_view recordName,
                                 std::string_view recordType) {
            if (kind != Change::Kind::saveRecord && kind != Change::Kind::deleteRecord)
                return;
            if (lastIncarnation != incarnation) {
                lastIncarnation = incarnation;
                holdsLast = zone->holds(std::string(incarnation));
            }
            if (holdsLast && changedZone == zoneID)
                part.touched.push_back({recordName, kind == Change::Kind::deleteRecord ? std::optional(recordType) : std::nullopt});
        });
        unseen.push_back(std::move(part));
    }
    // Each record is delivered once, with the batch that changed it last, so that a fetch stopped
    // between rounds never delivers a record twice nor misses one.
    // The names are the batches' and the state's own, which stay while the folder's lock is held.
    std::map<std::string_view, std::size_t> lastChange;
    std::map<std::string_view, std::string_view> deletedType;
    for (std::size_t index = 0; index < unseen.size(); ++index) {
        for (const auto& touch : unseen[index].touched) {
            lastChange[touch.name] = index;
            if (touch.deletedType)
                deletedType[touch.name] = *touch.deletedType;
        }
    }
    std::vector<std::vector<std::string_view>> deliverAt(unseen.size());
    for (const auto& [name, index] : lastChange)
        deliverAt[index].push_back(name);

    // Each part's names come in order, as the zone's records are kept: a walk along the records finds
    // most of them a step or two from the one before, where a search from the root of a tree of 100,000
    // missed the cache at every level.
    const auto* current = m_state.zone(zoneID);
    auto recordNamed = [current](std::map<std::string, std::shared_ptr<const DatabaseState::Record>>::const_iterator& walk,
                                 std::string_view name) -> std::shared_ptr<const DatabaseState::Record> {
        const auto end = current->records.end();
        for (int step = 0; step < 4 && walk != end && walk->first < name; ++step)
            ++walk;
        if (walk != end && walk->first < name)
            walk = current->records.lower_bound(std::string(name));
        return walk != end && walk->first == name ? walk->second : nullptr;
    };

    auto limit = resultsLimit > 0 ? resultsLimit : defaultRoundSize;
    ChangeRound round;
    std::int64_t count = 0;
    for (std::size_t index = 0; index < unseen.size(); ++index) {
        std::map<std::string, std::shared_ptr<const DatabaseState::Record>>::const_iterator walk;
        if (current)
            walk = current->records.begin();
        for (const auto& name : deliverAt[index]) {
            CKRecordID id(Foundation::String(name), zoneID);
            if (auto record = current ? recordNamed(walk, name) : nullptr) {
                round.changed.emplace_back(id, std::move(record));
                ++count;
            } else if (start) {
                round.deleted.emplace_back(id, Foundation::String(deletedType[name]));
                ++count;
            }
        }
        payload.seen.insert(unseen[index].seen);
        if (unseen[index].alsoSeen)
            payload.seen.insert(*unseen[index].alsoSeen);
        if (count >= limit && index + 1 < unseen.size()) {
            round.token = CKServerChangeToken::withPayload(payload.encoded());
            result.rounds.push_back(std::move(round));
            round = {};
            count = 0;
            if (!fetchAllChanges) {
                result.moreComing = true;
                return result;
            }
        }
    }
    round.token = CKServerChangeToken::withPayload(payload.encoded());
    result.rounds.push_back(std::move(round));
    return result;
}

DatabaseFolder::DatabaseChanges DatabaseFolder::fetchDatabaseChanges(const std::shared_ptr<CKServerChangeToken>& since)
{
    auto lock = use();
    if (!m_hasRead) {
        if (auto unchanged = unchangedSinceSettled(since))
            return std::move(*unchanged);
    }
    refresh(false);

    std::optional<ChangeTokenPayload> start;
    if (since) {
        start = ChangeTokenPayload::decode(since->payload());
        if (!start || start->container != m_container || start->account != m_account || start->incarnation != databaseTokenIncarnation)
            throw CKError(CKError::Code::changeTokenExpired, "The change token belongs to another container or account, or to a zone");
        expireIfBaseNotBelieved(*start);
    }
    ChangeTokenPayload payload = start ? std::move(*start) : ChangeTokenPayload {m_container, m_account, {}, databaseTokenIncarnation, {}, {}};
    payload.base = m_base ? std::optional(m_base->fileName()) : std::nullopt;

    DatabaseChanges result;
    result.unreadableBatches = damage(std::nullopt);
    std::set<CKRecordZoneID> changed;
    std::set<CKRecordZoneID> deleted;
    if (m_base && !payload.seen.contains(m_base->fileName())) {
        // A token that has seen everything the snapshot holds learns nothing from it.
        if (!payload.seen.includes(m_base->snapshot->covers)) {
            for (const auto& id : m_baseState.zoneIDs()) {
                if (!id.isDefaultZone() && m_state.zone(id))
                    changed.insert(id);
            }
            for (const auto& deletion : m_base->snapshot->deletedZones) {
                if (!payload.seen.contains(deletion.batch))
                    deleted.insert(deletion.zoneID);
            }
        }
        payload.seen.insert(m_base->snapshot->covers);
        payload.seen.insert(m_base->fileName());
    }
    for (const auto& [order, batch] : m_batches) {
        if (payload.seen.contains(batch->fileName()))
            continue;
        payload.seen.insert(batch->fileName());
        batch->forEachChange([&](Change::Kind kind, const CKRecordZoneID& zoneID, std::string_view, std::string_view, std::string_view) {
            if (kind == Change::Kind::deleteZone)
                deleted.insert(zoneID);
            else if (!zoneID.isDefaultZone() && m_state.zone(zoneID))
                changed.insert(zoneID);
        });
    }
    if (start) {
        result.deleted.assign(deleted.begin(), deleted.end());
        result.changed.assign(changed.begin(), changed.end());
    } else {
        for (const auto& zoneID : m_state.zoneIDs()) {
            if (!zoneID.isDefaultZone())
                result.changed.push_back(zoneID);
        }
    }
    result.token = CKServerChangeToken::withPayload(payload.encoded());
    if (result.unreadableBatches.empty())
        noteSettled();
    return result;
}

} // namespace CloudKit
