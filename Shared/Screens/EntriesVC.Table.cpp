/*
 * Serves the entries table from the shown rows and turns table events into changes of the
 * selection and calls on the delegate. Rows, cells, menus and swipes all go through rowAt, which
 * gives null for a row past the shown ones, and each such path then does nothing or returns null.
 * Selection taps update m_selection, the anchor and the last moved row, then report to the
 * delegate. Swipe actions hold the screen and source view weakly and copy the entry's identifier,
 * so an action run after the screen is gone reports failure through its completion.
 */
#include "Shared/Screens/EntriesVC.hpp"

#include "Shared/Screens/EntriesVC.Rows.hpp"

#include "Shared/Screens/EntriesVCDelegate.hpp"
#include "Shared/Screens/EntryCell.hpp"

#include "Basalwork/Interface/UITableView.hpp"
#include "Platform/UIKit/UIContextMenuConfiguration.hpp"
#include "Platform/UIKit/UIContextualAction.hpp"
#include "Platform/UIKit/UISwipeActionsConfiguration.hpp"
#include "Platform/UIKit/UITableView.hpp"

#include <algorithm>
#include <utility>

namespace Shared {

using Foundation::IndexPath;
using Foundation::String;

// --- The table's data source and delegate -------------------------------------------------------------

std::int64_t EntriesVC::numberOfRowsInSection(UIKit::UITableView& /*tableView*/, std::int64_t /*section*/)
{
    return shownCount();
}

std::shared_ptr<UIKit::UITableViewCell> EntriesVC::cellForRowAt(UIKit::UITableView& tableView, const IndexPath& indexPath)
{
    // Static cast: cells dequeued under EntryCell's reuse identifier are taken as EntryCells
    // without a check; a row out of range comes back unconfigured.
    auto cell = std::static_pointer_cast<EntryCell>(tableView.dequeueReusableCell(EntryCell::reuseIdentifier, indexPath));
    if (const auto* row = rowAt(indexPath))
        cell->configure(*row, m_listStyle, m_appearance);
    return cell;
}

void EntriesVC::didSelectRowAt(UIKit::UITableView& /*tableView*/, const IndexPath& indexPath)
{
    const auto* row = rowAt(indexPath);
    if (!row)
        return;
    // Multiple selection appends the identifier once; single selection replaces the whole
    // selection with it.
    if (m_isSelectingMultiple) {
        if (std::ranges::find(m_selection.ids(), row->entryID) == m_selection.ids().end())
            m_selection.change().push_back(row->entryID);
    } else {
        m_selection.change() = {row->entryID};
    }
    // Both are set so that shift with an arrow key extends from the row just clicked.
    m_anchorRow = indexPath.row();
    m_lastMovedRow = indexPath.row();
    reportSelection(true);
}

void EntriesVC::didDeselectRowAt(UIKit::UITableView& /*tableView*/, const IndexPath& indexPath)
{
    const auto* row = rowAt(indexPath);
    // In single selection a deselect leaves the selection as it is; the next didSelectRowAt
    // replaces it.
    if (!row || !m_isSelectingMultiple)
        return;
    std::erase(m_selection.change(), row->entryID);
    reportSelection(true);
}

std::shared_ptr<UIKit::UIView> EntriesVC::viewForRow(const IndexPath& indexPath) const
{
    // Menus and swipe actions need a view to anchor to: the row's cell when it is on screen, the
    // table otherwise.
    if (auto cell = m_tableView->cellForRow(indexPath))
        return cell;
    return m_tableView;
}

std::shared_ptr<UIKit::UIContextMenuConfiguration> EntriesVC::contextMenuConfigurationForRowAt(UIKit::UITableView& /*tableView*/,
                                                                                                const IndexPath& indexPath, UIKit::CGPoint /*point*/)
{
    const auto* row = rowAt(indexPath);
    auto delegate = this->delegate();
    if (!row || !delegate)
        return nullptr;
    // A click on one of several selected items is about all of them.
    std::vector<String> entryIDs {row->entryID};
    // The selection's own order is kept, not the clicked item first.
    if (std::ranges::find(m_selection.ids(), row->entryID) != m_selection.ids().end())
        entryIDs = m_selection.ids();
    auto menu = delegate->contextMenu(entryIDs, viewForRow(indexPath), *this);
    if (!menu)
        return nullptr;
    // The provider ignores the suggested elements and returns the delegate's menu, built once
    // above.
    UIKit::UIContextMenuConfiguration::ActionProvider provider = [menu](const std::vector<std::shared_ptr<UIKit::UIMenuElement>>&) { return menu; };
    return Foundation::make<UIKit::UIContextMenuConfiguration>(std::optional<String>(), UIKit::UIContextMenuConfiguration::PreviewProvider(),
                                                               std::move(provider));
}

std::shared_ptr<UIKit::UISwipeActionsConfiguration> EntriesVC::leadingSwipeActionsConfigurationForRowAt(UIKit::UITableView& /*tableView*/,
                                                                                                        const IndexPath& indexPath)
{
    const auto* row = rowAt(indexPath);
    auto delegate = this->delegate();
    if (!row || !delegate || !delegate->allowsLeadingSwipeActions(*this))
        return nullptr;
    // Copied by value: the closure outlives this call and the rows it came from.
    auto entryID = row->entryID;
    using Copy = void (EntriesTVCDelegate::*)(const String&, EntriesTVCDelegate::SwipeCompletion, EntriesVC&);
    std::vector<std::shared_ptr<UIKit::UIContextualAction>> actions;
    auto add = [&](bool available, const char* title, Copy copy) {
        if (!available)
            return;
        actions.push_back(Foundation::make<UIKit::UIContextualAction>(
            UIKit::UIContextualAction::Style::normal, String(title),
            [weakSelf = weakSelf(this), entryID, copy](const auto&, const auto&, UIKit::UIContextualAction::CompletionHandler completion) {
                auto self = weakSelf.lock();
                auto delegate = self ? self->delegate() : nullptr;
                // The screen or its delegate is gone: the action reports failure so the swipe
                // ends.
                if (!delegate) {
                    completion(false);
                    return;
                }
                ((*delegate).*copy)(entryID, std::move(completion), *self);
            }));
    };
    // Each action is offered only when the delegate has that value for the entry; e.g. an entry
    // with a password and nothing else gets one action.
    add(delegate->username(entryID, *this).has_value(), "Copy Username", &EntriesTVCDelegate::copyUsername);
    add(delegate->password(entryID, *this).has_value(), "Copy Password", &EntriesTVCDelegate::copyPassword);
    add(delegate->oneTimePassword(entryID, *this).has_value(), "Copy One-Time Password", &EntriesTVCDelegate::copyOneTimePassword);
    // Null rather than a configuration with no actions.
    if (actions.empty())
        return nullptr;
    return Foundation::make<UIKit::UISwipeActionsConfiguration>(std::move(actions));
}

std::shared_ptr<UIKit::UISwipeActionsConfiguration> EntriesVC::trailingSwipeActionsConfigurationForRowAt(UIKit::UITableView& /*tableView*/,
                                                                                                         const IndexPath& indexPath)
{
    const auto* row = rowAt(indexPath);
    auto delegate = this->delegate();
    if (!row || !delegate || !delegate->allowsTrailingSwipeActions(*this))
        return nullptr;
    const auto& index = *row;
    using Swipe = void (EntriesTVCDelegate::*)(const String&, const std::shared_ptr<UIKit::UIView>&, EntriesTVCDelegate::SwipeCompletion, EntriesVC&);
    std::vector<std::shared_ptr<UIKit::UIContextualAction>> actions;
    auto sourceView = viewForRow(indexPath);
    // isDestructive picks the destructive style, used for the two actions that remove an item.
    auto add = [&](const char* title, Swipe swipe, bool isDestructive = false) {
        actions.push_back(Foundation::make<UIKit::UIContextualAction>(
            isDestructive ? UIKit::UIContextualAction::Style::destructive : UIKit::UIContextualAction::Style::normal, String(title),
            [weakSelf = weakSelf(this), entryID = index.entryID, weakSource = std::weak_ptr<UIKit::UIView>(sourceView),
             swipe](const auto&, const auto&, UIKit::UIContextualAction::CompletionHandler completion) {
                auto self = weakSelf.lock();
                auto delegate = self ? self->delegate() : nullptr;
                if (!delegate) {
                    completion(false);
                    return;
                }
                ((*delegate).*swipe)(entryID, weakSource.lock(), std::move(completion), *self);
            }));
    };
    // A trashed item offers only Restore and Delete Permanently; any other gets Move to Trash,
    // Share, Duplicate and one of each toggle pair chosen by its current state, five actions in
    // all.
    if (index.isTrashed) {
        add("Restore", &EntriesTVCDelegate::didSwipeToRestore);
        add("Delete Permanently", &EntriesTVCDelegate::didSwipeToDeletePermanently, true);
    } else {
        add("Move to Trash", &EntriesTVCDelegate::didSwipeToMoveToTrash, true);
        if (index.isArchived)
            add("Unarchive", &EntriesTVCDelegate::didSwipeToUnarchive);
        else
            add("Archive", &EntriesTVCDelegate::didSwipeToArchive);
        add("Share", &EntriesTVCDelegate::didSwipeToShare);
        add("Duplicate", &EntriesTVCDelegate::didSwipeToDuplicate);
        if (index.isFavorite)
            add("Unfavorite", &EntriesTVCDelegate::didSwipeToUnfavorite);
        else
            add("Favorite", &EntriesTVCDelegate::didSwipeToFavorite);
    }
    // Always a configuration here, since both branches add actions.
    return Foundation::make<UIKit::UISwipeActionsConfiguration>(std::move(actions));
}

} // namespace Shared
