// The unlocked window's menu and key commands. Each command has one rule, consulted by the key-command
// list, by `canPerformAction` and again by the handler, so a key equivalent that arrives while its menu
// item is disabled does nothing.

#include "Corvendale/App/MainCoordinator.hpp"
#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"
#include "Corvendale/Screens/Items/EntriesCoordinator.hpp"
#include "Corvendale/Screens/Settings/SendDebugInfoC.hpp"

#include "Shared/Model/Entry.Filter.hpp"
#include "Shared/Model/Entry.SystemField.hpp"
#include "Shared/Model/Entry.LabeledText.hpp"
#include "Shared/Model/Entry.hpp"
#include "Shared/Model/Settings.Auth.hpp"
#include "Shared/Model/TOTP.hpp"
#include "Shared/Screens/EntriesVC.hpp"
#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Screens/LetterPressCollector.hpp"
#include "Shared/Screens/UIKeyCommand.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Basalwork/Interface/UIPress.hpp"

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UICommand.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UIKeyModifierFlags.hpp"
#include "Platform/UIKit/UIMenuController.hpp"
#include "Platform/UIKit/UIPress.hpp"
#include "Platform/UIKit/UITableView.hpp"
#include "Platform/UIKit/UITextField.hpp"

#include <algorithm>
#include <functional>
#include <mutex>

namespace Corvendale {

using Foundation::Selector;
using Sender = std::shared_ptr<Foundation::NSObject>;

// The facts the rules are made of, read afresh for each question.
class MainCoordinator::Commands {
public:
    using Rule = bool (*)(Commands&, const Sender&);
    using Action = void (*)(Commands&, const Sender&);
    // One entry in the command table: the selector it answers, the rule that decides whether it
    // may run, and the action that runs it.
    struct Command {
        // Compared by building a Selector from it, both when looking a command up and when
        // registering it in the method table.
        const char* selector;
        Rule rule;
        Action action;
    };

    // A Commands object is made afresh for each question (perform, canPerformAction, validate,
    // keyCommands, pressesBegan), so its cached reading of the selection covers exactly one
    // question.
    explicit Commands(MainCoordinator& coordinator)
        : m(coordinator)
    {
    }

    // The table of every command this file handles; it is built once on first use.
    static const std::vector<Command>& all();
    // Linear search; returns nullptr for any selector that is not in the table.
    static const Command* find(Selector action);
    // The handlers join the class's method table, once.
    static void registerAll();
    // Makes a command enabled at all times; its action may still check its own conditions.
    static bool always(Commands&, const Sender&) { return true; }

    // As a nested class, Commands can reach the coordinator's private members, such as the details
    // and entries coordinators.
    MainCoordinator& m;

    bool nothingPresented() const { return !m.presentedViewController(); }
    // Idle also requires the split view to be expanded, not only that nothing is presented over
    // it.
    bool idle() const { return nothingPresented() && m.isExpanded(); }
    // Dereferences the details coordinator without a check, so every rule that reads details
    // expects it to exist.
    const DetailsState& details() const { return m.m_entryDetailsCoordinator->state(); }
    bool editing() const { return details().isEditingCase(); }
    const std::shared_ptr<Shared::EntriesVC>& list() const { return m.entriesVC(); }
    // The rules read the list's own; an action takes a copy, as it may change the selection it acts on.
    // The confirmed actions (archive, trash, delete) copy what they are handed once, before acting.
    const std::vector<Foundation::String>& selected() const { return list()->selectedEntryIDs(); }
    // Returns a copy by value, unlike selected(), so the action keeps its list even if the list's
    // selection changes.
    std::vector<Foundation::String> selection() const { return list()->selectedEntryIDs(); }
    // Checks that the list's view is loaded before reaching for the search field, so an unloaded
    // list counts as not focused.
    bool searchFieldFocused() const { return list()->isViewLoaded() && list()->searchField()->isFirstResponder(); }
    // Either the list controller itself or, once loaded, its table view may hold focus.
    bool listFocused() const { return list()->isFirstResponder() || (list()->isViewLoaded() && list()->tableView()->isFirstResponder()); }

