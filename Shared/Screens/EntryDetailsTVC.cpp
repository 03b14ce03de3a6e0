/*
 * Presents the item details as a table of sections and turns what happens in its cells into calls
 * on a delegate. show() takes new sections into m_sections, which every data-source and delegate
 * method indexes. When rows only change contents, show() reconfigures the cells in place;
 * otherwise it reloads the table and keeps the typing field and focused control. Custom section n
 * sits at table section n + 1, behind table section 0. Moves by keys or drag first rewrite
 * m_sections and renumber the row sources, then animate the table and report to the delegate.
 * Delegate calls go through tell(), which stays silent during a reload.
 */
#include "Shared/Screens/EntryDetailsTVC.hpp"

#include "Shared/Screens/EntryDetailsTVC.Cell.hpp"
#include "Shared/Screens/EntryDetailsTVCDelegate.hpp"
#include "Shared/Screens/FileURLInput.hpp"
#include "Shared/Stores/TagStore.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/UIKit/TextGrid.hpp"
#include "Platform/UIKit/UIContextMenuConfiguration.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UIMenu.hpp"
#include "Platform/UIKit/UITableView.ScrollPosition.hpp"
#include "Platform/UIKit/UITableView.Style.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UITextField.hpp"
#include "Platform/UIKit/UITouch.hpp"
#include "Platform/UIKit/UIWindow.hpp"

#include <algorithm>

#include <utility>

namespace Shared {
namespace {

// Must match between the registration in loadView and the dequeue in cellForRowAt, or dequeued
// cells would not be EntryDetailsTVCCell.
const char* const reuseIdentifier = "EntryDetailsTVCCell";

// Binds the three selectors named by keyCommands to their handlers, once, at static
// initialisation; loadView reads the flag so the variable counts as used.
const bool registered = [] {
    Foundation::MethodTable::add(Foundation::Selector("handleQuickActionCommand"), &EntryDetailsTVC::handleQuickActionCommand);
    Foundation::MethodTable::add(Foundation::Selector("handleMoveUpCommand"), &EntryDetailsTVC::handleMoveUpCommand);
    Foundation::MethodTable::add(Foundation::Selector("handleMoveDownCommand"), &EntryDetailsTVC::handleMoveDownCommand);
    return true;
}();

using Generator = EntryDetailsTVCInlineGeneratorV;

// One change of the inline generator, as the delegate's requirement for it.
struct GeneratorReport {
    EntryDetailsTVCDelegate& delegate;
    const MenuSource& source;
    EntryDetailsTVC& table;

