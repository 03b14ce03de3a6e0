// What the item details' menu actions do: while viewing, a change is saved at once and synced; while
// editing, it stays in the state's editing context until Done.

#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"

#include "Corvendale/Screens/Details/EntryDetailsCoordinatorDelegate.hpp"
#include "Corvendale/Screens/Details/MailCoordinator.hpp"
#include "Corvendale/Screens/LargeViewer/LargeViewerV.Content.hpp"
#include "Corvendale/Services/URLOpener.hpp"

#include "Shared/Model/EntryError.hpp"
#include "Shared/Model/TOTP.hpp"
#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Screens/PasswordGeneratorC.hpp"
#include "Shared/Screens/PasteboardCoordinator.hpp"
#include "Shared/Screens/UIAlertController.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"

#include "Basalwork/Base/CreditCardNumber.hpp"
#include "Basalwork/Base/DispatchQueue.hpp"
#include "Basalwork/Base/String.hpp"
#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/PresentationSource.hpp"

#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/PercentEncoding.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIView.hpp"

#include <string>

namespace Corvendale {

namespace {

using Foundation::String;
using Shared::MenuAction;
using Shared::MenuSource;
using State = EntryDetailsCoordinator::State;
using SystemID = Shared::Entry::SystemField::ID;
using Category = Shared::Entry::Field::Category;
using Kind = MenuAction::Kind;

// The row to select after `edit` waits for the editing rows.
constexpr double editSelectionDelay = 0.3;
// Where an address is looked up: the desktop's maps handler takes geo: queries.
constexpr const char* mapsBaseURL = "geo:0,0";

// Label passed to handleUnexpectedError for each error raised while a menu action runs, in both
// viewing and editing modes, so every report names the same operation.
const char* const performContext = "perform(action:menuSource:sourceView:)";

// Strips whitespace and newlines from both ends only; inner spaces stay, which matters for card
// numbers that are reformatted right after.
String trimmed(const String& text)
{
    return text.trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines());
}

// The field's title, else its category's, after "previous ".
String previousFieldTitle(const Shared::Entry& entry, const MenuSource::PreviousFieldValue& previous)
{
    // findField yields null when the ID no longer resolves, and a found field with no title also
    // falls back to the category's title text.
    const auto* field = EntryDetailsCoordinator::findField(entry, previous.id);
    return String("previous ") + (field && field->title ? *field->title : Shared::titleText(previous.category));
}


} // namespace

// --- Values -------------------------------------------------------------------------------------------

const Shared::Entry::Field* EntryDetailsCoordinator::findField(const Shared::Entry& entry, Shared::Entry::Field::ID id)
{
    // Turns the throwing lookup into a null result so callers test a pointer instead of catching;
    // only Foundation::Error is absorbed, anything else still propagates.
    try {
        return &entry.field(id);
    } catch (const Foundation::Error&) {
        return nullptr;
    }
}

// Only system fields and custom fields can serve as the subtitle; every other source yields
// nullopt, and both callers then skip the change entirely.
std::optional<Shared::Entry::SubtitleSource> EntryDetailsCoordinator::subtitleSource(const MenuSource& source)
{
    if (const auto* field = source.as<MenuSource::SystemField>())
        return Shared::Entry::SubtitleSource::systemField(field->id);
    if (auto id = source.customFieldID())
        return Shared::Entry::SubtitleSource::customField(*id);
    return std::nullopt;
}

