/*
 * The item list's view controller: loadView builds one vertical column of a two-row header, a
 * picker label, the search bar, an empty-list label, the table and the multiple-selection
 * controls, and every button reaches the delegate through closures that hold the controller
 * weakly. setConfig takes each configuration the owner pushes, decides whether the items must be
 * requested again or only searched again, moves the record-store observer to a new store, and
 * syncs the selection and search text; updateHeader then shows the configuration in titles,
 * visibility and table behaviour. A configuration set before the view loads is only stored, and
 * viewDidLoad applies it again once the subviews exist. m_rows holds the rows currently shown,
 * which nearestShownEntryID reads to pick the item to land on after others leave.
 */
#include "Shared/Screens/EntriesVC.hpp"

#include "Shared/Model/DispatchQueue.hpp"
#include "Shared/Screens/EntriesVC.Rows.hpp"
#include "Shared/Screens/EntriesVCDelegate.hpp"
#include "Shared/Screens/EntryCell.hpp"
#include "Shared/Screens/LetterPressCollector.hpp"
#include "Shared/Screens/UIColor.hpp"
#include "Shared/Screens/UIKeyCommand.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Basalwork/Interface/UITableView.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/UIKit/NSLayoutConstraint.hpp"
#include "Platform/UIKit/NSLayoutDimension.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIKey.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UIPress.hpp"
#include "Platform/UIKit/UIStackView.hpp"
#include "Platform/UIKit/TextGrid.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UISearchBar.hpp"
#include "Platform/UIKit/UISearchBarDelegate.hpp"
#include "Platform/UIKit/UISearchTextField.hpp"
#include "Platform/UIKit/UITextField.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

