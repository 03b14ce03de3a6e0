/*
 * Each returns whether it ran the action: a moved touch runs it when the recognizer has a view and
 * is enabled, a scroll only if discrete scrolling is also allowed, and an ended touch never does.
 */
#include "Platform/UIKit/UIPanGestureRecognizer.hpp"

namespace UIKit {

bool UIPanGestureRecognizer::touchEnded(const UITouch&)
{
    return false;
}

bool UIPanGestureRecognizer::touchMoved(const UITouch&)
{
    if (!view() || !isEnabled())
        return false;
    performAction();
    return true;
}

bool UIPanGestureRecognizer::scrolled()
{
    if (!view() || !isEnabled() || !m_allowedScrollTypesMask.contains(UIScrollTypeMask::discrete()))
        return false;
    performAction();
    return true;
}

} // namespace UIKit