    // Each overload takes one alternative of the change variant that std::visit picks; Settings
    // forwards the whole settings, the others a single value, all with the generator row's source.
    void operator()(const Generator::Regenerate&) const { delegate.regeneratePasswordOrPIN(source, table); }
    void operator()(const Generator::Settings& change) const { delegate.didUpdate(change.settings, source, table); }
    void operator()(const Generator::Length& change) const { delegate.didUpdateGeneratorLength(change.length, source, table); }
    void operator()(const Generator::Count& change) const { delegate.didUpdateGeneratorCount(change.count, source, table); }
    void operator()(const Generator::IncludesNumbers& change) const
    {
        delegate.didUpdateGeneratorIncludesNumbers(change.includesNumbers, source, table);
    }
    void operator()(const Generator::IncludesSymbols& change) const
    {
        delegate.didUpdateGeneratorIncludesSymbols(change.includesSymbols, source, table);
    }
    void operator()(const Generator::Separator& change) const { delegate.didUpdateGeneratorSeparator(change.separator, source, table); }
};

// Checks the strict ancestors only, so a view is not inside itself; used to refuse dropping an
// attachment onto a file input within its own cell.
bool isInside(const UIKit::UIView& view, const UIKit::UIView& ancestor)
{
    for (auto current = view.superview(); current; current = current->superview())
        if (current.get() == &ancestor)
            return true;
    return false;
}

// 1 when the section starts with its title row, else 0; it offsets a field index to a table row,
// e.g. field index 2 under a title is row 3.
std::int64_t leadingHeaderRows(const EntryDetailsTVCSection& section)
{
    return !section.rows.empty() && section.rows.front().kind == EntryDetailsTVCRow::Kind::sectionHeader ? 1 : 0;
}

// True when section and row counts match and each row keeps its source, kind, editability and
// movability. Titles and values may differ, so typing in a field does not force a reload.
bool sameLayout(const std::vector<EntryDetailsTVCSection>& lhs, const std::vector<EntryDetailsTVCSection>& rhs)
{
    return std::ranges::equal(lhs, rhs, [](const auto& left, const auto& right) {
        return std::ranges::equal(left.rows, right.rows,
                                  [](const auto& a, const auto& b) {
                                      return a.source == b.source && a.kind == b.kind && a.isEditable == b.isEditable && a.isMovable == b.isMovable;
                                  });
    });
}

} // namespace

// Drops delegate calls while show() reloads, so focus moves caused by reloadData are not reported
// as editing; without a delegate nothing happens.
template <class Call>
void EntryDetailsTVC::tell(Call call)
{
    if (m_isReloading)
        return;
    if (auto delegate = this->delegate())
        call(*delegate);
}

void EntryDetailsTVC::loadView()
{
    (void)registered;
    // Starts with a zero frame. Rows are 40 points by default; heightForRowAt adds extra lines to
    // that.
    m_tableView = Foundation::make<UIKit::UITableView>(UIKit::CGRect {}, UIKit::UITableView::Style::plain);
    m_tableView->setAccessibilityIdentifier(Foundation::String("EntryDetailsTVC"));
    m_tableView->registerCell<EntryDetailsTVCCell>(Foundation::String(reuseIdentifier));
    m_tableView->setRowHeight(40);
    // The controller is both data source and delegate of its own table.
    m_tableView->setDataSource(std::dynamic_pointer_cast<UIKit::UITableViewDataSource>(sharedSelf(this)));
    m_tableView->setDelegate(std::dynamic_pointer_cast<UIKit::UITableViewDelegate>(sharedSelf(this)));
    setView(m_tableView);
}

void EntryDetailsTVC::show(std::vector<Section> sections)
{
    loadViewIfNeeded();
    // Compared against the old sections before they are replaced.
    bool inPlace = sameLayout(m_sections, sections);
    m_sections = std::move(sections);
    if (inPlace) {
        // Cells keep their inputs and focus; only their contents and handlers are set again from
        // the new rows.
        refreshVisibleCells();
        linkGenerators();
        // A line typed or taken away in a note changes its row's height.
        m_tableView->setNeedsLayout();
        return;
    }
    // Rows coming or going (the inline generator under the field being typed into) must not take the
    // keyboard from that field: the person never left it, so nobody is told. A row's control that holds
    // the focus keeps it too, in whichever cell now shows its row.
    auto typing = typingSource();
    auto focused = focusedControl();
    // Covers both the reload and the re-selection after it, so the begin and end editing they
    // trigger stay silent.
    m_isReloading = true;
    m_tableView->reloadData();
    // Without animation, so the keyboard returns to the same field in the same pass.
    if (typing)
        select(*typing, false);
    if (focused)
        refocus(*focused);
    m_isReloading = false;
    // Cells were rebuilt, so each text field's accessory generator is bound again.
    linkGenerators();
}

// Finds the visible cell that contains the focused view and records its row's source with the
// control's index in that cell. Nothing when there is no window, no focus, or the focus is outside
// the visible cells.
std::optional<EntryDetailsTVC::FocusedControl> EntryDetailsTVC::focusedControl() const
{
    auto window = m_tableView ? m_tableView->window() : nullptr;
    auto focused = window ? window->focusedView() : nullptr;
    if (!focused)
        return std::nullopt;
    for (const auto& cell : m_tableView->visibleCells())
        if (auto shown = std::dynamic_pointer_cast<EntryDetailsTVCCell>(cell); shown && shown->row())
            if (auto index = shown->indexOfControl(*focused))
                return FocusedControl {shown->row()->source, *index};
    return std::nullopt;
}

// Looks up the row by source in the new sections; it does nothing if the row is gone, off screen,
// or has no control at that index.
void EntryDetailsTVC::refocus(const FocusedControl& focused)
{
    auto window = m_tableView->window();
    auto path = indexPath(focused.source);
    auto cell = path ? std::dynamic_pointer_cast<EntryDetailsTVCCell>(m_tableView->cellForRow(*path)) : nullptr;
    if (window && cell)
        if (auto control = cell->control(focused.index))
            window->setFocusedView(control);
}

// Pairs each visible generator row with the field row of the same source and sets the generator
// view as that field's input accessory. Other text fields get a null accessory, so a reused cell
// keeps no stale generator. Only visible cells are seen, hence the call from willDisplay.
void EntryDetailsTVC::linkGenerators()
{
    if (!m_tableView)
        return;
    const auto cells = m_tableView->visibleCells();
    std::vector<std::pair<MenuSource, std::shared_ptr<EntryDetailsTVCInlineGeneratorV>>> generators;
    for (const auto& cell : cells)
        if (auto shown = std::dynamic_pointer_cast<EntryDetailsTVCCell>(cell); shown && shown->row() && shown->row()->kind == Row::Kind::generator)
            generators.emplace_back(shown->row()->source, shown->generatorV());
    // The generator serves the field it stands under: the keyboard passes over it from the field (Tab)
    // and goes into it on purpose (Down), so that typing from field to field never lands in it.
    for (const auto& cell : cells) {
        auto shown = std::dynamic_pointer_cast<EntryDetailsTVCCell>(cell);
        if (!shown || !shown->textField())
            continue;
        std::shared_ptr<UIKit::UIView> accessory;
        if (shown->row() && shown->row()->kind == Row::Kind::field)
            for (const auto& [source, generator] : generators)
                if (source == shown->row()->source)
                    accessory = generator;
        shown->textField()->setInputAccessoryView(accessory);
    }
}

// A generator or its field may have just scrolled in, so the pairing is rebuilt each time a cell
// appears.
void EntryDetailsTVC::willDisplay(UIKit::UITableView&, UIKit::UITableViewCell&, const Foundation::IndexPath&)
{
    linkGenerators();
}

// Visits every row but reconfigures only those for which the table returns a cell; the rest are
// configured in cellForRowAt when they appear.
void EntryDetailsTVC::refreshVisibleCells()
{
    for (std::int64_t section = 0; section < static_cast<std::int64_t>(m_sections.size()); ++section)
        for (std::int64_t row = 0; row < static_cast<std::int64_t>(m_sections[section].rows.size()); ++row)
            if (auto cell = std::dynamic_pointer_cast<EntryDetailsTVCCell>(m_tableView->cellForRow(Foundation::IndexPath::withRow(row, section))))
                configure(*cell, m_sections[section].rows[row]);
}

// First visible cell that is typing; its value input is checked before its title input. For a
// title it returns the row's titleSource, which may be empty.
std::optional<MenuSource> EntryDetailsTVC::typingSource() const
{
    if (!m_tableView)
        return std::nullopt;
    for (const auto& cell : m_tableView->visibleCells()) {
        auto shown = std::dynamic_pointer_cast<EntryDetailsTVCCell>(cell);
        if (!shown || !shown->row())
            continue;
        if (shown->isTyping())
            return shown->row()->source;
        if (shown->isTyping(true))
            return shown->row()->titleSource;
    }
    return std::nullopt;
}

// Example: a field whose value is "a\nb\nc" splits into 3 parts, giving rowHeight + 2 ×
// lineHeight. Non-field rows count as one line.
UIKit::CGFloat EntryDetailsTVC::heightForRowAt(UIKit::UITableView& tableView, const Foundation::IndexPath& indexPath)
{
    // The generator's two lines of controls.
    const auto& row = m_sections.at(indexPath.section()).rows.at(indexPath.row());
    if (row.kind == Row::Kind::generator)
        return 80;
    // A note grows a line at a time, whether it is read or typed.
    const auto lines = row.kind == Row::Kind::field ? static_cast<UIKit::CGFloat>(row.value.components(Foundation::String("\n")).size()) : 1;
    return tableView.rowHeight() + (lines - 1) * UIKit::TextGrid::lineHeight;
}

std::int64_t EntryDetailsTVC::numberOfSections(UIKit::UITableView&)
{
    return static_cast<std::int64_t>(m_sections.size());
}

std::int64_t EntryDetailsTVC::numberOfRowsInSection(UIKit::UITableView&, std::int64_t section)
{
    // at() throws if the table asks for a section the sections do not have.
    return static_cast<std::int64_t>(m_sections.at(static_cast<std::size_t>(section)).rows.size());
}

std::shared_ptr<UIKit::UITableViewCell> EntryDetailsTVC::cellForRowAt(UIKit::UITableView& tableView, const Foundation::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(Foundation::String(reuseIdentifier), indexPath);
    // The cast relies on the only class registered under this identifier in loadView.
    configure(static_cast<EntryDetailsTVCCell&>(*cell), m_sections.at(indexPath.section()).rows.at(indexPath.row()));
    return cell;
}

// Walks up from the focused view to the nearest cell and decides on that cell alone. True only
// when it is the generator row for the same source.
bool EntryDetailsTVC::isFocusInGenerator(const MenuSource& source) const
{
    auto window = m_tableView ? m_tableView->window() : nullptr;
    auto focused = window ? window->focusedView() : nullptr;
    for (auto view = focused; view; view = view->superview())
        if (auto cell = std::dynamic_pointer_cast<EntryDetailsTVCCell>(view))
            return cell->row() && cell->row()->kind == Row::Kind::generator && cell->row()->source == source;
    return false;
}

void EntryDetailsTVC::configure(EntryDetailsTVCCell& cell, const Row& row)
{
    // Handlers hold weak pointers to the controller and cell, so closures kept by the cell do not
    // keep either alive.
    std::weak_ptr<EntryDetailsTVC> weak = sharedSelf(this);
    // Wraps a delegate call so it receives the row's source and this table, and is skipped if the
    // controller is gone or reloading. Example: returnKey(row) ends in
    // didRequestInputAdvance(row.source, table).
    auto report = [weak](auto call) {
        return [weak, call](const Row& row, auto&&... arguments) {
            if (auto self = weak.lock())
                self->tell([&](EntryDetailsTVCDelegate& delegate) { call(delegate, row.source, *self, arguments...); });
        };
    };
    EntryDetailsTVCCell::Handlers handlers;
    // A field held open while focus was in its generator is ended first when another row begins,
    // so the delegate sees its end before the new begin. If the same field begins again, the hold
    // is dropped without an end.
    handlers.beginEditing = [weak](const Row& row) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto held = std::exchange(self->m_editingInGenerator, std::nullopt); held && *held != row.source)
            self->tell([&](EntryDetailsTVCDelegate& delegate) { delegate.didEndEditingText(*held, *self); });
        self->tell([&](EntryDetailsTVCDelegate& delegate) { delegate.didBeginEditingText(row.source, *self); });
    };
    // Focus moving into this field's own generator keeps the field open; endEditing for it is sent
    // later by beginEditing of some other row.
    handlers.endEditing = [weak](const Row& row) {
        auto self = weak.lock();
        if (!self)
            return;
        // Tab from a password field into its generator: the field is still being worked on.
        if (self->isFocusInGenerator(row.source)) {
            self->m_editingInGenerator = row.source;
            return;
        }
        // Heard once the keyboard has moved on: the new input first takes it, then the rows change (a
        // generator going away), so that a click lands on what was drawn under it.
        Foundation::DispatchQueue::main()->async([weak, source = row.source] {
            auto self = weak.lock();
            if (!self || self->typingSource() == source)
                return;
            self->tell([&](EntryDetailsTVCDelegate& delegate) { delegate.didEndEditingText(source, *self); });
        });
    };
    handlers.textChange = report([](EntryDetailsTVCDelegate& d, const MenuSource& s, EntryDetailsTVC& t, const Foundation::String& text) {
        d.didUpdate(text, s, t);
    });
    handlers.returnKey = report([](EntryDetailsTVCDelegate& d, const MenuSource& s, EntryDetailsTVC& t) { d.didRequestInputAdvance(s, t); });
    // A switch reports only its state; the row's source is not passed on.
    handlers.toggle = report([](EntryDetailsTVCDelegate& d, const MenuSource&, EntryDetailsTVC& t, bool isOn) { d.didUpdate(isOn, t); });
    std::weak_ptr<EntryDetailsTVCCell> weakCell = sharedSelf(&cell);
    // Add-field and add-section buttons open the delegate's menu in the cell's window. Without a
    // menu or a window, and for all other buttons, the press is reported as a selection with the
    // cell's bounds.
    handlers.button = [weak, weakCell](const Row& row) {
        auto self = weak.lock();
        auto cell = weakCell.lock();
        if (!self || !cell)
            return;
        // The buttons that add a field or a section offer what they add in their menu: pressing one opens it.
        if (std::holds_alternative<MenuSource::AddField>(row.source.value()) || std::holds_alternative<MenuSource::AddSection>(row.source.value())) {
            std::shared_ptr<UIKit::UIMenu> menu;
            self->tell([&](EntryDetailsTVCDelegate& delegate) { menu = delegate.menu(row.source, *self); });
            if (auto window = cell->window(); menu && window) {
                window->showMenu(menu);
                return;
            }
        }
        self->tell([&](EntryDetailsTVCDelegate& delegate) { delegate.didSelect(row.source, cell, cell->bounds(), *self); });
    };
    handlers.fileSelect = report([](EntryDetailsTVCDelegate& d, const MenuSource& s, EntryDetailsTVC& t, const Foundation::URL& url) {
        d.didSelect(url, s, t);
    });
    handlers.fileFailure = report([](EntryDetailsTVCDelegate& d, const MenuSource& s, EntryDetailsTVC& t, const Foundation::ErrorPtr& error) {
        d.didFailToSelectFileURL(error, s, t);
    });
    handlers.filePicker = report([](EntryDetailsTVCDelegate& d, const MenuSource& s, EntryDetailsTVC& t) { d.didRequestDocumentPicker(s, t); });
    handlers.fileClear = report([](EntryDetailsTVCDelegate& d, const MenuSource& s, EntryDetailsTVC& t) { d.didSelectClear(s, t); });
    handlers.generator = report([](EntryDetailsTVCDelegate& d, const MenuSource& s, EntryDetailsTVC& t, const Generator::Change& change) {
        std::visit(GeneratorReport {d, s, t}, change);
    });
    // Gives an empty list when the controller is gone, the table is reloading, there is no
    // delegate or tag store, or the lookup throws; catchError swallows the error.
    handlers.tagSuggestions = [weak](const Foundation::String& prefix, const std::vector<Foundation::String>& excluding) {
        std::vector<Foundation::String> suggestions;
        if (auto self = weak.lock())
            self->tell([&](EntryDetailsTVCDelegate& delegate) {
                // A vault that locked meanwhile has no tags to offer; the field is a key press, no place
                // for its failure.
                if (auto tags = delegate.tagStore(*self))
                    (void)Foundation::catchError([&] { suggestions = tags->suggestions(prefix, excluding); });
            });
        return suggestions;
    };
    // The start row comes from the cell's current index path, since earlier moves may have shifted
    // it. Draggable attachments go to a file input; other rows are reordered.
    handlers.drop = [weak, weakCell](const Row&, const UIKit::UITouch& touch) {
        auto self = weak.lock();
        auto cell = weakCell.lock();
        auto from = self && cell ? self->m_tableView->indexPath(*cell) : std::nullopt;
        if (!from)
            return;
        if (self->m_sections.at(from->section()).rows.at(from->row()).isDraggable)
            self->dropAttachment(*from, touch);
        else
            self->moveRow(*from, touch.location(self->m_tableView));
    };
    cell.configure(row, std::move(handlers));
}

