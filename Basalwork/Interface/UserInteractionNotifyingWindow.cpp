/*
 * Turns window events and text edits into a throttled, app-wide interaction notification.
 * sendEvent and the text-change observers both feed handleUserInteractionEvent. That method posts
 * uiInteractionDidOccur at most once per second. It uses one timestamp shared by every window, not
 * one per instance. Every post carries the same class object as its sender.
 */
#include "Basalwork/Interface/UserInteractionNotifyingWindow.hpp"

#include "Basalwork/Interface/Notification.Name.hpp"

#include "Platform/Foundation/FatalError.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/OperationQueue.hpp"
#include "Platform/UIKit/UIEvent.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UITextView.hpp"

namespace Basalwork {
namespace {

using Foundation::Date;
using Foundation::NotificationCenter;

class UserInteractionNotifyingWindowClass : public Foundation::NSObject {
public:
    UserInteractionNotifyingWindowClass() = default;
};

const std::shared_ptr<NotificationCenter>& notificationCenter()
{
    static const auto& center = NotificationCenter::defaultCenter();
    return center;
}

Date& lastPosted()
{
    // Starting at distantPast makes the first counted event always post.
    static Date date = Date::distantPast();
    return date;
}

} // namespace

UserInteractionNotifyingWindow::UserInteractionNotifyingWindow(Foundation::NSCoder& coder)
    : UIWindow(coder)
{
    Foundation::fatalError("init(coder:) has not been implemented");
}

UserInteractionNotifyingWindow::UserInteractionNotifyingWindow(const std::shared_ptr<UIKit::UIWindowScene>& windowScene)
    : UIWindow(windowScene)
{
}

void UserInteractionNotifyingWindow::initialize()
{
    UIWindow::initialize();
    // Each window that is initialized adds its own pair of text-change observers.
    registerForTextChangeNotifications();
}

const std::shared_ptr<Foundation::NSObject>& UserInteractionNotifyingWindow::classObject()
{
    // Allocated and never freed, so the sender outlives static destruction and keeps one identity
    // across every post.
    static auto* object = new std::shared_ptr<Foundation::NSObject>(Foundation::make<UserInteractionNotifyingWindowClass>());
    return *object;
}

Date UserInteractionNotifyingWindow::lastInteractionPostedAt()
{
    return lastPosted();
}

void UserInteractionNotifyingWindow::handleUserInteractionEvent()
{
    // A clock set back (by hand, or by the network's time) puts the last post ahead of now: activity
    // counts again at once rather than only once the clock has caught up with it.
    const double since = Date::now().timeIntervalSince(lastPosted());
    // Strictly more than a second: after a post at 0 s, events at 0.6 s and at exactly 1.0 s are
    // dropped, and one at 1.3 s posts.
    if (since > 1.0 || since < 0) {
        lastPosted() = Date::now();
        notificationCenter()->post(uiInteractionDidOccur(), classObject());
    }
}

void UserInteractionNotifyingWindow::sendEvent(const std::shared_ptr<UIKit::UIEvent>& event)
{
    using Type = UIKit::UIEvent::EventType;
    // Only touches, presses, scroll and hover count as interaction; any other event type posts
    // nothing.
    switch (event->type()) {
    case Type::touches:
    case Type::presses:
    case Type::scroll:
    case Type::hover:
        handleUserInteractionEvent();
        break;
    default:
        break;
    }
    // Every event is still delivered to the window, whether or not it counted.
    UIWindow::sendEvent(event);
}

void UserInteractionNotifyingWindow::registerForTextChangeNotifications()
{
    // The observers live as long as the process; every one of them only calls the class-wide handler.
    for (const auto& name : {UIKit::UITextField::textDidChangeNotification(), UIKit::UITextView::textDidChangeNotification()})
        notificationCenter()->addObserver(name, nullptr, Foundation::OperationQueue::main(),
                                          [](const Foundation::Notification&) { handleUserInteractionEvent(); });
}

} // namespace Basalwork