    // The list's selection as the store has it now, checked once per question: a command must see the
    // items as a change just left them, and the list's cache reads again only when the selection or the
    // store's summaries changed. None when the items cannot be read.
    const EntriesCoordinator::SelectionCache* cache()
    {
        // A read that throws is also remembered (as nullptr), so later calls in the same question
        // do not try again.
        if (!m_cacheRead) {
            m_cacheRead = true;
            try {
                const auto& cache = m.m_entriesCoordinator->selectionCache();
                // Passes the list's revision along, so the cache rereads only when the selection
                // or the stored summaries changed.
                cache->update(selected(), list()->selectionRevision());
                // A raw pointer into the cache the entries coordinator holds; it is used only
                // within this one question.
                m_cache = cache.get();
            } catch (const Foundation::Error&) {
                m_cache = nullptr;
            }
        }
        return m_cache;
    }
    // The one selected item, when exactly one is selected and it could be read. Asked at every key
    // press: a selection of several (a whole vault) is not read for it.
    const Shared::Entry* single()
    {
        // Returns early on any count other than one, so a large selection never makes the cache
        // load on each key press.
        if (selected().size() != 1)
            return nullptr;
        const auto* cache = this->cache();
        // The cache, too, must report exactly one selected item and yield it; otherwise there is
        // no single item.
        if (!cache || cache->selectedCount() != 1 || !cache->firstSelectedEntry())
            return nullptr;
        // Points into the cache's own entry, valid while that cache stays unchanged.
        return &*cache->firstSelectedEntry();
    }
    std::optional<Foundation::String> firstSelectedID()
    {
        const auto* cache = this->cache();
        // Empty when the cache cannot be read. The handlers dereference it without a check,
        // relying on their rule having just passed on the same facts.
        return cache ? cache->firstSelectedEntryID() : std::nullopt;
    }
    // Of the selected items that exist, how many have a flag (`counted` picks it from the counts).
    using Counted = std::size_t Shared::RecordStoreFlagCounts::*;
    bool anySelected(Counted counted)
    {
        const auto* cache = this->cache();
        // For example, counts with 2 trashed make anySelected(&trashed) true.
        return cache && cache->flagCounts().*counted > 0;
    }
    bool allSelected(Counted counted)
    {
        const auto* cache = this->cache();
        // found > 0 rules out the empty case, where 0 == 0 would otherwise count as "all". With 3
        // found, 3 favorite is true and 2 favorite is false.
        return cache && cache->flagCounts().found > 0 && cache->flagCounts().*counted == cache->flagCounts().found;
    }
    // Some selected item that exists is not trashed.
    bool anyNotTrashed()
    {
        const auto* cache = this->cache();
        // With 3 found and 3 trashed this is false, so Move to Trash is disabled.
        return cache && cache->flagCounts().trashed < cache->flagCounts().found;
    }
    // Needs a readable cache and a non-empty selection as well as zero trashed, so an empty
    // selection never passes.
    bool noneTrashed() { return cache() && !selected().empty() && !anySelected(&Shared::RecordStoreFlagCounts::trashed); }

    bool hasItems(const Shared::EntryFilter& filter) const
    {
        try {
            // A store error reads as "no items", which disables the filter command instead of
            // throwing to the menu.
            return m.dependencies().recordStore->hasEntries(filter);
        } catch (const Foundation::Error&) {
            return false;
        }
    }

