// The menus of the item details' rows, while an item is viewed and while it is edited.

#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"

#include "Shared/Screens/EntryDetailsTVC.hpp"
#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Screens/Menu.Builder.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"

#include "Platform/Foundation/Error.hpp"
#include "Platform/UIKit/UIMenu.hpp"
#include "Platform/UIKit/UIView.hpp"

#include <algorithm>

namespace Corvendale {

namespace {

using Foundation::String;
using Shared::MenuAction;
using Shared::MenuBuilder;
using Shared::MenuSource;
using State = EntryDetailsCoordinator::State;
using SystemID = Shared::Entry::SystemField::ID;
using Category = Shared::Entry::Field::Category;
using Kind = MenuAction::Kind;
using Elements = std::vector<MenuBuilder::Element>;

// A trashed item is only read until it is restored.
bool isEditable(const Shared::Entry& entry)
{
    return !entry.isTrashed();
}

// True for login categories, or when the item is set to show its empty login fields. The
// add-section menu uses this to decide whether login templates are offered.
bool showsLoginFields(const Shared::Entry& entry)
{
    return Shared::isLoginCategory(entry.category) || entry.showsEmptyLoginFields;
}

// What a menu decides from besides the row: the item, the state and the preferences.
struct MenuContext {
    // A MenuContext holds references, so it must not outlive the entry, state and source it was
    // built from.
    const Shared::Entry& entry;
    const State& state;
    const MenuSource& source;
    // Always false while editing, so reveal and conceal are never offered there.
    bool concealingEnabled;

    // Earlier-value rows always get a hide action. Other rows find their history list and get hide
    // when it is showing, or show when it has values. For example, a password with an empty
    // history that is not showing gets nothing. A source without a history ID gets nothing either.
    void historyToggle(Elements& elements) const
    {
        auto id = source.historyVisibilityID();
        if (!id)
            return;
        // A state without history visibility counts as a default value.
        auto visibility = state.historyVisibility().value_or(Shared::EntryDetailsVCHistoryVisibility());
        if (source.as<MenuSource::PreviousPassword>() || source.as<MenuSource::PreviousTOTPSecretKey>()
            || source.as<MenuSource::PreviousFieldValue>() || source.as<MenuSource::MergedAwayValue>()) {
            elements.push_back(MenuAction::hideHistory(*id));
            return;
        }
        const std::vector<Shared::Entry::PreviousValue>* history = nullptr;
        if (const auto* field = source.as<MenuSource::SystemField>()) {
            if (field->id == SystemID::password)
                history = &entry.passwordHistory;
            else if (field->id == SystemID::totpSecretKey)
                history = &entry.totpSecretKeyHistory;
            else if (MenuSource::keepsMergedAwayValues(field->id))
                history = &entry.mergedAwayValuesOf(Foundation::rawValue(field->id));
        } else if (const auto* field = source.as<MenuSource::CustomField>()) {
            if (const auto* found = EntryDetailsCoordinator::findField(entry, field->id))
                history = &found->history;
        }
        if (!history)
            return;
        if (visibility.isShowing(*id))
            elements.push_back(MenuAction::hideHistory(*id));
        else if (!history->empty())
            elements.push_back(MenuAction::showHistory(*id));
    }

    // Offered only on editable items, for fields that can be a subtitle and are not already the
    // subtitle.
    void subtitleOffer(Elements& elements) const
    {
        auto subtitle = EntryDetailsCoordinator::subtitleSource(source);
        if (isEditable(entry) && subtitle && entry.subtitleSource != subtitle)
            elements.push_back(MenuAction(Kind::useAsSubtitle));
    }

    MenuAction subtitleToggle() const
    {
        auto subtitle = EntryDetailsCoordinator::subtitleSource(source);
        // Gives the stop action only when this field is the subtitle. Otherwise, even for a field
        // that cannot be a subtitle, it gives the use action.
        return subtitle && entry.subtitleSource == subtitle ? MenuAction(Kind::stopUsingAsSubtitle) : MenuAction(Kind::useAsSubtitle);
    }

