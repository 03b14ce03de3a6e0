/*
 * Implements the atomic write. A Writer opens an exclusive, owner-only temporary sibling file,
 * append streams text in 16 KiB pieces, and writeAt patches bytes already written. commit fsyncs,
 * optionally locks, renames over the target and syncs the folder. The destructor closes the
 * descriptor unless commit handed it over, and unlinks the temporary file unless the rename
 * succeeded.
 */
#include "Platform/CloudKit/AtomicFile.hpp"

#include "Platform/Foundation/CocoaError.hpp"
#include "Platform/Foundation/FileIO.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace CloudKit::AtomicFile {
namespace {

constexpr std::size_t pieceSize = 16 * 1024;

struct Observer {
    std::mutex mutex;
    std::function<void()> observer;
};

Observer& observer()
{
    // Allocated once and never freed, so it stays usable however late in the process a writer
    // reports progress.
    static auto* instance = new Observer;
    return *instance;
}

void progress()
{
    // The callback is copied under the lock and called after the lock is released, so a callback
    // may itself call setProgressObserver without deadlocking on the non-recursive mutex.
    std::function<void()> callback;
    {
        std::lock_guard lock(observer().mutex);
        callback = observer().observer;
    }
    if (callback)
        callback();
}

} // namespace

void setProgressObserver(std::function<void()> callback)
{
    std::lock_guard lock(observer().mutex);
    observer().observer = std::move(callback);
}

int write(const std::string& path, const Foundation::Data& data, Options options)
{
    return write(path, {std::string_view(reinterpret_cast<const char*>(data.bytes()), data.count())}, options);
}

int write(const std::string& path, const std::vector<std::string_view>& pieces, Options options)
{
    Writer writer(path);
    for (auto text : pieces)
        writer.append(text);
    return writer.commit(options);
}

Writer::Writer(std::string path)
    : m_path(std::move(path))
    , m_temporary(Foundation::FileIO::temporarySiblingPath(m_path))
{
    // O_EXCL makes the open fail when the temporary path already exists, so two writers never
    // share one temporary file.
    m_descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Foundation::FileIO::ownerOnlyFileMode);
    if (m_descriptor < 0)
        throw Foundation::CocoaError::fileError(errno, m_path, Foundation::CocoaError::Access::writing);
}

Writer::~Writer()
{
    if (m_descriptor >= 0 && !m_handedOver)
        ::close(m_descriptor);
    if (!m_committed)
        ::unlink(m_temporary.c_str());
}

void Writer::append(std::string_view text)
{
    for (std::size_t written = 0; written < text.size();) {
        // A 40 KiB text goes out as 16, 16 and 8 KiB, with progress reported after each piece.
        auto piece = std::min(pieceSize, text.size() - written);
        if (Foundation::FileIO::writeAll(m_descriptor, text.data() + written, piece) < 0)
            throw Foundation::CocoaError::fileError(errno, m_path, Foundation::CocoaError::Access::writing);
        written += piece;
        m_size += piece;
        progress();
    }
}

void Writer::writeAt(std::uint64_t offset, std::string_view text)
{
    for (std::size_t written = 0; written < text.size();) {
        // Unlike append, this loop handles short writes and EINTR itself and reports no progress;
        // a zero-byte write is turned into EIO.
        auto count = ::pwrite(m_descriptor, text.data() + written, text.size() - written, static_cast<off_t>(offset + written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw Foundation::CocoaError::fileError(count < 0 ? errno : EIO, m_path, Foundation::CocoaError::Access::writing);
        written += static_cast<std::size_t>(count);
    }
    // Size grows only when the patch runs past the end: 4 bytes at offset 10 of a 12-byte file
    // make it 14.
    m_size = std::max<std::uint64_t>(m_size, offset + text.size());
}

int Writer::commit(Options options)
{
    auto fail = [&] { throw Foundation::CocoaError::fileError(errno, m_path, Foundation::CocoaError::Access::writing); };
    if (::fsync(m_descriptor) != 0)
        fail();
    progress();
    // The lock is taken before the rename, so the file is already locked when it first appears at
    // the path.
    if (options.keepLocked && ::flock(m_descriptor, LOCK_SH) != 0)
        fail();
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        fail();
    m_committed = true;
    progress();
    Foundation::FileIO::sync(Foundation::FileIO::parentDirectory(m_path));
    // Without keepLocked, the writer keeps the descriptor and its destructor closes it.
    if (!options.keepLocked)
        return -1;
    m_handedOver = true;
    return m_descriptor;
}

} // namespace CloudKit::AtomicFile
