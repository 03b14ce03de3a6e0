// The item details' answers to the screen while a person works with one item: the header, the add
// buttons, typing, clearing, moving rows and the generators.

#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"
#include "Corvendale/Services/URLOpener.hpp"

#include "Corvendale/Screens/Details/EntryDetailsCoordinatorDelegate.hpp"
#include "Corvendale/Services/AppKitBridge.hpp"
#include "Corvendale/Screens/Settings/AutoFillC.hpp"

#include "Shared/Screens/EntryDetailsTVC.hpp"
#include "Shared/Screens/EntryDetailsVC.hpp"
#include "Shared/Screens/PasswordGeneratorC.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Stores/TagStore.hpp"

#include "Basalwork/Base/DispatchQueue.hpp"
#include "Basalwork/Base/String.hpp"
#include "Basalwork/Interface/UISplitViewController.hpp"
#include "Basalwork/Interface/UIView.hpp"
#include "Basalwork/Interface/UIViewController.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UISplitViewController.hpp"
#include "Platform/UIKit/UIView.hpp"
#include "Platform/UIKit/UIWindow.hpp"

namespace Corvendale {

namespace {

using Foundation::String;
using Shared::MenuSource;
using State = EntryDetailsCoordinator::State;
using SystemID = Shared::Entry::SystemField::ID;
using Category = Shared::Entry::Field::Category;

// Header actions that open a confirmation wait until the keyboard has gone.
constexpr double headerActionDelay = 0.25;
// Pause passed to asyncAfter, in the same units as headerActionDelay, before didSelectDone asks
// the delegate to select the saved item in the list.
constexpr double selectInListDelay = 0.1;

// True for the sources that get the inline generator: the system password field, or a custom field
// whose category is password or PIN. Every other source gives false, including earlier values from
// the history.
bool isPasswordOrPINSource(const MenuSource& source)
{
    if (const auto* field = source.as<MenuSource::SystemField>())
        return field->id == SystemID::password;
    if (const auto* field = source.as<MenuSource::CustomField>())
        return field->category == Category::password || field->category == Category::pin;
    return false;
}

// The generator's settings for a PIN field, or a previous PIN, as the option changes name them.
bool isPINSource(const MenuSource& source)
{
    // A system field gives false here, so the system password field always uses the password
    // generator. A custom PIN field, or an earlier value of one, uses the PIN generator.
    if (const auto* field = source.as<MenuSource::CustomField>())
        return field->category == Category::pin;
    if (const auto* previous = source.as<MenuSource::PreviousFieldValue>())
        return previous->category == Category::pin;
    return false;
}

// Resigns whichever view under view holds the keyboard. It does nothing when no view does.
void endEditing(const UIKit::UIView& view)
{
    if (auto responder = Basalwork::findFirstResponder(view))
        responder->resignFirstResponder();
}

} // namespace

// --- Header -------------------------------------------------------------------------------------------

void EntryDetailsCoordinator::didSelectEdit(Shared::EntryDetailsVHeaderV&)
{
    // Edit is taken only while viewing or in a state that isEditingCase accepts. Any other state
    // ignores the tap, and so does a state without an item ID.
    if (!m_state.is<State::Viewing>() && !m_state.isEditingCase())
        return;
    if (auto entryID = m_state.entryID())
        transitionToEdit(*entryID, false, std::nullopt, true);
}

// Returns from SectionEditing or FieldEditing to plain Editing with the same payload. In any other
// state it does nothing.
void EntryDetailsCoordinator::leaveRearranging()
{
    if (!m_state.is<State::SectionEditing>() && !m_state.is<State::FieldEditing>())
        return;
    // Assigning through the payload base copies only the payload fields into a fresh Editing, so
    // anything Editing holds beyond them starts from its defaults. The inline generator is then
    // cleared, so none stays open after rearranging.
    State::Editing editing;
    static_cast<State::EditingPayload&>(editing) = *m_state.editingPayload();
    editing.inlineGeneratorSource = std::nullopt;
    try {
        apply(std::move(editing), true, true);
    } catch (const Foundation::Error& error) {
        // The label names the Done action because didSelectDone is the caller that reaches this
        // method.
        handleUnexpectedError(error, "didSelectDone(headerV:)", true);
    }
}

void EntryDetailsCoordinator::didSelectDone(Shared::EntryDetailsVHeaderV&)
{
    // Done while rearranging only leaves rearranging. It neither saves nor ends editing.
    if (m_state.is<State::SectionEditing>() || m_state.is<State::FieldEditing>())
        return leaveRearranging();
    const auto* editing = m_state.as<State::Editing>();
    if (!editing)
        return;
    // Everything needed later is read here, before saving and applying: editing points into
    // m_state, which apply replaces.
    auto entryID = editing->entryID;
    bool backButtonWasShown = editing->backButton == Shared::EntryDetailsVCBackButtonVisibility::visible;
    auto delegate = this->delegate();
    bool isSelectingMultiple = delegate && delegate->isSelectingMultipleEntries();
    // A new item is in no list yet: once saved, it is selected there like an item edited from the list.
    bool isNew = false;
    try {
        // Checked before saveCurrentEdits, so it tells whether the store held the item before this
        // edit was saved.
        isNew = !dependencies().recordStore->containsEntry(entryID);
        saveCurrentEdits();
        // With several items selected, the state becomes a multiple selection of just this item.
        // Otherwise the item is shown as viewed.
        if (isSelectingMultiple)
            apply(State::MultipleSelection {{entryID}, dependencies().recordStore}, false, true);
        else
            apply(viewingState(entryID), false, true);
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, "didSelectDone(headerV:)", true);
        // After an error nothing is selected in the list and AutoFill is not offered.
        return;
    }
    // The list selection is scheduled when the back button was visible, or for a new item outside
    // multiple selection. For example, a new item saved while several items are selected gets no
    // scheduled selection.
    if (backButtonWasShown || (isNew && !isSelectingMultiple)) {
        // The block holds only a weak reference. If the coordinator is gone when the block runs,
        // it does nothing.
        std::weak_ptr<EntryDetailsCoordinator> weak = sharedSelf(this);
        Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), selectInListDelay, [weak, entryID] {
            auto self = weak.lock();
            if (!self)
                return;
            auto split = self->splitViewController();
            // The item is selected only while the split view reports that it is expanded and a
            // delegate exists.
            if (auto delegate = self->delegate(); delegate && split && Basalwork::isExpanded(*split))
                delegate->selectEntryInList(entryID);
        });
    }
    // Reached after every successful save, whether or not a list selection was scheduled.
    offerAutoFillSettings();
}

