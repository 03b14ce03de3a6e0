/*
 * Exercises the shared UIApplication end to end: launching with a delegate, moving between active
 * and background, terminating from either the UIKit or the desktop side, hosting scenes in desktop
 * windows, timing background tasks, delivering pushes, opening URLs and running UIApplicationMain.
 * Recording delegates and notification observers all append to one process-wide log, so each test
 * checks callback order by comparing that log with an expected list. The fixture registers the
 * delegate classes by name and installs a bundle whose scene manifest names the recording scene
 * delegate. Because the application is a singleton shared by every test, TearDown terminates it,
 * drains the loop and resets its state. Work the framework posts for a later turn shows up only
 * after TestSupport::runMainLoopUntilIdle.
 */
#include "Tests/Support/MainLoop.hpp"

#include "Platform/AppKit/NSApplication.hpp"
#include "Platform/AppKit/UINSWindow.hpp"
#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/UIKit/ClassRegistry.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIApplicationDelegate.hpp"
#include "Platform/UIKit/UIApplicationMain.hpp"
#include "Platform/UIKit/UIOpenURLContext.hpp"
#include "Platform/UIKit/UISceneConfiguration.hpp"
#include "Platform/UIKit/UISceneSession.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"
#include "Platform/UIKit/UIWindowSceneDelegate.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace UIKit;
using Foundation::make;
using State = UIApplication::State;

namespace {

// A function-local static, so the log exists on first use whatever the static initialisation
// order. It lives for the whole process, so SetUp clears it, and tests clear it again before the
// part they check.
std::vector<std::string>& events()
{
    static std::vector<std::string> log;
    return log;
}

// Created by name through ClassRegistry from the manifest's UISceneDelegateClassName. Each
// callback appends one line, so its order can be checked against the application's notifications.
class RecordingSceneDelegate : public Foundation::NSObject, public UIWindowSceneDelegate {
public:
    void willConnectTo(UIScene&, UISceneSession& session, const UISceneConnectionOptions& options) override
    {
        std::string text = "connect " + session.configuration()->name().value_or("-").utf8();
        for (const auto& context : options.urlContexts)
            text += " " + context->url().absoluteString().utf8();
        events().push_back(text);
    }
    void sceneDidDisconnect(UIScene&) override { events().push_back("disconnect"); }
    void sceneDidBecomeActive(UIScene&) override { events().push_back("scene active"); }
    void sceneWillResignActive(UIScene&) override { events().push_back("scene resign"); }
    void sceneWillEnterForeground(UIScene&) override { events().push_back("scene foreground"); }
    void sceneDidEnterBackground(UIScene&) override { events().push_back("scene background"); }
    // Receives URLs opened while a scene is already connected and logs one line per URL, unlike
    // willConnectTo, which folds them into the connect line.
    void openURLContexts(UIScene&, const std::vector<std::shared_ptr<UIOpenURLContext>>& contexts) override
    {
        for (const auto& context : contexts)
            events().push_back("open " + context->url().absoluteString().utf8());
    }

protected:
    // The constructor is protected with Foundation::Construct as a friend, so tests create
    // instances through make rather than directly.
    friend Foundation::Construct;
    RecordingSceneDelegate() = default;
};

class RecordingApplicationDelegate : public UIResponder, public UIApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(UIApplication&, const LaunchOptions&) override
    {
        events().push_back("launched");
        return true;
    }
    void applicationWillTerminate(UIApplication&) override { events().push_back("will terminate"); }
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const Foundation::Data& token) override
    {
        // Logs only the token length, e.g. "token 32", so the check does not depend on the token's
        // bytes.
        events().push_back("token " + std::to_string(token.count()));
    }
    void didReceiveRemoteNotification(UIApplication&, const RemoteNotification& userInfo,
                                      std::function<void(UIBackgroundFetchResult)> completion) override
    {
        // Logs the payload's entry count and always completes with newData, which tells a delegate
        // delivery apart from the noData reply seen before registration.
        events().push_back("push " + std::to_string(userInfo.size()));
        completion(UIBackgroundFetchResult::newData);
    }

