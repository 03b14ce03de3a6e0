/*
 * Implements the shared application object: it routes events and actions to windows and
 * responders, launches the program and connects scenes, moves the application through its states
 * while telling every scene's delegate and posting notifications, and keeps background tasks,
 * remote-notification registration and URL opening. launch sets the delegate, connects one scene
 * and then calls setApplicationState, which walks the states one at a time through step. Entering
 * the background arms a delayed work item that expires background tasks, and leaving it cancels
 * that item. terminate announces itself and stops the main run loop, then tears scenes and the
 * delegate down on a later turn. The background task list and deadline sit behind
 * m_backgroundMutex; most other entry points check that they run on the main thread.
 */
#include "Platform/UIKit/UIApplication.hpp"

#include "Platform/AppKit/NSApplication.hpp"
#include "Platform/AppKit/UINSWindow.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/DispatchTime.hpp"
#include "Platform/Foundation/DispatchWorkItem.hpp"
#include "Platform/Foundation/FatalError.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/Foundation/NSError.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/UIKit/ClassRegistry.hpp"
#include "Platform/UIKit/MainThreadChecker.hpp"
#include "Platform/UIKit/UIApplicationDelegate.hpp"
#include "Platform/UIKit/UIEvent.hpp"
#include "Platform/UIKit/UIPress.hpp"
#include "Platform/UIKit/UISceneConfiguration.hpp"
#include "Platform/UIKit/UISceneDelegate.hpp"
#include "Platform/UIKit/UISceneSession.hpp"
#include "Platform/UIKit/UITouch.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <algorithm>
#include <limits>