// Offers the AutoFill page at most once per kind, using the preference flags. When AutoFill is
// disabled, the item needs a username and a password that each have a character other than
// whitespace. When it is enabled, the item needs such a one-time password key, and neither flag
// may be set. For example, username "ann" with a password of only spaces gives no offer.
void EntryDetailsCoordinator::offerAutoFillSettings()
{
    const auto& preferences = *dependencies().preferenceStore;
    auto entry = m_state.entry();
    if (!entry)
        return;
    // Unsupported systems are never offered the page.
    switch (dependencies().recordStore->autoFillAvailability()) {
    case Shared::RecordStoreAutoFillAvailability::unsupportedSystem:
        return;
    case Shared::RecordStoreAutoFillAvailability::disabled:
        if (preferences.didOfferAutoFillForPasswords() || !Basalwork::hasAtLeastOneNonWhitespaceCharacter(entry->username)
            || !Basalwork::hasAtLeastOneNonWhitespaceCharacter(entry->password))
            return;
        presentAutoFillSettings();
        // The flag is set only after presenting, so each later save skips this branch.
        dependencies().preferenceStore->setDidOfferAutoFillForPasswords(true);
        return;
    case Shared::RecordStoreAutoFillAvailability::enabled:
        if (preferences.didOfferAutoFillForPasswords() || preferences.didOfferAutoFillForOneTimePasswords()
            || !Basalwork::hasAtLeastOneNonWhitespaceCharacter(entry->totpSecretKey))
            return;
        presentAutoFillSettings();
        // Both flags are set. Afterwards neither branch offers again, even if availability later
        // switches to disabled.
        dependencies().preferenceStore->setDidOfferAutoFillForPasswords(true);
        dependencies().preferenceStore->setDidOfferAutoFillForOneTimePasswords(true);
        return;
    }
}