bool EntryDetailsTVC::shouldHighlightRowAt(UIKit::UITableView&, const Foundation::IndexPath& indexPath)
{
    // Message rows stand for the whole screen and cannot be chosen.
    return m_sections.at(indexPath.section()).rows.at(indexPath.row()).kind != Row::Kind::message;
}

void EntryDetailsTVC::didSelectRowAt(UIKit::UITableView& tableView, const Foundation::IndexPath& indexPath)
{
    const auto& row = m_sections.at(indexPath.section()).rows.at(indexPath.row());
    // A click between the generator's controls belongs to the field being typed in: it keeps the keyboard.
    if (row.kind == Row::Kind::generator)
        return;
    auto cell = tableView.cellForRow(indexPath);
    auto source = row.source;
    // A row without its own input makes the controller first responder, so its key commands
    // (Return, Option-Command arrows) act on the chosen row.
    if (auto input = std::dynamic_pointer_cast<EntryDetailsTVCCell>(cell); !input || !input->hasInput())
        becomeFirstResponder();
    // The cell may be off screen; then a zero rect is passed as its bounds.
    tell([&](EntryDetailsTVCDelegate& delegate) { delegate.didSelect(source, cell, cell ? cell->bounds() : UIKit::CGRect {}, *this); });
}

std::shared_ptr<UIKit::UIContextMenuConfiguration> EntryDetailsTVC::contextMenuConfigurationForRowAt(UIKit::UITableView&,
                                                                                                      const Foundation::IndexPath& indexPath,
                                                                                                      UIKit::CGPoint)
{
    // Message rows get no menu, and neither does a row for which the delegate returns none; the
    // menu is built once and handed back by the provider.
    const auto& row = m_sections.at(indexPath.section()).rows.at(indexPath.row());
    if (row.kind == Row::Kind::message)
        return nullptr;
    std::shared_ptr<UIKit::UIMenu> menu;
    auto source = row.source;
    tell([&](EntryDetailsTVCDelegate& delegate) { menu = delegate.menu(source, *this); });
    if (!menu)
        return nullptr;
    return Foundation::make<UIKit::UIContextMenuConfiguration>(std::nullopt, nullptr, [menu](const auto&) { return menu; });
}