namespace UIKit {
namespace {

// Allocated once and never deleted, so the handler stays reachable even while other statics are
// destroyed at exit; setExternalURLHandler replaces it in place.
UIApplication::ExternalURLHandler& externalURLHandler()
{
    static auto* handler = new UIApplication::ExternalURLHandler;
    return *handler;
}

// The Quit command's action, terminate(_:), reaches the application along the responder chain.
const bool answersTerminate = [] {
    // The entry ignores its argument list and returns an empty value, so a sender passed along
    // with terminate: is dropped.
    Foundation::MethodTable::add(typeid(UIApplication), Foundation::Selector("terminate:"),
                                 [](Foundation::NSObject& receiver, const Foundation::MethodTable::Arguments&) -> std::any {
                                     static_cast<UIApplication&>(receiver).terminate();
                                     return {};
                                 });
    // The value exists only so the lambda runs once, during this file's static initialisation,
    // before any action can be sent.
    return true;
}();

} // namespace

// One begun task; the name is empty when none was given, and the handler may be empty too.
struct UIApplication::BackgroundTask {
    UIBackgroundTaskIdentifier identifier;
    Foundation::String name;
    std::function<void()> expirationHandler;
};

// The state is set again by launch, which drops to inactive before stepping back to active.
UIApplication::UIApplication()
    : m_applicationState(State::active)
{
}

void UIApplication::initialize()
{
    // The observer holds a weak reference, so the notification center does not keep the
    // application alive; terminate's own guard makes a repeated call harmless.
    UIResponder::initialize();
    // Quitting through the desktop's application ends this one too, with its announcements.
    Foundation::NotificationCenter::defaultCenter()->addObserver(AppKit::NSApplication::willTerminateNotification(), nullptr, nullptr,
                                                                 [weak = weakSelf(this)](const Foundation::Notification&) {
                                                                     if (auto self = weak.lock())
                                                                         self->terminate();
                                                                 });
}

const std::shared_ptr<UIApplication>& UIApplication::shared()
{
    // Built on first use and never destroyed, so later callers get the same object even late in
    // shutdown.
    static auto* application = new std::shared_ptr<UIApplication>(Foundation::make<UIApplication>());
    return *application;
}

std::vector<std::shared_ptr<UIWindowScene>> UIApplication::connectedScenes() const
{
    std::vector<std::shared_ptr<UIWindowScene>> result;
    // Expired entries are skipped, not removed, and the surviving scenes keep their stored order.
    for (const auto& weak : m_connectedScenes)
        if (auto scene = weak.lock())
            result.push_back(std::move(scene));
    return result;
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const
{
    std::vector<std::shared_ptr<UIWindow>> result;
    // Windows come scene by scene, in each scene's own window order.
    for (const auto& scene : connectedScenes())
        for (auto& window : scene->windows())
            result.push_back(std::move(window));
    return result;
}

const Foundation::String& UIApplication::openSettingsURLString()
{
    static const Foundation::String text("app-settings:");
    return text;
}

void UIApplication::open(const Foundation::URL& url, const OpenExternalURLOptions& /*options*/,
                         std::function<void(bool success)> completionHandler)
{
    // The URL is recorded before the handler runs, whether or not opening succeeds.
    m_openedURLs.push_back(url);
    // The completion always runs later on the main queue, even when the handler reports at once.
    auto finish = [completionHandler = std::move(completionHandler)](bool success) {
        if (completionHandler)
            Foundation::DispatchQueue::main()->async([completionHandler, success] { completionHandler(success); });
    };
    // Without an installed handler every URL counts as opened and reports success.
    if (const auto& handler = externalURLHandler(); handler.open)
        handler.open(url, std::move(finish));
    else
        finish(true);
}

void UIApplication::setAlternateIconName(std::optional<Foundation::String> name, std::function<void(Foundation::ErrorPtr)> completionHandler)
{
    Foundation::ErrorPtr error;
    // An empty optional skips the availability check and clears the alternate name; only a named
    // icon must be in m_availableAlternateIconNames.
    if (!m_supportsAlternateIcons)
        error = std::make_shared<Foundation::NSError>("NSCocoaErrorDomain", 3328);
    else if (name && std::ranges::find(m_availableAlternateIconNames, *name) == m_availableAlternateIconNames.end())
        error = std::make_shared<Foundation::NSError>("NSCocoaErrorDomain", 4);
    else
        m_alternateIconName = std::move(name);
    // The completion gets a null error on success, and always runs on a later turn of the main
    // queue.
    if (completionHandler)
        Foundation::DispatchQueue::main()->async([completionHandler = std::move(completionHandler), error] { completionHandler(error); });
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windowsFrontToBack() const
{
    auto result = windows();
    // Hidden windows can never receive a touch, so they are dropped before ordering.
    std::erase_if(result, [](const std::shared_ptr<UIWindow>& window) { return window->isHidden(); });
    // The stable sort keeps the windows() order for any two windows where neither is in front of
    // the other.
    std::ranges::stable_sort(result, [](const auto& lhs, const auto& rhs) { return lhs->isInFrontOf(*rhs); });
    return result;
}

void UIApplication::placeTouches(const std::shared_ptr<UIEvent>& event)
{
    for (const auto& touch : event->allTouches()) {
        // Only new touches without a window are placed; until then m_locationInWindow holds a
        // screen point.
        if (touch->phase() != UITouch::Phase::began || !touch->m_window.expired())
            continue;
        const CGPoint screen = touch->m_locationInWindow;
        for (const auto& window : windowsFrontToBack()) {
            // Converts by subtracting the window's origin: a touch at (300, 200) over a window at
            // (100, 50) becomes (200, 150).
            CGPoint inWindow {screen.x - window->frame().origin.x, screen.y - window->frame().origin.y};
            // The first window front to back that hits the point wins; a touch no window hits
            // stays unbound.
            if (window->hitTest(inWindow, event)) {
                touch->m_window = window;
                touch->m_locationInWindow = inWindow;
                break;
            }
        }
    }
}

void UIApplication::sendEvent(const std::shared_ptr<UIEvent>& event)
{
    MainThreadChecker::check("UIApplication.sendEvent");
    // Placing runs first so that new touches already carry a window when the target is chosen
    // below.
    placeTouches(event);
    std::shared_ptr<UIWindow> window;
    // The target window is the first touch's window, then the event's own window, then the key
    // window.
    for (const auto& touch : event->allTouches())
        if ((window = touch->window()))
            break;
    if (!window)
        window = event->window();
    if (!window)
        window = keyWindow();
    if (window) {
        window->sendEvent(event);
        return;
    }
    // With no window to receive the event, every press is marked as having run off the responder
    // chain.
    for (const auto& press : event->allPresses())
        press->m_passedEndOfResponderChain = true;
}

} // namespace UIKit

namespace UIKit {

void UIApplication::setPreferredContentSizeCategory(UIContentSizeCategory category)
{
    // Setting the current category again posts nothing.
    if (category == m_preferredContentSizeCategory)
        return;
    m_preferredContentSizeCategory = std::move(category);
    Foundation::NotificationCenter::defaultCenter()->post(UIContentSizeCategory::didChangeNotification(),
                                                          sharedSelf(this));
}

} // namespace UIKit

namespace UIKit {

std::shared_ptr<UIResponder> UIApplication::next() const
{
    // The delegate is the next responder only when it is itself a responder; otherwise the chain
    // ends here.
    return std::dynamic_pointer_cast<UIResponder>(m_delegate);
}

std::shared_ptr<UIResponder> UIApplication::targetOfFirstResponder(Foundation::Selector action,
                                                                   const std::shared_ptr<Foundation::NSObject>& sender)
{
    std::shared_ptr<UIResponder> start;
    // The search starts at the key window's chain start, or at the application itself when no
    // window is key.
    if (auto window = keyWindow()) {
        start = window->responderChainStart();
    } else {
        start = sharedSelf(this);
    }
    return start->target(action, sender);
}

bool UIApplication::sendAction(Foundation::Selector action, const std::shared_ptr<Foundation::NSObject>& to,
                               const std::shared_ptr<Foundation::NSObject>& from, const std::shared_ptr<UIEvent>& for_)
{
    MainThreadChecker::check("UIApplication.sendAction");
    std::shared_ptr<Foundation::NSObject> receiver = to;
    // An explicit target is used as given; only a missing one is looked up along the responder
    // chain.
    if (!receiver)
        receiver = targetOfFirstResponder(action, from);
    // Returns false when nobody answers the action, so the caller can tell the action was not
    // handled.
    if (!receiver || !receiver->respondsToSelector(action))
        return false;
    Foundation::MethodTable::Arguments arguments;
    // Arguments follow the selector's count: one passes the sender, two pass the sender and the
    // event, zero pass nothing.
    if (action.argumentCount() >= 1)
        arguments.emplace_back(from);
    if (action.argumentCount() >= 2)
        arguments.emplace_back(std::shared_ptr<Foundation::NSObject>(for_));
    Foundation::MethodTable::perform(*receiver, action, arguments);
    return true;
}

} // namespace UIKit

// Launching, scenes and the application's states.
namespace UIKit {
namespace {

const Foundation::Logger& log()
{
    static const Foundation::Logger logger("UIKit", "UIApplication");
    return logger;
}

Foundation::Notification::Name notificationName(const char* name)
{
    return Foundation::Notification::Name(name);
}

} // namespace

const Foundation::Notification::Name& UIApplication::didFinishLaunchingNotification()
{
    // Each name is built once and returned by reference, so observers can compare names by address
    // or value.
    static const auto name = notificationName("UIApplicationDidFinishLaunchingNotification");
    return name;
}

const Foundation::Notification::Name& UIApplication::didBecomeActiveNotification()
{
    static const auto name = notificationName("UIApplicationDidBecomeActiveNotification");
    return name;
}

const Foundation::Notification::Name& UIApplication::willResignActiveNotification()
{
    static const auto name = notificationName("UIApplicationWillResignActiveNotification");
    return name;
}

const Foundation::Notification::Name& UIApplication::didEnterBackgroundNotification()
{
    static const auto name = notificationName("UIApplicationDidEnterBackgroundNotification");
    return name;
}

const Foundation::Notification::Name& UIApplication::willEnterForegroundNotification()
{
    static const auto name = notificationName("UIApplicationWillEnterForegroundNotification");
    return name;
}

const Foundation::Notification::Name& UIApplication::willTerminateNotification()
{
    static const auto name = notificationName("UIApplicationWillTerminateNotification");
    return name;
}

void UIApplication::launch(std::shared_ptr<UIApplicationDelegate> delegate, const LaunchOptions& launchOptions)
{
    MainThreadChecker::check("UIApplication.launch");
    // Cleared so that a relaunch after terminate, as a test may do, can terminate again.
    m_isTerminating = false;
    m_applicationState = State::inactive;
    m_delegate = std::move(delegate);
    // The delegate hears didFinishLaunching before observers get the notification and before any
    // scene exists.
    if (auto held = m_delegate)
        held->didFinishLaunchingWithOptions(*this, launchOptions);
    Foundation::NotificationCenter::defaultCenter()->post(didFinishLaunchingNotification(), sharedSelf(this));
    // The scene connects while the application is inactive, so it stops at foregroundInactive; the
    // next step raises it and the application together to active.
    connectScene();
    setApplicationState(State::active);
}

std::shared_ptr<UIWindowScene> UIApplication::connectScene(UISceneConnectionOptions options)
{
    MainThreadChecker::check("UIApplication.connectScene");
    auto session = Foundation::make<UISceneSession>(UISceneSession::Role::windowApplication());
    std::shared_ptr<UISceneConfiguration> configuration;
    // A configuration from the delegate wins; otherwise the first one in the manifest for the
    // session's role is used.
    if (auto delegate = m_delegate)
        configuration = delegate->configurationForConnecting(*this, session, options);
    if (!configuration)
        configuration = UISceneConfiguration::firstInManifest(session->role());
    session->m_configuration = configuration;

    auto scene = Foundation::make<UIWindowScene>();
    scene->m_session = session;
    session->m_scene = scene;
    if (configuration && configuration->delegateClass()) {
        const auto& className = *configuration->delegateClass();
        auto entry = ClassRegistry::classNamed(className);
        // A named delegate class must be registered and must make a UISceneDelegate; either
        // failure stops the program.
        if (!entry || !entry->make)
            Foundation::fatalError("The scene configuration names the class \"" + className + "\", which is not registered");
        auto delegate = std::dynamic_pointer_cast<UISceneDelegate>(entry->make());
        if (!delegate)
            Foundation::fatalError("The scene configuration's class \"" + className + "\" is no scene delegate");
        scene->setDelegate(std::move(delegate));
    }
    // This list holds the strong references to scene and session; disconnect removes them.
    m_systemScenes.emplace_back(scene, session);

    auto delegate = scene->delegate();
    if (delegate)
        delegate->willConnectTo(*scene, *session, options);
    // The scene takes the application's state: background gets no foreground calls, inactive stops
    // at foregroundInactive, active goes on to foregroundActive.
    if (m_applicationState == State::background) {
        scene->m_activationState = UIScene::ActivationState::background;
        return scene;
    }
    scene->m_activationState = UIScene::ActivationState::foregroundInactive;
    if (delegate)
        delegate->sceneWillEnterForeground(*scene);
    if (m_applicationState == State::active) {
        scene->m_activationState = UIScene::ActivationState::foregroundActive;
        if (delegate)
            delegate->sceneDidBecomeActive(*scene);
    }
    return scene;
}

void UIApplication::disconnect(const std::shared_ptr<UIWindowScene>& scene)
{
    auto found = std::ranges::find_if(m_systemScenes, [&](const auto& entry) { return entry.first == scene; });
    if (found == m_systemScenes.end())
        return;
    // The copy keeps the session alive until this method returns, after its entry has been erased.
    auto entry = *found;
    m_systemScenes.erase(found);
    if (auto delegate = scene->delegate())
        delegate->sceneDidDisconnect(*scene);
    // The delegate is told before the scene is marked unattached and loses its delegate, so the
    // callback still sees a connected scene.
    scene->m_activationState = UIScene::ActivationState::unattached;
    scene->setDelegate(nullptr);
    if (const auto& host = scene->hostWindow())
        host->close();
}

void UIApplication::openURLContexts(std::vector<std::shared_ptr<UIOpenURLContext>> urlContexts)
{
    // An empty list changes nothing and connects no scene.
    if (urlContexts.empty())
        return;
    // With no scene yet, a new one is connected carrying the contexts in its connection options.
    if (m_systemScenes.empty()) {
        connectScene({std::move(urlContexts)});
        return;
    }
    // With scenes connected, only the first one's delegate receives the contexts.
    auto scene = m_systemScenes.front().first;
    if (auto delegate = scene->delegate())
        delegate->openURLContexts(*scene, urlContexts);
}

void UIApplication::terminate()
{
    MainThreadChecker::check("UIApplication.terminate");
    // Any call after the first is a no-op, including the one the desktop's willTerminate observer
    // makes.
    if (m_isTerminating)
        return;
    m_isTerminating = true;
    if (auto delegate = m_delegate)
        delegate->applicationWillTerminate(*this);
    Foundation::NotificationCenter::defaultCenter()->post(willTerminateNotification(), sharedSelf(this));
    Foundation::RunLoop::main()->stop();
    // Released on a later turn: the delegate or a scene's delegate may be what asked to terminate. A
    // program's loop has stopped by then; only a test that relaunches turns it again.
    Foundation::DispatchQueue::main()->async([application = sharedSelf(this)] {
        // Iterates a copy because disconnect erases from m_systemScenes; scenes go in reverse
        // order of connection.
        auto scenes = application->m_systemScenes;
        for (auto it = scenes.rbegin(); it != scenes.rend(); ++it)
            application->disconnect(it->first);
        application->m_delegate.reset();
        {
            std::lock_guard lock(application->m_backgroundMutex);
            application->m_backgroundTasks.clear();
        }
        // Cleared so that a pending token delivery from registerForRemoteNotifications finds the
        // flag off and drops.
        application->m_isRegisteredForRemoteNotifications = false;
    });
}

void UIApplication::setApplicationState(State state)
{
    MainThreadChecker::check("UIApplication.applicationState");
    // Moves one enumerator value per step, so going from active to background passes through
    // inactive and fires both steps' calls and notifications.
    auto index = [](State value) { return static_cast<std::int64_t>(value); };
    while (m_applicationState != state) {
        auto next = index(m_applicationState) < index(state) ? index(m_applicationState) + 1 : index(m_applicationState) - 1;
        step(static_cast<State>(next));
    }
}

void UIApplication::step(State to)
{
    // The application's state changes before any delegate is called, so delegates already read the
    // new state.
    const State from = std::exchange(m_applicationState, to);
    // Scenes are copied first so that a delegate connecting or disconnecting a scene does not
    // disturb the loop.
    std::vector<std::shared_ptr<UIWindowScene>> scenes;
    for (const auto& entry : m_systemScenes)
        scenes.push_back(entry.first);
    auto each = [&](UIScene::ActivationState sceneState, void (UISceneDelegate::*call)(UIScene&)) {
        for (const auto& scene : scenes) {
            scene->m_activationState = sceneState;
            if (auto delegate = scene->delegate())
                ((*delegate).*call)(*scene);
        }
    };
    const Foundation::Notification::Name* name = nullptr;
    // Only three transitions are named; every other pair, such as inactive to active, takes the
    // final branch.
    if (from == State::active && to == State::inactive) {
        each(UIScene::ActivationState::foregroundInactive, &UISceneDelegate::sceneWillResignActive);
        name = &willResignActiveNotification();
    } else if (from == State::inactive && to == State::background) {
        // With an uptime of 1000 s and a time limit of 30 s, the deadline is 1030 s.
        const double deadline = Foundation::DispatchTime::now().uptime + backgroundTaskTimeLimit;
        {
            std::lock_guard lock(m_backgroundMutex);
            m_backgroundDeadline = deadline;
        }
        // The work item holds only a weak reference and clears m_backgroundExpiry before expiring
        // tasks, so a later return to the foreground finds nothing to cancel.
        m_backgroundExpiry = Foundation::make<Foundation::DispatchWorkItem>([weak = weakSelf(this)] {
            if (auto application = weak.lock()) {
                application->m_backgroundExpiry.reset();
                application->expireBackgroundTasks();
            }
        });
        Foundation::DispatchQueue::main()->asyncAfter(Foundation::DispatchTime {deadline}, m_backgroundExpiry);
        each(UIScene::ActivationState::background, &UISceneDelegate::sceneDidEnterBackground);
        name = &didEnterBackgroundNotification();
    } else if (from == State::background && to == State::inactive) {
        {
            std::lock_guard lock(m_backgroundMutex);
            // Without a deadline, backgroundTimeRemaining reports the largest double again and new
            // tasks may always begin.
            m_backgroundDeadline.reset();
        }
        if (auto expiry = std::exchange(m_backgroundExpiry, nullptr))
            expiry->cancel();
        each(UIScene::ActivationState::foregroundInactive, &UISceneDelegate::sceneWillEnterForeground);
        name = &willEnterForegroundNotification();
    } else {
        each(UIScene::ActivationState::foregroundActive, &UISceneDelegate::sceneDidBecomeActive);
        name = &didBecomeActiveNotification();
    }
    Foundation::NotificationCenter::defaultCenter()->post(*name, sharedSelf(this));
    // The program runs as a desktop application, whose host announces its own activation as well;
    // observers written for the desktop listen for that one.
    if (name == &didBecomeActiveNotification()) {
        static const auto hostDidBecomeActive = notificationName("NSApplicationDidBecomeActiveNotification");
        Foundation::NotificationCenter::defaultCenter()->post(hostDidBecomeActive, sharedSelf(this));
    }
}

} // namespace UIKit

// Background time, pushes and URLs.
namespace UIKit {

UIBackgroundTaskIdentifier UIApplication::beginBackgroundTask(std::optional<Foundation::String> withName,
                                                              std::function<void()> expirationHandler)
{
    std::lock_guard lock(m_backgroundMutex);
    // Once the deadline has passed, no task may begin and the invalid identifier is returned;
    // before the application enters the background there is no deadline at all.
    if (m_backgroundDeadline && *m_backgroundDeadline <= Foundation::DispatchTime::now().uptime)
        return UIBackgroundTaskIdentifier::invalid();
    // Pre-incrementing the counter under the lock gives each task its own identifier.
    UIBackgroundTaskIdentifier identifier {++m_lastBackgroundTaskIdentifier};
    m_backgroundTasks.push_back({identifier, withName.value_or(""), std::move(expirationHandler)});
    return identifier;
}

void UIApplication::endBackgroundTask(UIBackgroundTaskIdentifier identifier)
{
    std::lock_guard lock(m_backgroundMutex);
    // Ending an unknown or already ended identifier is a no-op.
    std::erase_if(m_backgroundTasks, [&](const BackgroundTask& task) { return task.identifier == identifier; });
}

bool UIApplication::isRunning(UIBackgroundTaskIdentifier identifier) const
{
    std::lock_guard lock(m_backgroundMutex);
    return std::ranges::any_of(m_backgroundTasks, [&](const BackgroundTask& task) { return task.identifier == identifier; });
}

std::vector<Foundation::String> UIApplication::backgroundTaskNames() const
{
    std::lock_guard lock(m_backgroundMutex);
    std::vector<Foundation::String> names;
    for (const auto& task : m_backgroundTasks)
        names.push_back(task.name);
    return names;
}

double UIApplication::backgroundTimeRemaining() const
{
    std::lock_guard lock(m_backgroundMutex);
    // Outside the background there is no deadline, reported as the largest double; past it the
    // result is clamped to zero.
    if (!m_backgroundDeadline)
        return std::numeric_limits<double>::max();
    return std::max(0.0, *m_backgroundDeadline - Foundation::DispatchTime::now().uptime);
}

void UIApplication::expireBackgroundTasks()
{
    MainThreadChecker::check("UIApplication.expireBackgroundTasks");
    std::vector<BackgroundTask> tasks;
    {
        std::lock_guard lock(m_backgroundMutex);
        // Works on a snapshot so the handlers may end tasks, which changes the list, without the
        // lock being held.
        tasks = m_backgroundTasks;
    }
    // The handlers run without the lock: they end their tasks.
    for (const auto& task : tasks) {
        // Skips tasks an earlier handler already ended.
        if (!isRunning(task.identifier))
            continue;
        if (task.expirationHandler)
            task.expirationHandler();
        // A task its handler left running is ended here, with an error logged.
        if (isRunning(task.identifier)) {
            // The platform would end the process here; the task's work is abandoned instead.
            log().error("Background task \"%{public}@\" was not ended before its time ran out", task.name.utf8());
            endBackgroundTask(task.identifier);
        }
    }
}

void UIApplication::registerForRemoteNotifications()
{
    // The flag is set at once, but the token arrives on a later turn of the main queue.
    m_isRegisteredForRemoteNotifications = true;
    Foundation::DispatchQueue::main()->async([application = sharedSelf(this)] {
        auto delegate = application->m_delegate;
        // Unregistering or losing the delegate before that turn drops the token silently.
        if (!delegate || !application->m_isRegisteredForRemoteNotifications)
            return;
        // Each registration makes a new token from the bytes of two fresh UUIDs, so tokens differ
        // between calls.
        const auto first = Foundation::UUID().bytes();
        const auto second = Foundation::UUID().bytes();
        std::vector<std::uint8_t> token(first.begin(), first.end());
        token.insert(token.end(), second.begin(), second.end());
        delegate->didRegisterForRemoteNotificationsWithDeviceToken(*application, Foundation::Data(std::move(token)));
    });
}

void UIApplication::unregisterForRemoteNotifications()
{
    m_isRegisteredForRemoteNotifications = false;
}

void UIApplication::deliverRemoteNotification(const RemoteNotification& userInfo,
                                              std::function<void(UIBackgroundFetchResult)> completion)
{
    MainThreadChecker::check("UIApplication.deliverRemoteNotification");
    // Wraps the completion so the delegate may call it even when the caller gave none.
    auto report = [completion = std::move(completion)](UIBackgroundFetchResult result) {
        if (completion)
            completion(result);
    };
    auto delegate = m_delegate;
    // Without a delegate, a registration or while terminating, the notification is not delivered
    // and noData is reported at once.
    if (!delegate || !m_isRegisteredForRemoteNotifications || m_isTerminating) {
        report(UIBackgroundFetchResult::noData);
        return;
    }
    delegate->didReceiveRemoteNotification(*this, userInfo, std::move(report));
}

void UIApplication::setExternalURLHandler(ExternalURLHandler handler)
{
    // Replaces the handler for every later open and canOpenURL call.
    externalURLHandler() = std::move(handler);
}

bool UIApplication::canOpenURL(const Foundation::URL& url) const
{
    if (const auto& handler = externalURLHandler(); handler.canOpen)
        return handler.canOpen(url);
    // Without a handler, any URL with a non-empty scheme counts as openable.
    return !url.scheme().empty();
}

} // namespace UIKit
