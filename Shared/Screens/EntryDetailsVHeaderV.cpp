/*
 * Builds the header above the item details: a title label over a vertical stack of rows, each row
 * a horizontal stack of buttons. show rebuilds the button list from the state and the item, wiring
 * each button either to a delegate method or to onHeaderItem with a header menu source.
 * arrangeButtons then wraps the buttons into rows that fit a width. layoutSubviews repeats the
 * wrap whenever the usable width differs from m_arrangedWidth, the width last arranged for, and
 * asks the superview to lay out again when the row count changes.
 */
#include "Shared/Screens/EntryDetailsVHeaderV.hpp"

#include "Shared/Screens/EntryDetailsVC.State.hpp"
#include "Shared/Screens/EntryDetailsVHeaderVDelegate.hpp"

#include "Basalwork/Interface/LayoutInsets.hpp"
#include "Basalwork/Interface/UIView.hpp"

#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIControl.Event.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UIStackView.hpp"

namespace Shared {

using Foundation::String;
using HeaderItem = MenuSource::HeaderItem;

namespace {

constexpr UIKit::CGFloat buttonSpacing = 10;
// Used both as the inset on every edge and, doubled, to get the usable width in layoutSubviews;
// the two must stay in step.
constexpr UIKit::CGFloat headerInset = 10;

} // namespace

void EntryDetailsVHeaderV::initialize()
{
    UIView::initialize();
    setAccessibilityIdentifier(String("EntryDetailsVHeaderV"));
    m_titleLabel = Foundation::make<UIKit::UILabel>();
    m_titleLabel->setAccessibilityIdentifier(String("EntryDetailsVHeaderV.title"));
    m_titleLabel->setLineBreakMode(UIKit::NSLineBreakMode::byTruncatingTail);
    m_rows = Foundation::make<UIKit::UIStackView>();
    m_rows->setAxis(UIKit::NSLayoutConstraint::Axis::vertical);
    auto stack = Foundation::make<UIKit::UIStackView>();
    stack->setAxis(UIKit::NSLayoutConstraint::Axis::vertical);
    stack->setSpacing(4);
    stack->addArrangedSubview(m_titleLabel);
    stack->addArrangedSubview(m_rows);
    Basalwork::addSubviewWithEdgeContraints(*this, stack, Basalwork::LayoutInsets::withAll(headerInset));
}

std::shared_ptr<UIKit::UIButton> EntryDetailsVHeaderV::addButton(const char* title,
                                                                 std::function<void(EntryDetailsVHeaderV&, const std::shared_ptr<UIKit::UIButton>&)> action)
{
    auto button = Foundation::make<UIKit::UIButton>();
    button->setTitle(String(title), UIKit::UIControl::State::normal());
    // Both captures are weak because the button keeps its action, and m_buttons keeps the button;
    // strong captures would keep the header and its buttons alive together.
    std::weak_ptr<EntryDetailsVHeaderV> weak = sharedSelf(this);
    std::weak_ptr<UIKit::UIButton> weakButton = button;
    button->addAction(
        [weak, weakButton, action] {
            auto self = weak.lock();
            auto button = weakButton.lock();
            if (self && button)
                action(*self, button);
        },
        UIKit::UIControl::Event::primaryActionTriggered());
    // Buttons are laid out in the order they are added, and none is placed in a row until
    // arrangeButtons runs.
    m_buttons.push_back(button);
    return button;
}

void EntryDetailsVHeaderV::arrangeButtons(UIKit::CGFloat width)
{
    m_arrangedWidth = width;
    for (const auto& row : m_rows->arrangedSubviews()) {
        m_rows->removeArrangedSubview(row);
        row->removeFromSuperview();
    }
    std::shared_ptr<UIKit::UIStackView> row;
    UIKit::CGFloat used = 0;
    for (const auto& button : m_buttons) {
        const auto buttonWidth = button->intrinsicContentSize().width;
        // A new row starts when there is none yet, or when the width is known, the row is not
        // empty and the button would overflow it. Example: width 200, buttons of 80, 80 and 60.
        // The first two fit (80 + 10 + 80 = 170), and the third makes 240, so it starts a second
        // row. A width of zero or less puts every button in one row, and a button wider than the
        // width still gets a row of its own.
        if (!row || (width > 0 && used > 0 && used + buttonSpacing + buttonWidth > width)) {
            row = Foundation::make<UIKit::UIStackView>();
            row->setAxis(UIKit::NSLayoutConstraint::Axis::horizontal);
            row->setSpacing(buttonSpacing);
            m_rows->addArrangedSubview(row);
            used = 0;
        }
        // Spacing is counted only between buttons, never before a row's first one.
        used += (used > 0 ? buttonSpacing : 0) + buttonWidth;
        row->addArrangedSubview(button);
    }
}

void EntryDetailsVHeaderV::layoutSubviews()
{
    // Bounds 320 wide give 300 for the buttons.
    const auto width = bounds().size.width - 2 * headerInset;
    // Comparing widths keeps layout passes at the same width from rebuilding the rows.
    if (width != m_arrangedWidth) {
        const auto rowsBefore = m_rows->arrangedSubviews().size();
        arrangeButtons(width);
        // A header that grows or shrinks moves what lies under it.
        if (auto parent = superview(); parent && m_rows->arrangedSubviews().size() != rowsBefore)
            parent->setNeedsLayout();
    }
    UIView::layoutSubviews();
}

void EntryDetailsVHeaderV::show(const EntryDetailsVCState& state, const std::optional<Entry>& entry, bool isMainWindowPinned)
{
    // Each show starts from an empty list; the old row stacks are cleared by the arrangeButtons
    // call at the end.
    for (const auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    using Delegate = EntryDetailsVHeaderVDelegate;
    // Turns a delegate method into a button action. The delegate is looked up at tap time, so a
    // tap with no delegate does nothing.
    auto tellDelegate = [](void (Delegate::*requirement)(EntryDetailsVHeaderV&)) {
        return [requirement](EntryDetailsVHeaderV& header, const std::shared_ptr<UIKit::UIButton>&) {
            if (auto delegate = header.delegate())
                ((*delegate).*requirement)(header);
        };
    };
    // Routes through onHeaderItem with the tapped button as the anchor; nothing happens while that
    // closure is unset.
    auto item = [](HeaderItem headerItem) {
        return [headerItem](EntryDetailsVHeaderV& header, const std::shared_ptr<UIKit::UIButton>& button) {
            if (header.onHeaderItem)
                header.onHeaderItem(MenuSource::header(headerItem), button);
        };
    };

    // No item gives an empty title, and an item with an empty title shows "Untitled".
    m_titleLabel->setText(entry ? (entry->title.isEmpty() ? String("Untitled") : entry->title) : String());
    const auto* viewing = state.as<EntryDetailsVCState::Viewing>();
    const auto* editing = state.editingPayload();
    // Only the viewing and editing cases carry a back-button setting; every other case hides it.
    auto backButton = viewing ? viewing->backButton : editing ? editing->backButton : EntryDetailsVCBackButtonVisibility::hidden;
    if (backButton == EntryDetailsVCBackButtonVisibility::visible)
        addButton("Back", tellDelegate(&Delegate::didSelectDismiss));
    // Viewing an item that is gone leaves only Back, when visible, plus Lock and Pin.
    if (viewing && entry) {
        // A trashed item is only read until it is restored.
        if (!entry->isTrashed())
            addButton("Edit", tellDelegate(&Delegate::didSelectEdit));
        if (entry->isTrashed()) {
            addButton("Restore", tellDelegate(&Delegate::didSelectRestore));
            addButton("Delete Permanently", item(HeaderItem::deletePermanently));
        } else {
            // Toggle titles follow the current flag: a favourite item offers "Unfavorite".
            addButton(entry->isFavorite ? "Unfavorite" : "Favorite", item(entry->isFavorite ? HeaderItem::unfavorite : HeaderItem::favorite));
            addButton("Duplicate", item(HeaderItem::duplicate));
            addButton("Share", item(HeaderItem::share));
            addButton(entry->isArchived ? "Unarchive" : "Archive", item(entry->isArchived ? HeaderItem::unarchive : HeaderItem::archive));
            addButton("Move to Trash", item(HeaderItem::moveToTrash));
        }
    } else if (editing) {
        // Cancel appears only in plain editing; rearranging sections or fields offers Done alone.
        if (state.is<EntryDetailsVCState::Editing>())
            addButton("Cancel", tellDelegate(&Delegate::didSelectCancel));
        addButton("Done", tellDelegate(&Delegate::didSelectDone));
        // Item actions appear only in plain editing outside an extension, and Share is never
        // offered while editing.
        if (entry && state.is<EntryDetailsVCState::Editing>() && !m_isInExtension) {
            addButton(entry->isFavorite ? "Unfavorite" : "Favorite", item(entry->isFavorite ? HeaderItem::unfavorite : HeaderItem::favorite));
            addButton("Duplicate", item(HeaderItem::duplicate));
            addButton(entry->isArchived ? "Unarchive" : "Archive", item(entry->isArchived ? HeaderItem::unarchive : HeaderItem::archive));
            addButton("Move to Trash", item(HeaderItem::moveToTrash));
        }
    }
    // In an extension, neither Lock nor Pin is offered.
    if (m_isInExtension) {
        // Arranging at the last width shows the new buttons at once; layoutSubviews re-wraps them
        // only if the width has changed.
        arrangeButtons(m_arrangedWidth);
        return;
    }
    addButton("Lock", tellDelegate(&Delegate::didSelectLock));
    // Without a way to pin the window there is nothing to offer.
    if (m_canPinMainWindow)
        addButton(isMainWindowPinned ? "Unpin Window" : "Pin Window", tellDelegate(&Delegate::didSelectPinWindow));
    arrangeButtons(m_arrangedWidth);
}

std::vector<Foundation::String> EntryDetailsVHeaderV::buttonTitles() const
{
    std::vector<Foundation::String> titles;
    // A button without a title yields an empty string, so the titles match the buttons one for
    // one, in order.
    for (const auto& button : m_buttons)
        titles.push_back(button->currentTitle().value_or(String()));
    return titles;
}

} // namespace Shared
