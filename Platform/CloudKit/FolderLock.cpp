/*
 * Creates a database folder's subfolders and holds an exclusive, cross-process lock on its ".lock"
 * file for as long as the object lives. The open descriptor is the lock itself, so closing it in
 * the destructor releases it. A static helper sweeps hidden ".tmp" files out of a directory.
 */
#include "Platform/CloudKit/FolderLock.hpp"

#include "Platform/Foundation/CocoaError.hpp"
#include "Platform/Foundation/FileIO.hpp"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace CloudKit {

FolderLock::FolderLock(const std::string& folder)
{
    for (const char* part : {"/Batches", "/Assets", "/LongLived"})
        Foundation::FileIO::makeDirectories(folder + part);
    auto path = folder + "/.lock";
    // Anyone who can write the folder can put a link here: followed, O_CREAT would make the file it names
    // wherever that is.
    m_fd = Foundation::FileIO::openRegularFile(path, O_RDWR | O_CREAT | O_NOFOLLOW, Foundation::FileIO::ownerOnlyFileMode);
    if (m_fd < 0)
        throw Foundation::CocoaError::fileError(errno, path, Foundation::CocoaError::Access::writing);
    // This call blocks until any other holder lets go. If locking fails, the descriptor is closed
    // here before throwing, because no destructor runs for a constructor that throws.
    if (Foundation::FileIO::retryingInterruptions([&] { return ::flock(m_fd, LOCK_EX); }) != 0) {
        int error = errno;
        ::close(m_fd);
        throw Foundation::CocoaError::fileError(error, path, Foundation::CocoaError::Access::writing);
    }
}

FolderLock::~FolderLock()
{
    ::close(m_fd);
}

void FolderLock::removeTemporaryFiles(const std::string& directory)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        auto name = it->path().filename().string();
        // A name such as ".a.tmp" is removed; "a.tmp" and ".a" are kept.
        if (name.starts_with(".") && name.ends_with(".tmp"))
            ::unlink(it->path().c_str());
    }
}

} // namespace CloudKit
