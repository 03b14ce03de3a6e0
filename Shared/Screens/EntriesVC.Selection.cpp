#include "Shared/Screens/EntriesVC.hpp"

#include "Shared/Screens/EntriesVC.Rows.hpp"
#include "Shared/Screens/EntriesVCDelegate.hpp"
#include "Shared/Screens/LetterPressCollector.hpp"
#include "Shared/Screens/UIKeyCommand.hpp"

#include "Platform/UIKit/UIKey.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UIPress.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UITextField.hpp"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace Shared {

using Foundation::IndexPath;
using Foundation::Selector;
using Foundation::String;

// --- Selection and the keys that move it --------------------------------------------------------------

// Where the selection's items are among the list's items, kept while neither changes: a search with a
// whole list selected looks none of them up again at each keystroke.
struct EntriesVC::SelectedPositions {
    std::uint64_t revision = 0;
    // Not kept alive here: a large list's items are let go of on the worker.
    std::weak_ptr<const EntriesVCRows::Items> items;
    // In the selection's order, and ascending (empty when that order is ascending).
    std::vector<std::uint32_t> inOrder;
    std::vector<std::uint32_t> sorted;
    const std::vector<std::uint32_t>& ascending() const { return sorted.empty() ? inOrder : sorted; }
};

const EntriesVC::SelectedPositions& EntriesVC::selectedPositions()
{
    if (!m_selectedPositions)
        m_selectedPositions = std::make_shared<SelectedPositions>();
    auto& cached = *m_selectedPositions;
    if (cached.revision == m_selection.revision() && cached.items.lock() == m_rows->items())
        return cached;
    // A selection mostly runs in the list's order (Select All, a range), so each is looked for first
    // just after the one before, and by its identifier only when it is not there: a whole list selected
    // costs no lookup an item.
    const auto& items = *m_rows->items();
    const bool guesses = !items.hasRepeats();
    std::vector<std::uint32_t> positions;
    positions.reserve(m_selection.ids().size());
    std::size_t next = 0;
    for (const auto& entryID : m_selection.ids()) {
        std::optional<std::uint32_t> position;
        if (guesses && next < items.size() && items.summaries()[next]->entryID.view() == entryID.view())
            position = static_cast<std::uint32_t>(next);
        else
            position = items.position(entryID.view());
        if (!position)
            continue;
        positions.push_back(*position);
        next = *position + 1;
    }
    cached.sorted.clear();
    if (!std::ranges::is_sorted(positions)) {
        cached.sorted = positions;
        std::ranges::sort(cached.sorted);
    }
    cached.inOrder = std::move(positions);
    cached.revision = m_selection.revision();
    cached.items = m_rows->items();
    return cached;
}

void EntriesVC::applySelectionToTable(bool scroll)
{
    if (!isViewLoaded())
        return;
    const auto& positions = selectedPositions();
    const auto& shown = m_rows->shown();
    std::optional<IndexPath> last;
    for (auto position = positions.inOrder.rbegin(); position != positions.inOrder.rend() && !last; ++position)
        if (auto row = std::ranges::lower_bound(shown, *position); row != shown.end() && *row == *position)
            last = IndexPath::withRow(row - shown.begin(), 0);
    // The shown rows among them, walking both in order.
    const auto& ascending = positions.ascending();
    std::vector<IndexPath> rows;
    for (std::size_t row = 0, at = 0; row < shown.size() && at < ascending.size();) {
        if (shown[row] < ascending[at]) {
            ++row;
        } else if (ascending[at] < shown[row]) {
            ++at;
        } else {
            rows.push_back(IndexPath::withRow(static_cast<std::int64_t>(row), 0));
            ++row;
            ++at;
        }
    }
    applySelectedRowsToTable(std::move(rows), last, scroll);
}

