/*
 * Builds the items list's menus and carries out what is chosen in them: the context menu for one
 * or several entries, the new-item menu, and the title button's filter and sort menu. An
 * EntriesCoordinatorMenus holds its host weakly, along with the record, preference and analytics
 * stores. Each menu handler keeps its own copy of the object and locks the host before acting. A
 * chosen entry action goes from makeBuilder's handler to perform, which dispatches on the action's
 * kind. Duplicate, archive, move to trash and permanent delete go through confirmation alerts, and
 * preferences can turn off all of them except the permanent delete. Failed store reads go to the
 * host's error handling or are tracked in analytics.
 */
#include "Corvendale/Screens/Items/EntriesCoordinator.Menus.hpp"

#include "Corvendale/Screens/Items/EntriesCoordinator.hpp"
#include "Corvendale/Screens/Items/EntriesCoordinatorDelegate.hpp"

#include "Shared/Metricove/AnalyticsStore.hpp"
#include "Shared/Screens/Menu.Action.hpp"
#include "Shared/Screens/Menu.Builder.hpp"
#include "Shared/Screens/UIAlertController.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/PresentationSource.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIMenu.hpp"
#include "Platform/UIKit/UIView.hpp"
#include "Platform/UIKit/UIViewController.hpp"

#include <algorithm>
#include <set>