    // Rules shared by several commands.
    bool arrowRule() const { return nothingPresented() && (!editing() || searchFieldFocused()); }
    // The list or its table must hold focus, so Return does nothing while typing in the search
    // field.
    bool returnRule() const { return nothingPresented() && listFocused() && !editing(); }
    // The ternary reads the cache only when idle and viewing; editing requires exactly one
    // readable item that is not trashed.
    bool editRule()
    {
        const auto* entry = idle() && details().is<DetailsState::Viewing>() ? single() : nullptr;
        return entry && !entry->isTrashed();
    }
    // The system's edit menu copies what is selected in a text, never an item's secret.
    static bool fromEditMenu(const Sender& sender) { return std::dynamic_pointer_cast<UIKit::UIMenuController>(sender) != nullptr; }
    // Refuses a sender that is the system edit menu, so its Copy never reaches an item's username.
    bool copyUsernameRule(const Sender& sender)
    {
        const auto* entry = idle() && !fromEditMenu(sender) ? single() : nullptr;
        // Enabled only when the single item offers a username to copy.
        return entry && entry->copyableUsername();
    }
    bool copyPasswordRule(const Sender& sender)
    {
        const auto* entry = idle() && !fromEditMenu(sender) ? single() : nullptr;
        // Enabled only when the single item offers a copyable password.
        return entry && entry->firstCopyablePassword();
    }
    bool copyOneTimePasswordRule(const Sender& sender)
    {
        const auto* entry = idle() && !fromEditMenu(sender) ? single() : nullptr;
        // Judged at the current time, so an item whose one-time password cannot be produced now is
        // disabled.
        return entry && entry->firstCopyableOneTimePassword(Foundation::Date::now());
    }
    // "Copy " and the label the selected item gives its first copyable password.
    std::optional<Foundation::String> copyPasswordTitle()
    {
        // For example, an item whose first copyable password carries the label "PIN" gives "Copy
        // PIN"; with no such label the caller keeps its own title.
        const auto* entry = single();
        auto labeled = entry ? Shared::labeledFirstCopyablePassword(*entry) : std::nullopt;
        return labeled ? std::optional(Foundation::String("Copy ") + labeled->label) : std::nullopt;
    }
    // "Show ", that label and " in Large Viewer", when the details show the selected item.
    std::optional<Foundation::String> largePasswordTitle() const
    {
        // Reads the entry from the details, not from the selection cache.
        const auto entry = largeViewerEntry();
        auto labeled = entry ? Shared::labeledFirstCopyablePassword(*entry) : std::nullopt;
        return labeled ? std::optional(Foundation::String("Show ") + labeled->label + Foundation::String(" in Large Viewer")) : std::nullopt;
    }
    bool saveRule() const
    {
        // Only while idle and in the editing state.
        if (!idle() || !details().is<DetailsState::Editing>())
            return false;
        // An item in the trash takes no edits, so it has none to save. The edits go onto the stored copy,
        // which another window or a sync may have moved there before the details hear of it.
        auto entry = details().entry();
        // Checks the details' own copy of the item first.
        if (!entry || entry->isTrashed())
            return false;
        try {
            // No stored copy (nothing saved yet) allows the save; a stored copy that is trashed,
            // or a store error, forbids it.
            auto stored = m.dependencies().recordStore->entry(entry->id);
            return !stored || !stored->isTrashed();
        } catch (const Foundation::Error&) {
            return false;
        }
    }
    // The shown item for the large-type viewer, when exactly one is selected and the details show it.
    std::optional<Shared::Entry> largeViewerEntry() const
    {
        // Requires idle and exactly one selected ID, then takes whatever entry the details hold.
        if (!idle() || selected().size() != 1)
            return std::nullopt;
        return details().entry();
    }
    bool largePasswordRule() const
    {
        const auto entry = largeViewerEntry();
        // Needs a copyable password on the shown entry.
        return entry && entry->firstCopyablePassword();
    }
    bool largeOneTimePasswordRule() const
    {
        const auto entry = largeViewerEntry();
        // Needs a one-time password on the shown entry.
        return entry && entry->firstCopyableTOTP();
    }
    bool openInBrowserRule()
    {
        // Reads the cache only when idle, and asks the system whether the item's website URL can
        // be opened.
        const auto* entry = idle() ? single() : nullptr;
        auto url = entry ? entry->websiteURL() : std::nullopt;
        return url && UIKit::UIApplication::shared()->canOpenURL(*url);
    }
    bool historyRule() const
    {
        // Password history is offered only while viewing, not while editing.
        if (!idle() || !details().is<DetailsState::Viewing>())
            return false;
        auto entry = details().entry();
        // An entry with an empty history has nothing to show.
        return entry && !entry->passwordHistory.empty();
    }
    // Also false for an empty or unreadable selection, through allSelected.
    bool allFavorite() { return allSelected(&Shared::RecordStoreFlagCounts::favorite); }
    // Decides whether the archive command archives or unarchives.
    bool allArchived() { return allSelected(&Shared::RecordStoreFlagCounts::archived); }

