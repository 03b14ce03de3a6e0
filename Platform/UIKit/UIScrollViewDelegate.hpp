#pragma once

namespace UIKit {

class UIScrollView;

// Told what a scroll view does. The scroll view holds its delegate weakly.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;

    // The content offset changed: scrolled by the person, by the keyboard's focus or in code.
    virtual void scrollViewDidScroll(UIScrollView& /*scrollView*/) {}
};

} // namespace UIKit