void EntryDetailsCoordinator::presentAutoFillSettings()
{
    present(Foundation::make<AutoFillC>(sharedSelf(this)), true);
}

void EntryDetailsCoordinator::didSelectDone(AutoFillC&)
{
    // Ignored unless the presented controller is an AutoFillC, for example when nothing is
    // presented.
    if (!std::dynamic_pointer_cast<AutoFillC>(presentedViewController()))
        return;
    std::weak_ptr<EntryDetailsCoordinator> weak = sharedSelf(this);
    dismiss(true, [weak] {
        // Offered as an edit ends, the page opened while nothing held the keyboard, so it has nothing to
        // give back: the details take it, or the window's keys and commands would reach no one.
        auto self = weak.lock();
        // Nothing happens if the coordinator is gone or its view was never loaded.
        auto window = self && self->isViewLoaded() ? self->view()->window() : nullptr;
        if (window && !window->firstResponder())
            self->becomeFirstResponder();
    });
}

void EntryDetailsCoordinator::didSelectPinWindow(Shared::EntryDetailsVHeaderV&)
{
    // The pin toggle runs only when the application has a delegate.
    if (UIKit::UIApplication::shared()->delegate())
        AppKitBridge::toggleMainWindowPinning(dependencies().appKitBridge, *dependencies().preferenceStore);
}

void EntryDetailsCoordinator::didSelectLock(Shared::EntryDetailsVHeaderV&)
{
    // The text argument names this call site.
    dependencies().authenticationStore->lock(Shared::AuthenticationStore::LockKind::allowBiometry, true, false,
                                             "EntryDetailsCoordinator.didSelectLock");
}

void EntryDetailsCoordinator::didSelectDismiss(Shared::EntryDetailsVHeaderV&)
{
    // Without a delegate the tap does nothing.
    if (auto delegate = this->delegate())
        delegate->dismissPresented(*this);
}

void EntryDetailsCoordinator::didSelectCancel(Shared::EntryDetailsVHeaderV&)
{
    cancelAfterAsking();
}

void EntryDetailsCoordinator::didSelectRestore(Shared::EntryDetailsVHeaderV&)
{
    // Restore from the header acts only while viewing. Any other state ignores it.
    const auto* viewing = m_state.as<State::Viewing>();
    if (!viewing)
        return;
    if (auto delegate = this->delegate())
        delegate->updateIsTrashed(false, {viewing->entryID});
}

// --- Rows and buttons ---------------------------------------------------------------------------------

