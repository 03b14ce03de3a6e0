/*
 * Builds the menu bar by editing the system menus through a UIMenuBuilder: some standard menus are
 * removed, then entries are added to File, Edit, View, Window and Help, plus a new Item menu.
 * Custom menus get identifiers from MainMenuIdentifier, and later insertions name those
 * identifiers as anchors, so the insertion order in buildMainMenu matters. Most entries name an
 * action selector; the sort entries are UIAction closures that write to the PreferenceStore. Some
 * content follows state read at build time: the color scheme, the selected filter's sort method,
 * available biometry and safe-for-inspection mode.
 */
#include "Corvendale/App/MainMenu.hpp"

#include "Corvendale/Screens/Items/EntriesCoordinator.FilterStore.hpp"

#include "Shared/Model/Global.hpp"
#include "Shared/Model/Settings.Appearance.hpp"
#include "Shared/Model/Settings.Items.hpp"
#include "Shared/Screens/Menu.Builder.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Basalwork/Base/String.hpp"

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UIKit/UIAction.hpp"
#include "Platform/UIKit/UIKeyCommand.hpp"
#include "Platform/UIKit/UIMenuBuilder.hpp"
#include "Platform/UIKit/UIMenuSystem.hpp"

namespace Corvendale {

// Maps each MainMenuIdentifier to its name by using the enumerator's numeric value as an index
// into names, so the array must list names in the enum's declaration order.
const char* rawValue(MainMenuIdentifier identifier)
{
    static constexpr const char* names[] = {
        "preferences", "newItem", "sync", "filter", "importExport", "backupRestore", "lock", "closeWindow", "find", "tags",
        "editSelectedItem", "item", "itemEdit", "itemCopy", "itemOpenInBrowser", "itemPasswordHistory", "itemLarge", "itemArchive",
        "itemTrash", "appearanceColor", "colorScheme", "darkModeStyle", "appearanceFont", "fontStyle", "fontSize", "itemList",
        "itemListSortBy", "itemListStyle", "itemListSearchableFields", "itemListConfirmations", "itemListDuplicateConfirmation",
        "itemListArchiveConfirmation", "itemListTrashConfirmation", "itemDetails", "itemDetailsConcealing",
        "itemDetailsLargeViewerPositions", "itemDetailsInlineGenerator", "windowPinning", "helpAdvanced", "helpAdvancedGroup",
    };
    // Only the count is checked: helpAdvancedGroup must be the last enumerator and the values must
    // run from 0 without gaps. A reordered enum would still compile but return the wrong names.
    static_assert(std::size(names) == static_cast<std::size_t>(MainMenuIdentifier::helpAdvancedGroup) + 1);
    return names[static_cast<std::size_t>(identifier)];
}

// Used both when a menu is created and when it is later named as an anchor, so the two always
// agree. With names in enum order, Id::sync gives "com.corvendale.menu.sync".
UIKit::UIMenu::Identifier menuIdentifier(MainMenuIdentifier identifier)
{
    return {Foundation::String("com.corvendale.menu.") + rawValue(identifier)};
}

namespace {

using Foundation::make;
using Foundation::Selector;
using Foundation::String;
using Children = std::vector<std::shared_ptr<UIKit::UIMenuElement>>;
using Flags = UIKit::UIKeyModifierFlags;
using Id = MainMenuIdentifier;
using SystemId = UIKit::UIMenu::Identifier;

// Modifier flags, combined with | below; for example cmd | opt | shift means Command-Option-Shift.
const Flags cmd = Flags::command();
const Flags opt = Flags::alternate();
const Flags shift = Flags::shift();
const Flags ctrl = Flags::control();

// A menu command with no key equivalent. action is a selector name, and a trailing colon marks a
// selector that takes one argument.
std::shared_ptr<UIKit::UIMenuElement> command(String title, const char* action)
{
    return make<UIKit::UICommand>(std::move(title), Selector(action));
}

std::shared_ptr<UIKit::UIMenuElement> keyCommand(String title, const char* action, String input, Flags flags)
{
    return make<UIKit::UIKeyCommand>(std::move(title), Selector(action), std::move(input), flags);
}

// Untitled and inline, so the children appear as a section of the parent menu between separators
// rather than as a nested level. The identifier lets later insertions anchor to it.
std::shared_ptr<UIKit::UIMenu> group(Id identifier, Children children)
{
    return make<UIKit::UIMenu>(String(), menuIdentifier(identifier), UIKit::UIMenu::Options::displayInline(), std::move(children));
}

std::shared_ptr<UIKit::UIMenu> submenu(String title, Id identifier, Children children)
{
    return make<UIKit::UIMenu>(std::move(title), menuIdentifier(identifier), UIKit::UIMenu::Options(), std::move(children));
}

// Each row: a title and the action that sets one value.
Children commands(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    Children children;
    for (const auto& [title, action] : rows)
        children.push_back(command(title, action));
    return children;
}

// Built from the colorScheme value passed in, so the menu shows the setting as it was when the
// menu was built.
std::shared_ptr<UIKit::UIMenu> appearanceColorGroup(Shared::Settings::Appearance::ColorScheme colorScheme)
{
    Children children {submenu("Color Scheme", Id::colorScheme,
                               commands({{"Match system", "handleColorSchemeMatchSystemCommand"},
                                         {"Always light", "handleColorSchemeAlwaysLightCommand"},
                                         {"Always dark", "handleColorSchemeAlwaysDarkCommand"}}))};
    // Any scheme other than alwaysLight adds the Dark Mode Style submenu; with alwaysLight the
    // group holds only Color Scheme.
    if (colorScheme != Shared::Settings::Appearance::ColorScheme::alwaysLight)
        children.push_back(submenu("Dark Mode Style", Id::darkModeStyle,
                                   commands({{"Shades of gray", "handleDarkModeStyleGrayCommand"},
                                             {"Completely black", "handleDarkModeStyleBlackCommand"}})));
    return group(Id::appearanceColor, std::move(children));
}

// Fixed content: two titled submenus in one inline group, whose identifier is the anchor for the
// item list menu.
std::shared_ptr<UIKit::UIMenu> appearanceFontGroup()
{
    return group(Id::appearanceFont,
                 {submenu("Font Style", Id::fontStyle,
                          commands({{"Slightly rounded", "handleFontStyleRoundedCommand"}, {"Sharp edged", "handleFontStyleSystemCommand"}})),
                  submenu("Font Size", Id::fontSize,
                          commands({{"Standard size", "handleFontSizeStandardCommand"},
                                    {"Smaller size", "handleFontSizeSmallerCommand"},
                                    {"Larger size", "handleFontSizeLargerCommand"},
                                    {"Extra large size", "handleFontSizeXLargerCommand"}}))});
}

// Builds one titled subgroup per SortMethodGroup case, with one checkable action per method, and
// marks the method currently stored for the selected filter.
std::shared_ptr<UIKit::UIMenu> sortGroup(const std::shared_ptr<Shared::PreferenceStore>& preferenceStore)
{
    using SortMethodGroup = Shared::Settings::Items::SortMethodGroup;
    // The list's selected filter keeps its own sort method; the menu shows and changes that one.
    const auto filter = EntriesCoordinatorFilterStore(Foundation::UserDefaults::standard()).selectedFilter();
    // Read once per build; each action's on or off state below comes from comparing its method
    // with this value.
    const auto current = preferenceStore->sortMethod(filter);
    // The closures hold only a weak reference, so the menu does not keep the store alive.
    std::weak_ptr<Shared::PreferenceStore> weakStore = preferenceStore;
    Children groups;
    for (auto sortGroup : SortMethodGroup::allCases()) {
        Children actions;
        for (auto method : SortMethodGroup::sortMethods(sortGroup)) {
            // filter and method are copied in at build time, so the action writes the sort method
            // for the filter that was selected when the menu was built.
            auto handler = [weakStore, method, filter](const std::shared_ptr<UIKit::UIAction>&) {
                if (auto store = weakStore.lock())
                    store->setSortMethod(method, filter);
                // Requested even when the store is gone, so the menu bar is built again and the
                // checkmark can follow the stored value.
                UIKit::UIMenuSystem::main()->setNeedsRebuild();
            };
            // Only the action whose method equals current gets State::on; every other action in
            // every group is off.
            actions.push_back(make<UIKit::UIAction>(Shared::titleText(method), handler, std::nullopt, UIKit::UIMenuElement::Attributes(),
                                                    method == current ? UIKit::UIMenuElement::State::on : UIKit::UIMenuElement::State::off));
        }
        groups.push_back(make<UIKit::UIMenu>(Shared::MenuBuilder::titleText(sortGroup), std::move(actions)));
    }
    // An untitled group of its own, so the separators set "Sort By" apart.
    return make<UIKit::UIMenu>(String(), SystemId {"com.apple.menu.dynamic." + Foundation::UUID().uuidString()}, UIKit::UIMenu::Options::displayInline(),
                               Children {submenu("Sort By", Id::itemListSortBy, std::move(groups))});
}

// Two rows titled Ask and Don't ask, paired with the enabled and disabled actions in that order.
Children askOrNot(const char* enabledAction, const char* disabledAction)
{
    return commands({{"Ask", enabledAction}, {"Don't ask", disabledAction}});
}

std::shared_ptr<UIKit::UIMenu> itemListMenu(const std::shared_ptr<Shared::PreferenceStore>& preferenceStore)
{
    // The dynamic Sort By group comes first, then the style and searchable-field choices, then an
    // inline group of three confirmation submenus. Id::itemList is the anchor for itemDetailsMenu.
    return submenu(
        "Item List & Search", Id::itemList,
        {sortGroup(preferenceStore),
         submenu("List Style", Id::itemListStyle,
                 commands({{"Standard", "handleItemListStyleStandardCommand"},
                           {"Standard without subtitle", "handleItemListStyleStandardWithoutSubtitleCommand"},
                           {"Compact", "handleItemListStyleCompactWithSubtitleCommand"},
                           {"Compact without subtitle", "handleItemListStyleCompactWithoutSubtitleCommand"}})),
         submenu("Fields to Include While Searching", Id::itemListSearchableFields,
                 commands({{"Title and tags", "handleItemListSearchableFieldsTitleTagsCommand"},
                           {"Title, subtitle, and tags", "handleItemListSearchableFieldsTitleSubtitleTagsCommand"},
                           {"Title, subtitle, username, and tags", "handleItemListSearchableFieldsTitleSubtitleUsernameTagsCommand"},
                           {"Title, subtitle, username, websites, and tags",
                            "handleItemListSearchableFieldsTitleSubtitleUsernameWebsitesTagsCommand"},
                           {"Title, subtitle, username, websites, notes, and tags",
                            "handleItemListSearchableFieldsTitleSubtitleUsernameWebsitesNotesTagsCommand"}})),
         group(Id::itemListConfirmations,
               {submenu("Ask Before Duplicating Items", Id::itemListDuplicateConfirmation,
                        askOrNot("handleItemListDuplicateConfirmationEnabledCommand", "handleItemListDuplicateConfirmationDisabledCommand")),
                submenu("Ask Before Archiving Items", Id::itemListArchiveConfirmation,
                        askOrNot("handleItemListArchiveConfirmationEnabledCommand", "handleItemListArchiveConfirmationDisabledCommand")),
                submenu("Ask Before Moving Items to Trash", Id::itemListTrashConfirmation,
                        askOrNot("handleItemListTrashConfirmationEnabledCommand", "handleItemListTrashConfirmationDisabledCommand"))})});
}

// Rows pair titles with actions by position; in the generator submenu the disabled action comes
// first and goes with As popover only.
std::shared_ptr<UIKit::UIMenu> itemDetailsMenu()
{
    return submenu(
        "Item Details", Id::itemDetails,
        {submenu("Conceal Passwords, Passcodes, and PINs", Id::itemDetailsConcealing,
                 commands({{"Enabled", "handleItemDetailsConcealingEnabledCommand"}, {"Disabled", "handleItemDetailsConcealingDisabledCommand"}})),
         submenu("Large Viewer Character Positions", Id::itemDetailsLargeViewerPositions,
                 commands({{"Under passwords, passcodes, and PINs", "handleItemDetailsLargeViewerPositionsPasswordsAndPinsCommand"},
                           {"Under passwords only", "handleItemDetailsLargeViewerPositionsPasswordsOnlyCommand"},
                           {"Never", "handleItemDetailsLargeViewerPositionsNeverCommand"}})),
         submenu("Show Password Generator", Id::itemDetailsInlineGenerator,
                 commands({{"As popover only", "handleItemDetailsInlineGeneratorDisabledCommand"},
                           {"In-line under field", "handleItemDetailsInlineGeneratorEnabledCommand"}}))});
}

// Inline sections separate the edit, copy, browser, large viewer, history, archive and trash
// commands. Shared letters are told apart by their modifiers: C goes with Control, with Shift, or
// with Option and Shift, and none uses Command-C alone. Shift-L and Option-Shift-L are kept apart
// from the lock keys.
std::shared_ptr<UIKit::UIMenu> itemMenu()
{
    const String returnKey = Basalwork::Strings::carriageReturn();
    return submenu(
        "Item", Id::item,
        {group(Id::itemEdit, {keyCommand("Edit", "handleEditSelectedItemCommand", "E", cmd),
                              keyCommand("Save", "handleSaveSelectedItemCommand", "S", cmd)}),
         group(Id::itemCopy, {keyCommand("Copy Username", "handleCopyUsernameCommand:", "C", cmd | ctrl),
                              keyCommand(String("Copy ") + "Password", "handleCopyPasswordCommand:", "C", cmd | shift),
                              keyCommand("Copy One-Time Password", "handleCopyOneTimePasswordCommand:", "C", cmd | opt | shift)}),
         group(Id::itemOpenInBrowser,
               {keyCommand("Open in Browser", "handleOpenInBrowserCommand:", returnKey, cmd),
                keyCommand("Open in Browser and Quit " + Shared::Global::corvendale(), "handleOpenInBrowserAndQuitCommand:", returnKey, cmd | ctrl)}),
         group(Id::itemLarge, {keyCommand(String("Show ") + "Password" + " in Large Viewer", "handleLargePasswordCommand:", "L", cmd | shift),
                               keyCommand("Show One-Time Password in Large Viewer", "handleLargeOneTimePasswordCommand:", "L", cmd | opt | shift)}),
         group(Id::itemPasswordHistory, {command("Show Password History", "handleShowHidePasswordHistoryCommandWithSender:")}),
         group(Id::itemArchive, {keyCommand("Favorite", "handleFavoriteUnfavoriteSelectedItemsCommandWithSender:", "F", cmd | shift),
                                 keyCommand("Duplicate", "handleDuplicateSelectedItemsCommand", "D", cmd),
                                 command("Share", "handleShareSelectedItemCommandWithSender:"), command("Archive", "handleItemArchiveCommand:")}),
         group(Id::itemTrash, {keyCommand("Move to Trash", "handleItemMoveToTrashCommand:", Basalwork::Strings::delete_(), cmd),
                               command("Restore", "handleItemRestoreCommand:"),
                               command("Permanently Delete", "handleItemPermanentlyDeleteCommand:")})});
}

// The menu bar is built while the lock screen shows, also while the store still checks its pages after
// an unclean stop: whether the mode is activated is known without reading the store.
bool isSafeForInspectionActivated(const Shared::RecordStore& recordStore)
{
    // The result decides whether buildMainMenu adds the import, export, backup and restore
    // entries.
    return recordStore.isSafeForInspectionModeActive();
}

} // namespace

// Any value other than touchID and faceID gets the default title. buildMainMenu calls this only
// when biometry is not none.
Foundation::String unlockWithBiometryTitle(Shared::Biometry biometry)
{
    switch (biometry) {
    case Shared::Biometry::touchID:
        return "Unlock with Touch ID";
    case Shared::Biometry::faceID:
        return "Unlock with Face ID";
    default:
        return "Unlock with Apple Watch";
    }
}

// Edits the menu bar in place. Each anchor must be inserted before anything placed relative to it:
// find comes before tags, and the color, font and item list sections come before the section that
// follows each. Appends to the end of File run in display order.
void buildMainMenu(UIKit::UIMenuBuilder& builder, Shared::Biometry availableBiometry,
                   const std::shared_ptr<Shared::PreferenceStore>& preferenceStore, const Shared::RecordStore& recordStore)
{
    builder.remove(SystemId::close());
    builder.remove(SystemId::format());
    builder.remove(SystemId::openRecent());

    builder.insertSiblingAfterMenu(group(Id::preferences, {keyCommand("Settings...", "handleSettingsCommand", ",", cmd)}), SystemId::about());
    // Inserted at the start, so New Item is the first File entry while the later additions go to
    // its end.
    builder.insertChildAtStartOfMenu(group(Id::newItem, {keyCommand("New Item", "handleNewLoginItemCommand", "N", cmd)}), SystemId::file());
    builder.insertChildAtEndOfMenu(submenu("Filter Items", Id::filter,
                                           {keyCommand("All Items", "handleFilterAllItemsCommand", "1", cmd),
                                            keyCommand("Favorite Items", "handleFilterFavoriteCommand", "2", cmd),
                                            keyCommand("Archived Items", "handleFilterArchivedItemsCommand", "8", cmd),
                                            keyCommand("Trashed Items", "handleFilterTrashedItemsCommand", "9", cmd)}),
                                   SystemId::file());
    builder.insertChildAtEndOfMenu(group(Id::sync, {keyCommand("Sync", "handleSyncCommand", "R", cmd)}), SystemId::file());
    // In safe-for-inspection mode, the import, export, backup and restore groups are left out
    // entirely.
    if (!isSafeForInspectionActivated(recordStore)) {
        builder.insertChildAtEndOfMenu(
            group(Id::importExport, commands({{"Import...", "handleImportFromFileCommand"}, {"Export...", "handleExportToFileCommand"}})),
            SystemId::file());
        builder.insertChildAtEndOfMenu(
            group(Id::backupRestore, commands({{"Backup...", "handlePerformBackupCommand"}, {"Restore...", "handleRestoreFromBackupCommand"}})),
            SystemId::file());
    }
    // Command-L locks; adding Option gives the variant titled for requiring the master password.
    Children lockItems {keyCommand("Lock", "handleLockCommand", "L", cmd),
                        keyCommand("Lock and Require Master Password", "handleLockAndRequireMasterPasswordCommand", "L", cmd | opt)};
    // The unlock command is added only when some biometry is available.
    if (availableBiometry != Shared::Biometry::none)
        lockItems.push_back(keyCommand(unlockWithBiometryTitle(availableBiometry), "handleUnlockWithAvailableBiometryCommand", "U", cmd));
    builder.insertChildAtEndOfMenu(group(Id::lock, std::move(lockItems)), SystemId::file());
    builder.insertChildAtEndOfMenu(group(Id::closeWindow, {keyCommand("Close", "handleCloseCommand", "W", cmd)}), SystemId::file());

    // Find follows the standard Edit menu, and its identifier then anchors Tags, so this call must
    // come first.
    builder.insertSiblingAfterMenu(group(Id::find, {keyCommand("Find", "handleFindCommand", "F", cmd)}), SystemId::standardEdit());
    builder.insertSiblingAfterMenu(submenu("Tags", Id::tags, commands({{"Remove from All Items", "handleTagsRemoveFromAllItems"}})),
                                   menuIdentifier(Id::find));

    builder.remove(SystemId::toolbar());
    builder.remove(SystemId::sidebar());

    // The color section opens View. Each later section is placed after the previous one by
    // identifier, giving the order color, font, item list, item details.
    builder.insertChildAtStartOfMenu(appearanceColorGroup(preferenceStore->colorScheme()), SystemId::view());
    builder.insertSiblingAfterMenu(appearanceFontGroup(), menuIdentifier(Id::appearanceColor));
    builder.insertSiblingAfterMenu(itemListMenu(preferenceStore), menuIdentifier(Id::appearanceFont));
    builder.insertSiblingAfterMenu(itemDetailsMenu(), menuIdentifier(Id::itemList));

    // Item becomes its own top-level menu, placed after View.
    builder.insertSiblingAfterMenu(itemMenu(), SystemId::view());

    builder.insertChildAtEndOfMenu(
        group(Id::windowPinning, {keyCommand("Keep Window Pinned Above Other Apps", "handlePinMainWindowCommand", "P", cmd | shift)}),
        SystemId::window());

    // Keeps whatever Help already holds, then appends the review command and an inline group that
    // holds the Advanced submenu.
    builder.replaceChildren(SystemId::help(), [](const Children& existing) {
        Children children = existing;
        children.push_back(command("Leave a Review", "handleLeaveAReviewCommand"));
        children.push_back(group(Id::helpAdvancedGroup,
                                 {submenu("Advanced", Id::helpAdvanced, commands({{"Send Debug Information", "handleSendDebugInfoCommand"}}))}));
        return children;
    });
}

} // namespace Corvendale