namespace Shared {

namespace {

using Foundation::IndexPath;
using Foundation::Selector;
using Foundation::String;

// Two lines of text (title and subtitle): rows lie on whole lines of the text grid, so that a row's mark
// and highlight are drawn on the row.
constexpr UIKit::CGFloat rowHeight = 2 * UIKit::TextGrid::lineHeight;

// Sets the title for the normal state only, plus the accessibility identifier; the sync status
// button starts with an empty title that updateHeader fills in.
std::shared_ptr<UIKit::UIButton> makeButton(const char* title, const char* identifier)
{
    auto button = Foundation::make<UIKit::UIButton>();
    button->setTitle(String(title), UIKit::UIControl::State::normal());
    button->setAccessibilityIdentifier(String(identifier));
    return button;
}

// Filled once during static initialization, so every key-command selector already has its handler
// before the first EntriesVC is made; the constructor refers to the variable so that it counts as
// used.
const bool registered = [] {
    Foundation::MethodTable::add(Selector("handleMoveUp"), &EntriesVC::handleMoveUp);
    Foundation::MethodTable::add(Selector("handleMoveDown"), &EntriesVC::handleMoveDown);
    Foundation::MethodTable::add(Selector("handleExtendUp"), &EntriesVC::handleExtendUp);
    Foundation::MethodTable::add(Selector("handleExtendDown"), &EntriesVC::handleExtendDown);
    Foundation::MethodTable::add(Selector("handleMoveToFirst"), &EntriesVC::handleMoveToFirst);
    Foundation::MethodTable::add(Selector("handleMoveToLast"), &EntriesVC::handleMoveToLast);
    Foundation::MethodTable::add(Selector("handlePageUp"), &EntriesVC::handlePageUp);
    Foundation::MethodTable::add(Selector("handlePageDown"), &EntriesVC::handlePageDown);
    Foundation::MethodTable::add(Selector("handleExtendToFirst"), &EntriesVC::handleExtendToFirst);
    Foundation::MethodTable::add(Selector("handleExtendToLast"), &EntriesVC::handleExtendToLast);
    Foundation::MethodTable::add(Selector("handleSelectAll"), &EntriesVC::handleSelectAll);
    Foundation::MethodTable::add(Selector("handleActivate"), &EntriesVC::handleActivate);
    Foundation::MethodTable::add(Selector("handleFind"), &EntriesVC::handleFind);
    Foundation::MethodTable::add(Selector("handleEscape"), &EntriesVC::handleEscape);
    return true;
}();

} // namespace

// Starts with no configuration and empty rows; nothing about the view is made until loadView.
EntriesVC::EntriesVC()
    : m_config(std::make_unique<std::optional<Config>>())
    , m_rows(std::make_shared<const EntriesVCRows>())
    , m_letterPressCollector(Foundation::make<LetterPressCollector>())
{
    (void)registered;
}

EntriesVC::~EntriesVC()
{
    // The observer was added to the notification center of the configured record store, so it is
    // removed there when both a configuration with a store and an observer exist.
    if (m_recordsObserver && *m_config && (*m_config)->recordStore)
        (*m_config)->recordStore->notificationCenter()->removeObserver(m_recordsObserver);
}

const std::optional<EntriesVC::Config>& EntriesVC::config() const
{
    return *m_config;
}

void EntriesVC::loadView()
{
    // The frame is only a starting size; the column below takes the view's bounds and resizes with
    // it.
    auto view = Foundation::make<UIKit::UIView>(UIKit::CGRect {0, 0, 400, 600});
    view->setBackgroundColor(UIColors::primaryBackground());

    m_titleButton = makeButton("All Items", "EntriesVC.title");
    m_titleButton->setShowsMenuAsPrimaryAction(true);
    m_titleButton->addAction(
        [weakSelf = weakSelf(this)] {
            // Counts change with the items: the menu is made when it opens.
            auto self = weakSelf.lock();
            // The closure holds the controller weakly, so the button does not keep it alive; with
            // the controller gone or no delegate, opening the menu does nothing.
            auto delegate = self ? self->delegate() : nullptr;
            if (delegate)
                self->m_titleButton->setMenu(delegate->contextMenu(*self->m_titleButton));
        },
        UIKit::UIControl::Event::touchDown());
    m_syncStatusButton = makeButton("", "EntriesVC.syncStatus");
    m_settingsButton = makeButton("Settings", "EntriesVC.settings");
    m_selectButton = makeButton("Select", "EntriesVC.select");
    m_newItemButton = makeButton("+", "EntriesVC.newItem");
    m_newItemButton->setShowsMenuAsPrimaryAction(true);
    m_newItemButton->addAction(
        [weakSelf = weakSelf(this)] {
            auto self = weakSelf.lock();
            auto delegate = self ? self->delegate() : nullptr;
            if (delegate)
                self->m_newItemButton->setMenu(delegate->newItemMenu(*self->m_newItemButton));
        },
        UIKit::UIControl::Event::touchDown());
    m_cancelButton = makeButton("Cancel", "EntriesVC.cancel");
    // Wraps a button's action so it runs only while both the controller and its delegate exist,
    // and hands it both, which keeps the four buttons below free of the lock-and-check steps.
    auto onTap = [this](const std::shared_ptr<UIKit::UIButton>& button, std::function<void(EntriesVC&, EntriesVCDelegate&)> action) {
        button->addAction(
            [weakSelf = weakSelf(this), action = std::move(action)] {
                auto self = weakSelf.lock();
                auto delegate = self ? self->delegate() : nullptr;
                if (delegate)
                    action(*self, *delegate);
            },
            UIKit::UIControl::Event::primaryActionTriggered());
    };
    onTap(m_syncStatusButton, [](EntriesVC& self, EntriesVCDelegate& delegate) { delegate.didSelectSyncStatusIndicator(self.m_syncStatusButton, self); });
    onTap(m_settingsButton, [](EntriesVC& self, EntriesVCDelegate& delegate) { delegate.didSelectSettings(self.m_settingsButton, self); });
    onTap(m_selectButton, [](EntriesVC& self, EntriesVCDelegate& delegate) { delegate.didSelectSelect(self); });
    onTap(m_cancelButton, [](EntriesVC& self, EntriesVCDelegate& delegate) { delegate.didSelectCancel(self); });

    m_pickerLabel = Foundation::make<UIKit::UILabel>();
    m_pickerLabel->setNumberOfLines(0);
    m_pickerLabel->setIsHidden(true);

    m_searchBar = Foundation::make<UIKit::UISearchBar>();
    m_searchField = m_searchBar->searchTextField();
    m_searchField->setPlaceholder(String("Search"));
    m_searchField->setAccessibilityIdentifier(String("EntriesVC.search"));
    // Typing reaches the controller's own search handling first and the delegate after it;
    // searchTextWasReplaced keeps the same order for text set in code.
    m_searchField->addAction(
        [weakSelf = weakSelf(this)] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->searchTextDidChange();
            if (auto delegate = self->delegate())
                delegate->didUpdateSearchText(*self);
        },
        UIKit::UIControl::Event::editingChanged());