protected:
    friend Foundation::Construct;
    RecordingApplicationDelegate() = default;
};

// Builds the UIApplicationSceneManifest value: one configuration under the window-application
// role, named "Default Configuration" and pointing at delegateClass. UISceneConfiguration finds
// the delegate class through this name, so any other name yields none.
Foundation::PropertyListValue manifest(const std::string& delegateClass)
{
    using Dictionary = Foundation::PropertyListValue::Dictionary;
    using Array = Foundation::PropertyListValue::Array;
    Dictionary configuration {{"UISceneConfigurationName", Foundation::String("Default Configuration")},
                              {"UISceneDelegateClassName", Foundation::String(delegateClass)}};
    Dictionary byRole {{"UIWindowSceneSessionRoleApplication", Array {configuration}}};
    return Dictionary {{"UISceneConfigurations", byRole}};
}

// Each test launches the shared application with a recording delegate and a bundle whose manifest names
// the recording scene delegate, and leaves it terminated, without scenes and active again.
class UIApplicationTests : public testing::Test {
protected:
    // Registration is repeated for each test. The previous main bundle is saved so TearDown can
    // put it back before later tests run.
    void SetUp() override
    {
        ClassRegistry::registerClass<RecordingSceneDelegate>("RecordingSceneDelegate");
        ClassRegistry::registerClass<RecordingApplicationDelegate>("RecordingApplicationDelegate");
        m_previousBundle = Foundation::Bundle::main();
        Foundation::Bundle::setMain(Foundation::Bundle::withInfoDictionary(
            Foundation::PropertyListValue::Dictionary {{"UIApplicationSceneManifest", manifest("RecordingSceneDelegate")}}));
        events().clear();
        m_observers.clear();
    }

    // The order matters. Terminate first so the delegate hears it, then drain the loop so the
    // deferred disconnects run, then disconnect any scene still connected, for example one
    // connected through openURLContexts. Finally, reset the state to active so the next test's
    // state and background-task checks start in the foreground.
    void TearDown() override
    {
        auto application = UIApplication::shared();
        if (!application->isTerminating())
            application->terminate();
        TestSupport::runMainLoopUntilIdle();
        for (const auto& scene : application->connectedScenes())
            application->disconnect(scene);
        application->setApplicationState(State::active);
        for (const auto& token : m_observers)
            Foundation::NotificationCenter::defaultCenter()->removeObserver(token);
        Foundation::Bundle::setMain(m_previousBundle);
    }

    // Draining after launch means any work launch posts for a later turn has already run before
    // the test reads the log.
    void launch()
    {
        UIApplication::shared()->launch(make<RecordingApplicationDelegate>());
        TestSupport::runMainLoopUntilIdle();
    }

    // The tokens are kept so TearDown can remove the observers. Otherwise a closure from an
    // earlier test would keep appending to the shared log.
    void observe(const Foundation::Notification::Name& name, const std::string& text)
    {
        m_observers.push_back(Foundation::NotificationCenter::defaultCenter()->addObserver(
            name, nullptr, nullptr, [text](const Foundation::Notification&) { events().push_back(text); }));
    }

    std::shared_ptr<Foundation::Bundle> m_previousBundle;
    std::vector<std::shared_ptr<Foundation::NSObject>> m_observers;
};

