/*
 * Tests Bundle against folders made in the temporary directory: reading Info.json as property list
 * values, loading plug-in code and asking it for its principal class, and refusing code that is
 * missing, broken, outside its folder, linked, not a regular file, writable by others or owned by
 * another user. makePlugInBundle builds each plug-in folder from a library path given by the
 * ANSWERING_TEST_PLUGIN or SILENT_TEST_PLUGIN macro. A shared `refuses` check expects a refused
 * load to throw an NSError naming the reason and to leave the bundle unloaded.
 */
#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/Foundation/NSError.hpp"
#include "Tests/Support/Files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace Foundation;

TEST(Bundle, ReadsItsInformationAsPropertyListValues)
{
    // The test reuses one folder and rewrites its Info.json for the second case.
    auto folder = std::filesystem::path(FileManager::defaultManager()->temporaryDirectory().path().utf8()) / "Sample.bundle";
    std::filesystem::create_directories(folder);
    TestSupport::writeText(folder / "Info.json", R"({"CFBundleIdentifier": "com.example.sample", "CFBundleVersion": 7,
        "Groups": ["one", null, "two"], "Nothing": null, "Ratio": 0.5})");

    auto bundle = Bundle::atPath(folder.string());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->bundleIdentifier(), String("com.example.sample"));
    EXPECT_TRUE(bundle->object("CFBundleVersion") == PropertyListValue(7));
    EXPECT_TRUE(bundle->object("Ratio") == PropertyListValue(0.5));
    // A null inside the array is dropped, so Groups reads back as ["one", "two"].
    EXPECT_TRUE(bundle->object("Groups") == PropertyListValue(PropertyListValue::Array {"one", "two"}));
    // A key whose value is null reads as absent.
    EXPECT_EQ(bundle->object("Nothing"), std::nullopt);

    TestSupport::writeText(folder / "Info.json", "[1, 2]");
    // Info.json whose top level is an array still gives a bundle, but no information dictionary.
    EXPECT_EQ(Bundle::atPath(folder.string())->infoDictionary(), std::nullopt);
    // A folder that does not exist gives no bundle at all.
    EXPECT_EQ(Bundle::atPath((folder / "missing").string()), nullptr);
}

