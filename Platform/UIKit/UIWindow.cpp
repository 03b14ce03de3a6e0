/*
 * Acts as the top of a view tree that belongs to a scene, and routes events into that tree. Key
 * status is kept on both the application and the scene, and windows are ordered by level and then
 * by a process-wide stamp taken when a window is shown or made key. Showing a window installs its
 * root controller's view, inside appearance callbacks. Touches are hit-tested once when they
 * begin, grouped by view and phase, and then offered to gesture recognisers. Presses go first to
 * key commands along the responder chain and the menu system, and whatever is left goes to the
 * responder that the keyboard-holder logic picks, with presented controllers and a remembered
 * chain deciding it.
 */
#include "Platform/UIKit/UIWindow.hpp"

#include "Platform/AppKit/UINSWindow.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/UIKit/MainThreadChecker.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIEvent.hpp"
#include "Platform/UIKit/UIGestureRecognizer.hpp"
#include "Platform/UIKit/UIKey.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UIKeyInput.hpp"
#include "Platform/UIKit/UIMenuSystem.hpp"
#include "Platform/UIKit/UIScreen.hpp"
#include "Platform/UIKit/UIPress.hpp"
#include "Platform/UIKit/UITouch.hpp"
#include "Platform/UIKit/UIViewController.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <algorithm>
#include <functional>
#include <utility>

namespace UIKit {
namespace {

// Consecutive runs of items that share a key, so that each receiver gets its items in one call and in
// the order the event holds them.
template <class Item, class Key>
std::vector<std::pair<Key, std::vector<std::shared_ptr<Item>>>> grouped(
    const std::vector<std::shared_ptr<Item>>& items, const std::function<Key(const Item&)>& keyOf)
{
    // Each item joins the group whose key equals its own, wherever that group stands, so the keys
    // A, B, A give two groups: A with the first and third items, then B. Groups follow the order
    // in which their keys first appear, and items keep the event's order within each group. The
    // search over groups is linear for each item.
    std::vector<std::pair<Key, std::vector<std::shared_ptr<Item>>>> groups;
    for (const auto& item : items) {
        Key key = keyOf(*item);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) { return entry.first == key; });
        if (group == groups.end())
            groups.push_back({key, {item}});
        else
            group->second.push_back(item);
    }
    return groups;
}

} // namespace

UIWindow::UIWindow(const std::shared_ptr<UIWindowScene>& windowScene)
    : m_windowScene(windowScene)
{
    // The flag is set directly rather than through setIsHidden, so no appearance callbacks,
    // root-view installation or key hand-over run while the window is being built.
    m_isHidden = true;
}

UIWindow::UIWindow(const CGRect& frame)
    : UIView(frame)
{
    m_isHidden = true;
}

UIWindow::UIWindow(Foundation::NSCoder& coder)
    : UIView(coder)
{
    m_isHidden = true;
}

void UIWindow::initialize()
{
    UIView::initialize();
    // A window counts as its own window, so window() answers this window for the window itself and
    // for every view placed in it.
    m_window = weakSelf(this);
    // Only the scene constructor stores a scene, so windows made from a frame or a coder are
    // registered only once setWindowScene is called.
    if (auto scene = windowScene())
        scene->m_windows.push_back(weakSelf(this));
}

void UIWindow::setWindowScene(const std::shared_ptr<UIWindowScene>& windowScene)
{
    auto previous = this->windowScene();
    if (previous == windowScene)
        return;
    // The scene change runs inside changeTraits because the window's traits come from its scene
    // (see traitCollection). Every view whose traits differ afterwards is then told, top down.
    changeTraits({sharedSelf(this)}, [&] {
        if (previous)
            previous->removeWindow(this);
        m_windowScene = windowScene;
        if (windowScene)
            windowScene->m_windows.push_back(weakSelf(this));
    });
}

bool UIWindow::isKeyWindow() const
{
    // Identity against the application's key window; a window whose scene records it as key but
    // the application does not is not key.
    return UIApplication::shared()->keyWindow().get() == this;
}