// Tries the source kinds in a fixed order and the first match decides; a history or merged value
// whose history ID no longer exists gives nullopt rather than an empty string.
std::optional<String> EntryDetailsCoordinator::text(const Shared::Entry& entry, const MenuSource& menuSource) const
{
    if (const auto* field = menuSource.as<MenuSource::SystemField>())
        return entry.text(field->id);
    if (const auto* previous = menuSource.as<MenuSource::PreviousPassword>()) {
        if (const auto* value = entry.previousPassword(previous->historyID))
            return value->text;
        return std::nullopt;
    }
    if (const auto* previous = menuSource.as<MenuSource::PreviousTOTPSecretKey>()) {
        if (const auto* value = entry.previousTOTPSecretKey(previous->historyID))
            return value->text;
        return std::nullopt;
    }
    if (const auto* section = menuSource.as<MenuSource::Section>()) {
        // Bounds check on the signed index: with 3 sections, index 3 or -1 gives nullopt instead
        // of reading past the vector.
        if (section->index < 0 || section->index >= static_cast<std::int64_t>(entry.sections.size()))
            return std::nullopt;
        return entry.sections[static_cast<std::size_t>(section->index)].title;
    }
    if (const auto* previous = menuSource.as<MenuSource::PreviousFieldValue>()) {
        const auto* field = findField(entry, previous->id);
        const auto* value = field ? field->previousValue(previous->historyID) : nullptr;
        return value ? std::optional(value->text) : std::nullopt;
    }
    if (const auto* merged = menuSource.as<MenuSource::MergedAwayValue>()) {
        const auto* value = entry.mergedAwayValue(merged->field, merged->historyID);
        return value ? std::optional(value->text) : std::nullopt;
    }
    // Any remaining source that still yields a custom field ID reads that field's current text.
    if (auto id = menuSource.customFieldID()) {
        const auto* field = findField(entry, *id);
        return field ? std::optional(field->text) : std::nullopt;
    }
    return std::nullopt;
}

// Yields a TOTP only for rows holding a one-time password secret: the system TOTP field, a
// previous TOTP secret, or a custom or previous field value in the oneTimePassword category;
// everything else gives nullopt.
std::optional<Shared::TOTP> EntryDetailsCoordinator::previousValue(const MenuSource& menuSource) const
{
    auto entry = m_state.entry();
    if (!entry)
        return std::nullopt;
    // Secret text that fails to parse becomes nullopt instead of an error, so a malformed key just
    // makes the row behave as plain text.
    auto parsed = [](const String& text) -> std::optional<Shared::TOTP> {
        try {
            return Shared::TOTP(text);
        } catch (const Foundation::Error&) {
            return std::nullopt;
        }
    };
    if (const auto* field = menuSource.as<MenuSource::SystemField>()) {
        if (field->id == SystemID::totpSecretKey)
            return entry->currentTOTP();
        return std::nullopt;
    }
    if (const auto* previous = menuSource.as<MenuSource::PreviousTOTPSecretKey>()) {
        const auto* value = entry->previousTOTPSecretKey(previous->historyID);
        return value ? parsed(value->text) : std::nullopt;
    }
    if (const auto* field = menuSource.as<MenuSource::CustomField>()) {
        const auto* found = findField(*entry, field->id);
        // The category checked is the one carried by the menu source, not the found field's, and a
        // missing field also gives nullopt.
        if (field->category != Category::oneTimePassword || !found)
            return std::nullopt;
        return parsed(found->text);
    }
    if (const auto* previous = menuSource.as<MenuSource::PreviousFieldValue>()) {
        const auto* found = findField(*entry, previous->id);
        const auto* value = found ? found->previousValue(previous->historyID) : nullptr;
        if (previous->category != Category::oneTimePassword || !value)
            return std::nullopt;
        return parsed(value->text);
    }
    return std::nullopt;
}

// Starts from the row's text, where a missing text becomes empty rather than nullopt, so copy
// still runs and puts an empty string on the pasteboard.
std::optional<String> EntryDetailsCoordinator::copyableText(const MenuSource& menuSource) const
{
    auto entry = m_state.entry();
    if (!entry)
        return std::nullopt;
    auto value = text(*entry, menuSource).value_or(String());
    if (auto id = menuSource.customFieldID()) {
        // A card number is trimmed and copied without spaces; this check runs before the TOTP
        // check, so a card field is never treated as a code.
        if (const auto* field = findField(*entry, *id); field && field->category == Category::creditCardNumber)
            return Basalwork::CreditCardNumber(trimmed(value)).withoutSpaces();
    }
    // For one-time password rows the copied text is the code generated at this moment, or the
    // invalid-key text, never the secret itself.
    if (auto totp = previousValue(menuSource))
        return totp->generateOrInvalidSecretKeyText(Foundation::Date::now());
    return value;
}