void EntriesVC::applySelectedRowsToTable(std::vector<IndexPath> rows, std::optional<IndexPath> last, bool scroll)
{
    // A table of single selection shows the last of several.
    if (last && !m_tableView->allowsMultipleSelection())
        rows = {*last};

    // Only the difference is applied: a list refreshed or a row added keeps the many rows selected
    // as they are, and a selection mostly let go of ends in one step.
    auto selected = m_tableView->indexPathsForSelectedRows().value_or(std::vector<IndexPath> {});
    std::vector<IndexPath> leaving;
    std::vector<IndexPath> arriving;
    std::ranges::set_difference(selected, rows, std::back_inserter(leaving));
    if (leaving.size() > rows.size()) {
        m_tableView->selectRow(std::nullopt, false, UIKit::UITableView::ScrollPosition::none);
        arriving = std::move(rows);
    } else {
        for (const auto& indexPath : leaving)
            m_tableView->deselectRow(indexPath, false);
        std::ranges::set_difference(rows, selected, std::back_inserter(arriving));
    }
    for (const auto& indexPath : arriving)
        m_tableView->selectRow(indexPath, false, UIKit::UITableView::ScrollPosition::none);
    if (scroll && last)
        m_tableView->scrollToRow(*last, UIKit::UITableView::ScrollPosition::none, false);
}

void EntriesVC::reportSelection(bool shouldUpdateDetails)
{
    if (isViewLoaded())
        updateSelectionControls();
    if (auto delegate = this->delegate())
        delegate->didUpdate(m_selection.ids(), shouldUpdateDetails, *this);
}

void EntriesVC::selectRowAt(std::int64_t row, bool extend)
{
    if (shownCount() == 0)
        return;
    row = std::clamp<std::int64_t>(row, 0, shownCount() - 1);
    if (extend && m_anchorRow) {
        auto [from, to] = std::minmax(*m_anchorRow, row);
        auto& selected = m_selection.change();
        selected.clear();
        for (auto i = from; i <= to; ++i)
            selected.push_back(shownID(i));
    } else {
        m_anchorRow = row;
        m_selection.change() = {shownID(row)};
    }
    m_lastMovedRow = row;
    applySelectionToTable(true);
    // In the picker a key only points at an item: Return or a click chooses it.
    if (*m_config && (*m_config)->mode.as<Config::Mode::Picker>()) {
        if (isViewLoaded())
            updateSelectionControls();
        return;
    }
    reportSelection(true);
}

void EntriesVC::moveSelection(std::int64_t offset, bool extend)
{
    auto count = shownCount();
    if (count == 0)
        return;
    // Found through the selection's places among the items, not its identifiers: after Select All a
    // key press would otherwise look up every one.
    const auto& ascending = selectedPositions().ascending();
    const auto& shown = m_rows->shown();
    std::optional<std::int64_t> current;
    if (m_lastMovedRow && *m_lastMovedRow < count && std::ranges::binary_search(ascending, shown[static_cast<std::size_t>(*m_lastMovedRow)])) {
        current = m_lastMovedRow;
    } else {
        // The lowest selected row: the last selected place that is shown.
        for (auto position = ascending.rbegin(); position != ascending.rend() && !current; ++position)
            if (auto row = std::ranges::lower_bound(shown, *position); row != shown.end() && *row == *position)
                current = row - shown.begin();
    }
    if (!current) {
        selectRowAt(offset < 0 ? count - 1 : 0, false);
        return;
    }
    if (extend && (!m_anchorRow || *m_anchorRow >= count))
        m_anchorRow = current;
    selectRowAt(*current + offset, extend);
}

std::int64_t EntriesVC::rowsPerPage() const
{
    if (!m_tableView || m_tableView->rowHeight() <= 0)
        return 1;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(m_tableView->bounds().size.height / m_tableView->rowHeight()) - 1);
}

void EntriesVC::handleMoveUp() { moveSelection(-1, false); }
void EntriesVC::handleMoveDown() { moveSelection(1, false); }
void EntriesVC::handleExtendUp() { moveSelection(-1, true); }
void EntriesVC::handleExtendDown() { moveSelection(1, true); }
void EntriesVC::handleMoveToFirst() { selectRowAt(0, false); }
void EntriesVC::handleMoveToLast() { selectRowAt(shownCount() - 1, false); }
void EntriesVC::handlePageUp() { moveSelection(-rowsPerPage(), false); }
void EntriesVC::handlePageDown() { moveSelection(rowsPerPage(), false); }
void EntriesVC::handleExtendToFirst() { moveSelection(-shownCount(), true); }
void EntriesVC::handleExtendToLast() { moveSelection(shownCount(), true); }