    // Switches the list to the given filter through the entries coordinator.
    void filter(const Shared::EntryFilter& filter) { m.m_entriesCoordinator->didSelectFilter(filter); }

private:
    // Set on the first cache() call, whether that read succeeded or threw.
    bool m_cacheRead = false;
    // Null either before the first read or after a read that failed.
    const EntriesCoordinator::SelectionCache* m_cache = nullptr;
};

const std::vector<MainCoordinator::Commands::Command>& MainCoordinator::Commands::all()
{
    using Filter = Shared::EntryFilter;
    // Allocated with new and never freed, so the table outlives static destruction; the "Always"
    // rows are enabled at all times.
    static const auto* commands = new std::vector<Command> {
        {"handleSendDebugInfoCommand", always, [](Commands& c, const Sender&) { presentSendDebugInfoOptions(c.m, c.m.view(), true); }},
        {"selectAll:", always, [](Commands& c, const Sender&) { c.list()->handleSelectAll(); }},
        {"handleNewLoginItemCommand", always, [](Commands& c, const Sender&) { c.m.presentNewLoginItem(); }},
        {"handleSyncCommand", always, [](Commands& c, const Sender&) { c.m.startSync(); }},
        {"handleFilterAllItemsCommand", always, [](Commands& c, const Sender&) { c.filter(Filter::allItems()); }},
        {"handleFilterFavoriteCommand", [](Commands& c, const Sender&) { return c.hasItems(Filter::favorites()); },
         [](Commands& c, const Sender&) { c.filter(Filter::favorites()); }},
        {"handleFilterArchivedItemsCommand", [](Commands& c, const Sender&) { return c.hasItems(Filter::archived()); },
         [](Commands& c, const Sender&) { c.filter(Filter::archived()); }},
        {"handleFilterTrashedItemsCommand", always, [](Commands& c, const Sender&) { c.filter(Filter::trash()); }},
        // Find and tag removal are offered always and act only while nothing is presented.
        {"handleFindCommand", always,
         [](Commands& c, const Sender&) {
             // Find is always enabled in the menu, but focuses search only while idle.
             if (c.idle())
                 c.list()->focusSearch();
         }},
        // The settings open over the details a collapsed window shows as a sheet, as from the list's
        // button: closed, they leave the item as it was.
        {"handleSettingsCommand", always,
         [](Commands& c, const Sender&) {
             // Also opens when the collapsed window shows the details here as a sheet with nothing
             // on top of them.
             if (c.nothingPresented() || (c.m.isDetailsPresentedHere() && !c.m.m_entryDetailsCoordinator->presentedViewController()))
                 c.m.presentSettings(true);
         }},
        // The transfer pages open only while nothing is presented.
        {"handleImportFromFileCommand", always, [](Commands& c, const Sender&) { c.m.presentImportFromFile(); }},
        {"handleExportToFileCommand", always, [](Commands& c, const Sender&) { c.m.presentExportToFile(); }},
        {"handlePerformBackupCommand", always, [](Commands& c, const Sender&) { c.m.presentBackupRestore(); }},
        {"handleTagsRemoveFromAllItems", always,
         [](Commands& c, const Sender&) {
             // Always enabled; acts only while idle.
             if (c.idle())
                 c.m.presentRemoveTagsFromAllItems(true);
         }},
        {"handleCopyUsernameCommand:", [](Commands& c, const Sender& sender) { return c.copyUsernameRule(sender); },
         [](Commands& c, const Sender&) { c.m.copyUsername(*c.firstSelectedID()); }},
        {"handleCopyPasswordCommand:", [](Commands& c, const Sender& sender) { return c.copyPasswordRule(sender); },
         [](Commands& c, const Sender&) { c.m.copyPassword(*c.firstSelectedID()); }},
        {"handleCopyOneTimePasswordCommand:", [](Commands& c, const Sender& sender) { return c.copyOneTimePasswordRule(sender); },
         [](Commands& c, const Sender&) { c.m.copyOneTimePassword(*c.firstSelectedID()); }},
        {"handleLargePasswordCommand:", [](Commands& c, const Sender&) { return c.largePasswordRule(); },
         [](Commands& c, const Sender&) { c.m.presentLargeFirstCopyablePassword(c.largeViewerEntry()->id, true); }},
        {"handleLargeOneTimePasswordCommand:", [](Commands& c, const Sender&) { return c.largeOneTimePasswordRule(); },
         [](Commands& c, const Sender&) { c.m.presentLargeFirstCopyableOneTimePassword(c.largeViewerEntry()->id, true); }},
        {"handleOpenInBrowserCommand:", [](Commands& c, const Sender&) { return c.openInBrowserRule(); },
         [](Commands& c, const Sender&) { c.m.openInBrowser(*c.firstSelectedID(), false); }},
        {"handleOpenInBrowserAndQuitCommand:", [](Commands& c, const Sender&) { return c.openInBrowserRule(); },
         [](Commands& c, const Sender&) { c.m.openInBrowser(*c.firstSelectedID(), true); }},
        {"handleEditSelectedItemCommand", [](Commands& c, const Sender&) { return c.editRule(); },
         [](Commands& c, const Sender&) { c.m.m_entryDetailsCoordinator->transitionToEdit(*c.firstSelectedID(), true, std::nullopt, true); }},
        {"handleSaveSelectedItemCommand", [](Commands& c, const Sender&) { return c.saveRule(); },
         [](Commands& c, const Sender&) { c.m.m_entryDetailsCoordinator->didSelectDone(*c.m.m_entryDetailsCoordinator->entryDetailsVC()->headerV()); }},
        {"handleShowHidePasswordHistoryCommandWithSender:", [](Commands& c, const Sender&) { return c.historyRule(); },
         [](Commands& c, const Sender&) {
             // One command toggles both ways, and validate switches its title to match.
             if (c.m.isShowingPasswordHistory())
                 c.m.hidePasswordHistory();
             else
                 c.m.showPasswordHistory();
         }},
        {"handleFavoriteUnfavoriteSelectedItemsCommandWithSender:", [](Commands& c, const Sender&) { return c.idle() && c.noneTrashed(); },
         [](Commands& c, const Sender&) { c.m.updateIsFavorite(!c.allFavorite(), c.selection()); }},
        {"handleDuplicateSelectedItemsCommand", [](Commands& c, const Sender&) { return c.idle() && !c.editing() && c.noneTrashed(); },
         [](Commands& c, const Sender&) { c.m.m_entriesCoordinator->duplicateSelectedItems(); }},
        {"handleShareSelectedItemCommandWithSender:",
         [](Commands& c, const Sender&) { return c.idle() && !c.editing() && c.selected().size() == 1 && c.noneTrashed(); },
         [](Commands& c, const Sender&) { c.m.m_entriesCoordinator->shareEntry(*c.firstSelectedID()); }},
        {"handleItemArchiveCommand:", [](Commands& c, const Sender&) { return c.idle() && !c.selected().empty(); },
         [](Commands& c, const Sender&) {
             // When every selected item is archived, this unarchives a copy of the selection;
             // otherwise it archives through the entries coordinator, passing the list's own
             // selection.
             if (c.allArchived())
                 c.m.performActionAndUpdateSelection(c.selection(), ItemAction::unarchive);
             else
                 c.m.m_entriesCoordinator->archive(c.selected());
         }},
        {"handleItemMoveToTrashCommand:",
         [](Commands& c, const Sender&) { return c.idle() && !c.editing() && c.anyNotTrashed(); },
         [](Commands& c, const Sender&) { c.m.m_entriesCoordinator->moveToTrash(c.selected()); }},
        {"handleItemRestoreCommand:",
         [](Commands& c, const Sender&) { return c.idle() && c.allSelected(&Shared::RecordStoreFlagCounts::trashed); },
         [](Commands& c, const Sender&) { c.m.performActionAndUpdateSelection(c.selection(), ItemAction::restore); }},
        {"handleItemPermanentlyDeleteCommand:",
         [](Commands& c, const Sender&) { return c.idle() && c.allSelected(&Shared::RecordStoreFlagCounts::trashed); },
         [](Commands& c, const Sender&) { c.m.m_entriesCoordinator->deletePermanently(c.selected()); }},
        // Keys of the window.
        {"handleUpArrowKeyPress", [](Commands& c, const Sender&) { return c.arrowRule(); }, [](Commands& c, const Sender&) { c.list()->handleMoveUp(); }},
        {"handleDownArrowKeyPress", [](Commands& c, const Sender&) { return c.arrowRule(); },
         [](Commands& c, const Sender&) { c.list()->handleMoveDown(); }},
        {"handleShiftUpArrowKeyPress", [](Commands& c, const Sender&) { return c.arrowRule(); },
         [](Commands& c, const Sender&) { c.list()->handleExtendUp(); }},
        {"handleShiftDownArrowKeyPress", [](Commands& c, const Sender&) { return c.arrowRule(); },
         [](Commands& c, const Sender&) { c.list()->handleExtendDown(); }},
        {"handleOptionUpArrowKeyPress", [](Commands& c, const Sender&) { return c.arrowRule(); },
         [](Commands& c, const Sender&) { c.list()->handlePageUp(); }},
        {"handleOptionDownArrowKeyPress", [](Commands& c, const Sender&) { return c.arrowRule(); },
         [](Commands& c, const Sender&) { c.list()->handlePageDown(); }},
        {"handleOptionShiftUpArrowKeyPress", [](Commands& c, const Sender&) { return c.arrowRule(); },
         [](Commands& c, const Sender&) { c.list()->handleMoveToFirst(); }},
        {"handleOptionShiftDownArrowKeyPress", [](Commands& c, const Sender&) { return c.arrowRule(); },
         [](Commands& c, const Sender&) { c.list()->handleMoveToLast(); }},
        {"handleTabKeyPress", [](Commands& c, const Sender&) { return c.nothingPresented() && !c.editing(); },
         [](Commands& c, const Sender&) {
             // Tab acts only from the search field; with nothing selected, it first selects the
             // first row so the focused list has something to act on.
             if (!c.searchFieldFocused())
                 return;
             // Runs before focusList, so the list already has a selection when it takes focus.
             if (c.selected().empty())
                 c.list()->selectFirstRow(true, true);
             // Moves focus from the search field to the list.
             c.m.focusList();
         }},
        {"handleShiftTabKeyPress", [](Commands& c, const Sender&) { return c.nothingPresented() && !c.editing(); },
         [](Commands& c, const Sender&) {
             // Shift-Tab moves focus from the list back to the search field.
             if (c.listFocused())
                 c.list()->focusSearch();
         }},
        {"handleReturnKeyPress", [](Commands& c, const Sender&) { return c.returnRule(); }, [](Commands& c, const Sender&) { c.m.focusList(); }},
        {"handleEscapeKeyPress",
         [](Commands& c, const Sender&) { return c.nothingPresented() && (c.searchFieldFocused() || c.list()->isSelectingMultiple()); },
         [](Commands& c, const Sender&) {
             // handleEscape runs first, and the two checks after it read state afresh, since it
             // may have changed focus or ended multiple selection.
             c.list()->handleEscape();
             // Escape from the search field hands focus back to the list.
             if (c.searchFieldFocused())
                 c.m.focusList();
             // Escape also ends multiple selection, if it is still on.
             if (c.list()->isSelectingMultiple())
                 c.list()->setSelectingMultiple(false, true);
         }},
    };
    // Every call hands back the same table, built on the first one.
    return *commands;
}

// Scans every command in table order; none of the names is repeated, so the first match is the
// only one.
const MainCoordinator::Commands::Command* MainCoordinator::Commands::find(Selector action)
{
    for (const auto& command : all())
        if (Selector(command.selector) == action)
            return &command;
    return nullptr;
}

void MainCoordinator::Commands::registerAll()
{
    // call_once keeps repeated or concurrent calls from adding each handler to the method table
    // more than once.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const auto& command : Commands::all()) {
            Selector selector(command.selector);
            // Each selector in the table becomes a method of MainCoordinator that sends the call
            // through perform.
            Foundation::MethodTable::add(typeid(MainCoordinator), selector,
                                         [selector](Foundation::NSObject& receiver, const Foundation::MethodTable::Arguments& arguments) {
                                             // A call with no arguments gets a null sender;
                                             // otherwise the first argument is converted to one.
                                             Sender sender;
                                             if (!arguments.empty())
                                                 sender = Foundation::MethodTable::argument<Sender>(arguments.front(), selector);
                                             // A dynamic_cast to a reference throws std::bad_cast
                                             // if the receiver is not a MainCoordinator.
                                             dynamic_cast<MainCoordinator&>(receiver).perform(selector, sender);
                                             // The handler returns an empty std::any, so perform's
                                             // result is not passed back to the caller.
                                             return std::any();
                                         });
        }
    });
}