// Builds the title of the in-app notification shown after a copy; nullopt makes copy show an empty
// title rather than skipping the notification.
std::optional<String> EntryDetailsCoordinator::copiedNotificationTitle(const MenuSource& menuSource) const
{
    auto entry = m_state.entry();
    if (!entry)
        return std::nullopt;
    if (const auto* field = menuSource.as<MenuSource::SystemField>())
        return Shared::EntrySystemField::titleText(field->id);
    if (menuSource.as<MenuSource::PreviousPassword>())
        return String("previous password");
    if (menuSource.as<MenuSource::PreviousTOTPSecretKey>())
        return String("previous one-time password");
    if (const auto* section = menuSource.as<MenuSource::Section>()) {
        if (section->index < 0 || section->index >= static_cast<std::int64_t>(entry->sections.size()))
            return std::nullopt;
        return entry->sections[static_cast<std::size_t>(section->index)].title;
    }
    if (const auto* field = menuSource.as<MenuSource::CustomField>()) {
        const auto* found = findField(*entry, field->id);
        // A custom field without a title gives nullopt, so its copy notification has an empty
        // title.
        return found ? found->title : std::nullopt;
    }
    if (const auto* previous = menuSource.as<MenuSource::PreviousFieldValue>())
        return previousFieldTitle(*entry, *previous);
    if (const auto* merged = menuSource.as<MenuSource::MergedAwayValue>()) {
        // The merged field's raw value is converted to a system field ID; an unknown value gives
        // "previous field value", a known one its lowercased title after "previous ".
        auto field = Foundation::fromRawValue<SystemID>(merged->field);
        return String("previous ") + (field ? Shared::EntrySystemField::titleText(*field).lowercased() : String("field value"));
    }
    return std::nullopt;
}

std::optional<String> EntryDetailsCoordinator::copiedSecretKeyNotificationTitle(const MenuSource& menuSource) const
{
    // The same titles, for the rows that hold a secret key.
    if (menuSource.as<MenuSource::PreviousPassword>() || menuSource.as<MenuSource::Section>())
        return std::nullopt;
    // perform appends " secret key" to this title, e.g. a previous TOTP row reads "previous
    // one-time password secret key".
    return copiedNotificationTitle(menuSource);
}

// Priority order: password or PIN custom categories, then the system password or a previous
// password, then TOTP rows, then card numbers shown with spaces, and plain text last.
std::optional<LargeViewerVContent> EntryDetailsCoordinator::largeViewerContent(const MenuSource& menuSource) const
{
    auto entry = m_state.entry();
    if (!entry)
        return std::nullopt;
    auto value = text(*entry, menuSource).value_or(String());
    std::optional<Category> rowCategory;
    if (const auto* field = menuSource.as<MenuSource::CustomField>())
        rowCategory = field->category;
    else if (const auto* previous = menuSource.as<MenuSource::PreviousFieldValue>())
        rowCategory = previous->category;
    // Comparing the optional with an enum value is false when no category was set, so system rows
    // fall through.
    if (rowCategory == Category::password)
        return LargeViewerVContent::password(value);
    if (rowCategory == Category::pin)
        return LargeViewerVContent::pin(value);
    const auto* system = menuSource.as<MenuSource::SystemField>();
    if (menuSource.as<MenuSource::PreviousPassword>() || (system && system->id == SystemID::password))
        return LargeViewerVContent::password(value);
    if (auto totp = previousValue(menuSource))
        return LargeViewerVContent::totp(*totp);
    if (auto id = menuSource.customFieldID()) {
        if (const auto* field = findField(*entry, *id); field && field->category == Category::creditCardNumber)
            return LargeViewerVContent::text(Basalwork::CreditCardNumber(trimmed(value)).withSpaces());
    }
    return LargeViewerVContent::text(value);
}

