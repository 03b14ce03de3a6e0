/*
 * Tests FileManager, Data's file reading and writing and FileIO's atomic writer against a real
 * file system inside a per-test temporary home. The fixture makes a "work" folder there and builds
 * file URLs under it. thrownError captures the NSError a call throws, and expectFileError checks
 * its Cocoa domain, code, path, underlying POSIX error and the quoted file name in its
 * description. The tests cover XDG-style directories, app group containers, and creating, copying,
 * moving, replacing and removing items. They also cover permissions that hold whatever the umask,
 * and the clean-up of temporary siblings that interrupted atomic writes leave, with a child
 * process standing in for a writer that dies.
 */
#include "Tests/Support/ChildProcess.hpp"
#include "Tests/Support/Files.hpp"
#include "Tests/Support/TemporaryHome.hpp"

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/CocoaError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/NSError.hpp"
#include "Platform/Foundation/ProcessInfo.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Foundation;
using TestSupport::FileSizeLimit;
using TestSupport::readText;
using TestSupport::writeText;
namespace fs = std::filesystem;

namespace {

// Fixture shared by FileManager and Data tests; tests that change process-wide state (the main
// bundle, the umask) restore it before they end.
class FileManagerTest : public testing::Test {
protected:
    // Each test gets a home of its own, inside the process's temporary home.
    TestSupport::TemporaryHome home;
    // The default manager is one shared object, so the fixture holds a reference to it rather than
    // its own copy.
    FileManager& fileManager = *FileManager::defaultManager();

    fs::path root() const { return home.path() / "work"; }
    // isDirectory defaults to false; passing true makes a directory URL, which the listing test
    // shows as a name ending in "/".
    URL url(const std::string& relative, std::optional<bool> isDirectory = false) const
    {
        return URL::fileURLWithPath((root() / relative).string(), isDirectory);
    }
    // Runs after the home member is built, so every test body starts with an empty root() that
    // exists.
    void SetUp() override { fs::create_directories(root()); }
};

// Runs `body`, which must throw an NSError, and returns that error.
template <class Body>
NSError thrownError(Body&& body)
{
    // Only NSError is caught here; any other exception leaves the helper and fails the test as
    // thrown.
    try {
        body();
    } catch (const NSError& error) {
        return error;
    }
    // When nothing was thrown, the failure is recorded and a placeholder error is returned, so the
    // caller's own checks then fail too.
    ADD_FAILURE() << "no NSError was thrown";
    return NSError("none", 0);
}

void expectFileError(const NSError& error, std::int64_t code, const std::string& path, int posixError)
{
    EXPECT_EQ(error.domain(), NSCocoaErrorDomain);
    EXPECT_EQ(error.code(), code);
    EXPECT_EQ(error.userInfo().at(NSFilePathErrorKey), path);
    // ASSERT here returns only from this helper, skipping the checks of the underlying error when
    // there is none.
    ASSERT_TRUE(error.underlyingError());
    EXPECT_EQ(error.underlyingError()->domain(), NSPOSIXErrorDomain);
    EXPECT_EQ(error.underlyingError()->code(), posixError);
    auto name = fs::path(path).filename().string();
    // The description must hold the last path component in curly quotes, e.g. "x/y" gives “y”.
    EXPECT_NE(error.localizedDescription().find("\u201C" + name + "\u201D"), std::string::npos) << error.localizedDescription();
}

} // namespace

// Application support lives in home/.local/share/<process name> and caches in home/.cache/<process
// name>; the last argument decides whether the folder is created.
TEST_F(FileManagerTest, PlatformDirectoriesFollowTheXDGLayoutAndTheApplicationName)
{
    auto name = ProcessInfo::processInfo()->processName().utf8();
    auto support = fileManager.url(FileManager::SearchPathDirectory::applicationSupportDirectory,
                                   FileManager::SearchPathDomainMask::userDomainMask, std::nullopt, false);
    EXPECT_EQ(support.path(), String((home.path() / ".local/share" / name).string()));
    EXPECT_TRUE(support.hasDirectoryPath());
    EXPECT_FALSE(fs::exists(support.path().utf8()));

    auto caches = fileManager.url(FileManager::SearchPathDirectory::cachesDirectory,
                                  FileManager::SearchPathDomainMask::userDomainMask, std::nullopt, true);
    EXPECT_EQ(caches.path(), String((home.path() / ".cache" / name).string()));
    EXPECT_TRUE(fs::is_directory(caches.path().utf8()));

    EXPECT_EQ(fileManager.temporaryDirectory(), URL::fileURLWithPath((home.path() / "tmp").string(), true));
}