void MainCoordinator::registerCommands()
{
    // Delegates to registerAll, whose call_once makes later calls do nothing.
    Commands::registerAll();
}

// Checks the rule again before acting, so a key equivalent that arrives while its item is disabled
// returns false and does nothing.
bool MainCoordinator::perform(Selector action, const Sender& sender)
{
    const auto* command = Commands::find(action);
    // Rule and action share these facts, so the selection cache is read once for both.
    Commands facts(*this);
    if (!command || !command->rule(facts, sender))
        return false;
    // Runs only after the rule has passed on these same facts.
    command->action(facts, sender);
    return true;
}

// Selectors that are not in the table fall through to the base class.
bool MainCoordinator::canPerformAction(Selector action, const Sender& sender)
{
    if (const auto* command = Commands::find(action)) {
        Commands facts(*this);
        // The copy commands are enabled as for the menu bar; only the handler minds who sent them.
        const bool isCopy = action == Selector("handleCopyUsernameCommand:") || action == Selector("handleCopyPasswordCommand:")
            || action == Selector("handleCopyOneTimePasswordCommand:");
        // A null sender makes fromEditMenu false, so the copy items are enabled from the other
        // facts; perform later receives the real sender and refuses the edit menu.
        return command->rule(facts, isCopy ? nullptr : sender);
    }
    // Selectors outside the table get the split view controller's answer.
    return CoordinatingSplitViewController::canPerformAction(action, sender);
}

