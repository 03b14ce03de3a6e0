// What the folder held when this installation last read it whole and undamaged, so that a process
// started over an unchanged folder need not read it again to learn that nothing changed.
#include "Platform/CloudKit/DatabaseFolder.hpp"

#include "Platform/CloudKit/CKServerChangeToken.hpp"
#include "Platform/CloudKit/ChangeTokenPayload.hpp"
#include "Platform/CloudKit/ServiceState.hpp"
#include "Platform/Foundation/FileIO.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <zlib.h>

namespace CloudKit {
namespace {

std::string settledFilePath(const std::string& databasePath)
{
    auto sum = ::crc32_z(::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(databasePath.data()), databasePath.size());
    char name[16];
    std::snprintf(name, sizeof name, "%08lx", static_cast<unsigned long>(sum));
    return ServiceState::stateFolder() + "/Settled/" + name;
}

} // namespace

namespace {

// What changes when a file is written, replaced or repaired (its size, write time and inode), added to
// `text`; false when the file cannot be looked at. Not its status time: another installation keeping the
// file as a hard link, or a sync tool setting its mode, changes that and not a byte of it.
bool appendStamp(std::string& text, const std::string& folder, std::string_view name)
{
    struct stat info {};
    if (::stat((folder + "/").append(name).c_str(), &info) != 0)
        return false;
    char stamp[96];
    auto length = std::snprintf(stamp, sizeof stamp, "%lld %lld.%lld %llu", static_cast<long long>(info.st_size),
                                static_cast<long long>(info.st_mtim.tv_sec), static_cast<long long>(info.st_mtim.tv_nsec),
                                static_cast<unsigned long long>(info.st_ino));
    text.append(stamp, static_cast<std::size_t>(length));
    return true;
}

// A stamp as noted, in the form appendStamp writes. Notes of earlier versions also hold the status time
// third of four; it is dropped, so an upgrade does not read the folder whole once more.
std::string_view writeStampOf(std::string_view noted, std::string& scratch)
{
    auto first = noted.find(' ');
    auto second = first == std::string_view::npos ? first : noted.find(' ', first + 1);
    auto third = second == std::string_view::npos ? second : noted.find(' ', second + 1);
    if (third == std::string_view::npos)
        return noted;
    scratch.assign(noted.substr(0, second)).append(noted.substr(third));
    return scratch;
}

constexpr std::string_view covered = "covered";

} // namespace

std::string DatabaseFolder::settledListing() const
{
    // The folder's path first (another folder's listing, a clash of names, is not ours), then every
    // batch and snapshot with its stamp; those the snapshot covers are never read, so their names do.
    // Noted right after a read, whose listing it is.
    std::string listing = m_path + "\n";
    listing.reserve(m_listing.size() + m_listedFiles.size() * (covered.size() + 2));
    auto folder = batchesPath();
    for (const auto& file : m_listedFiles) {
        auto lineStart = listing.size();
        listing.append(nameOf(file)).push_back(' ');
        if (file.covered) {
            listing.append(covered);
        } else if (!appendStamp(listing, folder, nameOf(file))) {
            listing.resize(lineStart);
            continue;
        }
        listing.push_back('\n');
    }
    return listing;
}

std::optional<DatabaseFolder::DatabaseChanges> DatabaseFolder::unchangedSinceSettled(const std::shared_ptr<CKServerChangeToken>& since) const
{
    if (!since)
        return std::nullopt;
    auto payload = ChangeTokenPayload::decode(since->payload());
    if (!payload || payload->container != m_container || payload->account != m_account || payload->incarnation != databaseTokenIncarnation)
        return std::nullopt;
    std::string settled;
    try {
        settled = std::string(Foundation::FileIO::readFile(settledFilePath(m_path)).view());
    } catch (...) {
        return std::nullopt;
    }
    std::string_view text(settled);
    auto firstLine = text.find('\n');
    if (firstLine == std::string_view::npos || text.substr(0, firstLine) != m_path)
        return std::nullopt;
    std::unordered_map<std::string_view, std::string_view> noted;
    for (auto start = firstLine + 1; start < text.size();) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            return std::nullopt;
        auto line = text.substr(start, end - start);
        auto space = line.find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        noted.emplace(line.substr(0, space), line.substr(space + 1));
        start = end + 1;
    }
    // The same files, each as it was (a covered one never matters), and every one seen: a read would
    // find nothing new and no damage.
    std::size_t listed = 0;
    auto folder = batchesPath();
    auto listing = batchesListing(false, settled.size());
    std::string stamp;
    std::string scratch;
    for (std::size_t start = 0; start < listing.size();) {
        auto end = listing.find('\0', start);
        auto name = std::string_view(listing).substr(start, end - start);
        start = end + 1;
        auto parsed = ChangeBatch::parseFileName(name);
        if (!parsed) {
            // Damage arrived: a read reports it.
            if (ChangeBatch::isNamedPastLargest(name))
                return std::nullopt;
            continue;
        }
        ++listed;
        auto found = noted.find(name);
        if (found == noted.end() || !payload->seen.contains(parsed->device, parsed->sequence))
            return std::nullopt;
        if (found->second == covered)
            continue;
        stamp.clear();
        if (!appendStamp(stamp, folder, name) || stamp != writeStampOf(found->second, scratch))
            return std::nullopt;
    }
    if (listed != noted.size())
        return std::nullopt;
    DatabaseChanges changes;
    changes.token = since;
    return changes;
}

void DatabaseFolder::noteSettled()
{
    if (m_notedAt == m_readChanges || !m_state.isWhole())
        return;
    auto listing = settledListing();
    auto path = settledFilePath(m_path);
    try {
        std::error_code ignored;
        std::filesystem::create_directories(Foundation::FileIO::parentDirectory(path), ignored);
        // Not flushed: a note lost or cut short differs from any listing, and the next start reads the folder.
        Foundation::FileIO::writeFile(path, Foundation::Data::fromString(listing), false);
        m_notedAt = m_readChanges;
    } catch (...) {
        // Without it the next start reads the folder, as it always could.
    }
}

} // namespace CloudKit
