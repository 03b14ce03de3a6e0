// What the item details put in front of themselves before acting on the whole item: the duplicate,
// archive and move-to-trash confirmations of the header, and sharing behind its plain-text warning.

#include "Corvendale/Screens/Details/EntryDetailsCoordinator.hpp"

#include "Corvendale/Screens/Details/EntryDetailsCoordinatorDelegate.hpp"
#include "Corvendale/Services/UIActivityViewController.hpp"

#include "Shared/Screens/UIAlertController.hpp"
#include "Shared/Stores/RecordStore.EditingContext.hpp"
#include "Shared/Stores/RecordStore.hpp"

#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/PresentationSource.hpp"
#include "Basalwork/Interface/UIViewController.hpp"

#include "Platform/Foundation/Error.hpp"
#include "Platform/UIKit/UIActivityViewController.hpp"
#include "Platform/UIKit/UIView.hpp"

namespace Corvendale {

namespace {

// Maps each confirmation to the label used in error reports; move-to-trash, and any value outside
// the enum, reach the final return.
const char* operationText(EntryDetailsCoordinator::Confirmation confirmation)
{
    switch (confirmation) {
    case EntryDetailsCoordinator::Confirmation::duplicate:
        return "presentDuplicateConfirmation(sourceView:entryID:animated:)";
    case EntryDetailsCoordinator::Confirmation::archive:
        return "presentArchiveConfirmation(sourceView:entryID:animated:)";
    case EntryDetailsCoordinator::Confirmation::moveToTrash:
        break;
    }
    return "presentMoveToTrashConfirmation(sourceView:entryID:animated:)";
}

} // namespace

void EntryDetailsCoordinator::presentConfirmation(Confirmation confirmation, const Foundation::String& entryID,
                                                  const std::shared_ptr<UIKit::UIView>& sourceView)
{
    // If anything is already presented, the request is ignored rather than stacking alerts.
    if (presentedViewController())
        return;
    // The alert's callback holds only a weak reference, so a dismissed coordinator is not kept
    // alive and confirming then does nothing.
    std::weak_ptr<EntryDetailsCoordinator> weak = sharedSelf(this);
    auto onConfirm = [weak, confirmation, entryID](bool) {
        if (auto self = weak.lock())
            self->didConfirm(confirmation, entryID);
    };
    const auto source = Basalwork::PresentationSource::view(sourceView ? sourceView : view());
    std::shared_ptr<Basalwork::AlertController> alert;
    switch (confirmation) {
    case Confirmation::duplicate:
        alert = Shared::UIAlertControllers::makeDuplicateConfirmation({entryID}, source, false, onConfirm);
        break;
    case Confirmation::archive:
        alert = Shared::UIAlertControllers::makeArchiveConfirmation(source, false, onConfirm);
        break;
    case Confirmation::moveToTrash:
        // The move-to-trash alert is built for exactly one item.
        alert = Shared::UIAlertControllers::makeMoveToTrashConfirmation(1, source, false, onConfirm);
        break;
    }
    present(alert, true);
}

// Returns false only when saving pending edits failed, after reporting it; outside editing, or
// with no changes, it returns true without saving.
bool EntryDetailsCoordinator::saveEditsBeforeItemAction(const Foundation::String& operation)
{
    if (const auto* editing = m_state.editingPayload(); editing && editing->editingContext) {
        try {
            if (editing->editingContext->hasChanges())
                editing->editingContext->save();
        } catch (const Foundation::Error& error) {
            handleUnexpectedError(error, operation, true);
            return false;
        }
    }
    return true;
}

void EntryDetailsCoordinator::didConfirm(Confirmation confirmation, const Foundation::String& entryID)
{
    // Pending edits are saved first so duplicate, archive and trash act on the stored version; a
    // failed save cancels the action.
    if (!saveEditsBeforeItemAction(Foundation::String(operationText(confirmation))))
        return;
    auto delegate = this->delegate();
    if (!delegate)
        return;
    switch (confirmation) {
    case Confirmation::duplicate:
        delegate->duplicate({entryID});
        break;
    case Confirmation::archive:
        delegate->updateIsArchived(true, {entryID});
        break;
    case Confirmation::moveToTrash:
        delegate->updateIsTrashed(true, {entryID});
        break;
    }
}

// Confirms the entry still exists in the store before warning; a lookup error is reported, and a
// missing entry or an already-presented controller does nothing.
void EntryDetailsCoordinator::presentShareMenuConfirmation(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView,
                                                           bool animated)
{
    bool exists = false;
    try {
        exists = dependencies().recordStore->entry(entryID).has_value();
    } catch (const Foundation::Error& error) {
        return handleUnexpectedError(error, Foundation::String("presentShareMenuConfirmation(entryID:presentationSource:animated:)"), animated);
    }
    if (!exists || presentedViewController())
        return;
    std::weak_ptr<EntryDetailsCoordinator> weak = sharedSelf(this);
    present(Shared::UIAlertControllers::makeShareInPlainTextConfirmation(Basalwork::PresentationSource::view(sourceView ? sourceView : view()),
                                                                         [weak, entryID, sourceView, animated] {
                                                                             if (auto self = weak.lock())
                                                                                 self->presentShareMenu(entryID, sourceView, animated);
                                                                         }),
            animated);
}

void EntryDetailsCoordinator::presentShareMenu(const Foundation::String& entryID, const std::shared_ptr<UIKit::UIView>& sourceView, bool animated)
{
    std::vector<Foundation::String> items;
    try {
        // Share items come from the record store; a failure is reported and no sheet appears.
        items = dependencies().recordStore->shareItems(entryID);
    } catch (const Foundation::Error& error) {
        return handleUnexpectedError(error, Foundation::String("presentShareMenu(entry:presentationSource:animated:)"), animated);
    }
    auto sheet = Foundation::make<UIKit::UIActivityViewController>(std::move(items));
    // The sheet is given its anchor and the pasteboard coordinator before presentation.
    prepareForSharing(*sheet, Basalwork::PresentationSource::view(sourceView ? sourceView : view()), dependencies().pasteboardCoordinator);
    present(sheet, animated);
}

} // namespace Corvendale