void EntriesVC::handleSelectAll()
{
    selectAll();
    reportSelection(true);
}

void EntriesVC::handleActivate()
{
    if (m_selection.ids().size() != 1)
        return;
    if (auto delegate = this->delegate())
        delegate->didActivate(m_selection.ids().front(), *this);
}

void EntriesVC::handleFind()
{
    if (auto delegate = this->delegate())
        delegate->didRequestSearchFocus(*this);
}

void EntriesVC::handleEscape()
{
    if (m_searchField && !m_searchField->text().isEmpty()) {
        m_searchField->setText(String());
        searchTextWasReplaced();
    }
}

void EntriesVC::focusSearch()
{
    if (isViewLoaded())
        m_searchField->becomeFirstResponder();
}

void EntriesVC::selectFirstRow(bool /*animated*/, bool scrollToSelection)
{
    whenRowsArrive([scrollToSelection](EntriesVC& self) {
        if (!self.m_selection.ids().empty() || self.shownCount() == 0)
            return;
        self.m_anchorRow = 0;
        self.m_lastMovedRow = 0;
        self.m_selection.change() = {self.shownID(0)};
        self.applySelectionToTable(scrollToSelection);
        self.reportSelection(true);
    });
}

void EntriesVC::selectAll()
{
    m_selection.change() = shownEntryIDs();
    // The selection is the shown rows in order: their positions are known without a look.
    if (!m_selectedPositions)
        m_selectedPositions = std::make_shared<SelectedPositions>();
    m_selectedPositions->inOrder = m_rows->shown();
    m_selectedPositions->sorted.clear();
    m_selectedPositions->revision = m_selection.revision();
    m_selectedPositions->items = m_rows->items();
    if (!isViewLoaded())
        return;
    // Every row: no identifier needs looking up.
    std::vector<IndexPath> rows;
    rows.reserve(m_selection.ids().size());
    for (std::int64_t row = 0; row < shownCount(); ++row)
        rows.push_back(IndexPath::withRow(row, 0));
    std::optional<IndexPath> last;
    if (!rows.empty())
        last = rows.back();
    applySelectedRowsToTable(std::move(rows), last, false);
    updateSelectionControls();
}

void EntriesVC::deselectAll()
{
    m_selection.change().clear();
    m_anchorRow.reset();
    applySelectionToTable(false);
    if (isViewLoaded())
        updateSelectionControls();
}

void EntriesVC::select(const std::vector<String>& entryIDs, bool scrollToSelection)
{
    // Items just made or changed show once the steps under way have come back.
    whenRowsArrive([entryIDs, scrollToSelection](EntriesVC& self) {
        std::vector<String> shown;
        for (const auto& entryID : entryIDs)
            if (self.rowOf(entryID) && std::ranges::find(shown, entryID) == shown.end())
                shown.push_back(entryID);
        self.m_selection.change() = std::move(shown);
        self.m_anchorRow = self.m_selection.ids().empty() ? std::nullopt : self.rowOf(self.m_selection.ids().front());
        self.m_lastMovedRow = self.m_anchorRow;
        self.applySelectionToTable(scrollToSelection);
        self.reportSelection(true);
    });
}

void EntriesVC::selectFirstItem(const String& matching)
{
    auto prefix = matching.lowercased();
    bool asciiPrefix = prefix.isASCII();
    auto startsWith = [&](const String& title) {
        // Most titles are ASCII: compared in place, without a lower-cased copy of each.
        if (asciiPrefix && title.isASCII()) {
            const auto& bytes = title.utf8();
            const auto& wanted = prefix.utf8();
            return bytes.size() >= wanted.size() && std::equal(wanted.begin(), wanted.end(), bytes.begin(), [](char a, char b) {
                       return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
                   });
        }
        return title.lowercased().hasPrefix(prefix);
    };
    for (std::int64_t row = 0; row < shownCount(); ++row) {
        if (startsWith(m_rows->shownItem(static_cast<std::size_t>(row)).title)) {
            selectRowAt(row, false);
            return;
        }
    }
}