// Matches a row's source or its title source, skipping message rows; the first match in table
// order wins.
std::optional<Foundation::IndexPath> EntryDetailsTVC::indexPath(const MenuSource& menuSource) const
{
    for (std::size_t section = 0; section < m_sections.size(); ++section)
        for (std::size_t row = 0; row < m_sections[section].rows.size(); ++row)
            if (const auto& shown = m_sections[section].rows[row];
                (shown.source == menuSource || shown.titleSource == menuSource) && shown.kind != Row::Kind::message)
                return Foundation::IndexPath::withRow(static_cast<std::int64_t>(row), static_cast<std::int64_t>(section));
    return std::nullopt;
}

// Editable fields and section titles in table order; a custom field with its own title yields two
// entries on one path, title first, then value.
std::vector<EntryDetailsTVC::Input> EntryDetailsTVC::inputs() const
{
    std::vector<Input> inputs;
    for (std::size_t section = 0; section < m_sections.size(); ++section)
        for (std::size_t row = 0; row < m_sections[section].rows.size(); ++row) {
            const auto& shown = m_sections[section].rows[row];
            if (!shown.isEditable || (shown.kind != Row::Kind::field && shown.kind != Row::Kind::sectionHeader))
                continue;
            auto path = Foundation::IndexPath::withRow(static_cast<std::int64_t>(row), static_cast<std::int64_t>(section));
            // A custom field's title comes before its value.
            if (shown.titleSource)
                inputs.push_back({path, true});
            inputs.push_back({path, false});
        }
    return inputs;
}