void EntryDetailsCoordinator::didSelect(const MenuSource& menuSource, const std::shared_ptr<UIKit::UIView>& sourceView, UIKit::CGRect,
                                        Shared::EntryDetailsTVC&)
{
    // Handles header menu items and the buttons that show hidden rows. It needs an item ID and
    // either the viewing or the editing state.
    const auto entryID = m_state.entryID();
    if (!entryID)
        return;
    const bool isViewing = m_state.is<State::Viewing>();
    const auto* editing = m_state.as<State::Editing>();
    if (!isViewing && !editing)
        return;
    auto delegate = this->delegate();
    // The delegate calls take a list, so the one item is wrapped in one.
    std::vector<String> entryIDs {*entryID};
    if (const auto* header = menuSource.as<MenuSource::Header>()) {
        using Item = MenuSource::HeaderItem;
        try {
            switch (header->item) {
            case Item::favorite:
            case Item::unfavorite: {
                bool isFavorite = header->item == Item::favorite;
                // While editing, favoriting goes into the editing context with the other unsaved
                // edits. While viewing, it goes straight to the delegate.
                if (editing)
                    editing->editingContext->setFavorite(isFavorite, *entryID);
                else if (delegate)
                    delegate->updateIsFavorite(isFavorite, entryIDs);
                break;
            }
            case Item::unarchive:
                if (isViewing) {
                    if (delegate)
                        delegate->updateIsArchived(false, entryIDs);
                    break;
                }
                // While editing, the keyboard is put away first. After headerActionDelay the edits
                // are saved. If saving reports failure, the unarchive is skipped.
                if (isViewLoaded())
                    endEditing(*view());
                {
                    std::weak_ptr<EntryDetailsCoordinator> weak = sharedSelf(this);
                    Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), headerActionDelay, [weak, entryIDs] {
                        auto self = weak.lock();
                        if (!self || !self->saveEditsBeforeItemAction("didSelect(menuSource:sourceView:rectInSourceView:entryDetailsTVC:)"))
                            return;
                        if (auto delegate = self->delegate())
                            delegate->updateIsArchived(false, entryIDs);
                    });
                }
                break;
            case Item::moveToTrash:
                if (isViewing) {
                    if (delegate)
                        delegate->updateIsTrashed(true, entryIDs);
                    break;
                }
                // While editing, trashing asks for confirmation, and only after the keyboard has
                // gone.
                confirmAfterEndingEditing(Confirmation::moveToTrash, *entryID, sourceView);
                break;
            // Restore and permanent deletion act only while viewing. While editing they are
            // ignored.
            case Item::restore:
                if (isViewing && delegate)
                    delegate->updateIsTrashed(false, entryIDs);
                break;
            case Item::deletePermanently:
                if (isViewing && delegate)
                    delegate->permanentlyDelete(entryIDs);
                break;
            case Item::duplicate:
            case Item::archive: {
                auto confirmation = header->item == Item::duplicate ? Confirmation::duplicate : Confirmation::archive;
                if (isViewing)
                    presentConfirmation(confirmation, *entryID, sourceView);
                else
                    confirmAfterEndingEditing(confirmation, *entryID, sourceView);
                break;
            }
            // Share is offered only while viewing. The last argument is passed as given.
            case Item::share:
                if (isViewing)
                    presentShareMenuConfirmation(*entryID, sourceView, true);
                break;
            }
        } catch (const Foundation::Error& error) {
            handleUnexpectedError(error, "didSelect(menuSource:sourceView:rectInSourceView:entryDetailsTVC:)", true);
        }
        // Header sources end here, whether or not their item was handled.
        return;
    }
    const auto* button = menuSource.as<MenuSource::ShowHidden>();
    // The show-hidden buttons act only while editing.
    if (!button || !editing)
        return;
    try {
        switch (button->kind) {
        case MenuSource::ShowHiddenKind::emptyLoginFields: {
            // A copy of the editing state is made with one visibility switched to visible, and the
            // screen moves to that copy.
            auto next = *editing;
            next.emptyLoginFields = Shared::EntryDetailsVCEmptyLoginFieldsVisibility::visible;
            transition(std::move(next), false, false, true);
            break;
        }
        case MenuSource::ShowHiddenKind::emptyTOTPField: {
            auto next = *editing;
            next.emptyTOTPField = Shared::EntryDetailsVCEmptyTOTPFieldVisibility::visible;
            transition(std::move(next), false, false, true);
            break;
        }
        case MenuSource::ShowHiddenKind::autoFill:
            presentAutoFillSettings();
            break;
        case MenuSource::ShowHiddenKind::autoFillDomains:
            // Rebuilds the state from the store's current AutoFill availability.
            transition(m_state.with(dependencies().recordStore->autoFillAvailability(), true), false, false, true);
            break;
        }
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, "didSelect(menuSource:sourceView:rectInSourceView:entryDetailsTVC:)", true);
    }
    (void)sourceView;
}

// Puts the keyboard away, then presents the confirmation after headerActionDelay. The block copies
// the entry ID and source view, so the view stays alive until the block runs. It holds the
// coordinator only weakly and does nothing once the coordinator is gone.
void EntryDetailsCoordinator::confirmAfterEndingEditing(Confirmation confirmation, const String& entryID,
                                                        const std::shared_ptr<UIKit::UIView>& sourceView)
{
    if (isViewLoaded())
        endEditing(*view());
    std::weak_ptr<EntryDetailsCoordinator> weak = sharedSelf(this);
    Basalwork::asyncAfter(*Foundation::DispatchQueue::main(), headerActionDelay, [weak, confirmation, entryID, sourceView] {
        if (auto self = weak.lock())
            self->presentConfirmation(confirmation, entryID, sourceView);
    });
}

