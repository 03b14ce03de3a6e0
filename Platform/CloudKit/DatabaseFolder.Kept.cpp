// The copies an installation keeps of the batches it read or wrote, so that one removed from the folder
// by hand (or lost by a sync tool) is put back by an installation that holds it, and the installations
// that never read it get it after all. A copy is a link where the file system allows (it costs nothing
// while the folder holds the batch) and goes once a snapshot this installation believes holds its batch.
#include "Platform/CloudKit/DatabaseFolder.hpp"

#include "Platform/CloudKit/AtomicFile.hpp"
#include "Platform/CloudKit/OpenFile.hpp"
#include "Platform/CloudKit/ServiceState.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/Logger.hpp"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace CloudKit {
namespace {

const Foundation::Logger& log()
{
    static const Foundation::Logger logger("CloudKit", "DatabaseFolder");
    return logger;
}

} // namespace

std::string DatabaseFolder::keptPath() const
{
    // One folder per database folder, named after its path.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : m_path) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return ServiceState::stateFolder() + "/Kept/" + name;
}

void DatabaseFolder::keep(const std::string& fileName) const
{
    auto folder = keptPath();
    if (!m_keptFolderMade) {
        if (Foundation::FileIO::makeDirectories(folder) != 0)
            return;
        m_keptFolderMade = true;
    }
    auto source = batchesPath() + "/" + fileName;
    auto copy = folder + "/" + fileName;
    if (::link(source.c_str(), copy.c_str()) == 0 || errno == EEXIST)
        return;
    // Another file system: a copy of its bytes.
    try {
        Foundation::FileIO::writeFile(copy, Foundation::FileIO::readRegularFile(source), true);
    } catch (...) {
        // Without it this installation cannot put the batch back; the others may.
    }
}

std::shared_ptr<ChangeBatch> DatabaseFolder::readKept(const std::string& fileName) const
{
    try {
        OpenFile file(keptPath() + "/" + fileName);
        auto finder = [this](const std::string& asset) { return m_assets.named(asset); };
        return std::make_shared<ChangeBatch>(ChangeBatch::decode(file, fileName, m_container, m_account, finder, ChangeBatch::Values::checked));
    } catch (...) {
        return nullptr;
    }
}

bool DatabaseFolder::putBackMissing()
{
    // A batch of this installation's own (kept only when it wrote it), or one that went from between
    // batches of its device that are still there: one a person took away with the rest of its device's
    // (a stranger's files) stays away.
    const auto& ownDevice = ServiceState::shared().deviceIdentifier();
    auto laterListed = [&](std::string_view device, std::int64_t sequence) {
        auto found = m_presentSequences.find(device);
        return found != m_presentSequences.end() && !found->second.empty() && found->second.back() > sequence;
    };
    bool putBack = false;
    for (const auto& fileName : entryNames(keptPath())) {
        auto parsed = ChangeBatch::parseFileName(fileName);
        if (!parsed || parsed->isSnapshot || isListed(fileName) || isCovered(fileName))
            continue;
        if (parsed->device != ownDevice && !laterListed(parsed->device, parsed->sequence))
            continue;
        auto copy = keptPath() + "/" + fileName;
        // Only as it was read: whole, and of this container and account.
        if (!readKept(fileName)) {
            ::unlink(copy.c_str());
            continue;
        }
        auto path = batchesPath() + "/" + fileName;
        ServiceState::shared().noteOwnBatch(path);
        if (::link(copy.c_str(), path.c_str()) != 0 && errno != EEXIST) {
            try {
                AtomicFile::write(path, Foundation::FileIO::readRegularFile(copy));
            } catch (...) {
                continue;
            }
        }
        log().error("The change batch %{public}@ had gone from the container: this installation put it back from its copy", fileName);
        putBack = true;
    }
    return putBack;
}

void DatabaseFolder::dropCoveredCopies() const
{
    if (!m_base)
        return;
    for (const auto& fileName : entryNames(keptPath())) {
        if (m_base->snapshot->covers.contains(fileName))
            ::unlink((keptPath() + "/" + fileName).c_str());
    }
}

} // namespace CloudKit