// --- Performing ---------------------------------------------------------------------------------------

void EntryDetailsCoordinator::perform(const MenuAction& action, const MenuSource& menuSource, const std::shared_ptr<UIKit::UIView>& sourceView)
{
    // In any state other than Viewing or Editing the action is dropped without effect.
    if (m_state.is<State::Viewing>())
        performWhileViewing(action, menuSource, sourceView);
    else if (m_state.is<State::Editing>())
        performWhileEditing(action, menuSource, sourceView);
}

// Needs both a delegate and a text: with no delegate nothing reaches the pasteboard at all, and a
// missing title shows an empty notification.
void EntryDetailsCoordinator::copy(const std::optional<String>& text, const std::optional<String>& title, bool isSensitive)
{
    auto delegate = this->delegate();
    if (!delegate || !text)
        return;
    dependencies().pasteboardCoordinator->copy(*text, isSensitive);
    delegate->presentInAppNotification(title.value_or(String()));
}

// Viewing-mode writes: a fresh editing context is made, changed, saved, and only then is sync
// started. An error from any of these three steps is reported and sync is skipped; with no entry
// ID nothing happens.
void EntryDetailsCoordinator::changeStoredEntry(const std::function<void(Shared::RecordStore::EditingContext&, const String&)>& change)
{
    auto entryID = m_state.entryID();
    if (!entryID)
        return;
    try {
        auto context = dependencies().recordStore->makeEditingContext();
        change(*context, *entryID);
        context->save();
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, performContext, true);
        return;
    }
    startSync();
}

// Attachment lookup may throw, so it sits inside the same catch; share needs a source view to
// anchor on and is otherwise ignored.
void EntryDetailsCoordinator::performAttachmentAction(const MenuAction& action, const MenuSource& menuSource,
                                                      const std::shared_ptr<UIKit::UIView>& sourceView)
{
    try {
        auto found = attachment(menuSource);
        if (!found)
            return;
        if (action.kind() == Kind::quickLook)
            presentQuickLook(*found, true);
        else if (action.kind() == Kind::saveAttachmentTo)
            presentSaveTo(*found, true);
        else if (action.kind() == Kind::share && sourceView)
            presentShare(*found, Basalwork::PresentationSource::view(sourceView), true);
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, performContext, true);
    }
}

// Only the recipient is filled in; the three optional message parts are left empty and this
// coordinator is passed along with the title.
void EntryDetailsCoordinator::composeEmail(const String& to, bool animated)
{
    MailCoordinator::compose(to, std::nullopt, std::nullopt, std::nullopt, String("Open in Mail"), *this, animated);
}