void EntriesVC::setSelectingMultiple(bool selectingMultiple, bool /*animated*/)
{
    if (m_isSelectingMultiple == selectingMultiple)
        return;
    m_isSelectingMultiple = selectingMultiple;
    if (*m_config)
        (*m_config)->selectionMode = selectingMultiple ? Config::SelectionMode::multiple : Config::SelectionMode::single;
    if (!selectingMultiple && m_selection.ids().size() > 1)
        m_selection.change().resize(1);
    if (isViewLoaded() && *m_config)
        updateHeader();
    applySelectionToTable(false);
    if (auto delegate = this->delegate())
        delegate->needsUpdate(*this);
}

std::optional<std::vector<std::shared_ptr<UIKit::UIKeyCommand>>> EntriesVC::keyCommands() const
{
    using UIKit::UIKeyCommand;
    using UIKit::UIKeyModifierFlags;
    auto command = [](const String& input, UIKeyModifierFlags flags, const char* action) {
        return UIKeyCommands::withInput(input, flags, Selector(action), true);
    };
    std::vector<std::shared_ptr<UIKeyCommand>> commands {
        command(UIKeyCommand::inputUpArrow(), {}, "handleMoveUp"),
        command(UIKeyCommand::inputDownArrow(), {}, "handleMoveDown"),
        command(UIKeyCommand::inputUpArrow(), UIKeyModifierFlags::shift(), "handleExtendUp"),
        command(UIKeyCommand::inputDownArrow(), UIKeyModifierFlags::shift(), "handleExtendDown"),
        command(UIKeyCommand::inputUpArrow(), UIKeyModifierFlags::command(), "handleMoveToFirst"),
        command(UIKeyCommand::inputDownArrow(), UIKeyModifierFlags::command(), "handleMoveToLast"),
        command(UIKeyCommand::inputUpArrow(), UIKeyModifierFlags::alternate(), "handlePageUp"),
        command(UIKeyCommand::inputDownArrow(), UIKeyModifierFlags::alternate(), "handlePageDown"),
        command(UIKeyCommand::inputUpArrow(), UIKeyModifierFlags::alternate() | UIKeyModifierFlags::shift(), "handleExtendToFirst"),
        command(UIKeyCommand::inputDownArrow(), UIKeyModifierFlags::alternate() | UIKeyModifierFlags::shift(), "handleExtendToLast"),
        command(String("f"), UIKeyModifierFlags::command(), "handleFind"),
        command(String("\r"), {}, "handleActivate"),
    };
    // Escape clears a typed search. In the picker nothing else is the list's: with nothing typed it goes
    // on to the screen that shows the list (the extension's, which leaves).
    bool isPicker = *m_config && (*m_config)->mode.as<Config::Mode::Picker>();
    if (!isPicker || !searchText().isEmpty())
        commands.push_back(command(UIKeyCommand::inputEscape(), {}, "handleEscape"));
    if (m_isSelectingMultiple)
        commands.push_back(command(String("a"), UIKeyModifierFlags::command(), "handleSelectAll"));
    return commands;
}

void EntriesVC::pressesBegan(const std::vector<std::shared_ptr<UIKit::UIPress>>& presses, const std::shared_ptr<UIKit::UIEvent>& event)
{
    if (*m_config && (*m_config)->mode.as<Config::Mode::Picker>())
        return UIViewController::pressesBegan(presses, event);

    // A letter typed while the list has the keyboard jumps to the first title that starts with the
    // letters typed in quick succession.
    for (const auto& press : presses) {
        auto key = press->key();
        if (!key || key->modifierFlags().rawValue != 0 || key->characters().count() != 1)
            continue;
        auto character = key->characters().first();
        if (!character || !character->isLetter())
            continue;
        selectFirstItem(m_letterPressCollector->collect(*character));
        return;
    }
    UIViewController::pressesBegan(presses, event);
}


} // namespace Shared