namespace {

// A bundle folder named `name` holding a copy of the plug-in `library` under "Code.so", with the
// information `info` (JSON).
std::string makePlugInBundle(const std::string& name, const std::string& library, const std::string& info)
{
    auto folder = std::filesystem::path(FileManager::defaultManager()->temporaryDirectory().path().utf8()) / "PlugIns" / name;
    std::filesystem::create_directories(folder);
    // An empty `library` leaves the folder without code, so a test can put its own file or link
    // there.
    if (!library.empty()) {
        // With skip_existing, a second call for the same name keeps the first copy. The
        // WritableCode loop relies on this: its second pass reuses the file whose group write bit
        // the first pass removed.
        std::filesystem::copy_file(library, folder / "Code.so", std::filesystem::copy_options::skip_existing);
        // Whatever the umask, as the build leaves a plug-in.
        std::filesystem::permissions(folder / "Code.so", std::filesystem::perms::group_write | std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    // Info.json is written again on every call, even when the folder already exists.
    TestSupport::writeText(folder / "Info.json", info);
    return folder.string();
}

} // namespace

TEST(Bundle, LoadsItsCodeAndAnswersItsPrincipalClass)
{
    auto answering = Bundle::atPath(makePlugInBundle("Answering.bundle", ANSWERING_TEST_PLUGIN,
                                                     R"({"CFBundleExecutable": "Code.so", "NSPrincipalClass": "AnsweringPrincipal"})"));
    // Making a bundle does not load its code; the call to principalClass that follows loads it.
    EXPECT_FALSE(answering->isLoaded());
    auto principal = answering->principalClass();
    ASSERT_TRUE(principal);
    EXPECT_TRUE(answering->isLoaded());
    ASSERT_TRUE(principal->respondsToSelector(Selector("sharedAppKitBridge")));
    // perform returns a std::any, which here holds a shared_ptr<NSObject>.
    auto bridge = std::any_cast<std::shared_ptr<NSObject>>(principal->perform(Selector("sharedAppKitBridge")));
    ASSERT_NE(bridge, nullptr);
    // The value is set through one selector and read back through another, so both calls reach the
    // same object.
    MethodTable::perform(*bridge, Selector("setIsMainWindowPinned:"), {true});
    EXPECT_TRUE(std::any_cast<bool>(MethodTable::perform(*bridge, Selector("isMainWindowPinned"))));
    EXPECT_TRUE(answering->load()) << "loading again is harmless";
    // A second Bundle at the same path answers the same principal class as the first.
    EXPECT_EQ(principal, Bundle::atPath(answering->bundlePath())->principalClass());

    auto silent = Bundle::atPath(makePlugInBundle("Silent.bundle", SILENT_TEST_PLUGIN,
                                                  R"({"CFBundleExecutable": "Code.so", "NSPrincipalClass": "SilentPrincipal"})"));
    auto silentPrincipal = silent->principalClass();
    ASSERT_TRUE(silentPrincipal);
    EXPECT_FALSE(silentPrincipal->respondsToSelector(Selector("sharedAppKitBridge")));
    auto unnamed = Bundle::atPath(makePlugInBundle("Unnamed.bundle", SILENT_TEST_PLUGIN,
                                                   R"({"CFBundleExecutable": "Code.so", "NSPrincipalClass": "Other"})"));
    // The code loads, but a class name that it does not define gives no principal class.
    EXPECT_FALSE(unnamed->principalClass()) << "the code does not answer for a class it does not have";
}

TEST(Bundle, CodeThatIsMissingBrokenOrOutsideTheFolderDoesNotLoad)
{
    // These Info.json files cover four cases: no CFBundleExecutable, a named file that is absent,
    // a file that is not a shared object, and a relative path that leaves the folder.
    auto noCode = Bundle::atPath(makePlugInBundle("NoCode.bundle", "", R"({"NSPrincipalClass": "AnsweringPrincipal"})"));
    EXPECT_FALSE(noCode->load());
    EXPECT_FALSE(noCode->principalClass());

    auto missing = Bundle::atPath(makePlugInBundle("Missing.bundle", "", R"({"CFBundleExecutable": "Code.so", "NSPrincipalClass": "X"})"));
    EXPECT_FALSE(missing->load());

    auto broken = makePlugInBundle("Broken.bundle", "", R"({"CFBundleExecutable": "Code.so", "NSPrincipalClass": "X"})");
    TestSupport::writeText(std::filesystem::path(broken) / "Code.so", "not a shared object");
    EXPECT_FALSE(Bundle::atPath(broken)->load());

    auto outside = Bundle::atPath(makePlugInBundle("Outside.bundle", "", R"({"CFBundleExecutable": "../Answering.bundle/Code.so"})"));
    EXPECT_FALSE(outside->load());
}

// Whoever can change a plug-in's code, or the folder it lies in, runs code in the program. Before, a link
// to code elsewhere loaded, and so did code others could write.
TEST(Bundle, CodeLoadsOnlyFromARegularFileInsideItsFolderThatOnlyItsUserCanChange)
{
    namespace fs = std::filesystem;
    const std::string info = R"({"CFBundleExecutable": "Code.so", "NSPrincipalClass": "AnsweringPrincipal"})";
    const auto elsewhere = fs::path(makePlugInBundle("Elsewhere.bundle", ANSWERING_TEST_PLUGIN, info));
    // Expects loadAndReturnError to throw an NSError whose description contains `why`. After that,
    // isLoaded and load must both be false and there must be no principal class.
    auto refuses = [](const std::string& path, const std::string& why) {
        auto bundle = Bundle::atPath(path);
        ASSERT_NE(bundle, nullptr) << path;
        try {
            bundle->loadAndReturnError();
            ADD_FAILURE() << path << " loaded";
        } catch (const NSError& error) {
            EXPECT_NE(error.localizedDescription().find(why), std::string::npos) << path << ": " << error.localizedDescription();
        }
        EXPECT_FALSE(bundle->isLoaded()) << path;
        EXPECT_FALSE(bundle->load()) << path;
        EXPECT_FALSE(bundle->principalClass()) << path;
    };

    auto linkedCode = fs::path(makePlugInBundle("LinkedCode.bundle", "", info));
    // The link points at real, loadable code, so only the link itself can be the reason for
    // refusal.
    fs::create_symlink(elsewhere / "Code.so", linkedCode / "Code.so");
    refuses(linkedCode, "its code Code.so is a link");

    const auto linkedFolder = elsewhere.parent_path() / "LinkedFolder.bundle";
    fs::create_symlink(elsewhere, linkedFolder);
    refuses(linkedFolder, "its folder is a link");

    // The folder is not a link, but the Contents subfolder on the path to the code is.
    auto linkedInside = fs::path(makePlugInBundle("LinkedInside.bundle", "", R"({"CFBundleExecutable": "Contents/Code.so"})"));
    fs::create_symlink(elsewhere, linkedInside / "Contents");
    refuses(linkedInside, "its folder Contents is a link");

    auto fifo = fs::path(makePlugInBundle("FIFO.bundle", "", info));
    // A FIFO with owner-only permissions, so the refusal can only come from it not being a regular
    // file.
    ASSERT_EQ(::mkfifo((fifo / "Code.so").c_str(), 0600), 0);
    refuses(fifo, "is not a regular file");
    auto folderCode = fs::path(makePlugInBundle("FolderCode.bundle", "", info));
    fs::create_directories(folderCode / "Code.so");
    refuses(folderCode, "is not a regular file");

    // Group and others' write bits are each tried on their own, and removed again after each pass.
    for (auto perms : {fs::perms::group_write, fs::perms::others_write}) {
        auto writable = fs::path(makePlugInBundle("WritableCode.bundle", ANSWERING_TEST_PLUGIN, info));
        fs::permissions(writable / "Code.so", perms, fs::perm_options::add);
        refuses(writable, "its code Code.so can be written by others");
        fs::permissions(writable / "Code.so", perms, fs::perm_options::remove);
    }
    auto openFolder = fs::path(makePlugInBundle("OpenFolder.bundle", ANSWERING_TEST_PLUGIN, info));
    // The code file itself is fine, but the folder it lies in is writable by others.
    fs::permissions(openFolder, fs::perms::others_write, fs::perm_options::add);
    refuses(openFolder, "its folder can be written by others");

    // Only root can give a file away.
    if (::geteuid() == 0) {
        auto foreignCode = fs::path(makePlugInBundle("ForeignCode.bundle", ANSWERING_TEST_PLUGIN, info));
        // chown to another user succeeds only as root, which is why these cases run only as root.
        ASSERT_EQ(::chown((foreignCode / "Code.so").c_str(), 65534, 65534), 0);
        refuses(foreignCode, "its code Code.so belongs to another user");
        auto foreignFolder = fs::path(makePlugInBundle("ForeignFolder.bundle", ANSWERING_TEST_PLUGIN, info));
        ASSERT_EQ(::chown(foreignFolder.c_str(), 65534, 65534), 0);
        refuses(foreignFolder, "its folder belongs to another user");
    }

    // The user's own code in a folder only its group shares loads, nested or not.
    fs::permissions(openFolder, fs::perms::others_write, fs::perm_options::remove);
    // Group write on the folder is allowed where others' write is not, so this same folder now
    // loads.
    fs::permissions(openFolder, fs::perms::group_write, fs::perm_options::add);
    auto grouped = Bundle::atPath(openFolder.string());
    EXPECT_NO_THROW(grouped->loadAndReturnError());
    EXPECT_TRUE(grouped->principalClass());
    // A path with "./" inside it still counts as inside the folder.
    auto nested = fs::path(makePlugInBundle("Nested.bundle", "", R"({"CFBundleExecutable": "Contents/./Code.so", "NSPrincipalClass": "AnsweringPrincipal"})"));
    fs::create_directories(nested / "Contents");
    fs::copy_file(elsewhere / "Code.so", nested / "Contents" / "Code.so", fs::copy_options::skip_existing);
    EXPECT_TRUE(Bundle::atPath(nested.string())->principalClass());
}
