/*
 * Wraps POSIX descriptors for reading, copying and writing whole files, and turns each failure
 * into a CocoaError file error that names the path. Reads and writes go through readSome, fill and
 * writeAll, which retry interrupted calls, and Descriptor closes what a function opens on every
 * exit, throws included. An atomic write first sweeps away abandoned temporaries of the same
 * destination. It then creates a sibling with O_EXCL and renames it over the destination only
 * after fsync. Each temporary's name holds a hash of the destination, a host tag, the process
 * number and random bits, which the sweep parses back to judge staleness.
 */
#include "Platform/Foundation/FileIO.hpp"

#include "Platform/Foundation/CocoaError.hpp"
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Foundation::FileIO {
namespace {

// Owns one descriptor: copying is deleted so exactly one object closes it, and a negative value
// means nothing is held.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    // The close error matters after writes: it can report a failed write-back.
    int close()
    {
        int result = ::close(m_fd);
        // Marking it closed here keeps the destructor from closing the number a second time, when
        // it may already belong to another open file.
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Nothing writing a temporary file is silent this long; one untouched for longer was abandoned.
constexpr ::time_t staleAge = 24 * 60 * 60;
// Fifty-six characters: a dot, 16 hex digits of the destination hash, a dot, 8 of the host tag, a
// dot, 8 of the process number, a dot, 16 random digits and ".tmp"; so the host starts at offset
// 18 and the process at 27.
constexpr std::size_t temporaryNameLength = 1 + 16 + 1 + 8 + 1 + 8 + 1 + 16 + 4;

std::uint64_t fnv1a(std::string_view text)
{
    // The 64-bit FNV-1a offset basis and prime; every process hashing the same name gets the same
    // value, so all writers of one destination share a prefix.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string hex(std::uint64_t value, int digits)
{
    char text[17];
    // A value wider than `digits` is printed in full (16 digits fit the buffer) and only its last
    // `digits` characters are kept: a 64-bit hash with digits 8 keeps its low 32 bits, while
    // 0x1234 becomes "00001234".
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
    return std::string(text + std::strlen(text) - static_cast<std::size_t>(digits));
}

std::optional<std::uint64_t> parseHex(std::string_view text)
{
    std::uint64_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Empty text, a non-hex character, trailing characters or an overflow all answer nullopt, so a
    // malformed name is never read as a process number.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Names this machine in temporary names, so that a process number is only judged where it means something.
const std::string& hostTag()
{
    // Computed once per process on first use; the zeroed buffer and the one byte held back keep
    // the name terminated even when gethostname truncates it.
    static const std::string tag = [] {
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        return hex(fnv1a(name), 8);
    }();
    return tag;
}

std::uint64_t randomBits()
{
    // One generator per thread, seeded once from random_device, so no lock is needed.
    static thread_local std::mt19937_64 generator {std::random_device {}()};
    return generator();
}

// The folder part of a path (with its trailing "/", or empty) and the name after it.
std::pair<std::string, std::string> splitPath(const std::string& path)
{
    // Trailing slashes are dropped first: "a/b/" gives {"a/", "b"}, "file" gives {"", "file"}, and
    // "/" gives two empty parts.
    auto end = path.find_last_not_of('/');
    auto name = end == std::string::npos ? std::string() : path.substr(0, end + 1);
    auto slash = name.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), name};
    return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

template <class Read>
ssize_t fill(std::uint8_t* into, std::size_t count, Read read)
{
    std::size_t filled = 0;
    while (filled < count) {
        // The callback is told how much is already filled, so a positioned read can advance its
        // offset by that amount.
        auto got = retryingInterruptions([&] { return read(into + filled, count - filled, filled); });
        // A failure answers -1 and drops the count read so far; a zero read ends the loop early,
        // answering the shorter count.
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

} // namespace

ssize_t readSome(int descriptor, void* into, std::size_t count)
{
    return retryingInterruptions([&] { return ::read(descriptor, into, count); });
}

ssize_t readFully(int descriptor, void* into, std::size_t count)
{
    return fill(static_cast<std::uint8_t*>(into), count,
                [&](std::uint8_t* at, std::size_t length, std::size_t) { return ::read(descriptor, at, length); });
}

ssize_t readFully(int descriptor, void* into, std::size_t count, std::uint64_t offset)
{
    return fill(static_cast<std::uint8_t*>(into), count, [&](std::uint8_t* at, std::size_t length, std::size_t done) {
        // pread leaves the descriptor's own position where it was; each chunk is read at offset
        // plus the bytes already filled.
        return ::pread(descriptor, at, length, static_cast<off_t>(offset + done));
    });
}

ssize_t writeAll(int descriptor, const void* bytes, std::size_t count)
{
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    std::size_t written = 0;
    while (written < count) {
        auto put = retryingInterruptions([&] { return ::write(descriptor, from + written, count - written); });
        if (put < 0)
            return -1;
        written += static_cast<std::size_t>(put);
    }
    return static_cast<ssize_t>(count);
}

namespace {

Data readWhole(const Descriptor& file, const std::string& path)
{
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        throw CocoaError::fileError(errno, path, CocoaError::Access::reading);
    // A directory can be opened read-only, so it is refused here with EISDIR before any read is
    // tried.
    if (S_ISDIR(info.st_mode))
        throw CocoaError::fileError(EISDIR, path, CocoaError::Access::reading);

    std::vector<std::uint8_t> bytes;
    // The size is only a capacity hint: reading goes on until end of file, so a file that grows or
    // shrinks meanwhile is read to its actual end.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[65536];
    while (true) {
        auto got = readSome(file.get(), buffer, sizeof buffer);
        if (got < 0)
            throw CocoaError::fileError(errno, path, CocoaError::Access::reading);
        if (got == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return Data(std::move(bytes));
}

} // namespace

Data readFile(const std::string& path)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isValid())
        throw CocoaError::fileError(errno, path, CocoaError::Access::reading);
    return readWhole(file, path);
}

int openRegularFile(const std::string& path, int flags, unsigned mode)
{
    // O_NONBLOCK is forced so that opening a FIFO cannot block; O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    int descriptor = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, static_cast<mode_t>(mode));
    if (descriptor < 0) {
        // A FIFO opened for writing alone without a reader answers ENXIO.
        if (errno == ENXIO)
            errno = EINVAL;
        return -1;
    }
    struct stat info {};
    bool examined = ::fstat(descriptor, &info) == 0;
    if (!examined || !S_ISREG(info.st_mode)) {
        // The error is chosen before close, which could overwrite errno; a failed fstat keeps its
        // own error.
        int error = !examined ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    // Non-blocking mode is cleared unless the caller asked for it, so later reads and writes block
    // as usual.
    if ((flags & O_NONBLOCK) == 0)
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

Data readRegularFile(const std::string& path)
{
    Descriptor file(openRegularFile(path));
    if (!file.isValid())
        throw CocoaError::fileError(errno, path, CocoaError::Access::reading);
    return readWhole(file, path);
}

void copyRegularFile(const std::string& path, const std::string& destination)
{
    Descriptor from(openRegularFile(path));
    if (!from.isValid())
        throw CocoaError::fileError(errno, path, CocoaError::Access::reading);
    // The destination passes the same check; O_NOFOLLOW makes a link there fail rather than be
    // written through, and O_TRUNC empties an existing regular file.
    Descriptor to(openRegularFile(destination, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW));
    if (!to.isValid())
        throw CocoaError::fileError(errno, destination, CocoaError::Access::writing);
    std::uint8_t buffer[65536];
    while (true) {
        auto got = readSome(from.get(), buffer, sizeof buffer);
        if (got < 0)
            throw CocoaError::fileError(errno, path, CocoaError::Access::reading);
        if (got == 0)
            break;
        if (writeAll(to.get(), buffer, static_cast<std::size_t>(got)) < 0)
            throw CocoaError::fileError(errno, destination, CocoaError::Access::writing);
    }
    // Close is checked on its own because a deferred write-back failure may be reported only
    // there; on a throw both Descriptors close during unwinding.
    if (int error = to.close())
        throw CocoaError::fileError(error, destination, CocoaError::Access::writing);
}

AtomicWriter::AtomicWriter(std::string path)
    : m_path(std::move(path))
{
    removeStaleTemporarySiblings(m_path);
    // O_EXCL refuses a name that already exists; on EEXIST a fresh random name is tried, four
    // attempts in all (0 to 3), before the error is thrown.
    for (int attempt = 0; m_descriptor < 0; ++attempt) {
        m_temporary = temporarySiblingPath(m_path);
        m_descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnlyFileMode);
        if (m_descriptor < 0 && (errno != EEXIST || attempt == 3))
            throw CocoaError::fileError(errno, m_path, CocoaError::Access::writing);
    }
    struct stat existing {};
    // The mask 07700 keeps the replaced file's owner, set-id and sticky bits and drops every group
    // and other bit; a new destination keeps the 0600 it was created with.
    if (::stat(m_path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(m_descriptor, existing.st_mode & 07700);
}

AtomicWriter::~AtomicWriter()
{
    // A descriptor still open means neither commit nor fail ran, so the temporary is removed.
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        ::unlink(m_temporary.c_str());
    }
}

void AtomicWriter::write(const void* bytes, std::size_t count)
{
    if (writeAll(m_descriptor, bytes, count) < 0)
        fail(errno);
}

void AtomicWriter::commit()
{
    // fsync comes before rename, so that after a crash the destination holds either the old
    // contents or the complete new ones.
    if (::fsync(m_descriptor) != 0)
        fail(errno);
    // std::exchange marks the descriptor closed first, so neither the destructor nor fail closes
    // it again; a close error skips the rename.
    int error = ::close(std::exchange(m_descriptor, -1)) == 0 ? 0 : errno;
    if (!error && ::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(m_temporary.c_str());
        throw CocoaError::fileError(error, m_path, CocoaError::Access::writing);
    }
    // Flushing the parent makes the rename itself durable; sync reports no failure.
    sync(parentDirectory(m_path));
}

void AtomicWriter::fail(int error)
{
    ::close(std::exchange(m_descriptor, -1));
    ::unlink(m_temporary.c_str());
    throw CocoaError::fileError(error, m_path, CocoaError::Access::writing);
}

void writeFile(const std::string& path, const Data& data, bool atomic)
{
    if (atomic) {
        AtomicWriter file(path);
        file.write(data.bytes(), data.count());
        file.commit();
        return;
    }
    // This path rewrites the destination in place; a write error is reported in preference to a
    // close error.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnlyFileMode));
    if (!file.isValid())
        throw CocoaError::fileError(errno, path, CocoaError::Access::writing);
    int error = writeAll(file.get(), data.bytes(), data.count()) < 0 ? errno : 0;
    int closeError = file.close();
    if (error || closeError)
        throw CocoaError::fileError(error ? error : closeError, path, CocoaError::Access::writing);
}

namespace {

bool isExistingDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Existing directories are looked at before mkdir, which may answer EACCES or EROFS for them rather
// than EEXIST.
int makeDirectory(const std::string& path)
{
    if (isExistingDirectory(path) || ::mkdir(path.c_str(), ownerOnlyDirectoryMode) == 0)
        return 0;
    int error = errno;
    // EEXIST is accepted only if a directory is now there, as when another process made it
    // meanwhile; a file of that name answers EEXIST.
    return error == EEXIST && isExistingDirectory(path) ? 0 : error;
}

} // namespace

int makeDirectories(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    if (isExistingDirectory(path))
        return 0;
    // Starting at 1 skips a leading root slash, and each prefix is made in turn: "/a/b/c" makes
    // "/a", then "/a/b", then the whole path.
    for (auto slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (int error = makeDirectory(path.substr(0, slash)))
            return error;
    return makeDirectory(path);
}

void restrictToOwner(const std::string& directory)
{
    struct stat info {};
    // Only a directory the effective user owns, with some group or other bit set, is changed.
    if (::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
        ::chmod(directory.c_str(), info.st_mode & 07700);
}

void sync(const std::string& path)
{
    Descriptor item(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (item.isValid())
        ::fsync(item.get());
}

std::string parentDirectory(const std::string& path)
{
    // Trailing slashes are ignored: "/a/b/" and "/a/b" both give "/a", "/a" gives "/", "a" gives
    // "." and "a//b" gives "a"; a path of slashes only gives "/".
    auto end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return "/";
    auto slash = path.rfind('/', end);
    if (slash == std::string::npos)
        return ".";
    auto parentEnd = path.find_last_not_of('/', slash);
    return parentEnd == std::string::npos ? "/" : path.substr(0, parentEnd + 1);
}

std::string temporarySiblingPath(const std::string& path)
{
    const auto [directory, name] = splitPath(path);
    // The directory keeps its trailing slash, so the temporary sits in the destination's own
    // folder, where rename can replace it.
    return directory + "." + hex(fnv1a(name), 16) + "." + hostTag() + "." + hex(static_cast<std::uint64_t>(::getpid()), 8)
        + "." + hex(randomBits(), 16) + ".tmp";
}

void removeStaleTemporarySiblings(const std::string& path)
{
    const auto [directory, name] = splitPath(path);
    const std::string prefix = "." + hex(fnv1a(name), 16) + ".";
    const std::string folder = directory.empty() ? "." : directory;
    // closedir is the deleter, so the listing closes on every return; a folder that cannot be
    // opened ends the sweep quietly.
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing)
        return;
    const auto host = hostTag();
    const auto now = ::time(nullptr);
    while (const auto* entry = ::readdir(listing.get())) {
        const std::string_view entryName(entry->d_name);
        // ".<16>.<8>.<8>.<16>.tmp"
        if (entryName.size() != temporaryNameLength || !entryName.starts_with(prefix) || !entryName.ends_with(".tmp"))
            continue;
        // For a bare name the directory is empty, so the path stays relative to the current
        // folder, which is the one listed.
        const auto entryPath = directory + std::string(entryName);
        const auto entryHost = entryName.substr(18, 8);
        const auto writer = parseHex(entryName.substr(27, 8));
        // Signal 0 only tests for the process: ESRCH means none exists, while EPERM means one
        // lives under another user and the file stays. Process numbers are compared only when the
        // host tag is this machine's.
        bool stale = entryHost == host && writer && ::kill(static_cast<pid_t>(*writer), 0) != 0 && errno == ESRCH;
        struct stat info {};
        // Otherwise age decides: lstat does not follow links, and only a regular file unmodified
        // for more than staleAge seconds is removed.
        if (!stale && ::lstat(entryPath.c_str(), &info) == 0)
            stale = S_ISREG(info.st_mode) && now - info.st_mtime > staleAge;
        if (stale)
            ::unlink(entryPath.c_str());
    }
}

} // namespace Foundation::FileIO