namespace {

std::uint64_t nextOrder()
{
    // Starts at zero and is incremented before it is returned, so the first stamp handed out is 1
    // and each later stamp is larger than any earlier one.
    static std::uint64_t order = 0;
    return ++order;
}

} // namespace

bool UIWindow::isInFrontOf(const UIWindow& other) const
{
    // A higher window level always wins. Within the same level, the later stamp is in front: two
    // normal windows stamped 3 and 5 put the one stamped 5 in front.
    if (m_windowLevel != other.m_windowLevel)
        return m_windowLevel > other.m_windowLevel;
    return m_orderedFrontAt > other.m_orderedFrontAt;
}

void UIWindow::makeKey()
{
    MainThreadChecker::check("UIWindow.makeKey");
    auto& application = UIApplication::shared();
    auto previous = application->keyWindow();
    // The stamp is taken before the early return, so calling makeKey on a window that is already
    // key still brings it to the front of its level.
    m_orderedFrontAt = nextOrder();
    if (previous.get() == this)
        return;
    application->m_keyWindow = weakSelf(this);
    if (auto scene = windowScene())
        scene->m_keyWindow = weakSelf(this);
    // The old key window resigns before the new one becomes key, after the application and the
    // scene already point at the new window.
    if (previous)
        previous->resignKey();
    becomeKey();
}

void UIWindow::makeKeyAndVisible()
{
    // Key first: a controller that appears may hand key status on at once.
    makeKey();
    setIsHidden(false);
}

void UIWindow::setIsHidden(bool isHidden)
{
    if (isHidden == this->isHidden())
        return;
    if (!isHidden) {
        // Showing stamps the order and installs the root view before the appearance callbacks
        // begin, so the root controller's view is in the window when it is told it will appear.
        m_orderedFrontAt = nextOrder();
        installRootView();
        if (auto scene = windowScene(); scene && scene->hostWindow())
            scene->hostWindow()->orderFront(nullptr);
    }
    // The appearance callbacks bracket the base change of the hidden flag, so controllers hear
    // before and after the view tree becomes visible or hidden.
    auto changing = UIViewController::beginAppearance(*this, !isHidden);
    UIView::setIsHidden(isHidden);
    UIViewController::endAppearance(changing);
    // Only hiding the current key window needs a successor; showing a window, or hiding one that
    // is not key, stops here.
    if (!isHidden || !isKeyWindow())
        return;
    auto scene = windowScene();
    std::shared_ptr<UIWindow> successor;
    // Candidates are the other visible windows of the same scene, or of the application when there
    // is no scene. The front-most by isInFrontOf takes key status, and makeKey makes this window
    // resign.
    for (const auto& window : scene ? scene->windows() : UIApplication::shared()->windows())
        if (window.get() != this && !window->isHidden() && (!successor || window->isInFrontOf(*successor)))
            successor = window;
    if (successor) {
        successor->makeKey();
        return;
    }
    // With no visible successor, key status is cleared on the application, and on the scene only
    // if the scene still names this window.
    UIApplication::shared()->m_keyWindow.reset();
    if (scene && scene->m_keyWindow.lock().get() == this)
        scene->m_keyWindow.reset();
    resignKey();
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller)
{
    MainThreadChecker::check("UIWindow.rootViewController");
    if (controller == m_rootViewController)
        return;
    auto previous = std::exchange(m_rootViewController, std::move(controller));
    // The old root view is removed only while it sits directly in this window; a view never
    // loaded, or one moved elsewhere, is left alone.
    if (auto view = previous ? previous->viewIfLoaded() : nullptr; view && view->superview().get() == this)
        view->removeFromSuperview();
    // A hidden window defers installation until setIsHidden(false) runs.
    if (!this->isHidden())
        installRootView();
}

void UIWindow::installRootView()
{
    if (!m_rootViewController)
        return;
    // view() is used rather than viewIfLoaded, so installing may load the controller's view.
    const auto& view = m_rootViewController->view();
    if (view->superview().get() == this)
        return;
    // The view is sized to the window's bounds and made flexible in width and height, so it
    // follows later changes of the window's size. Index 0 puts it behind any other subviews.
    view->setFrame(bounds());
    view->setAutoresizingMask(AutoresizingMask::flexibleWidth() | AutoresizingMask::flexibleHeight());
    insertSubview(view, 0);
}

