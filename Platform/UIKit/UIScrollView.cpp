/*
 * Scrolling is a change of the bounds origin made through setContentOffset, which tells the
 * delegate only when the offset really changes. scrollRectToVisible and setContentSize each work
 * out a new offset and pass it through that method. Each content size write also reports to the
 * observers made by observeContentSize. The view holds those observers only weakly, so an
 * observation lasts as long as its caller keeps the token. The layout guides are made on first
 * request.
 */
#include "Platform/UIKit/UIScrollView.hpp"
#include "Platform/UIKit/UIScrollViewDelegate.hpp"

#include "Platform/UIKit/UILayoutGuide.hpp"

#include <algorithm>

namespace UIKit {
namespace {

// One axis: the offset that brings [minimum, maximum] into the visible span, then kept within the
// content's scrollable range.
CGFloat offsetShowing(CGFloat offset, CGFloat minimum, CGFloat maximum, CGFloat viewLength, CGFloat insetBefore,
                      CGFloat insetAfter, CGFloat contentLength)
{
    // Example on one axis: a view 100 long with insets 10 and 10 gives visibleLength 80, and at
    // offset 0 the visible span starts at 10. A target [50, 120] fits in 80 and starts after 10
    // but ends past 90, so the offset becomes 120 - 10 - 80 = 30.
    CGFloat visibleLength = viewLength - insetBefore - insetAfter;
    CGFloat visibleStart = offset + insetBefore;
    // A target longer than the visible span is aligned by its start, as is one that begins above
    // the span.
    if (maximum - minimum > visibleLength || minimum < visibleStart)
        offset = minimum - insetBefore;
    else if (maximum > visibleStart + visibleLength)
        offset = maximum - insetBefore - visibleLength;
    // The offset may go back as far as minus the leading inset. highest is raised to lowest so
    // that content shorter than the view keeps the clamp bounds in order.
    CGFloat lowest = -insetBefore;
    CGFloat highest = std::max(lowest, contentLength + insetAfter - viewLength);
    return std::clamp(offset, lowest, highest);
}

} // namespace

const std::shared_ptr<UILayoutGuide>& UIScrollView::contentLayoutGuide() const
{
    // The guide is made on the first call and added to the view once. The field is mutable and the
    // view is cast to non-const so that a const getter can add it.
    if (!m_contentLayoutGuide) {
        m_contentLayoutGuide = Foundation::make<UILayoutGuide>();
        m_contentLayoutGuide->setIdentifier("UIScrollView-contentLayoutGuide");
        const_cast<UIScrollView*>(this)->addLayoutGuide(m_contentLayoutGuide);
    }
    return m_contentLayoutGuide;
}

const std::shared_ptr<UILayoutGuide>& UIScrollView::frameLayoutGuide() const
{
    if (!m_frameLayoutGuide) {
        m_frameLayoutGuide = Foundation::make<UILayoutGuide>();
        m_frameLayoutGuide->setIdentifier("UIScrollView-frameLayoutGuide");
        const_cast<UIScrollView*>(this)->addLayoutGuide(m_frameLayoutGuide);
    }
    return m_frameLayoutGuide;
}

void UIScrollView::setContentOffset(CGPoint offset, bool /*animated*/)
{
    // This is compared before setBounds, because afterwards contentOffset already equals the new
    // offset.
    const bool moves = offset != contentOffset();
    setBounds({offset, bounds().size});
    if (auto delegate = m_delegate.lock(); delegate && moves)
        delegate->scrollViewDidScroll(*this);
}

void UIScrollView::scrollRectToVisible(const CGRect& rect, bool animated)
{
    if (rect.isNull())
        return;
    CGRect target = rect.standardized();
    CGPoint offset = contentOffset();
    CGSize size = bounds().size;
    UIEdgeInsets inset = adjustedContentInset();
    CGPoint scrolled {
        offsetShowing(offset.x, target.minX(), target.maxX(), size.width, inset.left, inset.right, m_contentSize.width),
        offsetShowing(offset.y, target.minY(), target.maxY(), size.height, inset.top, inset.bottom,
                      m_contentSize.height),
    };
    if (scrolled.x != offset.x || scrolled.y != offset.y)
        setContentOffset(scrolled, animated);
}

void UIScrollView::setContentSize(CGSize size)
{
    m_contentSize = size;
    // Content that shrank under the offset would leave the view showing what lies past its end, with no
    // scrolling back on a display without a wheel: the offset comes back within the content.
    const CGPoint offset = contentOffset();
    const UIEdgeInsets inset = adjustedContentInset();
    const CGSize visible = bounds().size;
    // Only an offset past the new end is pulled back, never one before the start. Example: content
    // 500 tall shrinking to 200 in a view 300 tall with no insets gives max(0, -100) = 0, so an
    // offset of 150 becomes 0.
    const CGPoint kept {std::min(offset.x, std::max(-inset.left, size.width + inset.right - visible.width)),
                        std::min(offset.y, std::max(-inset.top, size.height + inset.bottom - visible.height))};
    if (kept.x != offset.x || kept.y != offset.y)
        setContentOffset(kept, false);
    // Observations whose tokens have been released are dropped before reporting.
    std::erase_if(m_contentSizeObservations, [](const auto& observation) { return observation.expired(); });
    // A report may start or end observations, so it walks a copy.
    const auto observations = m_contentSizeObservations;
    for (const auto& weak : observations) {
        if (auto observation = weak.lock())
            observation->report();
    }
}

std::shared_ptr<Foundation::NSKeyValueObservation>
UIScrollView::observeContentSize(std::function<void(CGSize newValue)> handler)
{
    std::weak_ptr<UIScrollView> weakSelf = sharedSelf(this);
    // The handler holds the view weakly, so the view and its observations don't keep each other
    // alive. It reads the size when the report is made.
    auto observation = Foundation::make<Foundation::NSKeyValueObservation>([weakSelf, handler = std::move(handler)] {
        if (auto self = weakSelf.lock())
            handler(self->contentSize());
    });
    m_contentSizeObservations.push_back(observation);
    return observation;
}

} // namespace UIKit
