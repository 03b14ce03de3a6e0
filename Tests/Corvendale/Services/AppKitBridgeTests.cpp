/*
 * Tests loadAppKitBridge against application bundles built in the temporary folder.
 * applicationWithPlugIn writes an empty Info.json and, when given a library, a
 * PlugIns/Ostravane.bundle holding a copy of it and an Info.json naming its code and principal
 * class. loggedWhileLoading routes the logger to a capture sink around one load that must fail,
 * and returns the records above debug. The tests check three things: a good plug-in yields one
 * shared bridge, a missing plug-in fails without a log line, and a damaged plug-in or one others
 * could change fails with exactly one error in the AppKitBridge category.
 */
#include "Corvendale/Services/AppKitBridge.hpp"

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Tests/Support/Files.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Corvendale;

namespace {

// An application bundle whose "PlugIns/Ostravane.bundle" holds a copy of `library` (none: no plug-in).
std::shared_ptr<Foundation::Bundle> applicationWithPlugIn(const std::string& name, const std::string& library, const std::string& principal)
{
    // The folder is named by the caller, so asking twice for the same name reuses the same bundle
    // folder.
    auto folder = std::filesystem::path(Foundation::FileManager::defaultManager()->temporaryDirectory().path().utf8()) / name;
    std::filesystem::create_directories(folder);
    TestSupport::writeText(folder / "Info.json", "{}");
    // An empty library path means no PlugIns folder at all, which is the missing plug-in case.
    if (!library.empty()) {
        auto plugIn = folder / "PlugIns" / "Ostravane.bundle";
        std::filesystem::create_directories(plugIn);
        // Never over a copy already loaded: the mapped code would change under the process.
        std::filesystem::copy_file(library, plugIn / "Ostravane.so", std::filesystem::copy_options::skip_existing);
        // Whatever the umask, as the build leaves the plug-in.
        std::filesystem::permissions(plugIn / "Ostravane.so", std::filesystem::perms::group_write | std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
        // An empty principal writes NSPrincipalClass as "", which the "no principal class" case
        // relies on.
        TestSupport::writeText(plugIn / "Info.json", R"({"CFBundleExecutable": "Ostravane.so", "NSPrincipalClass": ")" + principal + "\"}");
    }
    return Foundation::Bundle::atPath(folder.string());
}

TEST(AppKitBridgeLoader, APlugInThatAnswersGivesItsSharedBridgeAndTakesItsMessages)
{
    auto bridge = loadAppKitBridge(*applicationWithPlugIn("Answering.app", ANSWERING_TEST_PLUGIN, "AnsweringPrincipal"));
    ASSERT_NE(bridge, nullptr);
    // A second load of the same application must return the very same pointer.
    EXPECT_EQ(bridge, loadAppKitBridge(*applicationWithPlugIn("Answering.app", ANSWERING_TEST_PLUGIN, "AnsweringPrincipal")))
        << "one shared bridge";
    // The pinned flag starts false and reads back whatever was last set.
    EXPECT_FALSE(AppKitBridge::isMainWindowPinned(bridge));
    AppKitBridge::setIsMainWindowPinned(bridge, true);
    EXPECT_TRUE(AppKitBridge::isMainWindowPinned(bridge));
    AppKitBridge::setIsMainWindowPinned(bridge, false);
    AppKitBridge::quitApplication(bridge) /* not answered by this bridge: skipped */;
}

// The records a load leaves in the log at the level that is kept (info and above).
std::vector<Foundation::LogRecord> loggedWhileLoading(const std::shared_ptr<Foundation::Bundle>& application)
{
    std::vector<Foundation::LogRecord> records;
    // The sink captures records by reference, so the previous sink is put back before records goes
    // out of scope. The logger must never call into a dead vector.
    auto previous = Foundation::Logger::setCaptureSink([&](const Foundation::LogRecord& record) {
        if (record.type != Foundation::OSLogType::debug)
            records.push_back(record);
    });
    // Every caller passes an application whose load must fail.
    EXPECT_EQ(loadAppKitBridge(*application), nullptr);
    Foundation::Logger::setCaptureSink(previous);
    return records;
}

TEST(AppKitBridgeLoader, AMissingPlugInGivesNoBridgeAndNothingToReport)
{
    // The calls that follow pass a null bridge, and the test passes only if each of them returns
    // without crashing.
    EXPECT_TRUE(loggedWhileLoading(applicationWithPlugIn("Missing.app", "", "")).empty());
    EXPECT_FALSE(AppKitBridge::isMainWindowPinned(nullptr));
    AppKitBridge::setIsMainWindowPinned(nullptr, true);
    AppKitBridge::setupWindowManagement(nullptr);
    AppKitBridge::quitApplication(nullptr);
}

TEST(AppKitBridgeLoader, ADamagedPlugInGivesNoBridgeWithOneLineInTheLog)
{
    auto temporary = std::filesystem::path(Foundation::FileManager::defaultManager()->temporaryDirectory().path().utf8());
    auto text = temporary / "NotCode.so";
    TestSupport::writeText(text, "#!/bin/sh\necho not a shared object\n");
    // The real plug-in's code, so that the second and third cases fail only because of their
    // principal class.
    const std::string real = std::string(OSTRAVANE_BUNDLE) + "/Ostravane.so";
    // Each application is paired with a description that serves as the failure message.
    const std::vector<std::pair<std::shared_ptr<Foundation::Bundle>, const char*>> damaged {
        {applicationWithPlugIn("NotCode.app", text.string(), "AppKitPrincipal"), "not a shared object"},
        {applicationWithPlugIn("UnknownPrincipal.app", real, "NoSuchPrincipal"), "a principal class its code lacks"},
        {applicationWithPlugIn("NoPrincipal.app", real, ""), "no principal class"},
        {applicationWithPlugIn("Silent.app", SILENT_TEST_PLUGIN, "SilentPrincipal"), "a principal class that answers nothing"},
    };
    for (const auto& [application, damage] : damaged) {
        auto records = loggedWhileLoading(application);
        ASSERT_EQ(records.size(), 1u) << damage;
        EXPECT_EQ(records[0].category, "AppKitBridge") << damage;
        EXPECT_EQ(records[0].type, Foundation::OSLogType::error) << damage;
        // Whatever the failure, the one line must name the plug-in bundle.
        EXPECT_NE(records[0].message.find("Ostravane.bundle"), std::string::npos) << records[0].message;
    }
}

// Code that someone else could have put in place is not run: the program goes on without the plug-in,
// and the one line says why.
TEST(AppKitBridgeLoader, APlugInOthersCouldHaveChangedIsRefusedWithOneLineSayingWhy)
{
    namespace fs = std::filesystem;
    const std::string real = std::string(OSTRAVANE_BUNDLE) + "/Ostravane.so";
    // Built with no plug-in, then given a plug-in folder whose Ostravane.so is a symbolic link to
    // the real code.
    auto linked = applicationWithPlugIn("LinkedCode.app", "", "");
    auto linkedPlugIn = fs::path(linked->builtInPlugInsPath()) / "Ostravane.bundle";
    fs::create_directories(linkedPlugIn);
    fs::create_symlink(real, linkedPlugIn / "Ostravane.so");
    TestSupport::writeText(linkedPlugIn / "Info.json", R"({"CFBundleExecutable": "Ostravane.so", "NSPrincipalClass": "AppKitPrincipal"})");
    auto open = applicationWithPlugIn("OpenFolder.app", real, "AppKitPrincipal");
    // Gives the plug-in folder write access for others after the copy, so the code itself is
    // intact and only the folder's permissions differ.
    fs::permissions(fs::path(open->builtInPlugInsPath()) / "Ostravane.bundle", fs::perms::others_write, fs::perm_options::add);

    for (const auto& [application, why] : {std::pair {linked, "its code Ostravane.so is a link"}, std::pair {open, "its folder can be written by others"}}) {
        auto records = loggedWhileLoading(application);
        ASSERT_EQ(records.size(), 1u) << why;
        EXPECT_EQ(records[0].category, "AppKitBridge");
        EXPECT_EQ(records[0].type, Foundation::OSLogType::error);
        // The why texts must appear word for word in the log message, so they are tied to the
        // loader's wording.
        EXPECT_NE(records[0].message.find(why), std::string::npos) << records[0].message;
    }
}

} // namespace