std::shared_ptr<UIView> UIWindow::focusedView() const
{
    auto view = m_focusedView.lock();
    // The focused view is held weakly; it counts only while it still exists and still lies in this
    // window.
    if (!view || view->window().get() != this)
        return nullptr;
    // A screen presented over the window holds the keyboard: a view left behind it has no focus.
    if (auto top = topViewController(); top && top != m_rootViewController && top->isViewLoaded() && top->view()->window().get() == this) {
        const UIView* ancestor = view.get();
        // Walks up from the focused view; reaching the top controller's view means the focus lies
        // on the screen in front, while reaching nullptr means it is left behind.
        while (ancestor && ancestor != top->view().get())
            ancestor = ancestor->superview().get();
        if (!ancestor)
            return nullptr;
    }
    return view;
}

std::shared_ptr<UIResponder> UIWindow::responderChainStart()
{
    // The live holder is remembered each time, so the fallback below starts from the last chain
    // that actually held the keyboard.
    auto start = keyboardHolder();
    if (start) {
        rememberKeyboardHolder(start);
        return start;
    }
    // Nothing holds the keyboard: what held it left the window (a screen that closed, a row that a table
    // reloaded) and nobody took it since. Keys go on from the nearest part of its chain still in the
    // window, so that no way a screen changes can put the commands of the screens around it out of reach;
    // a screen presented in front since hears them instead.
    auto top = topViewController();
    const bool topIsIn = top && top->isViewLoaded() && top->view()->window().get() == this;
    // The remembered chain runs from the innermost responder outward. A controller counts by its
    // loaded view, and an entry that is gone or outside this window is skipped.
    for (const auto& weak : m_keyboardHolderChain) {
        auto responder = weak.lock();
        const UIView* view = dynamic_cast<const UIView*>(responder.get());
        if (auto* controller = dynamic_cast<UIViewController*>(responder.get()))
            view = controller->isViewLoaded() ? controller->view().get() : nullptr;
        if (!view || view->window().get() != this)
            continue;
        bool behind = topIsIn && top != m_rootViewController;
        // `behind` starts true only when a presented controller is on top. It turns false as soon
        // as an ancestor is that controller's view, and the loop stops there.
        for (const UIView* ancestor = view; behind && ancestor; ancestor = ancestor->superview().get())
            behind = ancestor != top->view().get();
        if (!behind)
            return responder;
        // The first entry still in the window decides: when it lies behind the top screen, the
        // search ends and the top controller answers instead.
        break;
    }
    if (topIsIn)
        return top;
    // With no usable entry and no top controller in this window, the window itself starts the
    // chain.
    return sharedSelf(this);
}

std::shared_ptr<UIResponder> UIWindow::keyboardHolder() const
{
    auto focused = focusedView();
    if (auto responder = firstResponder()) {
        // One left behind a screen presented over the window (a controller beneath that took the
        // keyboard back) yields to the focus on the screen in front, as the focus itself does.
        auto top = topViewController();
        auto* view = dynamic_cast<UIView*>(responder.get());
        if (auto* controller = dynamic_cast<UIViewController*>(responder.get()); controller && controller->isViewLoaded())
            view = controller->view().get();
        // The first responder is set aside only when something is focused and the responder lies
        // behind a presented top controller. Without a focused view, the first responder answers
        // even when it lies behind.
        bool behind = focused && top && top != m_rootViewController && top->isViewLoaded() && view;
        for (const UIView* ancestor = view; behind && ancestor; ancestor = ancestor->superview().get())
            behind = ancestor != top->view().get();
        if (!behind)
            return responder;
    }
    // A text input gets keys only while it is first responder; once it ended editing, what holds it
    // answers in its place, so that the commands of the screen the focus was in still arrive.
    if (auto view = focused) {
        // A focused view that takes no text answers itself. A text input that is not first
        // responder hands over to its next responder.
        if (!dynamic_cast<const UIKeyInput*>(view.get()))
            return view;
        if (auto holder = view->next())
            return holder;
    }
    return nullptr;
}