// False only when the source is not shown. A title source tries the title input, then the value
// input. If no input takes the keyboard, the row is selected instead.
bool EntryDetailsTVC::select(const MenuSource& menuSource, bool animated)
{
    loadViewIfNeeded();
    auto path = indexPath(menuSource);
    if (!path)
        return false;
    bool isTitle = m_sections[path->section()].rows[path->row()].titleSource == menuSource;
    m_tableView->scrollToRow(*path, UIKit::UITableView::ScrollPosition::none, animated);
    // A field whose label takes no typing (an attachment's) takes the keyboard at its value.
    if (auto cell = std::dynamic_pointer_cast<EntryDetailsTVCCell>(m_tableView->cellForRow(*path));
        cell && (cell->activateInput(isTitle) || (isTitle && cell->activateInput(false))))
        return true;
    m_tableView->selectRow(path, animated, UIKit::UITableView::ScrollPosition::none);
    return true;
}

// Steps through inputs() with wrap-around. With 4 inputs, forward from index 3 gives 0 and
// backward from 0 gives (0 + 4 − 1) % 4 = 3. With nothing typing, forward starts at the first and
// backward at the last.
void EntryDetailsTVC::selectNextInput(bool forward)
{
    auto inputs = this->inputs();
    if (inputs.empty())
        return;
    std::optional<std::size_t> current;
    for (std::size_t index = 0; index < inputs.size(); ++index)
        if (auto cell = std::dynamic_pointer_cast<EntryDetailsTVCCell>(m_tableView->cellForRow(inputs[index].indexPath)); cell
            && cell->isTyping(inputs[index].isTitle))
            current = index;
    std::size_t next = !current ? (forward ? 0 : inputs.size() - 1)
                                : (forward ? (*current + 1) % inputs.size() : (*current + inputs.size() - 1) % inputs.size());
    // Scrolled first so the target row has a cell to activate.
    m_tableView->scrollToRow(inputs[next].indexPath, UIKit::UITableView::ScrollPosition::none, false);
    if (auto cell = std::dynamic_pointer_cast<EntryDetailsTVCCell>(m_tableView->cellForRow(inputs[next].indexPath)))
        cell->activateInput(inputs[next].isTitle);
}