    m_tableView = Foundation::make<UIKit::UITableView>(UIKit::CGRect {0, 0, 400, 400}, UIKit::UITableView::Style::plain);
    m_tableView->setAccessibilityIdentifier(String("EntriesVC.table"));
    m_tableView->registerCell<EntryCell>(EntryCell::reuseIdentifier);
    m_tableView->setRowHeight(rowHeight);
    // The controller is both the table's data source and its delegate, cast from its shared
    // pointer.
    m_tableView->setDataSource(std::dynamic_pointer_cast<UIKit::UITableViewDataSource>(sharedSelf(this)));
    m_tableView->setDelegate(std::dynamic_pointer_cast<UIKit::UITableViewDelegate>(sharedSelf(this)));

    m_emptyLabel = Foundation::make<UIKit::UILabel>();
    m_emptyLabel->setTextAlignment(UIKit::NSTextAlignment::center);
    m_emptyLabel->setIsHidden(true);

    m_editingControls = Foundation::make<UIKit::UIStackView>();
    m_editingControls->setAxis(UIKit::NSLayoutConstraint::Axis::vertical);
    using Control = std::pair<const char*, void (*)(EntriesVC&, EntriesVCDelegate&, const std::shared_ptr<UIKit::UIView>&)>;
    // The order matters: updateSelectionControls enables buttons from index 3 on by their place in
    // m_editingButtons, so the first three must stay Done, Select All and Deselect All.
    const Control controls[] = {
        {"Done", [](EntriesVC& self, EntriesVCDelegate& delegate, const auto&) { delegate.didSelectDone(self); }},
        {"Select All", [](EntriesVC& self, EntriesVCDelegate& delegate, const auto&) { delegate.didSelectSelectAll(self); }},
        {"Deselect All", [](EntriesVC& self, EntriesVCDelegate& delegate, const auto&) { delegate.didSelectDeselectAll(self); }},
        {"Favorite", [](EntriesVC& self, EntriesVCDelegate& delegate, const auto& source) { delegate.didSelectFavorite(source, self); }},
        {"Unfavorite", [](EntriesVC& self, EntriesVCDelegate& delegate, const auto& source) { delegate.didSelectUnfavorite(source, self); }},
        {"Duplicate", [](EntriesVC& self, EntriesVCDelegate& delegate, const auto& source) { delegate.didSelectDuplicate(source, self); }},
        {"Archive", [](EntriesVC& self, EntriesVCDelegate& delegate, const auto& source) { delegate.didSelectArchive(source, self); }},
        {"Unarchive", [](EntriesVC& self, EntriesVCDelegate& delegate, const auto& source) { delegate.didSelectUnarchive(source, self); }},
        {"Move to Trash", [](EntriesVC& self, EntriesVCDelegate& delegate, const auto& source) { delegate.didSelectMoveToTrash(source, self); }},
        {"Restore", [](EntriesVC& self, EntriesVCDelegate& delegate, const auto& source) { delegate.didSelectRestore(source, self); }},
        {"Delete Permanently",
         [](EntriesVC& self, EntriesVCDelegate& delegate, const auto& source) { delegate.didSelectDeletePermanently(source, self); }},
    };
    // Three rows, so that every control fits a narrow column.
    std::shared_ptr<UIKit::UIStackView> controlRow;
    std::size_t position = 0;
    for (const auto& [title, action] : controls) {
        // New rows start at positions 0, 3 and 8, giving three rows of three, five and three
        // buttons: Done to Deselect All, Favorite to Unarchive, Move to Trash to Delete
        // Permanently.
        if (position == 0 || position == 3 || position == 8) {
            controlRow = Foundation::make<UIKit::UIStackView>();
            controlRow->setAxis(UIKit::NSLayoutConstraint::Axis::horizontal);
            controlRow->setSpacing(8);
            m_editingControls->addArrangedSubview(controlRow);
        }
        // Counted after the row check, so the check above sees the position of the button about to
        // be added.
        ++position;
        auto button = makeButton(title, "EntriesVC.editing");
        button->addAction(
            [weakSelf = weakSelf(this), weakButton = std::weak_ptr<UIKit::UIButton>(button), action = action] {
                auto self = weakSelf.lock();
                auto delegate = self ? self->delegate() : nullptr;
                if (delegate)
                    action(*self, *delegate, weakButton.lock());
            },
            UIKit::UIControl::Event::primaryActionTriggered());
        controlRow->addArrangedSubview(button);
        // Kept in the same order as the controls array, which is what the index in
        // updateSelectionControls relies on.
        m_editingButtons.push_back(button);
    }
    m_editingControls->setIsHidden(true);