// Changes a menu item's title only when the facts supply one, otherwise leaving the default; the
// base class validates last.
void MainCoordinator::validate(const std::shared_ptr<UIKit::UICommand>& command)
{
    Commands facts(*this);
    const auto action = command->action();
    if (action == Selector("handleCopyPasswordCommand:")) {
        // Uses the password's label, as in "Copy PIN", when one exists.
        if (auto title = facts.copyPasswordTitle())
            command->setTitle(*title);
    } else if (action == Selector("handleLargePasswordCommand:")) {
        // Uses the same label in the large-viewer title.
        if (auto title = facts.largePasswordTitle())
            command->setTitle(*title);
    } else if (action == Selector("handleShowHidePasswordHistoryCommandWithSender:")) {
        // Shows "Hide Password History" only while the history is on screen.
        if (isShowingPasswordHistory())
            command->setTitle(Foundation::String("Hide Password History"));
    } else if (action == Selector("handleFavoriteUnfavoriteSelectedItemsCommandWithSender:")) {
        // The title reads Unfavorite only when every selected item is a favorite.
        if (facts.allFavorite())
            command->setTitle(Foundation::String("Unfavorite"));
    } else if (action == Selector("handleItemArchiveCommand:")) {
        // The title reads Unarchive only when every selected item is archived.
        if (facts.allArchived())
            command->setTitle(Foundation::String("Unarchive"));
    }
    // Runs the base validation after the titles are set.
    CoordinatingSplitViewController::validate(command);
}