void EntryDetailsTVC::scrollToTop(bool animated)
{
    loadViewIfNeeded();
    m_tableView->setContentOffset({0, 0}, animated);
}

std::optional<std::vector<std::shared_ptr<UIKit::UIKeyCommand>>> EntryDetailsTVC::keyCommands() const
{
    // Return alone runs the quick action; Option-Command with the up or down arrow moves the
    // selected row.
    auto moving = UIKit::UIKeyModifierFlags::alternate() | UIKit::UIKeyModifierFlags::command();
    return std::vector {
        Foundation::make<UIKit::UIKeyCommand>(Foundation::String("\r"), UIKit::UIKeyModifierFlags {}, Foundation::Selector("handleQuickActionCommand")),
        Foundation::make<UIKit::UIKeyCommand>(UIKit::UIKeyCommand::inputUpArrow(), moving, Foundation::Selector("handleMoveUpCommand")),
        Foundation::make<UIKit::UIKeyCommand>(UIKit::UIKeyCommand::inputDownArrow(), moving, Foundation::Selector("handleMoveDownCommand")),
    };
}

void EntryDetailsTVC::handleQuickActionCommand()
{
    // Acts on the selected row only; nothing happens without a selection or before the view is
    // loaded.
    auto path = m_tableView ? m_tableView->indexPathForSelectedRow() : std::nullopt;
    if (!path)
        return;
    auto source = m_sections.at(path->section()).rows.at(path->row()).source;
    tell([&](EntryDetailsTVCDelegate& delegate) { delegate.didSelectQuickAction(source, *this); });
}

