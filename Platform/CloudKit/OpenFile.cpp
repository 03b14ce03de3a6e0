/*
 * Holds a descriptor from FileIO::openRegularFile for the object's lifetime and remembers errno
 * when opening failed. It reads byte ranges with pread at explicit offsets, so no shared file
 * position moves. Stamps carry the size, the modification and status-change times in nanoseconds,
 * and the inode, taken from fstat or stat.
 */
#include "Platform/CloudKit/OpenFile.hpp"

#include "Platform/Foundation/FileIO.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CloudKit {
namespace {

std::int64_t nanoseconds(const timespec& time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

ChangeBatch::FileStamp stampFrom(const struct stat& info)
{
    return {info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim), info.st_ino};
}

} // namespace

OpenFile::OpenFile(const std::string& path)
    // Anyone who can write the folder can put anything under a batch's name.
    : m_descriptor(Foundation::FileIO::openRegularFile(path))
    , m_error(m_descriptor < 0 ? errno : 0)
{
}

OpenFile::~OpenFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::optional<ChangeBatch::FileStamp> OpenFile::stamp() const
{
    return stampOf(m_descriptor);
}

std::optional<ChangeBatch::FileStamp> OpenFile::stampOf(int descriptor)
{
    struct stat info {};
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0)
        return std::nullopt;
    return stampFrom(info);
}

std::optional<ChangeBatch::FileStamp> OpenFile::stampOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return stampFrom(info);
}

bool OpenFile::read(std::uint64_t offset, std::string& into) const
{
    std::size_t done = 0;
    while (done < into.size()) {
        auto count = ::pread(m_descriptor, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        // A short read just continues; zero means the file ended before the range was filled, and
        // an error also returns false.
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace CloudKit