namespace Corvendale {

namespace {

using Kind = Shared::MenuAction::Kind;
using Element = Shared::MenuBuilder::Element;
using Shared::MenuAction;

// The history the list's menu shows or hides is the password's.
constexpr const char* passwordHistoryID = "Password";

// Wraps the view as the anchor from which the confirmation alerts are presented.
Basalwork::PresentationSource anchor(const std::shared_ptr<UIKit::UIView>& sourceView)
{
    return Basalwork::PresentationSource::view(sourceView);
}

// False when there is no URL or UIApplication reports it cannot open it. Either way the website
// actions are left out of the menu.
bool canOpen(const std::optional<Foundation::URL>& url)
{
    return url && UIKit::UIApplication::shared()->canOpenURL(*url);
}

} // namespace

// The host is held weakly. Menus and confirmations store copies of this object, and none of those
// copies keeps the host alive.
EntriesCoordinatorMenus::EntriesCoordinatorMenus(std::weak_ptr<Host> host, std::shared_ptr<Shared::RecordStore> recordStore,
                                                 std::shared_ptr<Shared::PreferenceStore> preferenceStore,
                                                 std::shared_ptr<Metricove::AnalyticsStore> analyticsStore)
    : m_host(std::move(host))
    , m_recordStore(std::move(recordStore))
    , m_preferenceStore(std::move(preferenceStore))
    , m_analyticsStore(std::move(analyticsStore))
{
}

// Null both when the host is gone and when it has no delegate. Callers treat the two cases the
// same way.
std::shared_ptr<EntriesCoordinatorDelegate> EntriesCoordinatorMenus::delegate() const
{
    auto host = m_host.lock();
    return host ? host->entriesCoordinatorDelegate() : nullptr;
}

// --- Context menus ------------------------------------------------------------------------------------

std::shared_ptr<UIKit::UIMenu> EntriesCoordinatorMenus::contextMenu(const std::vector<Foundation::String>& entryIDs,
                                                                    const std::shared_ptr<UIKit::UIView>& sourceView) const
{
    auto host = m_host.lock();
    // No menu is returned while the list is selecting several rows, for an empty ID list, or once
    // the host is gone.
    if (!host || host->isMultiSelecting() || entryIDs.empty())
        return nullptr;
    try {
        // A single ID gets the full menu, with copy, open and history actions. Several IDs get
        // only the actions that make sense for a group.
        if (entryIDs.size() == 1) {
            auto entry = m_recordStore->entry(entryIDs.front());
            return entry ? oneItemMenu(*entry, sourceView) : nullptr;
        }
        // Only the entries the store returns decide the flags in severalItemsMenu. The actions
        // still receive every ID in entryIDs.
        auto entries = m_recordStore->entries(entryIDs);
        return entries.empty() ? nullptr : severalItemsMenu(entries, entryIDs, sourceView);
    } catch (const Foundation::Error& error) {
        host->handleUnexpectedError(error, "contextMenu(entryIDs:sourceView:entriesTVC:)");
        return nullptr;
    }
}

Shared::MenuBuilder EntriesCoordinatorMenus::makeBuilder(const std::vector<Foundation::String>& entryIDs,
                                                         const std::shared_ptr<UIKit::UIView>& sourceView) const
{
    // The handler captures a copy of this object together with the IDs and the anchor view. Only
    // Action elements are acted on, and only while the host exists. perform locks the host again
    // before doing anything.
    Shared::MenuBuilder builder([menus = *this, entryIDs, sourceView](const Element& element) {
        if (const auto* chosen = element.as<Element::Action>(); chosen && !menus.m_host.expired())
            menus.perform(chosen->action, entryIDs, sourceView);
    });
    return builder;
}

std::shared_ptr<UIKit::UIMenu> EntriesCoordinatorMenus::oneItemMenu(const Shared::Entry& entry,
                                                                    const std::shared_ptr<UIKit::UIView>& sourceView) const
{
    // Each value is read once, when the menu is built. The one-time password is the one valid at
    // that moment, but perform hands the delegate only the entry's ID.
    const bool inTrash = entry.isTrashed();
    const auto username = entry.copyableUsername();
    const auto password = entry.firstCopyablePassword();
    const auto oneTimePassword = entry.firstCopyableOneTimePassword(Foundation::Date::now());
    auto builder = makeBuilder({entry.id}, sourceView);

    // The flag passed with Edit is false for an entry that is in the trash.
    builder.add(Kind::edit, !inTrash);
    builder.addGroup([&](std::vector<Element>& group) {
        if (username)
            group.emplace_back(MenuAction::copyUsername(*username));
        if (password)
            group.emplace_back(MenuAction::copyPassword(*password));
        if (oneTimePassword)
            group.emplace_back(MenuAction::copyOneTimePassword(*oneTimePassword));
    });
    builder.addGroup([&](std::vector<Element>& group) {
        // Open Website and Open Website and Quit appear together or not at all, depending on
        // canOpen.
        if (canOpen(entry.websiteURL())) {
            group.emplace_back(Kind::openWebsite);
            group.emplace_back(Kind::openWebsiteAndQuit);
        }
    });
    builder.addGroup([&](std::vector<Element>& group) {
        if (password)
            group.emplace_back(MenuAction::showPasswordInLargeType(*password));
        if (oneTimePassword)
            group.emplace_back(MenuAction::showOneTimePasswordInLargeType(*oneTimePassword));
    });
    // The history toggle appears only when the delegate is showing this very entry and the entry
    // has password history. Its label follows the current state: Hide when history is shown, Show
    // otherwise.
    if (auto delegate = this->delegate(); delegate && delegate->isDisplayingEntry(entry.id) && !entry.passwordHistory.empty())
        builder.add(delegate->isShowingPasswordHistory() ? MenuAction::hideHistory(passwordHistoryID) : MenuAction::showHistory(passwordHistoryID));
    // The category submenu is given a set of one category, the same form severalItemsMenu passes
    // for many.
    builder.addEntryCategorySubmenu({entry.category});
    builder.addGroup([&](std::vector<Element>& group) {
        // A trashed entry gets only Archive in this group. Favorite, Duplicate and Share are not
        // offered for it.
        if (inTrash) {
            group.emplace_back(Kind::archive);
            return;
        }
        // The favorite and archive items each toggle. For example, an entry that is already a
        // favorite but not archived gets Unfavorite and Archive.
        group.emplace_back(entry.isFavorite ? Kind::unfavorite : Kind::favorite);
        group.emplace_back(Kind::duplicate);
        group.emplace_back(Kind::share);
        group.emplace_back(entry.isArchived ? Kind::unarchive : Kind::archive);
    });
    builder.addGroup([&](std::vector<Element>& group) {
        if (inTrash) {
            group.emplace_back(Kind::restore);
            group.emplace_back(Kind::deletePermanently);
        } else {
            group.emplace_back(Kind::moveToTrash);
        }
    });
    return builder.build();
}

// The menu is built from flags that are true when any one entry qualifies. It never offers Edit,
// Copy, Open, Share or history actions.
std::shared_ptr<UIKit::UIMenu> EntriesCoordinatorMenus::severalItemsMenu(const std::vector<Shared::Entry>& entries,
                                                                         const std::vector<Foundation::String>& entryIDs,
                                                                         const std::shared_ptr<UIKit::UIView>& sourceView) const
{
    // A std::set, so each category appears once, in a fixed order, however many entries share it.
    std::set<Shared::EntryCategory> categories;
    for (const auto& entry : entries)
        categories.insert(entry.category);
    const bool anyInTrash = std::ranges::any_of(entries, [](const auto& entry) { return entry.isTrashed(); });
    const bool anyNotFavorite = std::ranges::any_of(entries, [](const auto& entry) { return !entry.isFavorite; });
    const bool anyNotArchived = std::ranges::any_of(entries, [](const auto& entry) { return !entry.isArchived; });

    auto builder = makeBuilder(entryIDs, sourceView);
    builder.addEntryCategorySubmenu(categories);
    builder.addGroup([&](std::vector<Element>& group) {
        // A single trashed entry turns the whole menu into the trash form: Archive, then Restore
        // and Delete Permanently, with no Move to Trash.
        if (anyInTrash) {
            group.emplace_back(Kind::archive);
            return;
        }
        // Three entries with two favorites give anyNotFavorite true, so Favorite is offered, and
        // choosing it sets all three. Unfavorite appears only when every entry is already a
        // favorite.
        group.emplace_back(anyNotFavorite ? Kind::favorite : Kind::unfavorite);
        group.emplace_back(Kind::duplicate);
        // Archive is offered unless every entry is already archived.
        group.emplace_back(anyNotArchived ? Kind::archive : Kind::unarchive);
    });
    builder.addGroup([&](std::vector<Element>& group) {
        if (anyInTrash) {
            group.emplace_back(Kind::restore);
            group.emplace_back(Kind::deletePermanently);
        } else {
            group.emplace_back(Kind::moveToTrash);
        }
    });
    return builder.build();
}

void EntriesCoordinatorMenus::perform(const MenuAction& action, const std::vector<Foundation::String>& entryIDs,
                                      const std::shared_ptr<UIKit::UIView>& sourceView) const
{
    auto host = m_host.lock();
    auto delegate = this->delegate();
    // Does nothing without a host, a delegate or at least one ID. The single-entry actions below
    // act on the first ID only.
    if (!host || !delegate || entryIDs.empty())
        return;
    auto coordinator = host->entriesCoordinator();
    const auto& first = entryIDs.front();
    switch (action.kind()) {
    case Kind::showHistory:
        return delegate->showPasswordHistory();
    case Kind::hideHistory:
        return delegate->hidePasswordHistory();
    // The action's payload must be an ItemCategory, and the host must have a coordinator.
    // Otherwise nothing happens.
    case Kind::changeItemCategory:
        if (const auto* category = action.as<MenuAction::ItemCategory>(); category && coordinator)
            delegate->didSelectChangeCategory(category->category, entryIDs, *coordinator);
        return;
    case Kind::copyUsername:
        return delegate->copyUsername(first);
    case Kind::copyPassword:
        return delegate->copyPassword(first);
    case Kind::copyOneTimePassword:
        return delegate->copyOneTimePassword(first);
    case Kind::showPasswordInLargeType:
        return delegate->presentLargeFirstCopyablePassword(first, true);
    case Kind::showOneTimePasswordInLargeType:
        return delegate->presentLargeFirstCopyableOneTimePassword(first, true);
    // The website, edit and category actions silently do nothing when the host has no coordinator.
    case Kind::openWebsite:
        if (coordinator)
            delegate->didSelectOpenInBrowser(first, *coordinator);
        return;
    case Kind::openWebsiteAndQuit:
        if (coordinator)
            delegate->didSelectOpenInBrowserAndQuit(first, *coordinator);
        return;
    case Kind::edit:
        if (coordinator)
            delegate->didSelectEdit(first, *coordinator);
        return;
    // Both kinds share one call, with the flag telling which one was chosen.
    case Kind::favorite:
    case Kind::unfavorite:
        return delegate->updateIsFavorite(action.kind() == Kind::favorite, entryIDs);
    // These four go through the confirmation methods below. Unarchive and Restore go straight to
    // the delegate without asking.
    case Kind::duplicate:
        return duplicate(entryIDs, sourceView);
    case Kind::archive:
        return archive(entryIDs, sourceView);
    case Kind::unarchive:
        return delegate->updateIsArchived(false, entryIDs);
    case Kind::moveToTrash:
        return moveToTrash(entryIDs, sourceView);
    case Kind::restore:
        return delegate->updateIsTrashed(false, entryIDs);
    case Kind::deletePermanently:
        return deletePermanently(entryIDs, sourceView);
    case Kind::share:
        // Sharing goes through the host, which shows its own plain-text confirmation before the
        // share sheet.
        return host->shareEntry(first);
    // Any kind not listed here does nothing.
    default:
        return;
    }
}

// --- Confirmed actions --------------------------------------------------------------------------------

namespace {

// A confirmation's buttons each hold the action: a whole vault's identifiers are copied once, not per hold.
std::shared_ptr<const std::vector<Foundation::String>> shared(const std::vector<Foundation::String>& entryIDs)
{
    // The copy is const, so every holder sees the same list of IDs.
    return std::make_shared<const std::vector<Foundation::String>>(entryIDs);
}

} // namespace

void EntriesCoordinatorMenus::present(const std::shared_ptr<UIKit::UIViewController>& confirmation) const
{
    // Presents on the host's view controller, animated. When the host or its view controller is
    // gone, the confirmation is dropped and its action never runs.
    if (auto host = m_host.lock())
        if (auto presenter = host->viewController())
            presenter->present(confirmation, true);
}

void EntriesCoordinatorMenus::duplicate(const std::vector<Foundation::String>& entryIDs, const std::shared_ptr<UIKit::UIView>& sourceView,
                                        std::function<void()> didAct) const
{
    auto host = m_host.lock();
    if (!host)
        return;
    // Whether the copies are selected is decided as the user acts, not when the copies are there.
    const bool selectDuplicatedEntries = host->isBeingDisplayedInExpandedSplitView();
    // The run step copies this object and looks the delegate up only when the store's result
    // arrives on the main queue. If the delegate is gone by then, the result is not delivered.
    // didAct runs as soon as the duplication has started, not when it finishes.
    auto run = [menus = *this, entryIDs = shared(entryIDs), selectDuplicatedEntries, didAct] {
        menus.m_recordStore->duplicate(*entryIDs, Basalwork::ResultHandler<Shared::RecordStore::DuplicateResult>(
                                                     Foundation::DispatchQueue::main(),
                                                     [menus, selectDuplicatedEntries](Shared::RecordStore::DuplicateResult result) {
                                                         if (auto delegate = menus.delegate())
                                                             delegate->duplicate(result, selectDuplicatedEntries);
                                                     }));
        if (didAct)
            didAct();
    };
    // When the preference is off, no alert is shown and the duplication starts at once.
    if (m_preferenceStore->duplicateConfirmation() == Shared::Settings::Items::DuplicateConfirmation::disabled)
        return run();
    present(Shared::UIAlertControllers::makeDuplicateConfirmation(entryIDs, anchor(sourceView), true,
                                                                  [preferenceStore = m_preferenceStore, run](bool askAgain) {
                                                                      // Clearing "ask again" turns the confirmation off
                                                                      // before the action runs, so later duplicates skip
                                                                      // the alert.
                                                                      if (!askAgain)
                                                                          preferenceStore->setDuplicateConfirmation(
                                                                              Shared::Settings::Items::DuplicateConfirmation::disabled);
                                                                      run();
                                                                  }));
}

void EntriesCoordinatorMenus::archive(const std::vector<Foundation::String>& entryIDs, const std::shared_ptr<UIKit::UIView>& sourceView,
                                      std::function<void()> didAct) const
{
    // The delegate is looked up when run executes, which may be after the alert, not when the menu
    // was chosen.
    auto run = [menus = *this, entryIDs = shared(entryIDs), didAct] {
        if (auto delegate = menus.delegate())
            delegate->updateIsArchived(true, *entryIDs);
        if (didAct)
            didAct();
    };
    // This follows the same pattern as duplicate: the preference decides whether to ask, and
    // declining "ask again" writes disabled to it.
    if (m_preferenceStore->archiveConfirmation() == Shared::Settings::Items::ArchiveConfirmation::disabled)
        return run();
    present(Shared::UIAlertControllers::makeArchiveConfirmation(anchor(sourceView), true, [preferenceStore = m_preferenceStore, run](bool askAgain) {
        if (!askAgain)
            preferenceStore->setArchiveConfirmation(Shared::Settings::Items::ArchiveConfirmation::disabled);
        run();
    }));
}

void EntriesCoordinatorMenus::moveToTrash(const std::vector<Foundation::String>& entryIDs, const std::shared_ptr<UIKit::UIView>& sourceView,
                                          std::function<void()> didAct) const
{
    // Same shape as archive. The trash flag is set through the delegate at run time.
    auto run = [menus = *this, entryIDs = shared(entryIDs), didAct] {
        if (auto delegate = menus.delegate())
            delegate->updateIsTrashed(true, *entryIDs);
        if (didAct)
            didAct();
    };
    if (m_preferenceStore->moveToTrashConfirmation() == Shared::Settings::Items::MoveToTrashConfirmation::disabled)
        return run();
    // The alert is given the number of items, converted to a 64-bit signed count.
    present(Shared::UIAlertControllers::makeMoveToTrashConfirmation(static_cast<std::int64_t>(entryIDs.size()), anchor(sourceView), true,
                                                                    [preferenceStore = m_preferenceStore, run](bool askAgain) {
                                                                        if (!askAgain)
                                                                            preferenceStore->setMoveToTrashConfirmation(
                                                                                Shared::Settings::Items::MoveToTrashConfirmation::disabled);
                                                                        run();
                                                                    }));
}

void EntriesCoordinatorMenus::deletePermanently(const std::vector<Foundation::String>& entryIDs, const std::shared_ptr<UIKit::UIView>& sourceView,
                                                std::function<void()> didAct) const
{
    // There is no preference for this one, so the alert is always shown. The delete and didAct run
    // only from the alert's handler, so a cancelled confirmation leaves a multi-selection in
    // place.
    present(Shared::UIAlertControllers::makePermanentlyDeleteConfirmation(anchor(sourceView), [menus = *this, entryIDs = shared(entryIDs), didAct] {
        if (auto delegate = menus.delegate())
            delegate->permanentlyDelete(*entryIDs);
        if (didAct)
            didAct();
    }));
}

// --- The new-item menu and the filter menu --------------------------------------------------------------

std::shared_ptr<UIKit::UIMenu> EntriesCoordinatorMenus::newItemMenu(std::function<void(Shared::EntryCategory)> onCategory)
{
    // Reuses the changeItemCategory action kind to choose the new item's category. Any other
    // element, or a missing onCategory, is ignored.
    Shared::MenuBuilder builder([onCategory](const Element& element) {
        const auto* chosen = element.as<Element::Action>();
        if (!chosen || !onCategory)
            return;
        if (const auto* category = chosen->action.as<MenuAction::ItemCategory>(); category && chosen->action.kind() == Kind::changeItemCategory)
            onCategory(category->category);
    });
    // The first group lists the standard categories directly. Each category group then becomes a
    // titled submenu with a single row of its categories.
    builder.addGroup([](std::vector<Element>& group) {
        for (auto category : Shared::standardEntryCategories())
            group.emplace_back(MenuAction::changeItemCategory(category));
    });
    std::vector<Shared::MenuBuilder::Submenu> submenus;
    for (auto group : Shared::EntryCategoryGroup::allCases()) {
        Shared::MenuBuilder::Row row;
        for (auto category : Shared::EntryCategoryGroup::categories(group))
            row.emplace_back(MenuAction::changeItemCategory(category));
        submenus.push_back({Shared::EntryCategoryGroup::titleText(group), {row}});
    }
    builder.addSubmenus(submenus);
    return builder.build();
}

std::shared_ptr<UIKit::UIMenu> EntriesCoordinatorMenus::newItemMenu() const
{
    // By default, a chosen category asks the delegate to present the add-entry screen, animated.
    return newItemMenu([menus = *this](Shared::EntryCategory category) {
        if (auto delegate = menus.delegate())
            delegate->attemptPresentAddEntry(category, true);
    });
}

std::shared_ptr<UIKit::UIMenu> EntriesCoordinatorMenus::filterMenu(const Shared::EntryFilter& selectedFilter,
                                                                   const EntriesCoordinatorRecentCategoryFilters& recentCategoryFilters) const
{
    // The handler captures selectedFilter as it was when the menu was built. A chosen sort method
    // is stored for that filter, so each filter keeps its own sort.
    auto onSelection = [menus = *this, selectedFilter](const Element& element) {
        auto host = menus.m_host.lock();
        if (!host)
            return;
        if (const auto* filter = element.as<Element::Filter>())
            host->didSelectFilter(filter->filter);
        else if (const auto* sort = element.as<Element::Sort>())
            menus.m_preferenceStore->setSortMethod(sort->sortMethod, selectedFilter);
    };
    // Counting fails only with the record store; the filter is then shown without a count where it is
    // always shown, and left out where it depends on its items.
    auto count = [this](const Shared::EntryFilter& filter) -> std::optional<std::int64_t> {
        try {
            return m_recordStore->count(filter);
        } catch (const Foundation::Error&) {
            m_analyticsStore->track(Metricove::AnalyticsEvent::message(
                Foundation::String("EntriesCoordinator.contextMenu(titleButton:), filter: " + filter.titleText().utf8())));
            return std::nullopt;
        }
    };
    // Shown even when its count is zero or could not be read. In the failing case the count is
    // empty.
    auto always = [&](const Shared::EntryFilter& filter) { return Element::filter(filter, count(filter), filter == selectedFilter); };
    // Left out when the count is zero or failed. For example, Favorites with no favorite entries
    // does not appear.
    auto whenMatching = [&](const Shared::EntryFilter& filter, std::vector<Element>& into) {
        auto counted = count(filter);
        if (counted && *counted > 0)
            into.push_back(Element::filter(filter, counted, filter == selectedFilter));
    };

    Shared::MenuBuilder builder(onSelection);
    builder.addGroup([&](std::vector<Element>& group) {
        group.push_back(always(Shared::EntryFilter::allItems()));
        whenMatching(Shared::EntryFilter::favorites(), group);
    });
    builder.addGroup([&](std::vector<Element>& group) {
        // Recent category filters are taken in the order the filter store gives them, each shown
        // only if it has items.
        for (const auto& filter : recentCategoryFilters)
            whenMatching(filter, group);
    });
    std::vector<Shared::MenuBuilder::Submenu> categoryGroups;
    for (auto group : Shared::EntryCategoryGroup::allCases()) {
        Shared::MenuBuilder::Row row;
        for (auto category : Shared::EntryCategoryGroup::categories(group))
            whenMatching(Shared::EntryFilter::category(category), row);
        categoryGroups.push_back({Shared::EntryCategoryGroup::titleText(group), {row}});
    }
    builder.addSubmenus(categoryGroups);
    // A failure to read tags is tracked and only the Tags submenu is lost. The rest of the menu is
    // still built.
    try {
        auto tags = m_recordStore->tagsInUse();
        Shared::MenuBuilder::Row row;
        for (const auto& tag : tags)
            row.push_back(always(Shared::EntryFilter::tag(tag)));
        // The submenu's flag is false when no tag is in use.
        builder.addSubmenus({{"Tags", {row}}}, !row.empty());
    } catch (const Foundation::Error&) {
        m_analyticsStore->track(Metricove::AnalyticsEvent::message("EntriesCoordinator.contextMenu(titleButton:), filter: Tags"));
    }
    // Only the top-level sections are kept, so Sort By can be inserted after them and before the
    // last builder's sections.
    auto sections = builder.build()->children();

    // The sort methods' titles repeat across groups, so each group is a submenu under its own title.
    const auto currentSortMethod = m_preferenceStore->sortMethod(selectedFilter);
    std::vector<std::shared_ptr<UIKit::UIMenuElement>> sortGroups;
    for (auto group : Shared::Settings::Items::SortMethodGroup::allCases()) {
        Shared::MenuBuilder groupBuilder(onSelection);
        groupBuilder.addGroup([&](std::vector<Element>& elements) {
            for (auto method : Shared::Settings::Items::SortMethodGroup::sortMethods(group))
                elements.push_back(Element::sort(method, method == currentSortMethod));
        });
        // Building with a title turns each group into its own titled submenu.
        sortGroups.push_back(groupBuilder.build(Shared::MenuBuilder::titleText(group)));
    }
    sections.push_back(Foundation::make<UIKit::UIMenu>(Foundation::String("Sort By"), std::move(sortGroups)));

    Shared::MenuBuilder lastBuilder(onSelection);
    // Stays false unless the store reports ready. It also stays false when reading the state
    // fails.
    bool offersSafeForInspection = false;
    try {
        offersSafeForInspection = m_recordStore->safeForInspectionState() == Shared::RecordStore::SafeForInspectionState::ready;
    } catch (const Foundation::Error&) {
        m_analyticsStore->track(Metricove::AnalyticsEvent::message(Foundation::String(
            "EntriesCoordinator.contextMenu(titleButton:), filter: " + Shared::EntryFilter::safeForInspection().titleText().utf8())));
    }
    // Even when offered, the Safe for Inspection filter still needs at least one matching item to
    // appear.
    lastBuilder.addGroup([&](std::vector<Element>& group) { whenMatching(Shared::EntryFilter::safeForInspection(), group); },
                         offersSafeForInspection);
    // Archived appears only when it has items. Trash is always listed.
    lastBuilder.addGroup([&](std::vector<Element>& group) {
        whenMatching(Shared::EntryFilter::archived(), group);
        group.push_back(always(Shared::EntryFilter::trash()));
    });
    // Only the sections of this builder are appended, which keeps them at the same level as the
    // earlier ones.
    auto last = lastBuilder.build();
    for (const auto& section : last->children())
        sections.push_back(section);
    // The root menu has an empty title and holds the sections in order: fixed filters, recent
    // filters, category groups, tags, Sort By, inspection, then archive and trash.
    return Foundation::make<UIKit::UIMenu>(Foundation::String(), std::move(sections));
}

} // namespace Corvendale
