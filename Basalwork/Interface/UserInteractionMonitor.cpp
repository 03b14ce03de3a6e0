/*
 * Reports inactivity to a delegate: each uiInteractionDidOccur notification restarts a timer, and
 * when that timer fires it calls the delegate's didExceedInactivityTimeoutThreshold. Interactions
 * are coalesced, so the timer is rescheduled at most about once a second. initialize registers the
 * observer, so without that call no interaction reaches the monitor.
 */
#include "Basalwork/Interface/UserInteractionMonitor.hpp"

#include "Basalwork/Interface/Notification.Name.hpp"

#include "Platform/Foundation/NotificationCenter.hpp"

namespace Basalwork {

using Foundation::Date;
using Foundation::NotificationCenter;

UserInteractionMonitor::UserInteractionMonitor(std::optional<double> inactivityThresholdInterval,
                                               const std::shared_ptr<UserInteractionMonitorDelegate>& delegate)
    : m_delegate(delegate)
    , m_inactivityThresholdInterval(inactivityThresholdInterval)
{
}

void UserInteractionMonitor::initialize()
{
    NSObject::initialize();
    NotificationCenter::defaultCenter()->addObserver(sharedSelf(this), &UserInteractionMonitor::uiInteractionDidOccur,
                                                     Basalwork::uiInteractionDidOccur(), nullptr);
}

UserInteractionMonitor::~UserInteractionMonitor()
{
    if (m_inactivityTimer)
        m_inactivityTimer->invalidate();
    m_inactivityTimer.reset();
    NotificationCenter::defaultCenter()->removeObserver(this);
}

void UserInteractionMonitor::uiInteractionDidOccur()
{
    Date now = Date::now();
    // Past a clock set back, the last interaction lies ahead: this one restarts the timer all the same.
    const double since = now.timeIntervalSince(m_lastInteractionOccuredAt);
    // Example: interactions at 0 s and 0.4 s restart the timer once, so its deadline stays
    // measured from 0 s; one at 1.2 s restarts it.
    if (since >= 1.0 || since < 0) {
        m_lastInteractionOccuredAt = now;
        restartTimer();
    }
}

void UserInteractionMonitor::restartTimer()
{
    if (m_inactivityTimer)
        m_inactivityTimer->invalidate();
    m_inactivityTimer.reset();
    // An absent threshold leaves no timer, so nothing fires until set supplies one.
    if (!m_inactivityThresholdInterval)
        return;
    // The timer holds only a weak reference, so a pending timer neither keeps the monitor alive
    // nor reaches a destroyed one.
    std::weak_ptr<UserInteractionMonitor> weak = weakSelf(this);
    m_inactivityTimer = Foundation::Timer::scheduledTimer(*m_inactivityThresholdInterval, false, [weak](Foundation::Timer&) {
        auto monitor = weak.lock();
        if (!monitor)
            return;
        if (auto delegate = monitor->delegate())
            delegate->didExceedInactivityTimeoutThreshold(*monitor);
    });
}

void UserInteractionMonitor::inactivityThresholdExceeded()
{
    if (auto delegate = this->delegate())
        delegate->didExceedInactivityTimeoutThreshold(*this);
}

void UserInteractionMonitor::set(std::optional<double> inactivityThresholdInterval)
{
    // An unchanged value keeps the running deadline; any other value, including none, restarts or
    // cancels the timer from now.
    if (inactivityThresholdInterval == m_inactivityThresholdInterval)
        return;
    m_inactivityThresholdInterval = inactivityThresholdInterval;
    restartTimer();
}

} // namespace Basalwork