    void revealOffer(MenuBuilder& builder) const
    {
        auto id = source.revealConcealID();
        if (!concealingEnabled || !id)
            return;
        auto concealState = state.concealState();
        // Gives conceal when the row's ID is among the revealed ones, and reveal otherwise.
        bool isRevealed = concealState && std::ranges::find(concealState->revealedIDs(), *id) != concealState->revealedIDs().end();
        builder.add(MenuAction(isRevealed ? Kind::conceal : Kind::reveal), true);
    }

    // isEditable is passed as the flag that other add calls set to true.
    void editOffer(MenuBuilder& builder) const { builder.add(MenuAction(Kind::edit), isEditable(entry)); }

    // The three groups share the large-type action. A adds the history toggle, B the subtitle
    // offer, and C both.
    void groupA(MenuBuilder& builder) const
    {
        builder.addGroup(
            [this](Elements& elements) {
                elements.push_back(MenuAction(Kind::showInLargeType));
                historyToggle(elements);
            },
            true);
    }
    void groupB(MenuBuilder& builder) const
    {
        builder.addGroup(
            [this](Elements& elements) {
                elements.push_back(MenuAction(Kind::showInLargeType));
                subtitleOffer(elements);
            },
            true);
    }
    void groupC(MenuBuilder& builder) const
    {
        builder.addGroup(
            [this](Elements& elements) {
                elements.push_back(MenuAction(Kind::showInLargeType));
                subtitleOffer(elements);
                historyToggle(elements);
            },
            true);
    }
    // The history toggle on its own, for a field whose other actions stand apart.
    void historyGroup(MenuBuilder& builder) const
    {
        builder.addGroup([this](Elements& elements) { historyToggle(elements); }, true);
    }
    void copyAndSecretKey(MenuBuilder& builder) const { builder.addRow({MenuAction(Kind::copy), MenuAction(Kind::copySecretKey)}, true); }
};

// The submenus that insert a section of a template above or below this one; never the login template.
std::vector<MenuBuilder::Submenu> sectionInsertionSubmenus(std::int64_t sectionIndex)
{
    // Index 0 holds the above submenu and index 1 the below one. Each template group adds one row
    // to each.
    std::vector<MenuBuilder::Submenu> submenus {{String("Add Section Above"), {}}, {String("Add Section Below"), {}}};
    for (auto group : Shared::EntrySectionTemplateGroup::allCases()) {
        MenuBuilder::Row above;
        MenuBuilder::Row below;
        for (auto sectionTemplate : Shared::EntrySectionTemplateGroup::userSelectableTemplates(group, false)) {
            above.push_back(MenuAction::addSectionAbove(sectionIndex, sectionTemplate));
            below.push_back(MenuAction::addSectionBelow(sectionIndex, sectionTemplate));
        }
        submenus[0].rows.push_back(std::move(above));
        submenus[1].rows.push_back(std::move(below));
    }
    return submenus;
}

// A system field's menu while the item is viewed; nothing for a field that has none.
std::shared_ptr<UIKit::UIMenu> systemFieldViewingMenu(SystemID id, const MenuContext& context, MenuBuilder& builder)
{
    // Subtitle and service identifiers have no menu, and neither does category on a trashed item.
    // Safe-for-inspection offers only edit. Every case that breaks ends with the edit offer.
    auto addCopy = [&] { builder.add(MenuAction(Kind::copy), true); };
    switch (id) {
    case SystemID::username:
        addCopy();
        context.groupB(builder);
        context.historyGroup(builder);
        break;
    case SystemID::password:
        addCopy();
        context.revealOffer(builder);
        context.groupA(builder);
        break;
    case SystemID::totpSecretKey:
        context.copyAndSecretKey(builder);
        context.groupA(builder);
        break;
    case SystemID::website:
        builder.add(MenuAction(Kind::openWebsite), true);
        addCopy();
        context.groupC(builder);
        break;
    case SystemID::tags:
    case SystemID::notes:
        addCopy();
        context.historyGroup(builder);
        break;
    case SystemID::category:
        if (!isEditable(context.entry))
            return nullptr;
        builder.addEntryCategoryMenu(context.entry.category);
        // Category returns before the edit offer, so its menu holds only the category choices.
        return builder.build();
    case SystemID::title:
        addCopy();
        builder.add(MenuAction(Kind::showInLargeType), true);
        context.historyGroup(builder);
        break;
    case SystemID::subtitle:
    case SystemID::serviceIdentifiers:
        return nullptr;
    case SystemID::safeForInspection:
        break;
    }
    context.editOffer(builder);
    return builder.build();
}

// The menu of an earlier value of a custom field, in the item's history.
std::shared_ptr<UIKit::UIMenu> previousFieldValueMenu(const MenuSource::PreviousFieldValue& previous, const MenuContext& context, MenuBuilder& builder)
{
    // Attachments get no copy actions here. Every category then gets group A, whose history toggle
    // always hides for earlier values, and the action for this earlier value.
    auto addCopy = [&] { builder.add(MenuAction(Kind::copy), true); };
    switch (previous.category) {
    case Category::text:
    case Category::multilineText:
    case Category::creditCardNumber:
        addCopy();
        break;
    case Category::password:
    case Category::pin:
        addCopy();
        context.revealOffer(builder);
        break;
    case Category::oneTimePassword:
        context.copyAndSecretKey(builder);
        break;
    case Category::phone:
        addCopy();
        builder.add(MenuAction(Kind::call), true);
        break;
    case Category::address:
        addCopy();
        builder.add(MenuAction(Kind::showInMaps), true);
        break;
    case Category::email:
        addCopy();
        builder.add(MenuAction(Kind::composeEmail), true);
        break;
    case Category::url:
        builder.add(MenuAction(Kind::openWebsite), true);
        addCopy();
        break;
    case Category::attachment:
        break;
    }
    context.groupA(builder);
    builder.add(MenuAction::previousFieldValueAction(previous.id, previous.category, previous.historyID), true);
    return builder.build();
}

} // namespace

std::shared_ptr<UIKit::UIMenu> EntryDetailsCoordinator::menu(const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    return menu(menuSource);
}

std::shared_ptr<UIKit::UIMenu> EntryDetailsCoordinator::menu(const MenuSource& menuSource)
{
    // Rearranging states and all other states get no menu.
    if (!m_state.is<State::Viewing>() && !m_state.is<State::Editing>())
        return nullptr;
    auto entry = m_state.entry();
    if (!entry)
        return nullptr;
    // The row the menu opened from is held until the choice, so the action can anchor at it.
    auto sourceView = m_entryDetailsVC->sourceView(menuSource);
    std::weak_ptr<EntryDetailsCoordinator> weak = sharedSelf(this);
    // Only action elements are performed. Each one runs with the source and the held row view. The
    // callback holds the coordinator only weakly.
    MenuBuilder builder([weak, menuSource, sourceView](const MenuBuilder::Element& element) {
        auto self = weak.lock();
        const auto* action = element.as<MenuBuilder::Element::Action>();
        if (self && action)
            self->perform(action->action, menuSource, sourceView);
    });
    return m_state.is<State::Viewing>() ? viewingMenu(*entry, menuSource, builder) : editingMenu(*entry, menuSource, builder);
}

std::shared_ptr<UIKit::UIMenu> EntryDetailsCoordinator::viewingMenu(const Shared::Entry& entry, const MenuSource& source, MenuBuilder& builder) const
{
    // Reveal offers in viewing menus depend on the concealing preference being enabled.
    const MenuContext context {entry, m_state, source,
                               dependencies().preferenceStore->concealing() == Shared::Settings::Auth::Concealing::enabled};
    auto addCopy = [&] { builder.add(MenuAction(Kind::copy), true); };
    if (const auto* field = source.as<MenuSource::SystemField>())
        return systemFieldViewingMenu(field->id, context, builder);
    // Earlier passwords get copy, reveal, group A and their own history action, with no edit
    // offer.
    if (const auto* previous = source.as<MenuSource::PreviousPassword>()) {
        addCopy();
        context.revealOffer(builder);
        context.groupA(builder);
        builder.add(MenuAction::previousPasswordAction(previous->historyID), true);
        return builder.build();
    }
    if (const auto* previous = source.as<MenuSource::PreviousTOTPSecretKey>()) {
        context.copyAndSecretKey(builder);
        context.groupA(builder);
        builder.add(MenuAction::previousOneTimePasswordAction(previous->historyID), true);
        return builder.build();
    }
    // A section title row gets copy, large type and edit.
    if (source.as<MenuSource::Section>()) {
        addCopy();
        builder.add(MenuAction(Kind::showInLargeType), true);
        context.editOffer(builder);
        return builder.build();
    }
    if (const auto* previous = source.as<MenuSource::PreviousFieldValue>())
        return previousFieldValueMenu(*previous, context, builder);
    if (source.as<MenuSource::MergedAwayValue>()) {
        addCopy();
        context.groupA(builder);
        return builder.build();
    }
    // Only custom field rows and their title rows reach the category switch. Either kind is looked
    // up by its custom field ID.
    if (!source.as<MenuSource::CustomField>() && !source.as<MenuSource::CustomFieldTitle>())
        return nullptr;
    const auto* field = EntryDetailsCoordinator::findField(entry, *source.customFieldID());
    if (!field)
        return nullptr;
    switch (field->category) {
    case Category::text:
    case Category::multilineText:
    case Category::creditCardNumber:
        addCopy();
        context.groupC(builder);
        break;
    case Category::password:
    case Category::pin:
        addCopy();
        context.revealOffer(builder);
        context.groupA(builder);
        break;
    case Category::oneTimePassword:
        context.copyAndSecretKey(builder);
        context.groupA(builder);
        break;
    case Category::phone:
        addCopy();
        builder.add(MenuAction(Kind::call), true);
        context.groupC(builder);
        break;
    case Category::address:
        addCopy();
        builder.add(MenuAction(Kind::showInMaps), true);
        context.groupC(builder);
        break;
    case Category::email:
        addCopy();
        builder.add(MenuAction(Kind::composeEmail), true);
        context.groupC(builder);
        break;
    case Category::url:
        builder.add(MenuAction(Kind::openWebsite), true);
        addCopy();
        context.groupC(builder);
        break;
    // An attachment without an attachment ID has no menu. Quick Look, save and share appear only
    // when the store finds the attachment. A failed lookup counts as missing, but the edit offer
    // still follows.
    case Category::attachment: {
        auto attachmentID = entry.attachmentID(*source.customFieldID());
        if (!attachmentID)
            return nullptr;
        bool exists = false;
        try {
            exists = dependencies().recordStore->attachment(entry.id, *source.customFieldID()).has_value();
        } catch (const Foundation::Error&) {
        }
        if (exists) {
            builder.add(MenuAction(Kind::quickLook), true);
            builder.addRow({MenuAction(Kind::saveAttachmentTo), MenuAction(Kind::share)}, true);
        }
        break;
    }
    }
    context.editOffer(builder);
    return builder.build();
}

std::shared_ptr<UIKit::UIMenu> EntryDetailsCoordinator::editingMenu(const Shared::Entry& entry, const MenuSource& source, MenuBuilder& builder) const
{
    // Concealing is passed as off, so editing menus never offer reveal.
    const MenuContext context {entry, m_state, source, false};
    if (const auto* field = source.as<MenuSource::SystemField>()) {
        switch (field->id) {
        case SystemID::username:
            builder.add(context.subtitleToggle(), true);
            builder.add(MenuAction(Kind::setAsDefaultUsername), true);
            builder.add(MenuAction(Kind::useDefaultUsername), true);
            break;
        case SystemID::password:
            builder.add(MenuAction(Kind::generatePassword), true);
            break;
        case SystemID::website:
        case SystemID::serviceIdentifiers:
            builder.add(context.subtitleToggle(), true);
            break;
        case SystemID::category:
            builder.addEntryCategoryMenu(entry.category);
            break;
        // Any other system field has no menu while editing.
        default:
            return nullptr;
        }
        return builder.build();
    }
    if (const auto* section = source.as<MenuSource::Section>()) {
        // A section gets the insertion submenus, the rearranging mode and delete.
        builder.addSubmenus(sectionInsertionSubmenus(section->index), true);
        builder.add(MenuAction(Kind::sectionEditingMode), true);
        builder.add(MenuAction(Kind::deleteSection), true);
        return builder.build();
    }
    // One row for each field category group, holding the categories that group offers in this
    // execution context.
    if (const auto* add = source.as<MenuSource::AddField>()) {
        for (auto group : Shared::EntryFieldCategoryGroup::allCases()) {
            MenuBuilder::Row row;
            for (auto category : Shared::EntryFieldCategoryGroup::categories(group, dependencies().appExecutionContext))
                row.push_back(MenuAction::addField(add->sectionIndex, category));
            builder.addRow(row, true);
        }
        return builder.build();
    }
    if (const auto* add = source.as<MenuSource::AddSection>()) {
        const auto* editing = m_state.editingPayload();
        // Login templates are offered only when the item shows no login fields and the editing
        // state has not made its empty login fields visible. For example, an item in a login
        // category gets none.
        bool includingLogin = !showsLoginFields(entry)
            && !(editing && editing->emptyLoginFields == Shared::EntryDetailsVCEmptyLoginFieldsVisibility::visible);
        for (auto group : Shared::EntrySectionTemplateGroup::allCases()) {
            MenuBuilder::Row row;
            for (auto sectionTemplate : Shared::EntrySectionTemplateGroup::userSelectableTemplates(group, includingLogin))
                row.push_back(MenuAction::addSectionBelow(add->sectionIndex, sectionTemplate));
            builder.addRow(row, true);
        }
        return builder.build();
    }
    const auto* field = source.as<MenuSource::CustomField>();
    if (!field || !EntryDetailsCoordinator::findField(entry, field->id))
        return nullptr;
    switch (EntryDetailsCoordinator::findField(entry, field->id)->category) {
    case Category::password:
        builder.add(MenuAction(Kind::generatePassword), true);
        changeFieldTypeMenu(source, builder);
        break;
    case Category::pin:
        builder.add(MenuAction(Kind::generatePIN), true);
        changeFieldTypeMenu(source, builder);
        break;
    case Category::oneTimePassword:
        changeFieldTypeMenu(source, builder);
        break;
    // Attachments cannot be inserted next to or change type. They get only rearranging and delete.
    case Category::attachment:
        builder.add(MenuAction(Kind::fieldEditingMode), true);
        builder.add(MenuAction(Kind::deleteField), true);
        break;
    // Other categories get the subtitle toggle before the type menu.
    default:
        builder.add(context.subtitleToggle(), true);
        changeFieldTypeMenu(source, builder);
        break;
    }
    return builder.build();
}

// Adds, in order: insertion submenus above and below, the change-type submenu followed by the
// rearranging mode, and delete. Insertions list only the categories available in this execution
// context. Change-type lists every category and passes true for the field's current one.
void EntryDetailsCoordinator::changeFieldTypeMenu(const MenuSource& menuSource, MenuBuilder& builder) const
{
    const auto* field = menuSource.as<MenuSource::CustomField>();
    if (!field)
        return;
    // Above and below, a submenu per group of the categories this program can add.
    std::vector<MenuBuilder::SubmenuOfSubmenus> insertions {{String("Add Field Above"), {}}, {String("Add Field Below"), {}}};
    for (auto group : Shared::EntryFieldCategoryGroup::allCases()) {
        MenuBuilder::Submenu above {Shared::EntryFieldCategoryGroup::titleText(group), {{}}};
        MenuBuilder::Submenu below {Shared::EntryFieldCategoryGroup::titleText(group), {{}}};
        for (auto category : Shared::EntryFieldCategoryGroup::categories(group, dependencies().appExecutionContext)) {
            above.rows.front().push_back(MenuAction::addFieldAbove(field->id, category));
            below.rows.front().push_back(MenuAction::addFieldBelow(field->id, category));
        }
        insertions[0].submenus.push_back(std::move(above));
        insertions[1].submenus.push_back(std::move(below));
    }
    builder.addSubmenus(insertions);
    MenuBuilder::Submenu changeType {String("Change Field Type"), {{}}};
    for (auto category : Shared::allEntryFieldCategories())
        changeType.rows.front().push_back(MenuBuilder::Element::action(MenuAction::changeFieldType(category), category == field->category));
    builder.addSubmenuFollowedBy(changeType, {MenuAction(Kind::fieldEditingMode)});
    builder.add(MenuAction(Kind::deleteField), true);
}

} // namespace Corvendale