void EntryDetailsTVC::handleMoveUpCommand()
{
    moveStep(true);
}

void EntryDetailsTVC::handleMoveDownCommand()
{
    moveStep(false);
}

std::int64_t EntryDetailsTVC::customSectionCount() const
{
    std::int64_t count = 0;
    // Counts the run of sections from table section 1 that start with a title row and stops at the
    // first that does not.
    for (std::size_t section = 1; section < m_sections.size() && leadingHeaderRows(m_sections[section]) == 1; ++section)
        ++count;
    return count;
}

std::int64_t EntryDetailsTVC::fieldCount(std::int64_t customSection) const
{
    // Custom section n is table section n + 1; only rows whose source is a custom field count.
    const auto& rows = m_sections.at(static_cast<std::size_t>(customSection + 1)).rows;
    return std::ranges::count_if(rows, [](const Row& row) { return row.source.as<MenuSource::CustomField>() != nullptr; });
}

void EntryDetailsTVC::moveStep(bool up)
{
    // Acts on the selected row, and only when that row is movable.
    auto path = m_tableView ? m_tableView->indexPathForSelectedRow() : std::nullopt;
    if (!path)
        return;
    const auto& row = m_sections.at(path->section()).rows.at(path->row());
    if (!row.isMovable)
        return;
    if (const auto* section = row.source.as<MenuSource::Section>()) {
        // Example: section 0 moving up gives −1 and is refused; the last custom section cannot
        // move down.
        auto to = section->index + (up ? -1 : 1);
        if (to >= 0 && to < customSectionCount())
            applySectionMove(section->index, to);
        return;
    }
    const auto* field = row.source.as<MenuSource::CustomField>();
    if (!field)
        return;
    auto id = field->id;
    std::optional<EntryField::ID> to;
    // Example: field {1, 0} moving up goes to the end of section 0 at index fieldCount(0); the
    // last field of section 1 moving down goes to {2, 0}; the first field of section 0 cannot move
    // up.
    if (up && id.index > 0)
        to = EntryField::ID {id.section, id.index - 1};
    else if (up && id.section > 0)
        to = EntryField::ID {id.section - 1, fieldCount(id.section - 1)};
    else if (!up && id.index + 1 < fieldCount(id.section))
        to = EntryField::ID {id.section, id.index + 1};
    else if (!up && id.section + 1 < customSectionCount())
        to = EntryField::ID {id.section + 1, 0};
    if (to)
        applyFieldMove(*path, *to);
}

bool EntryDetailsTVC::moveRow(const Foundation::IndexPath& from, UIKit::CGPoint droppedAt)
{
    // The target row is found from the drop point; false for a drop outside any row, a non-movable
    // row, or no real change.
    auto target = m_tableView->indexPathForRow(droppedAt);
    if (!target || from.section() >= static_cast<std::int64_t>(m_sections.size()))
        return false;
    const auto& row = m_sections.at(from.section()).rows.at(from.row());
    const auto& onto = m_sections.at(target->section()).rows.at(target->row());
    if (!row.isMovable)
        return false;
    // Dropped on a section's title: a field goes first in that section, a section takes its place.
    const auto* ontoSection = onto.source.as<MenuSource::Section>();
    const auto* ontoField = onto.source.as<MenuSource::CustomField>();
    if (const auto* section = row.source.as<MenuSource::Section>()) {
        // A section dropped on a field takes that field's section; a drop on any other row gives
        // −1 and is refused.
        auto to = ontoSection ? ontoSection->index : ontoField ? ontoField->id.section : -1;
        if (to < 0 || to == section->index)
            return false;
        applySectionMove(section->index, to);
        return true;
    }
    const auto* field = row.source.as<MenuSource::CustomField>();
    if (!field)
        return false;
    std::optional<EntryField::ID> to;
    // A field dropped on a field takes that field's place; on a section title it goes first in
    // that section.
    if (ontoField)
        to = ontoField->id;
    else if (ontoSection)
        to = EntryField::ID {ontoSection->index, 0};
    if (!to || *to == field->id)
        return false;
    applyFieldMove(from, *to);
    return true;
}

