/*
 * Tests DesktopURLHandler against shell scripts written into a tools folder that SetUp puts first
 * on PATH, where the handler finds xdg-open and xdg-mime. canOpen needs xdg-open, and then either
 * an xdg-mime answer for the scheme's handler or, for web links, a BROWSER value; here a file URL
 * opens with xdg-open alone. Answers are cached for a few seconds, which advancing the test clock
 * by 60 clears. After install, UIApplication's open passes xdg-open's exit status, as success or
 * failure, to the completion handler.
 */
#include "Corvendale/Services/DesktopURLHandler.hpp"

#include "Tests/Support/MainLoop.hpp"

#include "Platform/Foundation/URL.hpp"
#include "Platform/UIKit/UIApplication.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using Corvendale::DesktopURLHandler;
using Foundation::URL;

// A desktop made of stand-in tools in a folder of their own, the only folder on PATH.
class DesktopURLHandlerTests : public testing::Test {
protected:
    void SetUp() override
    {
        // PATH and BROWSER are saved for TearDown, and BROWSER is unset so the surrounding
        // environment cannot make a web link openable.
        const char* path = std::getenv("PATH");
        m_path = path ? path : "";
        const char* browser = std::getenv("BROWSER");
        if (browser)
            m_browser = browser;
        unsetenv("BROWSER");
        m_tools = std::filesystem::temp_directory_path() / "desktop-tools";
        std::filesystem::create_directories(m_tools);
        setenv("PATH", (m_tools.string() + ":/usr/bin:/bin").c_str(), 1);
        // Each test's answers start afresh.
        TestSupport::advanceClock(60);
    }
    void TearDown() override
    {
        setenv("PATH", m_path.c_str(), 1);
        if (m_browser)
            setenv("BROWSER", m_browser->c_str(), 1);
        else
            unsetenv("BROWSER");
        // Removes the handler that install sets, so no later test sees it.
        UIKit::UIApplication::setExternalURLHandler({});
        std::filesystem::remove_all(m_tools);
    }

    void tool(const std::string& name, const std::string& script)
    {
        const auto file = m_tools / name;
        std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
        // Mode 0700 lets the owner run the script.
        chmod(file.c_str(), 0700);
    }
    // xdg-mime answering `program` for the scheme's handler, nothing for others.
    void registered(const std::string& scheme, const std::string& program)
    {
        // For "xdg-mime query default x-scheme-handler/mailto", $3 is the handler type. A match
        // prints the program; any other query prints nothing and still exits 0.
        tool("xdg-mime", "[ \"$3\" = \"x-scheme-handler/" + scheme + "\" ] && echo " + program + "\nexit 0");
    }
    static bool canOpen(const char* url) { return DesktopURLHandler::canOpen(*URL::string(Foundation::String(url))); }
    void forgetAnswers() { TestSupport::advanceClock(60); }

    std::filesystem::path m_tools;
    std::string m_path;
    std::optional<std::string> m_browser;
};

TEST_F(DesktopURLHandlerTests, ALinkCanBeOpenedOnlyWhenTheDesktopHasAProgramForItsScheme)
{
    // No xdg-open: nothing opens anything.
    registered("mailto", "mail.desktop");
    // Only xdg-mime exists so far, and a registered handler is not enough without xdg-open.
    EXPECT_FALSE(canOpen("mailto:a@example.com"));
    EXPECT_FALSE(canOpen("https://example.com"));

    tool("xdg-open", "exit 0");
    forgetAnswers();
    EXPECT_TRUE(canOpen("mailto:a@example.com"));
    EXPECT_TRUE(canOpen("MAILTO:a@example.com")) << "schemes are compared without case";
    EXPECT_FALSE(canOpen("https://example.com")) << "no browser registered";
    EXPECT_FALSE(canOpen("tel://5550100"));
    EXPECT_TRUE(canOpen("file:///tmp/a.txt"));

    // A web link also opens in the browser $BROWSER names.
    setenv("BROWSER", "lynx", 1);
    forgetAnswers();
    EXPECT_TRUE(canOpen("https://example.com"));
    EXPECT_FALSE(canOpen("tel://5550100"));

    // A failing query is no program.
    tool("xdg-mime", "echo mail.desktop\nexit 1");
    forgetAnswers();
    EXPECT_FALSE(canOpen("mailto:a@example.com"));
}

TEST_F(DesktopURLHandlerTests, AnAnswerHoldsAFewSecondsSoAProgramInstalledMeanwhileCounts)
{
    tool("xdg-open", "exit 0");
    tool("xdg-mime", "exit 0");
    // The first answer, no program, is cached. Registering mailto right after does not change it
    // until the clock moves 10 seconds.
    EXPECT_FALSE(canOpen("mailto:a@example.com"));
    registered("mailto", "mail.desktop");
    EXPECT_FALSE(canOpen("mailto:a@example.com")) << "asked again at once";
    TestSupport::advanceClock(10);
    EXPECT_TRUE(canOpen("mailto:a@example.com"));
}

TEST_F(DesktopURLHandlerTests, OpeningReportsWhatXdgOpenDid)
{
    registered("https", "browser.desktop");
    DesktopURLHandler::install();
    const auto& application = UIKit::UIApplication::shared();
    auto open = [&](const char* url) {
        std::optional<bool> opened;
        application->open(*URL::string(Foundation::String(url)), {}, [&](bool success) { opened = success; });
        // xdg-open is waited for on a thread of its own; its answer comes back on the main queue (10
        // seconds at most).
        TestSupport::waitUntil([&] { return opened.has_value(); }, 10);
        return opened;
    };
    tool("xdg-open", "exit 0");
    forgetAnswers();
    // Exit 0 becomes true. Exit 4 becomes false, and so does an unregistered scheme.
    EXPECT_EQ(open("https://example.com"), std::optional(true));
    tool("xdg-open", "exit 4");
    EXPECT_EQ(open("https://example.com"), std::optional(false));
    EXPECT_EQ(open("tel://5550100"), std::optional(false)) << "nothing registered";
}

} // namespace