TEST_F(UIApplicationTests, LaunchingConnectsTheManifestsSceneAndMovesThroughTheStatesInOrder)
{
    observe(UIApplication::didFinishLaunchingNotification(), "did finish");
    observe(UIApplication::didBecomeActiveNotification(), "did become active");
    observe(UIApplication::willResignActiveNotification(), "will resign active");
    observe(UIApplication::didEnterBackgroundNotification(), "did enter background");
    observe(UIApplication::willEnterForegroundNotification(), "will enter foreground");
    // The desktop host's own activation notification is expected last, after UIKit's
    // didBecomeActive.
    observe(Foundation::Notification::Name("NSApplicationDidBecomeActiveNotification"), "host did become active");
    launch();
    EXPECT_EQ(events(), (std::vector<std::string> {"launched", "did finish", "connect Default Configuration", "scene foreground",
                                                   "scene active", "did become active", "host did become active"}));
    auto scenes = UIApplication::shared()->connectedScenes();
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back()->activationState(), UIScene::ActivationState::foregroundActive);
    EXPECT_EQ(scenes.back()->session()->role(), UISceneSession::Role::windowApplication());

    events().clear();
    // Going to the background and back gives mirrored sequences. Each scene callback comes before
    // its matching application notification, resign comes before background on the way down, and
    // foreground comes before active on the way up.
    UIApplication::shared()->setApplicationState(State::background);
    UIApplication::shared()->setApplicationState(State::active);
    EXPECT_EQ(events(), (std::vector<std::string> {"scene resign", "will resign active", "scene background", "did enter background",
                                                   "scene foreground", "will enter foreground", "scene active", "did become active",
                                                   "host did become active"}));
}

TEST_F(UIApplicationTests, TerminatingTellsTheDelegateAnnouncesOnceAndDisconnectsTheScenesLater)
{
    launch();
    observe(UIApplication::willTerminateNotification(), "UIApplicationWillTerminateNotification");
    events().clear();
    auto application = UIApplication::shared();
    application->terminate();
    // The second terminate adds nothing: the expected log has the delegate call and the
    // notification only once each.
    application->terminate();
    EXPECT_EQ(events(), (std::vector<std::string> {"will terminate", "UIApplicationWillTerminateNotification"}));
    EXPECT_EQ(UIApplication::willTerminateNotification(), Foundation::Notification::Name("UIApplicationWillTerminateNotification"));
    // Disconnecting the scene is deferred to a later main-loop turn, so it appears only after
    // draining.
    TestSupport::runMainLoopUntilIdle();
    EXPECT_EQ(events().back(), "disconnect");
    EXPECT_TRUE(application->isTerminating());
}

TEST_F(UIApplicationTests, QuittingThroughTheDesktopTerminatesTheApplicationWithItsAnnouncements)
{
    launch();
    observe(UIApplication::willTerminateNotification(), "UIApplicationWillTerminateNotification");
    events().clear();
    // Quitting through the desktop application reaches the same termination synchronously: the
    // delegate call and the notification are logged before the call returns.
    AppKit::NSApp()->terminate(nullptr);
    EXPECT_EQ(events(), (std::vector<std::string> {"will terminate", "UIApplicationWillTerminateNotification"}));
    EXPECT_TRUE(UIApplication::shared()->isTerminating());
    TestSupport::runMainLoopUntilIdle();
    EXPECT_EQ(events().back(), "disconnect");
}

TEST_F(UIApplicationTests, AScenesHostWindowShowsWithItsFirstWindowAndClosesWhenItDisconnects)
{
    launch();
    auto scene = UIApplication::shared()->connectedScenes().back();
    std::shared_ptr<AppKit::NSWindow> host = scene->hostWindow();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->className(), "UINSWindow");
    // The host counts as open while NSApp lists it. It exists as soon as the scene connects but
    // stays hidden until a UIWindow is made key and visible.
    auto open = [&] {
        auto windows = AppKit::NSApp()->windows();
        return std::ranges::find(windows, host) != windows.end();
    };
    EXPECT_TRUE(open());
    EXPECT_FALSE(host->isVisible());
    auto window = make<UIWindow>(scene);
    window->makeKeyAndVisible();
    EXPECT_TRUE(host->isVisible());
    // Disconnecting removes the host from NSApp's list and hides it.
    UIApplication::shared()->disconnect(scene);
    EXPECT_FALSE(open());
    EXPECT_FALSE(host->isVisible());
}