void UIWindow::rememberKeyboardHolder(const std::shared_ptr<UIResponder>& holder)
{
    m_keyboardHolderChain.clear();
    // Walks from the holder up the responder chain, stopping before this window. Controllers, the
    // scene and the application can be recorded this way.
    for (auto responder = holder; responder && responder.get() != this; responder = responder->next())
        m_keyboardHolderChain.push_back(responder);
}

void UIWindow::setFirstResponder(const std::shared_ptr<UIResponder>& responder)
{
    m_firstResponder = responder;
    if (responder)
        rememberKeyboardHolder(responder);
    // While focus is being handed over, the first responder is recorded but no keyboard
    // notification is posted.
    if (m_isHandingOverFocus)
        return;
    const bool editing = dynamic_cast<const UIKeyInput*>(responder.get()) != nullptr;
    // Notifications are posted only when the editing state flips between a text input and anything
    // else; moving between two text inputs posts none.
    if (editing == m_isShowingKeyboard)
        return;
    m_isShowingKeyboard = editing;
    const auto& screen = UIScreen::main();
    const CGFloat height = editing ? screen->keyboardHeight() : 0;
    // The keyboard frame sits at the bottom of the main screen. For a 390×844 screen with a
    // 336-point keyboard it is {0, 508, 390, 336}; when the keyboard hides it is {0, 844, 390, 0}.
    const CGRect end {0, screen->bounds().size.height - height, screen->bounds().size.width, height};
    Foundation::NotificationCenter::defaultCenter()->post(
        editing ? keyboardWillShowNotification() : keyboardWillHideNotification(), nullptr,
        Foundation::Notification::UserInfo {{keyboardFrameEndUserInfoKey(), end},
                                            {keyboardAnimationDurationUserInfoKey(), 0.25},
                                            {keyboardAnimationCurveUserInfoKey(), std::uint64_t {7}}});
}

namespace {

void collectPresented(const UIViewController& controller, std::vector<std::shared_ptr<UIViewController>>& into)
{
    // Children are searched before the controller's own presented chain, and each presented
    // controller is added before its own descendants, so the deepest presentation of the last
    // branch ends the list.
    for (const auto& child : controller.children())
        collectPresented(*child, into);
    if (const auto& presented = controller.presentedViewController()) {
        into.push_back(presented);
        collectPresented(*presented, into);
    }
}

} // namespace

std::vector<std::shared_ptr<UIViewController>> UIWindow::presentedViewControllers() const
{
    std::vector<std::shared_ptr<UIViewController>> presented;
    if (m_rootViewController)
        collectPresented(*m_rootViewController, presented);
    return presented;
}

std::shared_ptr<UIViewController> UIWindow::topViewController() const
{
    const auto presented = presentedViewControllers();
    // Searching from the end finds the deepest presented controller that is not being dismissed.
    // When none qualifies, the root answers, which may be null.
    for (auto it = presented.rbegin(); it != presented.rend(); ++it)
        if (!(*it)->isBeingDismissed())
            return *it;
    return m_rootViewController;
}

bool UIWindow::touchBeganOutsidePopover(const UITouch& touch)
{
    auto top = topViewController();
    // Only a presented pop-over at the top of the window catches outside taps.
    if (!top || top == m_rootViewController || !top->m_presentation
        || top->m_presentation->style != UIModalPresentationStyle::popover)
        return false;
    auto view = top->viewIfLoaded();
    if (!view || view->window().get() != this)
        return false;
    // The touch's window location is converted into the pop-over view's coordinates; a touch
    // inside it goes on as usual.
    if (view->point(view->convertFrom(touch.location(nullptr), nullptr), nullptr))
        return false;
    // A touch outside dismisses the pop-over and is consumed, so it reaches no view for the rest
    // of its life.
    top->dismissForTapOutside();
    return true;
}

