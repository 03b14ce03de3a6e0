/*
 * initialize builds the bar's field and Cancel button, then wires the field's control events to
 * them. Editing that begins enables the button and editing that ends disables it. Typing, Return,
 * editing and the button's own action reach whichever delegate is set at that moment. Layout puts
 * a shown button at the right edge at its natural width and gives the field the rest. The text
 * accessors pass straight through to the field.
 */
#include "Platform/UIKit/UISearchBar.hpp"

#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIControl.Event.hpp"
#include "Platform/UIKit/UISearchBarDelegate.hpp"
#include "Platform/UIKit/UISearchTextField.hpp"

#include <algorithm>

namespace UIKit {

void UISearchBar::initialize()
{
    UIView::initialize();
    m_searchTextField = Foundation::make<UISearchTextField>();
    addSubview(m_searchTextField);
    m_cancelButton = Foundation::make<UIButton>();
    m_cancelButton->setTitle(Foundation::String("Cancel"), UIControl::State::normal());
    // The button stays hidden until setShowsCancelButton shows it.
    m_cancelButton->setIsHidden(true);
    addSubview(m_cancelButton);
    // The field's actions hold the button weakly, so the field keeps no reference to it.
    std::weak_ptr<UIButton> cancel = m_cancelButton;
    m_searchTextField->addAction(
        [cancel] {
            if (auto button = cancel.lock())
                button->setIsEnabled(true);
        },
        UIControl::Event::editingDidBegin());
    m_searchTextField->addAction(
        [cancel] {
            if (auto button = cancel.lock())
                button->setIsEnabled(false);
        },
        UIControl::Event::editingDidEnd());

    std::weak_ptr<UISearchBar> weak = sharedSelf(this);
    // tell turns a plain function into an action that looks up the bar and its delegate when the
    // event fires. A delegate set after initialize is therefore reached, and a gone bar or
    // delegate means nothing happens. The lambdas passed to tell capture nothing, so they convert
    // to the function pointer.
    auto tell = [weak](void (*report)(UISearchBarDelegate&, UISearchBar&)) {
        return [weak, report] {
            auto self = weak.lock();
            if (auto delegate = self ? self->delegate() : nullptr)
                report(*delegate, *self);
        };
    };
    m_searchTextField->addAction(tell([](UISearchBarDelegate& delegate, UISearchBar& bar) { delegate.searchBarTextDidChange(bar, bar.text()); }),
                                 UIControl::Event::editingChanged());
    m_searchTextField->addAction(tell([](UISearchBarDelegate& delegate, UISearchBar& bar) { delegate.searchBarSearchButtonClicked(bar); }),
                                 UIControl::Event::primaryActionTriggered());
    m_searchTextField->addAction(tell([](UISearchBarDelegate& delegate, UISearchBar& bar) { delegate.searchBarTextDidBeginEditing(bar); }),
                                 UIControl::Event::editingDidBegin());
    m_searchTextField->addAction(tell([](UISearchBarDelegate& delegate, UISearchBar& bar) { delegate.searchBarTextDidEndEditing(bar); }),
                                 UIControl::Event::editingDidEnd());
    m_cancelButton->addAction(tell([](UISearchBarDelegate& delegate, UISearchBar& bar) { delegate.searchBarCancelButtonClicked(bar); }),
                              UIControl::Event::primaryActionTriggered());
}

CGSize UISearchBar::intrinsicContentSize() const
{
    // noIntrinsicMetric leaves the width to the layout; the height is the field's.
    return {noIntrinsicMetric, m_searchTextField->intrinsicContentSize().height};
}

void UISearchBar::layoutSubviews()
{
    UIView::layoutSubviews();
    auto bounds = this->bounds();
    CGFloat buttonWidth = 0;
    if (m_showsCancelButton) {
        // The button is never wider than the bar, so the field's width never goes negative.
        // Example: a bar 50 wide with a button wanting 70 gives the button 50 and the field 0.
        buttonWidth = std::min(m_cancelButton->intrinsicContentSize().width, bounds.size.width);
        m_cancelButton->setFrame({bounds.origin.x + bounds.size.width - buttonWidth, bounds.origin.y, buttonWidth, bounds.size.height});
    }
    m_searchTextField->setFrame({bounds.origin.x, bounds.origin.y, bounds.size.width - buttonWidth, bounds.size.height});
}

void UISearchBar::setShowsCancelButton(bool shows, bool)
{
    // Showing a hidden button enables it again, since the end of an earlier edit may have disabled
    // it.
    if (shows && !m_showsCancelButton)
        m_cancelButton->setIsEnabled(true);
    m_showsCancelButton = shows;
    m_cancelButton->setIsHidden(!shows);
    setNeedsLayout();
}

const Foundation::String& UISearchBar::text() const
{
    return m_searchTextField->text();
}

void UISearchBar::setText(Foundation::String text)
{
    m_searchTextField->setText(std::move(text));
}

} // namespace UIKit