void EntryDetailsCoordinator::performWhileViewing(const MenuAction& action, const MenuSource& menuSource,
                                                  const std::shared_ptr<UIKit::UIView>& sourceView)
{
    // A null URL, as when the website text cannot form one, is silently ignored.
    auto openLink = [this](const std::optional<Foundation::URL>& url) {
        if (url)
            URLOpener::open(*url, std::static_pointer_cast<UIKit::UIViewController>(sharedSelf(this)));
    };
    auto entry = m_state.entry();
    // Evaluated per case, so only the cases that need the row text look it up; nullopt when no
    // entry is shown.
    auto rowText = [&] { return entry ? text(*entry, menuSource) : std::nullopt; };
    switch (action.kind()) {
    case Kind::copy:
        copy(copyableText(menuSource), copiedNotificationTitle(menuSource), menuSource.isSensitive());
        break;
    case Kind::copySecretKey:
        // Unlike copy, both values are defaulted here, so a row without text still copies an empty
        // string under a title ending in " secret key".
        copy(rowText().value_or(String()), copiedSecretKeyNotificationTitle(menuSource).value_or(String()) + " secret key", menuSource.isSensitive());
        break;
    case Kind::showInLargeType: {
        auto content = largeViewerContent(menuSource);
        if (auto delegate = this->delegate(); delegate && content)
            delegate->presentLargeViewer(*content);
        break;
    }
    case Kind::reveal:
    case Kind::conceal:
    case Kind::showHistory:
    case Kind::hideHistory: {
        // Reveal and conceal look up a reveal/conceal ID, while history visibility uses a separate
        // ID; a source with no matching ID ignores the action.
        bool isConcealment = action.kind() == Kind::reveal || action.kind() == Kind::conceal;
        auto id = isConcealment ? menuSource.revealConcealID() : menuSource.historyVisibilityID();
        if (!id)
            break;
        // Each kind derives the next state from the current one; the transition may throw and is
        // reported rather than propagated.
        State next = action.kind() == Kind::reveal ? m_state.revealing(*id)
            : action.kind() == Kind::conceal       ? m_state.concealing(*id)
            : action.kind() == Kind::showHistory   ? m_state.showingHistory(*id)
                                                   : m_state.hidingHistory(*id);
        try {
            transition(std::move(next), false, false, true);
        } catch (const Foundation::Error& error) {
            handleUnexpectedError(error, performContext, true);
        }
        break;
    }
    case Kind::call:
        if (auto number = rowText())
            call(*number);
        break;
    case Kind::openWebsite:
        if (auto website = rowText())
            openLink(Basalwork::websiteURL(*website));
        break;
    case Kind::showInMaps:
        if (auto address = rowText())
            openLink(Foundation::URL::string(String(mapsBaseURL) + "?q=" + String(Foundation::percentEncodedQueryValue(address->utf8()))));
        break;
    // Switches to editing first; the delayed select is scheduled even if there was no entry ID.
    case Kind::edit: {
        if (auto entryID = m_state.entryID())
            transitionToEdit(*entryID, false, std::nullopt, true);
        // A strong reference keeps the coordinator alive until the delayed block runs, so the
        // selection cannot hit a released object.
        auto self = sharedSelf(this);
        // After 0.3 seconds on the main queue the same row is selected in the editing table,
        // giving the editing rows time to appear.
        Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), editSelectionDelay,
                              [self, menuSource] { self->m_entryDetailsVC->select(menuSource, true); });
        break;
    }
    case Kind::useAsSubtitle:
        // The lambda captures by reference, which holds because changeStoredEntry calls it
        // synchronously before returning.
        if (auto subtitle = subtitleSource(menuSource))
            changeStoredEntry([&](auto& context, const String& entryID) { context.setSubtitleSource(subtitle, entryID); });
        break;
    case Kind::previousPasswordAction:
        // The action's text carries the password to restore; the next case does the same for a
        // TOTP secret.
        changeStoredEntry([&](auto& context, const String& entryID) { context.restorePreviousPassword(action.text(), entryID); });
        break;
    case Kind::previousOneTimePasswordAction:
        changeStoredEntry([&](auto& context, const String& entryID) { context.restorePreviousTOTPSecretKey(action.text(), entryID); });
        break;
    case Kind::previousFieldValueAction:
        // A missing history payload on the action drops it, leaving the store untouched.
        if (const auto* previous = action.as<MenuAction::FieldPreviousValue>())
            changeStoredEntry(
                [&](auto& context, const String& entryID) { context.restorePreviousFieldValue(previous->fieldID, previous->historyID, entryID); });
        break;
    case Kind::changeItemCategory:
        if (const auto* category = action.as<MenuAction::ItemCategory>())
            changeStoredEntry([&](auto& context, const String& entryID) { context.setCategory(category->category, entryID); });
        break;
    case Kind::composeEmail:
        if (auto address = rowText())
            composeEmail(*address, true);
        break;
    case Kind::quickLook:
    case Kind::saveAttachmentTo:
    case Kind::share:
        performAttachmentAction(action, menuSource, sourceView);
        break;
    default:
        break;
    }
}