UITraitCollection UIWindow::traitCollection() const
{
    if (auto scene = windowScene())
        return scene->traitCollection();
    // Without a scene the traits are the default-constructed, unspecified ones.
    return {};
}

std::shared_ptr<UIResponder> UIWindow::next() const
{
    if (auto scene = windowScene())
        return scene;
    return UIApplication::shared();
}

namespace {

// As for touches, the innermost view with a recogniser that takes the scroll wins.
void recognizeScroll(std::shared_ptr<UIView> view)
{
    // Starts at the hit-tested view, which may be null, and climbs the superviews until a
    // recogniser returns true from scrolled().
    for (; view; view = view->superview()) {
        // auto drops the reference, so the loop runs over a copy of the list and stays valid if a
        // recogniser's action adds or removes recognisers.
        auto recognizers = view->gestureRecognizers();
        for (const auto& recognizer : recognizers) {
            if (recognizer->scrolled())
                return;
        }
    }
}

void recognizeMove(const UITouch& touch)
{
    // Moves go to the recognisers of the view the touch began on and of that view's ancestors, and
    // stop at the first recogniser that takes the move.
    for (auto view = touch.view(); view; view = view->superview()) {
        auto recognizers = view->gestureRecognizers();
        for (const auto& recognizer : recognizers) {
            if (recognizer->touchMoved(touch))
                return;
        }
    }
}

// The innermost view with a recogniser that takes the touch wins; its ancestors' recognisers see nothing.
void recognizeTap(const UITouch& touch)
{
    for (auto view = touch.view(); view; view = view->superview()) {
        auto recognizers = view->gestureRecognizers(); // an action may change them
        for (const auto& recognizer : recognizers) {
            if (recognizer->touchEnded(touch))
                return;
        }
    }
}

} // namespace

void UIWindow::sendEvent(const std::shared_ptr<UIEvent>& event)
{
    switch (event->type()) {
    case UIEvent::EventType::touches:
        sendTouches(event);
        break;
    case UIEvent::EventType::presses:
        sendPresses(event);
        break;
    case UIEvent::EventType::scroll:
        // A scroll without a window location goes nowhere.
        if (auto location = event->locationInWindow())
            recognizeScroll(hitTest(*location, event));
        break;
    default:
        // Hovers and device events go to gesture recognizers this stand-in does not have.
        break;
    }
}

void UIWindow::sendTouches(const std::shared_ptr<UIEvent>& event)
{
    std::vector<std::shared_ptr<UITouch>> mine;
    for (const auto& touch : event->allTouches()) {
        // Touches of other windows in the same event are left for those windows.
        if (touch->window().get() != this)
            continue;
        // A touch is hit-tested only when it begins and has no view yet. Later phases keep the
        // view chosen then, even if the finger leaves it.
        if (touch->phase() == UITouch::Phase::began && touch->m_view.expired()) {
            if (m_shownMenu) {
                dismissMenu(); // the tap closes the menu and goes no further
                continue;
            }
            if (touchBeganOutsidePopover(*touch))
                continue; // the pop-over takes it, to the end
            // A hit test may find no view; such touches are still collected but skipped when the
            // groups are dispatched.
            touch->m_view = hitTest(touch->m_locationInWindow, event);
        }
        mine.push_back(touch);
    }
    using Receiver = std::pair<UIView*, UITouch::Phase>;
    // Grouping by the view's address and the phase gives each view one call per phase with all its
    // touches in event order.
    auto groups = grouped<UITouch, Receiver>(mine, [](const UITouch& touch) {
        return Receiver {touch.view().get(), touch.phase()};
    });
    for (const auto& [receiver, touches] : groups) {
        auto view = touches.front()->view();
        if (!view)
            continue;
        switch (receiver.second) {
        case UITouch::Phase::began:
            view->touchesBegan(touches, event);
            break;
        case UITouch::Phase::moved:
            view->touchesMoved(touches, event);
            // Recognisers are consulted after the view has handled its moved or ended touches.
            // Cancelled touches reach the view only.
            for (const auto& touch : touches)
                recognizeMove(*touch);
            break;
        case UITouch::Phase::ended:
            view->touchesEnded(touches, event);
            for (const auto& touch : touches)
                recognizeTap(*touch);
            break;
        case UITouch::Phase::cancelled:
            view->touchesCancelled(touches, event);
            break;
        default:
            break;
        }
    }
}