TEST_F(FileManagerTest, TheBundleIdentifierNamesTheApplicationFolder)
{
    // The main bundle is put back before the check, so a failing expectation cannot leave the test
    // bundle in place for later tests.
    auto previous = Bundle::main();
    Bundle::setMain(Bundle::withInfoDictionary(Bundle::InfoDictionary {{"CFBundleIdentifier", "com.example.app"}}));
    auto support = fileManager.url(FileManager::SearchPathDirectory::applicationSupportDirectory,
                                   FileManager::SearchPathDomainMask::userDomainMask, std::nullopt, false);
    Bundle::setMain(previous);
    EXPECT_EQ(support.lastPathComponent(), "com.example.app");
}

TEST_F(FileManagerTest, OnlyGroupsTheProcessBelongsToHaveAContainer)
{
    EXPECT_EQ(fileManager.containerURL("group.unknown.example"), std::nullopt);
    // An identifier of only whitespace gets no container, just like an unknown one.
    EXPECT_EQ(fileManager.containerURL(" \n"), std::nullopt);

    FileManager::registerApplicationGroup("group.registered.example");
    auto container = fileManager.containerURL("group.registered.example");
    ASSERT_TRUE(container);
    // A registered group gets a folder under .local/share/AppGroups, created when it is first
    // asked for.
    EXPECT_EQ(container->path(), String((home.path() / ".local/share/AppGroups/group.registered.example").string()));
    EXPECT_TRUE(fs::is_directory(container->path().utf8()));

    // Registering ".." or a name with a slash still yields no container, so no identifier can
    // point outside AppGroups.
    FileManager::registerApplicationGroup("..");
    FileManager::registerApplicationGroup("a/b");
    EXPECT_EQ(fileManager.containerURL(".."), std::nullopt);
    EXPECT_EQ(fileManager.containerURL("a/b"), std::nullopt);

    auto previous = Bundle::main();
    // A group listed under the application-groups key of the main bundle's info dictionary gets a
    // container without being registered.
    Bundle::setMain(Bundle::withInfoDictionary(
        Bundle::InfoDictionary {{"com.apple.security.application-groups", PropertyListValue::Array {"group.entitled.example"}}}));
    auto entitled = fileManager.containerURL("group.entitled.example");
    Bundle::setMain(previous);
    EXPECT_TRUE(entitled);
}

TEST_F(FileManagerTest, CreatingDirectories)
{
    auto nested = url("a/b/c", true);
    fileManager.createDirectory(nested, true);
    EXPECT_TRUE(fs::is_directory(root() / "a/b/c"));
    // With intermediates allowed, asking again for an existing folder is not an error; without
    // them it is fileWriteFileExists.
    EXPECT_NO_THROW(fileManager.createDirectory(nested, true));

    auto existing = thrownError([&] { fileManager.createDirectory(nested, false); });
    EXPECT_EQ(existing.code(), CocoaError::fileWriteFileExists);
    auto missingParent = thrownError([&] { fileManager.createDirectory(url("x/y", true), false); });
    // Without intermediates a missing parent gives fileNoSuchFile with ENOENT, reporting the
    // requested path rather than the missing parent.
    expectFileError(missingParent, CocoaError::fileNoSuchFile, (root() / "x/y").string(), ENOENT);

    writeText(root() / "file", "contents");
    // A regular file standing where a folder is needed gives fileWriteFileExists, and the error
    // names the full requested path.
    auto fileInTheWay = thrownError([&] { fileManager.createDirectory(url("file/sub", true), true); });
    EXPECT_EQ(fileInTheWay.code(), CocoaError::fileWriteFileExists);
    EXPECT_EQ(fileInTheWay.userInfo().at(NSFilePathErrorKey), (root() / "file/sub").string());
    // Making a folder where a file already is fails and leaves the file and its contents as they
    // were.
    EXPECT_THROW(fileManager.createDirectory(url("file", true), true), NSError);
    EXPECT_EQ(readText(root() / "file"), "contents");
}