// Only password and PIN sources open the inline generator. While editing, the generator is set to
// this source. Any other state is passed to transition unchanged. Errors are ignored.
void EntryDetailsCoordinator::didBeginEditingText(const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    if (!isPasswordOrPINSource(menuSource))
        return;
    auto next = m_state;
    if (const auto* editing = m_state.as<State::Editing>()) {
        auto changed = *editing;
        changed.inlineGeneratorSource = menuSource;
        next = std::move(changed);
    }
    try {
        transition(std::move(next), false, false, true);
    } catch (const Foundation::Error&) {
    }
}

void EntryDetailsCoordinator::didEndEditingText(const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    const auto* editing = m_state.as<State::Editing>();
    // Only the field that owns the open generator closes it. When another field ends editing, the
    // generator stays open.
    if (!editing || !editing->inlineGeneratorSource || !(*editing->inlineGeneratorSource == menuSource))
        return;
    State::Editing changed;
    // This is the same payload-only copy as in leaveRearranging, which drops the generator source.
    static_cast<State::EditingPayload&>(changed) = *editing;
    changed.inlineGeneratorSource = std::nullopt;
    try {
        transition(std::move(changed), false, false, true);
    } catch (const Foundation::Error&) {
    }
}

// Writes typed text into the editing context; outside Editing nothing is stored. Sources are tried
// in this order, and the last branch takes any remaining source that has a custom field ID. Empty
// field and section titles are stored as no title. A title of only spaces is not empty and is
// kept.
void EntryDetailsCoordinator::setText(const String& text, const MenuSource& menuSource)
{
    const auto* editing = m_state.as<State::Editing>();
    if (!editing)
        return;
    if (const auto* field = menuSource.as<MenuSource::SystemField>())
        editing->editingContext->setText(text, field->id, editing->entryID);
    else if (const auto* title = menuSource.as<MenuSource::CustomFieldTitle>())
        editing->editingContext->setFieldTitle(text.isEmpty() ? std::nullopt : std::optional(text), title->id, editing->entryID);
    else if (const auto* section = menuSource.as<MenuSource::Section>())
        editing->editingContext->setSectionTitle(text.isEmpty() ? std::nullopt : std::optional(text), section->index, editing->entryID);
    else if (auto id = menuSource.customFieldID())
        editing->editingContext->setText(text, *id, editing->entryID);
}

// Errors from the editing context are reported rather than passed on to the table.
void EntryDetailsCoordinator::didUpdate(const String& text, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    try {
        setText(text, menuSource);
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, "didUpdate(text:for:entryDetailsTVC:)", true);
    }
}

// Return in a section title moves to the next input only when the section index is in range and
// the section has fields. Otherwise the keyboard is put away. For example, index 2 in an item with
// two sections is out of range. Other sources always advance. A section with no current item does
// neither.
void EntryDetailsCoordinator::didRequestInputAdvance(const MenuSource& menuSource, Shared::EntryDetailsTVC& entryDetailsTVC)
{
    if (const auto* section = menuSource.as<MenuSource::Section>()) {
        auto entry = m_state.entry();
        if (!entry)
            return;
        bool hasFields = section->index >= 0 && section->index < static_cast<std::int64_t>(entry->sections.size())
            && !entry->sections[static_cast<std::size_t>(section->index)].fields.empty();
        if (!hasFields) {
            if (auto responder = Basalwork::findFirstResponder(*this))
                responder->resignFirstResponder();
            return;
        }
    }
    entryDetailsTVC.selectNextInput(true);
}

void EntryDetailsCoordinator::didFailToSelectFileURL(const Foundation::ErrorPtr& error, const MenuSource&, Shared::EntryDetailsTVC&)
{
    // A null error is ignored.
    if (error)
        handleUnexpectedError(*error, "didFailToSelectFileURL(error:menuSource:entryDetailsTVC:)", true);
}

// Clearing applies only to a custom field while editing.
void EntryDetailsCoordinator::didSelectClear(const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    const auto* editing = m_state.as<State::Editing>();
    auto id = menuSource.customFieldID();
    if (!editing || !id)
        return;
    try {
        editing->editingContext->clearAttachment(*id, editing->entryID);
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, "didSelectClear(menuSource:entryDetailsTVC:)", true);
    }
}