// The list is rebuilt on each query from current facts, so key commands appear and vanish with the
// state.
std::optional<std::vector<std::shared_ptr<UIKit::UIKeyCommand>>> MainCoordinator::keyCommands() const
{
    using Flags = UIKit::UIKeyModifierFlags;
    using UIKit::UIKeyCommand;
    // The const_cast is needed because Commands fills its cache as it answers.
    Commands facts(const_cast<MainCoordinator&>(*this));
    auto titled = [](const char* title, const char* input, Flags flags, const char* action) {
        return Foundation::make<UIKeyCommand>(Foundation::String(title), Selector(action), Foundation::String(input), flags);
    };
    auto untitled = [](const Foundation::String& input, Flags flags, const char* action) {
        return Shared::UIKeyCommands::withInput(input, flags, Selector(action), true);
    };
    // These four are always offered. handleLockCommand is not in the table, so perform and
    // canPerformAction here leave it to the base class.
    std::vector<std::shared_ptr<UIKeyCommand>> commands {
        titled("New Item", "N", Flags::command(), "handleNewLoginItemCommand"),
        titled("Sync", "R", Flags::command(), "handleSyncCommand"),
        titled("Lock", "L", Flags::command(), "handleLockCommand"),
        titled("Find", "F", Flags::command(), "handleFindCommand"),
    };
    // Edit is offered only when editRule holds.
    if (facts.editRule())
        commands.push_back(titled("Edit", "E", Flags::command(), "handleEditSelectedItemCommand"));
    // The item is offered only when both the rule (with a null sender) and a title hold; the title
    // comes from the password's label.
    if (auto title = facts.copyPasswordRule(nullptr) ? facts.copyPasswordTitle() : std::nullopt)
        commands.push_back(Foundation::make<UIKeyCommand>(*title, Selector("handleCopyPasswordCommand:"), Foundation::String("C"),
                                                          Flags::command() | Flags::shift()));
    // Uses the same null sender as canPerformAction does for copy commands.
    if (facts.copyOneTimePasswordRule(nullptr))
        commands.push_back(
            titled("Copy One-Time Password", "C", Flags::command() | Flags::alternate() | Flags::shift(), "handleCopyOneTimePasswordCommand:"));
    // Offered only when both the rule and the large-viewer title hold.
    if (auto title = facts.largePasswordRule() ? facts.largePasswordTitle() : std::nullopt)
        commands.push_back(Foundation::make<UIKeyCommand>(*title, Selector("handleLargePasswordCommand:"), Foundation::String("L"),
                                                          Flags::command() | Flags::shift()));
    // Offered only when the shown entry has a one-time password.
    if (facts.largeOneTimePasswordRule())
        commands.push_back(titled("Show One-Time Password in Large Viewer", "L", Flags::command() | Flags::alternate() | Flags::shift(),
                                  "handleLargeOneTimePasswordCommand:"));
    // All eight arrow combinations (plain, Shift, Option, Option-Shift, each up and down) are
    // offered together, under the same rule as their handlers.
    if (facts.arrowRule()) {
        const auto& up = UIKeyCommand::inputUpArrow();
        const auto& down = UIKeyCommand::inputDownArrow();
        commands.push_back(untitled(up, {}, "handleUpArrowKeyPress"));
        commands.push_back(untitled(down, {}, "handleDownArrowKeyPress"));
        commands.push_back(untitled(up, Flags::shift(), "handleShiftUpArrowKeyPress"));
        commands.push_back(untitled(down, Flags::shift(), "handleShiftDownArrowKeyPress"));
        commands.push_back(untitled(up, Flags::alternate(), "handleOptionUpArrowKeyPress"));
        commands.push_back(untitled(down, Flags::alternate(), "handleOptionDownArrowKeyPress"));
        commands.push_back(untitled(up, Flags::alternate() | Flags::shift(), "handleOptionShiftUpArrowKeyPress"));
        commands.push_back(untitled(down, Flags::alternate() | Flags::shift(), "handleOptionShiftDownArrowKeyPress"));
    }
    // The same condition as the Tab handlers' rule.
    if (facts.nothingPresented() && !facts.editing()) {
        commands.push_back(untitled(Foundation::String("\t"), {}, "handleTabKeyPress"));
        commands.push_back(untitled(Foundation::String("\t"), Flags::shift(), "handleShiftTabKeyPress"));
    }
    // The Return key is listed only when returnRule holds.
    if (facts.returnRule())
        commands.push_back(untitled(Foundation::String("\r"), {}, "handleReturnKeyPress"));
    // The same condition as the escape rule in the table.
    if (facts.nothingPresented() && (facts.searchFieldFocused() || facts.list()->isSelectingMultiple()))
        commands.push_back(untitled(UIKeyCommand::inputEscape(), {}, "handleEscapeKeyPress"));
    return commands;
}