TEST_F(UIApplicationTests, BackgroundTasksRunFreelyInTheForegroundAndExpireOnceTheBackgroundTimeIsUp)
{
    launch();
    auto application = UIApplication::shared();
    int expired = 0;
    auto ended = application->beginBackgroundTask("ended", [&] { ++expired; });
    auto lingering = application->beginBackgroundTask("lingering", [&] { ++expired; });
    EXPECT_NE(ended, UIBackgroundTaskIdentifier::invalid());
    EXPECT_NE(ended, lingering);
    // While the application is active, the remaining time is effectively unbounded and reported as
    // more than 1e9 seconds.
    EXPECT_GT(application->backgroundTimeRemaining(), 1e9);
    // Advancing by twice the limit while active expires nothing.
    TestSupport::advanceClock(UIApplication::backgroundTaskTimeLimit * 2);
    EXPECT_EQ(expired, 0) << "no limit while active";

    application->setApplicationState(State::background);
    // The deadline is uptime plus the limit, so the difference carries the rounding of an uptime of hours.
    EXPECT_NEAR(application->backgroundTimeRemaining(), UIApplication::backgroundTaskTimeLimit, 1e-6);
    application->endBackgroundTask(ended);
    // With "ended" finished, only "lingering" remains. One second short of the limit nothing has
    // expired; the final second fires only lingering's handler.
    TestSupport::advanceClock(UIApplication::backgroundTaskTimeLimit - 1);
    EXPECT_EQ(expired, 0);
    EXPECT_EQ(application->backgroundTaskNames(), (std::vector<Foundation::String> {"lingering"}));
    TestSupport::advanceClock(1);
    EXPECT_EQ(expired, 1) << "only the running task hears of the expiry";
    EXPECT_TRUE(application->backgroundTaskNames().empty()) << "an expired task that did not end itself is ended";
    // Once the background time is up, new tasks are refused with the invalid identifier until the
    // application is active again.
    EXPECT_EQ(application->beginBackgroundTask("late", nullptr), UIBackgroundTaskIdentifier::invalid());

    application->setApplicationState(State::active);
    EXPECT_NE(application->beginBackgroundTask("again", nullptr), UIBackgroundTaskIdentifier::invalid());
}

TEST_F(UIApplicationTests, ReturningToTheForegroundBeforeTheTimeIsUpCancelsTheExpiry)
{
    launch();
    auto application = UIApplication::shared();
    int expired = 0;
    // Going active after 10 seconds cancels the pending expiry, so the handler still has not run
    // twice the limit later, and the task stays listed until it is ended.
    auto task = application->beginBackgroundTask(std::nullopt, [&] { ++expired; });
    application->setApplicationState(State::background);
    TestSupport::advanceClock(10);
    application->setApplicationState(State::active);
    TestSupport::advanceClock(UIApplication::backgroundTaskTimeLimit * 2);
    EXPECT_EQ(expired, 0);
    EXPECT_EQ(application->backgroundTaskNames(), (std::vector<Foundation::String> {""}));
    // Ending the same identifier twice is accepted, and the list is empty afterwards.
    application->endBackgroundTask(task);
    application->endBackgroundTask(task);
    EXPECT_TRUE(application->backgroundTaskNames().empty());
}

TEST_F(UIApplicationTests, PushesReachTheDelegateOnlyOnceRegistered)
{
    launch();
    auto application = UIApplication::shared();
    std::vector<UIBackgroundFetchResult> results;
    // Before registration the delegate is bypassed, and the completion receives noData.
    application->deliverRemoteNotification({{"ck", Foundation::String("x")}}, [&](UIBackgroundFetchResult result) { results.push_back(result); });
    EXPECT_EQ(results, (std::vector<UIBackgroundFetchResult> {UIBackgroundFetchResult::noData}));

    events().clear();
    // The device token, 32 bytes long, arrives only on a later main-loop turn.
    application->registerForRemoteNotifications();
    EXPECT_TRUE(events().empty()) << "the token comes on a later turn";
    TestSupport::runMainLoopUntilIdle();
    EXPECT_EQ(events(), (std::vector<std::string> {"token 32"}));
    application->deliverRemoteNotification({{"ck", Foundation::String("x")}}, [&](UIBackgroundFetchResult result) { results.push_back(result); });
    EXPECT_EQ(results.back(), UIBackgroundFetchResult::newData);
    EXPECT_EQ(events().back(), "push 1");
    // Leaves the singleton unregistered for the tests that follow.
    application->unregisterForRemoteNotifications();
}