bool UIWindow::performKeyCommand(const UIKey& key, const std::shared_ptr<UIResponder>& responder,
                                 const std::shared_ptr<UIEvent>& event)
{
    // When the responder takes text and the key is one text input uses, only commands that want
    // priority over system behaviour may take the key.
    const bool textTakesKey = dynamic_cast<const UIKeyInput*>(responder.get()) && UIKeyInput::usesKey(key);
    auto perform = [&](const std::shared_ptr<UIKeyCommand>& command) {
        if (!command || !command->matches(key) || (textTakesKey && !command->wantsPriorityOverSystemBehavior())
            || command->attributes().contains(UIMenuElement::Attributes::disabled()))
            return false;
        // The target is resolved from the starting responder, not from the holder that declared
        // the command, so an action can land on a responder below that holder.
        auto target = responder->target(command->action(), command);
        return target && UIApplication::shared()->sendAction(command->action(), target, command, event);
    };
    // Commands are tried from the starting responder outward; the first one performed ends the
    // search.
    for (auto holder = responder; holder; holder = holder->next()) {
        if (auto commands = holder->keyCommands())
            for (const auto& command : *commands)
                if (perform(command))
                    return true;
    }
    // Only the menu bar's commands this key could perform are validated.
    auto couldTake = [&](const UIKeyCommand& command) { return command.matches(key) && (!textTakesKey || command.wantsPriorityOverSystemBehavior()); };
    // The menu bar is asked only for the commands the filter accepts, and each one then faces the
    // same checks as above.
    for (const auto& command : UIMenuSystem::main()->keyCommands(couldTake))
        if (perform(command))
            return true;
    return false;
}

void UIWindow::sendPresses(const std::shared_ptr<UIEvent>& event)
{
    // responderChainStart also rememberKeyboardHolder's the live holder as a side effect.
    auto responder = responderChainStart();
    // A key that a key command took never reaches the responder, neither pressed nor released.
    std::vector<std::shared_ptr<UIPress>> presses;
    for (const auto& press : event->allPresses()) {
        // Taken presses are held weakly. Every later phase of such a press is swallowed, and the
        // record is dropped once the press ends or is cancelled.
        auto taken = std::ranges::find_if(m_pressesTakenByKeyCommands, [&](const auto& weak) { return weak.lock() == press; });
        if (taken != m_pressesTakenByKeyCommands.end()) {
            if (press->phase() == UIPress::Phase::ended || press->phase() == UIPress::Phase::cancelled)
                m_pressesTakenByKeyCommands.erase(taken);
            continue;
        }
        // Only a press that begins with a key tries key commands; a press that was not taken at
        // its start never reaches them later.
        if (press->phase() == UIPress::Phase::began && press->key() && performKeyCommand(*press->key(), responder, event)) {
            m_pressesTakenByKeyCommands.push_back(press);
            continue;
        }
        presses.push_back(press);
    }
    // A key command may have moved the first responder.
    responder = responderChainStart();
    // Grouped by phase only, so a shift and a letter that begin in one event reach the responder
    // in a single pressesBegan call.
    auto groups = grouped<UIPress, UIPress::Phase>(presses, [](const UIPress& press) { return press.phase(); });
    for (const auto& [phase, presses] : groups) {
        switch (phase) {
        case UIPress::Phase::began:
            responder->pressesBegan(presses, event);
            break;
        case UIPress::Phase::changed:
            responder->pressesChanged(presses, event);
            break;
        case UIPress::Phase::ended:
            responder->pressesEnded(presses, event);
            break;
        case UIPress::Phase::cancelled:
            responder->pressesCancelled(presses, event);
            break;
        default:
            break;
        }
    }
}

} // namespace UIKit