    // The header in two rows, so that a column as narrow as a phone's shows every button whole: the
    // buttons, then the title with the sync status at the far end. Only the title gives way to a long
    // sync status, ending in "…".
    auto row = [](std::initializer_list<std::shared_ptr<UIKit::UIView>> views) {
        auto stack = Foundation::make<UIKit::UIStackView>();
        stack->setAxis(UIKit::NSLayoutConstraint::Axis::horizontal);
        stack->setSpacing(10);
        for (const auto& view : views)
            stack->addArrangedSubview(view);
        return stack;
    };
    // Takes what the buttons leave; it has no size of its own, and none below zero to lend the buttons.
    auto gap = [] {
        auto view = Foundation::make<UIKit::UIView>();
        // A width of at least zero lets the gap stretch to push the views after it to the far end
        // of the row.
        view->widthAnchor().constraintGreaterThanOrEqualToConstant(0)->setIsActive(true);
        return view;
    };
    // The first row starts a cell in: a focused button never starts the line right under the menu bar,
    // whose reverse video would run on into it unmarked where a terminal's picture is read a line at a
    // time. The second keeps the cell for a long title beside the sync status.
    auto indent = [] {
        auto view = Foundation::make<UIKit::UIView>();
        // A zero-width view: the offset of the first button comes from the row's spacing of 10
        // after it.
        view->widthAnchor().constraintEqualToConstant(0)->setIsActive(true);
        return view;
    };
    // One below the usual high compression resistance of 750, so when the second row is too narrow
    // the title is the view that shrinks and the sync status stays whole.
    m_titleButton->setContentCompressionResistancePriority(UIKit::UILayoutPriority {749}, UIKit::NSLayoutConstraint::Axis::horizontal);
    auto header = Foundation::make<UIKit::UIStackView>();
    header->setAxis(UIKit::NSLayoutConstraint::Axis::vertical);
    header->addArrangedSubview(row({indent(), m_settingsButton, gap(), m_selectButton, m_newItemButton, m_cancelButton}));
    header->addArrangedSubview(row({m_titleButton, gap(), m_syncStatusButton}));
    auto column = Foundation::make<UIKit::UIStackView>();
    column->setAxis(UIKit::NSLayoutConstraint::Axis::vertical);
    column->setFrame(view->bounds());
    column->setAutoresizingMask(UIKit::UIView::AutoresizingMask::flexibleWidth() | UIKit::UIView::AutoresizingMask::flexibleHeight());
    // Added top to bottom in this order: header, picker label, search bar, empty label, table,
    // editing controls.
    for (const auto& part : std::initializer_list<std::shared_ptr<UIKit::UIView>> {header, m_pickerLabel, m_searchBar, m_emptyLabel, m_tableView,
                                                                                    m_editingControls})
        column->addArrangedSubview(part);
    view->addSubview(column);
    setView(view);
}

void EntriesVC::viewDidLoad()
{
    UIViewController::viewDidLoad();
    registerForPreferenceStoreDidUpdateAppearanceNotifications();
    // A configuration pushed before the view existed stopped at the isViewLoaded check in
    // setConfig; it is applied again here so the search text, header and entries catch up.
    if (*m_config)
        setConfig(**m_config, false);
}

void EntriesVC::update(const Settings::Appearance& appearance)
{
    if (!isViewLoaded())
        return;
    m_appearance = appearance;
    // Both fonts come from the appearance settings, for body text in the search field and title3
    // in the empty-list label.
    m_searchField->setFont(appearance.font(UIKit::UIFont::TextStyle::body(), false));
    m_emptyLabel->setFont(appearance.font(UIKit::UIFont::TextStyle::title3(), false));
    // Reloading the table drops its selection, so the selection is applied to it again, without
    // animation, right after.
    m_tableView->reloadData();
    applySelectionToTable(false);
}