TEST_F(FileManagerTest, ExistenceFollowsLinksAndReportsDirectories)
{
    writeText(root() / "file", "");
    fs::create_symlink(root() / "missing", root() / "dangling");
    bool isDirectory = true;
    // isDirectory is an out-parameter, set on each call: false for the file, true for root().
    EXPECT_TRUE(fileManager.fileExists((root() / "file").string(), isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_TRUE(fileManager.fileExists(root().string(), isDirectory));
    EXPECT_TRUE(isDirectory);
    // The link is followed, so one whose target is missing counts as not existing; an empty path
    // does not exist either.
    EXPECT_FALSE(fileManager.fileExists((root() / "dangling").string()));
    EXPECT_FALSE(fileManager.fileExists(""));
}

TEST_F(FileManagerTest, CreateFileReplacesContentsAndAnswersFailure)
{
    auto path = (root() / "new").string();
    EXPECT_TRUE(fileManager.createFile(path, Data::fromString("abc")));
    EXPECT_EQ(readText(path), "abc");
    // Passing no data truncates the existing file to empty rather than leaving it.
    EXPECT_TRUE(fileManager.createFile(path, std::nullopt));
    EXPECT_EQ(readText(path), "");
    // A missing parent makes createFile answer false, and it does not create the parent.
    EXPECT_FALSE(fileManager.createFile((root() / "missing/new").string(), std::nullopt));
    EXPECT_FALSE(fs::exists(root() / "missing"));
}

TEST_F(FileManagerTest, ListingADirectory)
{
    writeText(root() / "a.txt", "");
    writeText(root() / ".hidden", "");
    fs::create_directories(root() / "sub/deeper");
    auto listing = [&](NSDirectoryEnumerationOptions options) {
        std::vector<std::string> names;
        for (const auto& item : fileManager.contentsOfDirectory(url("", true), options))
            names.push_back(item.absoluteString().utf8().substr(url("", true).absoluteString().utf8().size()));
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(listing({}), (std::vector<std::string> {".hidden", "a.txt", "sub/"}));
    // skipsHiddenFiles drops names that begin with a dot.
    EXPECT_EQ(listing(NSDirectoryEnumerationOptions::skipsHiddenFiles()), (std::vector<std::string> {"a.txt", "sub/"}));

    auto missing = thrownError([&] { fileManager.contentsOfDirectory(url("nothing", true)); });
    expectFileError(missing, CocoaError::fileReadNoSuchFile, (root() / "nothing").string(), ENOENT);
}

TEST_F(FileManagerTest, CopyingNeverOverwrites)
{
    writeText(root() / "source", "source");
    fs::create_directories(root() / "tree/inner");
    writeText(root() / "tree/inner/leaf", "leaf");

    fileManager.copyItem(url("source"), url("copy"));
    // A folder is copied with everything under it, and the sources stay where they were.
    fileManager.copyItem(url("tree", true), url("tree copy", true));
    EXPECT_EQ(readText(root() / "copy"), "source");
    EXPECT_EQ(readText(root() / "tree copy/inner/leaf"), "leaf");
    EXPECT_EQ(readText(root() / "source"), "source");

    writeText(root() / "copy", "mine");
    // An existing destination is refused with fileWriteFileExists and EEXIST, and its contents
    // stay "mine".
    auto exists = thrownError([&] { fileManager.copyItem(url("source"), url("copy")); });
    expectFileError(exists, CocoaError::fileWriteFileExists, (root() / "copy").string(), EEXIST);
    EXPECT_EQ(readText(root() / "copy"), "mine");

    auto missing = thrownError([&] { fileManager.copyItem(url("nothing"), url("other")); });
    // A missing source is reported as a read error naming the source path, not the destination.
    expectFileError(missing, CocoaError::fileReadNoSuchFile, (root() / "nothing").string(), ENOENT);
}

TEST_F(FileManagerTest, MovingNeverOverwrites)
{
    writeText(root() / "a", "a");
    writeText(root() / "b", "b");
    // moveItem refuses an existing destination and leaves both files untouched.
    auto exists = thrownError([&] { fileManager.moveItem(url("a"), url("b")); });
    EXPECT_EQ(exists.code(), CocoaError::fileWriteFileExists);
    EXPECT_EQ(readText(root() / "a"), "a");
    EXPECT_EQ(readText(root() / "b"), "b");

    fileManager.moveItem(url("a"), url("c"));
    EXPECT_FALSE(fs::exists(root() / "a"));
    EXPECT_EQ(readText(root() / "c"), "a");
    // Moving "a" again after it has gone gives fileNoSuchFile.
    EXPECT_EQ(thrownError([&] { fileManager.moveItem(url("a"), url("d")); }).code(), CocoaError::fileNoSuchFile);
}

TEST_F(FileManagerTest, ReplacingAnItemConsumesTheNewOne)
{
    writeText(root() / "new", "new");
    // When the original does not exist, replaceItemAt moves the new item into place and returns
    // the original's URL.
    EXPECT_EQ(fileManager.replaceItemAt(url("original"), url("new")), url("original"));
    EXPECT_EQ(readText(root() / "original"), "new");
    EXPECT_FALSE(fs::exists(root() / "new"));

    writeText(root() / "newer", "newer");
    fileManager.replaceItemAt(url("original"), url("newer"));
    EXPECT_EQ(readText(root() / "original"), "newer");
    // No backup or temporary item is left next to the replaced file.
    EXPECT_EQ(TestSupport::entryNames(root()), (std::vector<std::string> {"original"}));

    // A missing replacement fails with fileNoSuchFile and leaves the original's contents as they
    // were.
    auto missing = thrownError([&] { fileManager.replaceItemAt(url("original"), url("nothing")); });
    EXPECT_EQ(missing.code(), CocoaError::fileNoSuchFile);
    EXPECT_EQ(readText(root() / "original"), "newer");
}

TEST_F(FileManagerTest, ReplacingADirectoryAndKeepingABackup)
{
    fs::create_directories(root() / "folder");
    writeText(root() / "folder/old", "old");
    fs::create_directories(root() / "incoming");
    writeText(root() / "incoming/fresh", "fresh");
    // With withoutDeletingBackupItem the old folder stays under the backup name, and the incoming
    // folder is consumed.
    fileManager.replaceItemAt(url("folder", true), url("incoming", true), String("folder.backup"),
                              FileManager::ItemReplacementOptions::withoutDeletingBackupItem());
    EXPECT_EQ(TestSupport::entryNames(root() / "folder"), (std::vector<std::string> {"fresh"}));
    EXPECT_EQ(readText(root() / "folder.backup/old"), "old");
    EXPECT_FALSE(fs::exists(root() / "incoming"));

    writeText(root() / "again", "again");
    // Without that option the backup is removed once the replacement is in place; here a folder is
    // replaced by a plain file.
    fileManager.replaceItemAt(url("folder", true), url("again"), String("dropped"));
    EXPECT_EQ(readText(root() / "folder"), "again");
    EXPECT_FALSE(fs::exists(root() / "dropped"));
}

TEST_F(FileManagerTest, RemovingIsRecursiveAndAMissingItemIsAnError)
{
    fs::create_directories(root() / "tree/a/b");
    writeText(root() / "tree/a/b/leaf", "leaf");
    // removeItem deletes the whole tree; removing it a second time is fileNoSuchFile with ENOENT.
    fileManager.removeItem(url("tree", true));
    EXPECT_FALSE(fs::exists(root() / "tree"));
    auto missing = thrownError([&] { fileManager.removeItem(url("tree", true)); });
    expectFileError(missing, CocoaError::fileNoSuchFile, (root() / "tree").string(), ENOENT);
}

TEST_F(FileManagerTest, AttributesOfAnItem)
{
    writeText(root() / "file", "12345");
    auto attributes = fileManager.attributesOfItem((root() / "file").string());
    // The size is the byte count of "12345", so 5.
    EXPECT_EQ(attributes.size, 5u);
    EXPECT_EQ(attributes.type, FileManager::FileType::regular);
    EXPECT_GT(attributes.modificationDate.timeIntervalSinceReferenceDate(), 0);
    EXPECT_EQ(fileManager.attributesOfItem(root().string()).type, FileManager::FileType::directory);
    EXPECT_EQ(thrownError([&] { fileManager.attributesOfItem((root() / "none").string()); }).code(),
              CocoaError::fileReadNoSuchFile);
}

using DataFileTest = FileManagerTest;

TEST_F(DataFileTest, WritesAndReadsWholeFiles)
{
    // Filling byte i with i*31 (wrapping at 256) gives contents that are not uniform, so a read
    // with misplaced bytes would not compare equal.
    Data data(std::vector<std::uint8_t>(200000, 0));
    for (std::size_t i = 0; i < data.count(); ++i)
        data.mutableBytes()[i] = static_cast<std::uint8_t>(i * 31);
    data.write(url("plain"));
    data.write(url("atomic"), Data::WritingOptions::atomic());
    EXPECT_EQ(Data::contentsOf(url("plain")), data);
    EXPECT_EQ(Data::contentsOf(url("atomic")), data);
    // Atomically writing "short" over 200000 bytes replaces the whole file, with no old bytes left
    // past the end.
    Data::fromString("short").write(url("atomic"), Data::WritingOptions::atomic());
    EXPECT_EQ(Data::contentsOf(url("atomic")), Data::fromString("short"));
    // Only the two targets remain, so atomic writes leave no temporary siblings behind.
    EXPECT_EQ(TestSupport::entryNames(root()), (std::vector<std::string> {"atomic", "plain"}));
}

TEST_F(DataFileTest, ReadFailuresNameTheFile)
{
    auto missing = thrownError([&] { Data::contentsOf(url("missing.txt")); });
    expectFileError(missing, CocoaError::fileReadNoSuchFile, (root() / "missing.txt").string(), ENOENT);
    EXPECT_EQ(missing.localizedDescription(), "The file \u201Cmissing.txt\u201D couldn\u2019t be opened because there is no such file.");
    // Reading a folder is fileReadUnknown, and a non-file URL scheme is refused with
    // fileReadUnsupportedScheme.
    auto directory = thrownError([&] { Data::contentsOf(url("", true)); });
    EXPECT_EQ(directory.code(), CocoaError::fileReadUnknown);
    EXPECT_EQ(thrownError([&] { Data::contentsOf(*URL::string("https://example.com/x")); }).code(),
              CocoaError::fileReadUnsupportedScheme);
}

TEST_F(DataFileTest, WriteFailuresNameTheFile)
{
    // A missing folder gives fileNoSuchFile for atomic and plain writes alike; a non-file scheme
    // gives fileWriteUnsupportedScheme.
    auto missing = thrownError([&] { Data::fromString("x").write(url("no/such/file"), Data::WritingOptions::atomic()); });
    expectFileError(missing, CocoaError::fileNoSuchFile, (root() / "no/such/file").string(), ENOENT);
    auto plain = thrownError([&] { Data::fromString("x").write(url("no/such/file")); });
    EXPECT_EQ(plain.code(), CocoaError::fileNoSuchFile);
    EXPECT_EQ(thrownError([&] { Data().write(*URL::string("https://example.com/x")); }).code(),
              CocoaError::fileWriteUnsupportedScheme);
}

TEST_F(DataFileTest, AnInterruptedAtomicWriteLeavesTheOldContentsWhole)
{
    auto old = Data::fromString("the old contents, all of them");
    old.write(url("store"), Data::WritingOptions::atomic());
    Data large(std::vector<std::uint8_t>(256 * 1024, 'x'));
    {
        // The limit holds only inside this block; a 256 KiB write over a 64 KiB limit fails with
        // EFBIG, reported as fileWriteUnknown for the target's path.
        FileSizeLimit limit(64 * 1024);
        auto error = thrownError([&] { large.write(url("store"), Data::WritingOptions::atomic()); });
        expectFileError(error, CocoaError::fileWriteUnknown, (root() / "store").string(), EFBIG);
    }
    // The failed write went to a temporary sibling, so the old contents are still whole and the
    // sibling is gone.
    EXPECT_EQ(Data::contentsOf(url("store")), old);
    EXPECT_EQ(TestSupport::entryNames(root()), (std::vector<std::string> {"store"}));
}

TEST_F(DataFileTest, AFailedRenameRemovesTheTemporaryFile)
{
    fs::create_directories(root() / "occupied/inside");
    // The target is a non-empty folder, so the final rename fails; the temporary file is removed
    // and the folder keeps its contents.
    auto error = thrownError([&] { Data::fromString("x").write(url("occupied"), Data::WritingOptions::atomic()); });
    EXPECT_EQ(error.domain(), NSCocoaErrorDomain);
    EXPECT_EQ(TestSupport::entryNames(root()), (std::vector<std::string> {"occupied"}));
    EXPECT_EQ(TestSupport::entryNames(root() / "occupied"), (std::vector<std::string> {"inside"}));
}

// Everything written is its owner's alone, whatever the umask; a replaced file keeps only its owner's
// permissions.
TEST_F(DataFileTest, WrittenFilesAndMadeFoldersAreTheOwnersAlone)
{
    constexpr auto fileMode = fs::perms::owner_read | fs::perms::owner_write;
    auto modeOf = [&](const std::string& relative) { return fs::status(root() / relative).permissions() & fs::perms::all; };
    FileManager::registerApplicationGroup("group.permissions.example");
    // With umask 0 nothing masks group or other bits, so any that appeared would have to come from
    // the code itself.
    auto previous = ::umask(0);
    Data::fromString("x").write(url("atomic"), Data::WritingOptions::atomic());
    Data::fromString("x").write(url("plain"));
    fileManager.createFile(String((root() / "created").string()), Data::fromString("x"));
    fileManager.createDirectory(url("a/b/c", true), true);
    fileManager.createDirectory(url("single", true), false);
    auto container = fileManager.containerURL("group.permissions.example");
    ::umask(022);
    // AtomicWriter writes in pieces and puts the file in place only on commit().
    FileIO::AtomicWriter parts((root() / "parts").string());
    parts.write("x", 1);
    parts.commit();
    writeText(root() / "shared", "old");
    // "shared" starts as 0744, and its replacement keeps just the owner's rwx, giving 0700.
    fs::permissions(root() / "shared", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    Data::fromString("new").write(url("shared"), Data::WritingOptions::atomic());
    ::umask(previous);

    for (const char* file : {"atomic", "plain", "created", "parts"})
        EXPECT_EQ(modeOf(file), fileMode) << file;
    for (const char* folder : {"a", "a/b", "a/b/c", "single"})
        EXPECT_EQ(modeOf(folder), fs::perms::owner_all) << folder;
    EXPECT_EQ(modeOf("shared"), fs::perms::owner_all);
    EXPECT_EQ(readText(root() / "shared"), "new");
    ASSERT_TRUE(container);
    // The container URL may end with a slash, which leaves an empty file name after normalising,
    // so parent_path removes it; then the container and AppGroups are both checked.
    auto containerPath = fs::path(container->path().utf8()).lexically_normal();
    if (!containerPath.has_filename())
        containerPath = containerPath.parent_path();
    EXPECT_EQ(fs::status(containerPath).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(containerPath.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

// An installation of an earlier version left its container and preferences readable to everyone.
TEST_F(DataFileTest, FoldersLeftOpenToOthersAreClosedWhenTheyAreUsed)
{
    // 0755: readable and searchable by group and others.
    constexpr auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    auto appGroups = home.path() / ".local/share/AppGroups";
    auto preferences = fs::path(fileManager.preferencesDirectory().path().utf8());
    for (const auto& folder : {appGroups / "group.earlier.example", preferences}) {
        fs::create_directories(folder);
        fs::permissions(folder, open);
    }
    fs::permissions(appGroups, open);
    writeText(appGroups / "group.earlier.example/records.json", "{}");
    fs::permissions(appGroups / "group.earlier.example/records.json", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

    FileManager::registerApplicationGroup("group.earlier.example");
    ASSERT_TRUE(fileManager.containerURL("group.earlier.example"));
    // Using the container and writing a preference of that suite are what close AppGroups, the
    // group folder and the preferences folder down to 0700.
    UserDefaults::withSuiteName("group.earlier.example")->set(PropertyListValue(true), "seen");
    for (const auto& folder : {appGroups, appGroups / "group.earlier.example", preferences})
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
}

TEST_F(DataFileTest, TemporaryNamesHaveOneLengthSoEveryNameCanBeWritten)
{
    const std::string longest(255, 'k');
    for (const auto& name : {std::string("a"), std::string(214, 'k'), longest})
        EXPECT_EQ(fs::path(FileIO::temporarySiblingPath((root() / name).string())).filename().string().size(), 56u);
    Data::fromString("x").write(url(longest), Data::WritingOptions::atomic());
    EXPECT_EQ(readText(root() / longest), "x");
}

// A writer that begins an atomic write of a file and ends before it finishes.
const bool startsAnAtomicWrite = TestSupport::ChildProcess::define("startAnAtomicWrite", [](TestSupport::ProcessLine&, const std::vector<std::string>& arguments) {
    // Registered with ChildProcess under "startAnAtomicWrite"; it writes "half" to a temporary
    // sibling of its argument and exits 0 without renaming, which is what a writer killed
    // mid-write leaves.
    std::ofstream(FileIO::temporarySiblingPath(arguments.at(0))) << "half";
    return 0;
});

TEST_F(DataFileTest, AnAtomicWriteRemovesWhatInterruptedWritesOfTheSameFileLeft)
{
    const auto target = (root() / "store").string();
    const auto other = (root() / "other").string();
    // Writers that died half way, as a killed process leaves them.
    auto leftBehindByADeadWriter = [](const std::string& destination) {
        // Each leftover comes from a separate process that has already ended, so its writer is no
        // longer alive.
        TestSupport::ChildProcess writer("startAnAtomicWrite", {destination});
        ASSERT_EQ(writer.finish(), 0);
    };
    leftBehindByADeadWriter(target);
    leftBehindByADeadWriter(target);
    leftBehindByADeadWriter(other);
    // A writer of this process still filling its file.
    const auto live = fs::path(FileIO::temporarySiblingPath(target)).filename().string();
    // A sibling name made in this process counts as a write still in progress.
    writeText(root() / live, "filling");
    // Files of writers on another machine sharing the folder: judged by age alone.
    auto elsewhere = [&](const std::string& name) { return std::string(name).replace(18, 8, "0000beef"); };
    // Each call gives a fresh sibling name, so these two are different files; changing eight
    // characters at offset 18 makes each one look like another machine's.
    const auto recentElsewhere = elsewhere(fs::path(FileIO::temporarySiblingPath(target)).filename().string());
    const auto abandonedElsewhere = elsewhere(fs::path(FileIO::temporarySiblingPath(target)).filename().string());
    writeText(root() / recentElsewhere, "recent");
    writeText(root() / abandonedElsewhere, "abandoned");
    // Aging this one by 25 hours is all that separates it from the recent one.
    fs::last_write_time(root() / abandonedElsewhere, fs::file_time_type::clock::now() - std::chrono::hours(25));
    // Six entries: two leftovers for "store", one for "other", and the live, recent and abandoned
    // siblings.
    ASSERT_EQ(TestSupport::entryNames(root()).size(), 6u);

    Data::fromString("new").write(url("store"), Data::WritingOptions::atomic());
    auto names = TestSupport::entryNames(root());
    // The write removed the two dead leftovers for "store" and the 25-hour-old foreign one; the
    // leftover of a different target is kept, 6 - 3 + the file gives 4.
    EXPECT_EQ(names.size(), 4u); // the file, the other file's leftover, the live and the recent one
    EXPECT_TRUE(std::find(names.begin(), names.end(), live) != names.end());
    EXPECT_TRUE(std::find(names.begin(), names.end(), recentElsewhere) != names.end());
    EXPECT_TRUE(std::find(names.begin(), names.end(), abandonedElsewhere) == names.end());
    EXPECT_EQ(readText(root() / "store"), "new");
    EXPECT_EQ(readText(root() / live), "filling");
}