namespace {

bool concealingEnabled(const MainCoordinator& coordinator)
{
    // Any concealing setting other than disabled allows the Option-key reveal.
    return coordinator.dependencies().preferenceStore->concealing() != Shared::Settings::Auth::Concealing::disabled;
}

} // namespace

void MainCoordinator::pressesBegan(const std::vector<std::shared_ptr<UIKit::UIPress>>& presses, const std::shared_ptr<UIKit::UIEvent>& event)
{
    // Holding Option alone reveals all secure fields; the override stays until a press ending or
    // being cancelled includes Option.
    if (Basalwork::containsOptionKeyWithNoOtherModifiers(presses) && concealingEnabled(*this))
        m_entryDetailsCoordinator->revealAllSecureFieldsViaOverride();
    Commands facts(*this);
    // Type-to-select works only when Return would apply (list focused, nothing presented, not
    // editing) and for a single letter or digit without Command.
    if (facts.returnRule() && Basalwork::isSingleLetterOrNumberKeyPress(presses)
        && Basalwork::doesNotContainModifierFlags(presses, UIKit::UIKeyModifierFlags::command())) {
        if (auto character = Basalwork::firstCharacter(presses)) {
            // The collector builds up the typed characters into a string, and the list selects the
            // first item that string finds.
            entriesVC()->selectFirstItem(m_letterPressCollector->collect(*character));
        }
    }
    // Each press is always handed to the base class too.
    CoordinatingSplitViewController::pressesBegan(presses, event);
}

void MainCoordinator::pressesEnded(const std::vector<std::shared_ptr<UIKit::UIPress>>& presses, const std::shared_ptr<UIKit::UIEvent>& event)
{
    // Dropping the overrides when Option is released stops the reveal from staying on.
    if (Basalwork::containsOptionKey(presses) && concealingEnabled(*this))
        m_entryDetailsCoordinator->removeConcealOverrides();
    CoordinatingSplitViewController::pressesEnded(presses, event);
}

void MainCoordinator::pressesCancelled(const std::vector<std::shared_ptr<UIKit::UIPress>>& presses, const std::shared_ptr<UIKit::UIEvent>& event)
{
    // A cancelled press clears the reveal as well, so it cannot stick when the release is never
    // delivered.
    if (Basalwork::containsOptionKey(presses) && concealingEnabled(*this))
        m_entryDetailsCoordinator->removeConcealOverrides();
    CoordinatingSplitViewController::pressesCancelled(presses, event);
}

} // namespace Corvendale