void EntriesVC::setConfig(Config next, bool /*animated*/)
{
    // Taken by value: the list passes its own configuration again once its view loads.
    auto previous = std::exchange(*m_config, std::move(next));
    const auto& config = **m_config;
    // Items are requested again when any of these differ or when there was no configuration
    // before; the other fields only restyle or reselect.
    if (!previous || previous->filter != config.filter || previous->sortMethod != config.sortMethod
        || previous->recordStore != config.recordStore || previous->preferenceStore != config.preferenceStore
        || previous->authenticationState.isAuthenticated() != config.authenticationState.isAuthenticated() || previous->mode != config.mode)
        m_needsEntries = true;
    // Changes to the items reach the list through the next push; until then it keeps what it has.
    if (config.recordStore && (!previous || previous->recordStore != config.recordStore)) {
        // The old observer is removed only when the old configuration had a store, the one it was
        // registered with.
        if (m_recordsObserver && previous && previous->recordStore)
            previous->recordStore->notificationCenter()->removeObserver(m_recordsObserver);
        m_recordsObserver = config.recordStore->notificationCenter()->addObserver(
            RecordStore::recordStoreDidUpdateRecords(), config.recordStore, nullptr, [weakSelf = weakSelf(this)](const Foundation::Notification&) {
                // The notification only marks the entries as stale; the fetch happens on a later
                // setConfig, as the comment above says.
                if (auto self = weakSelf.lock())
                    self->m_needsEntries = true;
            });
    }
    m_isSelectingMultiple = config.selectionMode == Config::SelectionMode::multiple;
    // Replaced only when the configuration carries IDs that differ from the current selection;
    // without IDs the selection stays as it is.
    if (config.selectedEntryIDs && m_selection.ids() != *config.selectedEntryIDs)
        m_selection.change() = *config.selectedEntryIDs;
    // Everything below touches subviews, so before the view loads the configuration is only
    // stored.
    if (!isViewLoaded())
        return;
    if (m_searchField->text() != config.searchState.text)
        m_searchField->setText(config.searchState.text);
    auto searchableFields = config.preferenceStore ? config.preferenceStore->searchableFields() : Settings::Items::SearchableFields {};
    // A change of searchable fields, or of whether the search text narrows to a domain, needs the
    // items read again rather than only searched again.
    if (searchableFields != m_searchableFields || narrowsToDomain(m_requestedSearchText) != narrowsToDomain(config.searchState.text))
        m_needsEntries = true;
    auto listStyle = config.preferenceStore ? config.preferenceStore->listStyle() : Settings::Items::ListStyle::standard;
    // exchange hands back the old style, so restyles is true only when the style really changed.
    bool restyles = std::exchange(m_listStyle, listStyle) != listStyle;
    // Reading the items again also searches them; otherwise a search text other than the last
    // requested one is submitted with std::nullopt.
    if (m_needsEntries)
        requestEntries();
    else if (m_searchField->text() != m_requestedSearchText)
        submit(std::nullopt);
    if (restyles)
        reconfigureVisibleCells();
    // The header goes last so it shows the multiple-selection flag and configuration just set.
    updateHeader();
}

void EntriesVC::setSyncStatusIndicatorConfig(const EntriesVSyncStatusIndicatorConfig& config)
{
    // Kept in the configuration so the next updateHeader, or a later setConfig, shows it.
    if (*m_config)
        (*m_config)->syncStatus = config.syncStatus;
    if (isViewLoaded())
        updateHeader();
}


void EntriesVC::updateHeader()
{
    const auto& config = **m_config;
    m_titleButton->setTitle(config.filter.titleText(), UIKit::UIControl::State::normal());
    auto syncTitle = [&]() -> const char* {
        using Status = Syncwright::SyncStatus;
        // Picks the title by which alternative the sync status holds; any alternative not listed
        // here shows as Not Synced.
        switch (config.syncStatus.index()) {
        case Status::indexOf<Status::Syncing>:
            return "Syncing…";
        case Status::indexOf<Status::UpToDate>:
            return "Synced";
        case Status::indexOf<Status::Failed>:
            return "Sync Failed";
        case Status::indexOf<Status::Disabled>:
            return "Sync Off";
        default:
            return "Not Synced";
        }
    }();
    m_syncStatusButton->setTitle(String(syncTitle), UIKit::UIControl::State::normal());
    m_settingsButton->setIsHidden(!config.isSettingsButtonShown);
    m_settingsButton->setIsEnabled(config.isSettingsButtonEnabled);
    m_settingsButton->setTitle(String(config.settingsIssueDetected ? "Settings (!)" : "Settings"), UIKit::UIControl::State::normal());
    m_newItemButton->setIsHidden(config.isNewItemButtonHidden);
    m_cancelButton->setIsHidden(config.isCancelButtonHidden);
    // The same button enters and leaves multiple selection, so its title follows
    // m_isSelectingMultiple.
    m_selectButton->setTitle(String(m_isSelectingMultiple ? "Done" : "Select"), UIKit::UIControl::State::normal());
    // A picker without a site (a request that named none) has nothing to say what it is for.
    if (auto picker = config.mode.as<Config::Mode::Picker>(); picker && !picker->domainText.isEmpty()) {
        m_pickerLabel->setText(String("Choose the item for " + picker->domainText.utf8()));
        m_pickerLabel->setIsHidden(false);
    } else {
        m_pickerLabel->setIsHidden(true);
    }
    m_tableView->setAllowsMultipleSelection(m_isSelectingMultiple);
    // In the picker a click chooses: the arrows must only point at an item until Return.
    m_tableView->setSelectionFollowsFocus(!config.mode.as<Config::Mode::Picker>());
    updateSelectionControls();
}