bool EntryDetailsTVC::dropAttachment(const Foundation::IndexPath& from, const UIKit::UITouch& touch)
{
    auto window = m_tableView->window();
    if (!window)
        return false;
    // The file input under the finger, in this screen or any other of the window.
    std::shared_ptr<FileURLInput> input;
    // Hit-tests at the finger in window coordinates and walks up to the nearest file input, which
    // may belong to another screen.
    for (auto view = window->hitTest(touch.location(window), nullptr); view && !input; view = view->superview())
        input = std::dynamic_pointer_cast<FileURLInput>(view);
    auto fromCell = m_tableView->cellForRow(from);
    // Dropping onto a file input inside the dragged row's own cell is refused.
    if (!input || (fromCell && isInside(*input, *fromCell)))
        return false;
    // The item is asked for only once it has somewhere to go; its file is made only when the input takes it.
    auto source = m_sections.at(from.section()).rows.at(from.row()).source;
    std::shared_ptr<Foundation::NSItemProvider> itemProvider;
    tell([&](EntryDetailsTVCDelegate& delegate) { itemProvider = delegate.itemProviderForDragging(source, *this); });
    if (!itemProvider)
        return false;
    input->dropItemProvider(itemProvider);
    return true;
}

void EntryDetailsTVC::renumber(std::size_t tableSection)
{
    // Table section t holds custom section t − 1. Its title row and fields get sources that match
    // their positions, fields numbered 0, 1, … in row order and keeping their category.
    std::int64_t section = static_cast<std::int64_t>(tableSection) - 1;
    std::int64_t index = 0;
    for (auto& row : m_sections[tableSection].rows) {
        if (row.source.as<MenuSource::Section>())
            row.source = MenuSource::section(section);
        else if (const auto* field = row.source.as<MenuSource::CustomField>())
            row.source = MenuSource::customField({section, index++}, field->category);
    }
}

void EntryDetailsTVC::applyFieldMove(const Foundation::IndexPath& from, EntryField::ID to)
{
    // The moved field's ID is read before the sources are renumbered.
    auto fromID = m_sections.at(from.section()).rows.at(from.row()).source.as<MenuSource::CustomField>()->id;
    auto& source = m_sections[static_cast<std::size_t>(from.section())].rows;
    auto moved = std::move(source[static_cast<std::size_t>(from.row())]);
    source.erase(source.begin() + from.row());
    auto targetSection = static_cast<std::size_t>(to.section + 1);
    auto& target = m_sections.at(targetSection).rows;
    // Example: moving to {0, 2} under a title row lands at table row 1 + 2 = 3 of table section 1.
    // The row is erased before insertion, so within one section the index counts the list without
    // it.
    auto destination = Foundation::IndexPath::withRow(leadingHeaderRows(m_sections[targetSection]) + to.index, to.section + 1);
    target.insert(target.begin() + destination.row(), std::move(moved));
    renumber(static_cast<std::size_t>(from.section()));
    renumber(targetSection);
    // m_sections is already changed, so the table finds the new rows when it asks during the
    // animated move.
    m_tableView->performBatchUpdates([&] { m_tableView->moveRow(from, destination); });
    // Renumbered rows need new sources in their cells' handlers.
    refreshVisibleCells();
    // The moved row stays chosen, so the keys move it on.
    m_tableView->selectRow(destination, false, UIKit::UITableView::ScrollPosition::none);
    becomeFirstResponder();
    tell([&](EntryDetailsTVCDelegate& delegate) { delegate.didMoveField(fromID, to, *this); });
}

void EntryDetailsTVC::applySectionMove(std::int64_t from, std::int64_t to)
{
    // Custom sections are table sections shifted by one, hence the + 1 on each index.
    auto moved = std::move(m_sections.at(static_cast<std::size_t>(from + 1)));
    m_sections.erase(m_sections.begin() + from + 1);
    m_sections.insert(m_sections.begin() + to + 1, std::move(moved));
    // Every section between the two positions shifted by one. Example: moving 0 to 2 renumbers
    // table sections 1 to 3.
    for (auto section = std::min(from, to) + 1; section <= std::max(from, to) + 1; ++section)
        renumber(static_cast<std::size_t>(section));
    m_tableView->performBatchUpdates([&] { m_tableView->moveSection(from + 1, to + 1); });
    refreshVisibleCells();
    // Selecting the moved section's title row lets the keys move it on.
    m_tableView->selectRow(Foundation::IndexPath::withRow(0, to + 1), false, UIKit::UITableView::ScrollPosition::none);
    becomeFirstResponder();
    tell([&](EntryDetailsTVCDelegate& delegate) { delegate.didMoveSection(from, to, *this); });
}

} // namespace Shared