TEST_F(UIApplicationTests, OpenedURLsGoToTheConnectedSceneOrConnectOneWithThem)
{
    // There is no launch here. The first open finds no connected scene, so it connects one with
    // the URL in the connect line and activates it. The second open reaches that scene through
    // openURLContexts.
    auto url = Foundation::URL::fileURLWithPath("/tmp/a.backup", false);
    UIApplication::shared()->openURLContexts({make<UIOpenURLContext>(url)});
    EXPECT_EQ(events(), (std::vector<std::string> {"connect Default Configuration file:///tmp/a.backup", "scene foreground", "scene active"}));

    events().clear();
    UIApplication::shared()->openURLContexts({make<UIOpenURLContext>(url)});
    EXPECT_EQ(events(), (std::vector<std::string> {"open file:///tmp/a.backup"}));
}

TEST_F(UIApplicationTests, TheDelegatesConfigurationNamesTheSceneDelegateFromTheManifest)
{
    // Looks up the delegate class by configuration name in the manifest SetUp installed; a name
    // the manifest does not list gives an empty optional.
    auto configuration = make<UISceneConfiguration>(Foundation::String("Default Configuration"), UISceneSession::Role::windowApplication());
    EXPECT_EQ(configuration->delegateClass(), std::optional<std::string>("RecordingSceneDelegate"));
    auto unknown = make<UISceneConfiguration>(Foundation::String("Other"), UISceneSession::Role::windowApplication());
    EXPECT_FALSE(unknown->delegateClass());
}

TEST_F(UIApplicationTests, OpeningURLsRecordsThemAndAsksTheExternalHandler)
{
    auto application = UIApplication::shared();
    auto url = *Foundation::URL::string("https://example.org/help");
    // Before any handler is installed, canOpenURL answers true for this URL.
    EXPECT_TRUE(application->canOpenURL(url));
    std::vector<bool> outcomes;
    // The handler pair answers canOpen and open, and both decline. The handler is cleared right
    // after open, yet the false outcome still arrives on a later turn, and the URL is recorded in
    // openedURLs regardless of the outcome.
    UIApplication::setExternalURLHandler({[](const Foundation::URL&) { return false; },
                                          [](const Foundation::URL&, std::function<void(bool)> completion) { completion(false); }});
    EXPECT_FALSE(application->canOpenURL(url));
    application->open(url, {}, [&](bool success) { outcomes.push_back(success); });
    UIApplication::setExternalURLHandler({});
    EXPECT_TRUE(outcomes.empty()) << "the outcome comes on a later turn";
    TestSupport::runMainLoopUntilIdle();
    EXPECT_EQ(outcomes, (std::vector<bool> {false}));
    EXPECT_EQ(application->openedURLs().back(), url);
}

TEST_F(UIApplicationTests, UIApplicationMainMakesTheRegisteredDelegateAndReturnsOnceTerminated)
{
    // Replaces the blocking run loop with a closure that logs, terminates and drains, so
    // UIApplicationMain returns inside the test.
    setUIApplicationMainLoop([] {
        events().push_back("loop");
        UIApplication::shared()->terminate();
        TestSupport::runMainLoopUntilIdle();
    });
    // A writable argv ending in a null pointer, in the form main receives.
    char name[] = "Corvendale";
    char* argv[] = {name, nullptr};
    // The delegate class is resolved by name through ClassRegistry. The expected log has no
    // notification lines because this test observes none.
    EXPECT_EQ(UIApplicationMain(1, argv, std::nullopt, Foundation::String("RecordingApplicationDelegate")), 0);
    setUIApplicationMainLoop(nullptr);
    EXPECT_EQ(events(), (std::vector<std::string> {"launched", "connect Default Configuration", "scene foreground", "scene active",
                                                   "loop", "will terminate", "disconnect"}));
}