void EntryDetailsCoordinator::didSelectQuickAction(const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    // Custom attachment fields that are not earlier values go to Quick Look, and only when
    // attachmentInfo finds the file. They never fall through to the generic quick action. If the
    // field lookup throws, the generic quick action runs.
    if (auto id = menuSource.customFieldID(); id && !menuSource.as<MenuSource::PreviousFieldValue>()) {
        auto entry = m_state.entry();
        try {
            if (entry && entry->field(*id).category == Category::attachment) {
                // A synced attachment whose file is still on its way has nothing to show yet.
                if (attachmentInfo(menuSource))
                    perform(Shared::MenuAction::Kind::quickLook, menuSource, nullptr);
                return;
            }
        } catch (const Foundation::Error&) {
        }
    }
    if (auto action = menuSource.quickAction())
        perform(*action, menuSource, nullptr);
}

// The inspection flag is written to the editing context only while editing.
void EntryDetailsCoordinator::didUpdate(bool isSafeForInspection, Shared::EntryDetailsTVC&)
{
    const auto* editing = m_state.as<State::Editing>();
    if (!editing)
        return;
    try {
        editing->editingContext->setSafeForInspection(isSafeForInspection, editing->entryID);
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, "didUpdate(isSafeForInspection:entryDetailsTVC:)", true);
    }
}

// --- Moving rows --------------------------------------------------------------------------------------

bool EntryDetailsCoordinator::isSectionEditing(Shared::EntryDetailsTVC&)
{
    return m_state.is<State::SectionEditing>();
}

bool EntryDetailsCoordinator::isFieldEditing(Shared::EntryDetailsTVC&)
{
    return m_state.is<State::FieldEditing>();
}

// Works in Editing and in both rearranging states, since each has an editing payload. After the
// move, the view is updated without reloading because the table has already moved the row itself.
// Errors from the fallback reload are ignored.
void EntryDetailsCoordinator::didMoveRow(const std::function<void(Shared::RecordStore::EditingContext&, const String&)>& move)
{
    const auto* editing = m_state.editingPayload();
    if (!editing)
        return;
    const auto& services = dependencies();
    try {
        move(*editing->editingContext, editing->entryID);
        m_entryDetailsVC->updateWithoutReloading(m_state, services.appExecutionContext, services.preferenceStore, services.recordStore,
                                                 isMainWindowPinned());
    } catch (const Foundation::Error&) {
        // The screen moved the row already: showing the item as it stands puts it back.
        try {
            updateView(true);
        } catch (const Foundation::Error&) {
        }
    }
}

void EntryDetailsCoordinator::didMoveField(Shared::EntryField::ID from, Shared::EntryField::ID to, Shared::EntryDetailsTVC&)
{
    // Capturing by reference is only sound because didMoveRow calls the lambda before it returns.
    didMoveRow([&](Shared::RecordStore::EditingContext& context, const String& entryID) { context.moveField(from, to, entryID); });
}

void EntryDetailsCoordinator::didMoveSection(std::int64_t from, std::int64_t to, Shared::EntryDetailsTVC&)
{
    didMoveRow([&](Shared::RecordStore::EditingContext& context, const String& entryID) { context.moveSection(from, to, entryID); });
}

std::shared_ptr<Shared::TagStore> EntryDetailsCoordinator::tagStore(Shared::EntryDetailsTVC&)
{
    return dependencies().tagStore;
}

// --- Generators ---------------------------------------------------------------------------------------

void EntryDetailsCoordinator::updateGenerator(const MenuSource& menuSource,
                                              const std::function<bool(Shared::PasswordGenerator&, bool isPINField)>& change,
                                              bool regeneratesItself)
{
    // Reads the stored generator settings and lets change alter them. The change says whether it
    // applies to the PIN part. When change returns false, nothing is saved or regenerated. With
    // regeneratesItself false, the value is regenerated through regeneratePasswordOrPIN. With
    // true, it is regenerated here. In both paths a new value is written only while editing.
    const auto& preferences = dependencies().preferenceStore;
    auto settings = preferences->passwordGenerator();
    bool isPINField = isPINSource(menuSource);
    if (!change(settings, isPINField))
        return;
    preferences->setPasswordGenerator(settings);
    if (!regeneratesItself) {
        regeneratePasswordOrPIN(menuSource);
        return;
    }
    if (!m_state.is<State::Editing>())
        return;
    try {
        // The generators are read after the new settings are stored, so the value follows them.
        // PIN sources use the PIN generator.
        setText(isPINField ? preferences->pinGenerator().generate() : preferences->passwordGenerator().generate(), menuSource);
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, "regeneratePasswordOrPIN(for:)", true);
    }
}

