/*
 * Tests the FileIO descriptor helpers: retrying a call while EINTR interrupts it, reading and
 * writing across partial transfers on a pipe, and opening only regular files. The Pipe helper owns
 * both ends of a pipe, and a writer thread closes its end early so the reader sees end of file.
 * The regular-file test builds a FIFO, a bound Unix socket, a folder, device nodes and a symlink
 * under TMPDIR. It checks that every open, read and copy path refuses them, while a plain file
 * still opens blocking and close-on-exec and its copy gets ownerOnlyFileMode.
 */
#include "Platform/Foundation/FileIO.hpp"

#include "Tests/Support/Files.hpp"

#include "Platform/Foundation/Error.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace Foundation::FileIO {
namespace {

// Owns the two descriptors from pipe(); -1 marks an end already closed, so the destructor never
// closes an end twice.
struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe()
    {
        closeWriting();
        if (ends[0] >= 0)
            ::close(ends[0]);
    }
    // Resetting ends[1] to -1 makes the destructor's later call do nothing once the writer thread
    // has closed its end; that close is what lets reads on ends[0] reach end of file.
    void closeWriting()
    {
        if (ends[1] >= 0)
            ::close(ends[1]);
        ends[1] = -1;
    }
};

} // namespace

TEST(FileIOTest, ACallIsMadeAgainOnlyWhileASignalInterruptsIt)
{
    int calls = 0;
    auto interruptedTwice = [&] {
        // The first two calls fail with EINTR and the third returns 5, so retryingInterruptions
        // makes three calls and returns 5.
        errno = ++calls <= 2 ? EINTR : 0;
        return calls <= 2 ? -1 : 5;
    };
    EXPECT_EQ(retryingInterruptions(interruptedTwice), 5);
    EXPECT_EQ(calls, 3);

    calls = 0;
    // Any error other than EINTR is handed back after a single call, with the call's -1 and its
    // errno kept.
    auto failing = [&] {
        ++calls;
        errno = EIO;
        return -1;
    };
    EXPECT_EQ(retryingInterruptions(failing), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(calls, 1);
}

TEST(FileIOTest, ReadsFillAcrossPiecesUntilTheEndAndWritesDeliverEveryByte)
{
    Pipe pipe;
    // More than a pipe holds, so the write only finishes while the other side reads.
    const std::string sent(1 << 20, 'x');
    // The write runs on its own thread because a 1 MiB write into the pipe only finishes while
    // this thread drains it.
    std::thread writer([&] {
        EXPECT_EQ(writeAll(pipe.ends[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        EXPECT_EQ(writeAll(pipe.ends[1], "tail", 4), 4);
        pipe.closeWriting();
    });
    std::string received(sent.size(), '\0');
    // readFully keeps reading until the whole 1 MiB has arrived, though the pipe hands it over in
    // pieces; "tail" stays queued for the next read.
    EXPECT_EQ(readFully(pipe.ends[0], received.data(), received.size()), static_cast<ssize_t>(sent.size()));
    EXPECT_EQ(received, sent);
    char rest[16] = {};
    // Asking for 16 bytes when only 4 remain before end of file returns the 4, not an error.
    EXPECT_EQ(readFully(pipe.ends[0], rest, sizeof rest), 4);
    EXPECT_EQ(std::string(rest, 4), "tail");
    // With the write end closed and everything drained, readSome returns 0 for end of file.
    EXPECT_EQ(readSome(pipe.ends[0], rest, sizeof rest), 0);
    writer.join();

    // An invalid descriptor fails at once with -1 and EBADF, for reads and writes alike.
    EXPECT_EQ(readSome(-1, rest, sizeof rest), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(writeAll(-1, "x", 1), -1);
    EXPECT_EQ(errno, EBADF);
}

// A folder other programs write can hold anything under a batch's or an attachment's name. Before, a
// FIFO there held the open up for good; a device or a socket was read as a file.
TEST(FileIOTest, OnlyARegularFileIsOpenedFromAFolderOthersWrite)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(std::getenv("TMPDIR")) / "regular-files";
    fs::create_directories(folder);
    const auto fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto socket = (folder / "socket").string();
    int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Copying at most one byte less than sun_path holds leaves its last byte as the zero from
    // value-initialisation, so the path stays terminated.
    socket.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const auto regular = (folder / "regular").string();
    TestSupport::writeText(regular, "text");
    const auto link = (folder / "link").string();
    fs::create_symlink(regular, link);

    // Each non-regular kind is tried with every access mode, including O_CREAT on a name that
    // already exists.
    for (const auto& path : {fifo, socket, folder.string(), std::string("/dev/null"), std::string("/dev/zero")}) {
        for (int flags : {O_RDONLY, O_WRONLY, O_RDWR, O_RDWR | O_CREAT}) {
            errno = 0;
            EXPECT_EQ(openRegularFile(path, flags), -1) << path << " " << flags;
            // The errno differs with the kind of entry, so any of the three is accepted.
            EXPECT_TRUE(errno == EINVAL || errno == EISDIR || errno == ENXIO) << path << " " << flags << ": " << errno;
        }
        EXPECT_THROW(readRegularFile(path), Foundation::Error) << path;
        EXPECT_THROW(copyRegularFile(path, (folder / "copy").string()), Foundation::Error) << path;
        EXPECT_THROW(copyRegularFile(regular, path), Foundation::Error) << path;
    }
    // With O_NOFOLLOW a symlink is refused with ELOOP, even though it points at a regular file.
    EXPECT_EQ(openRegularFile(link, O_RDONLY | O_NOFOLLOW), -1);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_THROW(copyRegularFile(regular, link), Foundation::Error);
    EXPECT_EQ(TestSupport::readText(regular), "text");
    ::close(listening);

    // A regular file opens as usual, blocking again; a link to one is followed unless told otherwise.
    int opened = openRegularFile(link);
    ASSERT_GE(opened, 0);
    EXPECT_EQ(::fcntl(opened, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(::fcntl(opened, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    ::close(opened);
    EXPECT_EQ(std::string(readRegularFile(regular).view()), "text");
    copyRegularFile(regular, (folder / "copy").string());
    EXPECT_EQ(TestSupport::readText(folder / "copy"), "text");
    struct stat copied {};
    ASSERT_EQ(::stat((folder / "copy").c_str(), &copied), 0);
    // Only the permission bits (masked with 07777) are compared, so the file-type bits in st_mode
    // do not matter.
    EXPECT_EQ(copied.st_mode & 07777, ownerOnlyFileMode);
}

} // namespace Foundation::FileIO
