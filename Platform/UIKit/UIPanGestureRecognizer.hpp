#pragma once

#include "Platform/UIKit/UIGestureRecognizer.hpp"
#include "Platform/UIKit/UIScrollTypeMask.hpp"

namespace UIKit {

// A finger dragged over the view, or a scroll over it of the kinds allowed: the action runs at every
// movement. A wheel's steps are the only scrolling there is here, so they count as discrete.
class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    UIScrollTypeMask allowedScrollTypesMask() const { return m_allowedScrollTypesMask; }
    void setAllowedScrollTypesMask(UIScrollTypeMask mask) { m_allowedScrollTypesMask = mask; }

    bool touchEnded(const UITouch& touch) override;
    bool touchMoved(const UITouch& touch) override;
    bool scrolled() override;

protected:
    friend Foundation::Construct;
    explicit UIPanGestureRecognizer(std::function<void(UIGestureRecognizer&)> action)
        : UIGestureRecognizer(std::move(action))
    {
    }

private:
    UIScrollTypeMask m_allowedScrollTypesMask;
};

} // namespace UIKit