void EntryDetailsCoordinator::didUpdateGeneratorLength(std::int64_t length, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    updateGenerator(menuSource, [length](Shared::PasswordGenerator& settings, bool isPINField) { return settings.changeLength(length, isPINField); }, false);
}

void EntryDetailsCoordinator::didUpdateGeneratorCount(std::int64_t count, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    // Changes to the count take the path that regenerates inside updateGenerator. The other
    // setting changes take regeneratePasswordOrPIN.
    updateGenerator(menuSource, [count](Shared::PasswordGenerator& settings, bool isPINField) { return settings.changeCount(count, isPINField); }, true);
}

void EntryDetailsCoordinator::didUpdateGeneratorIncludesNumbers(bool includesNumbers, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    updateGenerator(
        menuSource,
        [includesNumbers](Shared::PasswordGenerator& settings, bool isPINField) { return settings.changeIncludesNumbers(includesNumbers, isPINField); },
        false);
}

void EntryDetailsCoordinator::didUpdateGeneratorIncludesSymbols(bool includesSymbols, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    updateGenerator(
        menuSource,
        [includesSymbols](Shared::PasswordGenerator& settings, bool isPINField) { return settings.changeIncludesSymbols(includesSymbols, isPINField); },
        false);
}

void EntryDetailsCoordinator::didUpdateGeneratorSeparator(const String& separator, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    updateGenerator(
        menuSource, [separator](Shared::PasswordGenerator& settings, bool isPINField) { return settings.changeSeparator(separator, isPINField); },
        false);
}

void EntryDetailsCoordinator::didUpdate(const Shared::PasswordGenerator& generatorSettings, const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    // The whole settings value replaces the stored one, with no check for a change, and then a new
    // value is generated.
    dependencies().preferenceStore->setPasswordGenerator(generatorSettings);
    regeneratePasswordOrPIN(menuSource);
}

void EntryDetailsCoordinator::regeneratePasswordOrPIN(const MenuSource& menuSource, Shared::EntryDetailsTVC&)
{
    regeneratePasswordOrPIN(menuSource);
}

void EntryDetailsCoordinator::regeneratePasswordOrPIN(const MenuSource& menuSource)
{
    // Outside Editing no value is generated.
    if (!m_state.is<State::Editing>())
        return;
    const auto& preferences = dependencies().preferenceStore;
    try {
        setText(isPINSource(menuSource) ? preferences->pinGenerator().generate() : preferences->passwordGenerator().generate(), menuSource);
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, "regeneratePasswordOrPIN(for:)", true);
    }
}

void EntryDetailsCoordinator::didSelectCancel(Shared::PasswordGeneratorC&)
{
    if (std::dynamic_pointer_cast<Shared::PasswordGeneratorC>(presentedViewController()))
        dismiss(true);
}

void EntryDetailsCoordinator::didSelectDone(const String& password, const MenuSource& menuSource, Shared::PasswordGeneratorC&)
{
    // The generator is dismissed only if it is the presented controller. The password is still
    // written when editing, whatever was presented.
    if (std::dynamic_pointer_cast<Shared::PasswordGeneratorC>(presentedViewController()))
        dismiss(true);
    if (!m_state.is<State::Editing>())
        return;
    // Remembered so that the next updateView selects this row again.
    m_menuSourceToSelectOnNextUpdateView = menuSource;
    try {
        setText(password, menuSource);
    } catch (const Foundation::Error& error) {
        handleUnexpectedError(error, "didSelectDone(password:menuSource:passwordGeneratorC:)", true);
    }
}

void EntryDetailsCoordinator::call(const String& phoneNumber)
{
    auto url = Foundation::URL::string(String("tel://") + phoneNumber.replacingOccurrences(" ", ""));
    if (!url)
        return;
    URLOpener::open(*url, std::static_pointer_cast<UIKit::UIViewController>(sharedSelf(this)));
}

} // namespace Corvendale