// A display gone (a terminal closed, a script ended) stops the loop without a quit: the program still
// ends through the delegate's termination, once.
TEST_F(UIApplicationTests, UIApplicationMainTerminatesWhenTheLoopEndsWithoutAQuit)
{
    // This loop returns without calling terminate, yet "will terminate" and "disconnect" still
    // follow "loop" exactly once.
    setUIApplicationMainLoop([] { events().push_back("loop"); });
    char name[] = "Corvendale";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(UIApplicationMain(1, argv, std::nullopt, Foundation::String("RecordingApplicationDelegate")), 0);
    setUIApplicationMainLoop(nullptr);
    EXPECT_EQ(events(), (std::vector<std::string> {"launched", "connect Default Configuration", "scene foreground", "scene active",
                                                   "loop", "will terminate", "disconnect"}));
}

TEST_F(UIApplicationTests, AnUnknownDelegateClassStopsTheProgram)
{
    char name[] = "Corvendale";
    char* argv[] = {name, nullptr};
    // An unregistered class name ends the process with a message that contains that name.
    EXPECT_DEATH(UIApplicationMain(1, argv, std::nullopt, Foundation::String("NoSuchDelegate")), "NoSuchDelegate");
}

// What work on a queue reads, freed with the process's other static objects once main returns.
const std::vector<int>& keysInUse()
{
    // 256 ones, so each pass of the reader adds 256, and 20,000 passes give 5,120,000.
    static const std::vector<int> keys(256, 1);
    return keys;
}
// Set by the loop just before terminating, so the queued work starts reading only once quitting
// has begun.
std::atomic<bool> g_quitting {false};
// The sum the reader publishes when it finishes; the exit status compares it with 20,000 × 256.
std::atomic<long> g_read {0};

// A round of work still reading when the user quits, and the program ended as a program ends: with the
// static objects' destructors once main returns.
[[noreturn]] void quitWhileWorkReads()
{
    (void)keysInUse();
    // The work on the global queue spins until g_quitting is set and then reads keysInUse
    // repeatedly. Terminate follows at once, so the reading overlaps the shutdown.
    setUIApplicationMainLoop([] {
        Foundation::DispatchQueue::global()->async([] {
            while (!g_quitting)
                std::this_thread::yield();
            long read = 0;
            for (int round = 0; round < 20'000; ++round)
                for (int key : keysInUse())
                    read += key;
            g_read = read;
        });
        g_quitting = true;
        UIApplication::shared()->terminate();
        TestSupport::runMainLoopUntilIdle();
    });
    char name[] = "Corvendale";
    char* argv[] = {name, nullptr};
    const int status = UIApplicationMain(1, argv, std::nullopt, Foundation::String("RecordingApplicationDelegate"));
    // std::exit runs the static destructors, including the one for keysInUse's vector. The exit
    // code is 0 only if UIApplicationMain returned 0 and the reader stored its full sum; otherwise
    // it is 3.
    std::exit(status == 0 && g_read == 20'000L * 256 ? 0 : 3);
}

// A separate fixture whose name ends in DeathTest, which googletest uses to run death tests before
// the others.
class UIApplicationMainDeathTest : public UIApplicationTests {};

// A read of freed memory would end the process with the sanitizer's report instead.
TEST_F(UIApplicationMainDeathTest, TheProgramEndsOnlyOnceTheWorkInFlightHasEnded)
{
    // The child process runs quitWhileWorkReads and must exit with code 0; the empty pattern
    // accepts any output.
    EXPECT_EXIT(quitWhileWorkReads(), ::testing::ExitedWithCode(0), "");
}

} // namespace