void EntriesVC::updateSelectionControls()
{
    // Shown only while selecting multiple items; the enabled state below is set either way.
    m_editingControls->setIsHidden(!m_isSelectingMultiple);
    bool hasSelection = !m_selection.ids().empty();
    // Done, Select All and Deselect All work on any selection; the rest need one.
    for (std::size_t i = 3; i < m_editingButtons.size(); ++i)
        m_editingButtons[i]->setIsEnabled(hasSelection);
}

std::uint64_t EntriesVC::Selection::nextRevision()
{
    // One counter for all selections, atomic since it can be reached from more than one thread;
    // the first call returns 1.
    static std::atomic<std::uint64_t> revisions = 0;
    return ++revisions;
}

const std::vector<String>& EntriesVC::selectedEntryIDs() const
{
    return m_selection.ids();
}

bool EntriesVC::isSelectingMultiple() const
{
    return m_isSelectingMultiple;
}

std::optional<String> EntriesVC::nearestShownEntryID(const std::vector<String>& leaving) const
{
    // With nothing leaving there is no row to move from.
    if (leaving.empty())
        return std::nullopt;
    // Marked by place among the rows' items. Each lookup waits on memory: a whole vault leaving (Select
    // All) is looked up on every core.
    const auto& items = *m_rows->items();
    std::vector<std::uint32_t> positions(leaving.size(), EntriesVCRows::Items::unpaired);
    // Example: 10,000 leaving IDs make three parts of up to 4,096 run on every core; 4,096 or
    // fewer run as one part on this thread. Each part writes only its own indices of positions.
    constexpr std::size_t run = 4096;
    auto lookUp = [&](std::size_t part) {
        for (auto i = part * run; i < std::min(leaving.size(), (part + 1) * run); ++i)
            positions[i] = items.position(leaving[i].view()).value_or(EntriesVCRows::Items::unpaired);
    };
    const auto parts = (leaving.size() + run - 1) / run;
    if (parts > 1)
        concurrentPerform(parts, lookUp);
    else
        lookUp(0);
    // Marks item positions, not rows, so shown rows can be checked by their item's position below;
    // IDs not among the items stay unmarked.
    std::vector<bool> leaves(items.size());
    for (auto position : positions)
        if (position != EntriesVCRows::Items::unpaired)
            leaves[position] = true;
    const auto& shown = m_rows->shown();
    // The search starts at the row of the first leaving ID, or at row 0 when it is not shown.
    const auto from = static_cast<std::size_t>(rowOf(leaving.front()).value_or(0));
    // Example: shown A, B, C, D with B and C leaving starts at row 1 and returns D; with C and D
    // leaving it finds none after and the loop below returns B.
    for (auto row = from; row < shown.size(); ++row)
        if (!leaves[shown[row]])
            return shownID(static_cast<std::int64_t>(row));
    // Walks back from the row before the start to row 0; when every shown row leaves, there is no
    // nearest one.
    for (auto row = std::min(from, shown.size()); row-- > 0;)
        if (!leaves[shown[row]])
            return shownID(static_cast<std::int64_t>(row));
    return std::nullopt;
}

String EntriesVC::searchText() const
{
    // Empty until the view has loaded and made the search field.
    return m_searchField ? m_searchField->text() : String();
}

void EntriesVC::setSearchText(const String& text)
{
    // Does nothing before the view loads or when the text is already the same, so no change is
    // reported for it.
    if (!isViewLoaded() || m_searchField->text() == text)
        return;
    m_searchField->setText(text);
    searchTextWasReplaced();
}

void EntriesVC::searchTextWasReplaced()
{
    // Setting a text field's text in code sends no editing-changed event, so this runs the same
    // steps as typing and also tells the search bar's delegate.
    searchTextDidChange();
    if (auto delegate = this->delegate())
        delegate->didUpdateSearchText(*this);
    if (auto delegate = m_searchBar->delegate())
        delegate->searchBarTextDidChange(*m_searchBar, m_searchField->text());
}

} // namespace Shared