// Anchors on the source view or else the coordinator's view, then refreshes the view; a refresh
// error is swallowed so the alert still stands.
void EntryDetailsCoordinator::presentLimitAlert(bool isFieldLimit, const std::shared_ptr<UIKit::UIView>& sourceView)
{
    auto anchor = Basalwork::PresentationSource::view(sourceView ? sourceView : view());
    auto alert = isFieldLimit ? Shared::UIAlertControllers::makeFieldLimitReached(anchor) : Shared::UIAlertControllers::makeSectionLimitReached(anchor);
    present(alert, true);
    try {
        updateView(true);
    } catch (const Foundation::Error&) {
    }
}

// Edits go into the state's editing context and are not saved here; they stay pending until Done
// or until an item action saves them first.
void EntryDetailsCoordinator::performWhileEditing(const MenuAction& action, const MenuSource& menuSource,
                                                  const std::shared_ptr<UIKit::UIView>& sourceView)
{
    // Dereferences the Editing payload unchecked; perform only calls this after checking that the
    // state is Editing.
    const auto editing = *m_state.as<State::Editing>();
    auto& context = *editing.editingContext;
    const auto& entryID = editing.entryID;
    const auto& preferences = dependencies().preferenceStore;
    try {
        switch (action.kind()) {
        case Kind::setAsDefaultUsername: {
            const auto* field = menuSource.as<MenuSource::SystemField>();
            auto entry = m_state.entry();
            // Applies only to the username system field and stores the entry's current username as
            // the default.
            if (field && field->id == SystemID::username && entry)
                preferences->setDefaultUsername(entry->username);
            break;
        }
        case Kind::useDefaultUsername:
            // Set before setText so the view update it triggers selects this row again.
            m_menuSourceToSelectOnNextUpdateView = menuSource;
            setText(preferences->defaultUsername().value_or(String()), menuSource);
            break;
        case Kind::generatePassword:
        case Kind::generatePIN: {
            // Both generators need an anchor view; without one the action does nothing.
            if (!sourceView)
                break;
            // With the inline generator enabled the row is selected instead of presenting the
            // generator sheet.
            if (preferences->inlineGenerator() == Shared::Settings::ItemDetails::InlineGenerator::enabled) {
                m_entryDetailsVC->select(menuSource, true);
                break;
            }
            auto mode = action.kind() == Kind::generatePassword ? Shared::PasswordGeneratorC::Mode::password : Shared::PasswordGeneratorC::Mode::pin;
            present(Foundation::make<Shared::PasswordGeneratorC>(dependencies().pasteboardCoordinator, mode, menuSource, sourceView,
                                                                 std::static_pointer_cast<Shared::PasswordGeneratorCDelegate>(sharedSelf(this))),
                    true);
            break;
        }
        case Kind::useAsSubtitle:
            if (auto subtitle = subtitleSource(menuSource))
                context.setSubtitleSource(subtitle, entryID);
            break;
        case Kind::stopUsingAsSubtitle:
            context.setSubtitleSource(std::nullopt, entryID);
            break;
        case Kind::sectionEditingMode:
            // The new mode wraps the current editing payload, so the same editing context and
            // pending changes carry over.
            transition(State::SectionEditing {editing}, false, true, true);
            break;
        case Kind::fieldEditingMode:
            transition(State::FieldEditing {editing}, false, true, true);
            break;
        case Kind::deleteSection:
            if (const auto* section = menuSource.as<MenuSource::Section>())
                context.deleteSection(section->index, entryID);
            break;
        case Kind::deleteField:
            if (auto id = menuSource.customFieldID())
                context.deleteField(*id, entryID);
            break;
        case Kind::addSectionAbove:
        case Kind::addSectionBelow: {
            const auto* insertion = action.as<MenuAction::SectionInsertion>();
            if (!insertion)
                break;
            // A login section is never inserted: "below" instead shows the empty login fields,
            // hides the empty TOTP field, clears the inline generator source, selects the username
            // and scrolls to the top; "above" is ignored.
            if (insertion->sectionTemplate == Shared::EntrySectionTemplate::login) {
                if (action.kind() != Kind::addSectionBelow)
                    break;
                auto next = editing;
                next.emptyLoginFields = Shared::EntryDetailsVCEmptyLoginFieldsVisibility::visible;
                next.emptyTOTPField = Shared::EntryDetailsVCEmptyTOTPFieldVisibility::hidden;
                next.inlineGeneratorSource = std::nullopt;
                m_menuSourceToSelectOnNextUpdateView = MenuSource::systemField(SystemID::username);
                m_scrollToTopOnNextUpdate = true;
                apply(std::move(next), false, true);
                break;
            }
            std::int64_t index = 0;
            try {
                // Returns the new section's index; hitting the section limit shows an alert, while
                // other entry errors are rethrown.
                index = action.kind() == Kind::addSectionAbove ? context.insertSectionAbove(insertion->sectionIndex, insertion->sectionTemplate, entryID)
                                                               : context.insertSectionBelow(insertion->sectionIndex, insertion->sectionTemplate, entryID);
            } catch (const Shared::EntryError& error) {
                if (!error.is<Shared::EntryError::SectionLimitReached>())
                    throw;
                presentLimitAlert(false, sourceView);
                break;
            }
            // The new section is selected by default, but if it has fields its first one is
            // selected, e.g. index 2 with fields selects custom field {2, 0} with that field's
            // category.
            m_menuSourceToSelectOnNextUpdateView = MenuSource::section(index);
            // The index is checked against the entry's sections before indexing, so a stale index
            // keeps the section selection.
            if (auto entry = m_state.entry(); entry && index < static_cast<std::int64_t>(entry->sections.size())) {
                const auto& fields = entry->sections[static_cast<std::size_t>(index)].fields;
                if (!fields.empty())
                    m_menuSourceToSelectOnNextUpdateView = MenuSource::customField({index, 0}, fields.front().category);
            }
            updateView(true);
            break;
        }
        case Kind::addFieldAbove:
        case Kind::addFieldBelow:
        case Kind::addField: {
            const auto* insertion = action.as<MenuAction::FieldInsertion>();
            if (!insertion)
                break;
            Shared::Entry::Field::ID id;
            try {
                // Above and below insert next to the given field; addField appends to the end of
                // that field's section; each returns the new field's ID.
                id = action.kind() == Kind::addFieldAbove ? context.insertFieldAbove(insertion->fieldID, insertion->category, entryID)
                    : action.kind() == Kind::addFieldBelow ? context.insertFieldBelow(insertion->fieldID, insertion->category, entryID)
                                                           : context.appendField(insertion->fieldID.section, insertion->category, entryID);
            } catch (const Shared::EntryError& error) {
                if (!error.is<Shared::EntryError::FieldLimitReached>())
                    throw;
                presentLimitAlert(true, sourceView);
                break;
            }
            // Selects the new field's title row so the user can name it at once.
            m_menuSourceToSelectOnNextUpdateView = MenuSource::customFieldTitle(id, insertion->category);
            updateView(true);
            break;
        }
        case Kind::changeFieldType: {
            const auto* category = action.as<MenuAction::FieldCategory>();
            auto id = menuSource.customFieldID();
            if (!category || !id)
                break;
            context.changeFieldCategory(*id, category->category, entryID);
            // The field keeps its ID, so it is reselected under its new category.
            m_menuSourceToSelectOnNextUpdateView = MenuSource::customField(*id, category->category);
            updateView(false);
            break;
        }
        case Kind::changeItemCategory:
            if (const auto* category = action.as<MenuAction::ItemCategory>())
                context.setCategory(category->category, entryID);
            break;
        case Kind::quickLook:
            performAttachmentAction(action, menuSource, sourceView);
            break;
        default:
            break;
        }
    } catch (const Foundation::Error& error) {
        // Any Foundation::Error from the editing context or transitions lands here, labelled with
        // the shared perform context.
        handleUnexpectedError(error, performContext, true);
    }
}

} // namespace Corvendale
