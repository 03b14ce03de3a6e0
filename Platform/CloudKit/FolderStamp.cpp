#include "Platform/CloudKit/FolderStamp.hpp"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <ctime>

namespace CloudKit {
namespace {

constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;

std::int64_t nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * nanosecondsPerSecond + time.tv_nsec;
}

bool keepsItsOwnTimes(const struct statfs& system)
{
    switch (static_cast<std::uint64_t>(system.f_type)) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<FolderStamp> FolderStamp::of(const std::string& path)
{
    FolderStamp stamp;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    stamp.takenAt = nanoseconds(now);
    struct stat status {};
    struct statfs system {};
    if (::stat(path.c_str(), &status) != 0 || ::statfs(path.c_str(), &system) != 0)
        return std::nullopt;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.changed = nanoseconds(status.st_ctim);
    stamp.modified = nanoseconds(status.st_mtim);
    stamp.isLocal = keepsItsOwnTimes(system);
    return stamp;
}

bool FolderStamp::stillHolds(const FolderStamp& now) const
{
    if (!isLocal || !now.isLocal || device != now.device || inode != now.inode || changed != now.changed || modified != now.modified)
        return false;
    // A file system that keeps whole seconds moves its times a second at a time; the others at each tick
    // of the kernel's coarse clock, a hundredth of a second at most. A stamp taken within that of the
    // change could have missed an entry that came right after it, in the same step.
    const std::int64_t step = changed % nanosecondsPerSecond == 0 ? 2 * nanosecondsPerSecond : 20'000'000;
    return takenAt - changed >= step;
}

} // namespace CloudKit
