/*
 * Builds the item details screen from a header view stacked over a table controller, and shows
 * whatever state its owner pushes. initialize creates both children and routes header-item taps to
 * the delegate, passing along the table controller. setDelegate hands one delegate to all three.
 * update and updateWithoutReloading store the state and the generator preferences; showState then
 * reads the item once and passes it to both children. When the view is not yet loaded, loading it
 * runs the first showState.
 */
#include "Shared/Screens/EntryDetailsVC.hpp"

#include "Shared/Model/Settings.ItemDetails.hpp"
#include "Shared/Screens/EntryDetailsTVC.Cell.hpp"
#include "Shared/Screens/EntryDetailsTVC.hpp"
#include "Shared/Screens/EntryDetailsVCDelegate.hpp"
#include "Shared/Screens/EntryDetailsVHeaderV.hpp"
#include "Shared/Stores/PreferenceStore.hpp"

#include "Basalwork/Interface/UIView.hpp"

#include "Platform/Foundation/FatalError.hpp"
#include "Platform/UIKit/NSLayoutAnchor.hpp"
#include "Platform/UIKit/NSLayoutConstraint.hpp"
#include "Platform/UIKit/UITableView.hpp"

namespace Shared {

EntryDetailsVC::EntryDetailsVC(Foundation::NSCoder& coder)
    : UIViewController(coder)
{
    Foundation::fatalError("init(coder:) has not been implemented");
}

void EntryDetailsVC::initialize()
{
    UIViewController::initialize();
    m_entryDetailsTVC = Foundation::make<EntryDetailsTVC>();
    m_headerV = Foundation::make<EntryDetailsVHeaderV>();
    // Weak, because the header is owned here and keeps this closure; a strong capture would keep
    // the screen and its header alive together.
    std::weak_ptr<EntryDetailsVC> weak = sharedSelf(this);
    m_headerV->onHeaderItem = [weak](const MenuSource& source, const std::shared_ptr<UIKit::UIView>& button) {
        auto self = weak.lock();
        auto delegate = self ? self->delegate() : nullptr;
        // The button serves as the anchor view, with its own bounds as the anchor rectangle.
        if (delegate)
            delegate->didSelect(source, button, button->bounds(), *self->m_entryDetailsTVC);
    };
}

void EntryDetailsVC::setDelegate(const std::shared_ptr<EntryDetailsVCDelegate>& delegate)
{
    m_delegate = delegate;
    // Both children are created in initialize, so this depends on initialize having run first.
    m_entryDetailsTVC->setDelegate(delegate);
    m_headerV->setDelegate(delegate);
}

void EntryDetailsVC::loadView()
{
    auto view = Foundation::make<UIKit::UIView>();
    view->setAccessibilityIdentifier(Foundation::String("EntryDetailsVC"));
    // UIKit containment order: addChild before the child's view enters the hierarchy, didMove once
    // it is in place.
    addChild(m_entryDetailsTVC);
    auto table = m_entryDetailsTVC->view();
    // Both views span the full width. Vertically, the header sits on top at its own content
    // height, and the table fills the space from the header's bottom to the view's bottom.
    for (const auto& subview : {std::static_pointer_cast<UIKit::UIView>(m_headerV), table}) {
        subview->setTranslatesAutoresizingMaskIntoConstraints(false);
        view->addSubview(subview);
        subview->leadingAnchor().constraintEqualTo(view->leadingAnchor())->setIsActive(true);
        subview->trailingAnchor().constraintEqualTo(view->trailingAnchor())->setIsActive(true);
    }
    m_headerV->topAnchor().constraintEqualTo(view->topAnchor())->setIsActive(true);
    table->topAnchor().constraintEqualTo(m_headerV->bottomAnchor())->setIsActive(true);
    table->bottomAnchor().constraintEqualTo(view->bottomAnchor())->setIsActive(true);
    m_entryDetailsTVC->didMove(sharedSelf(this));
    setView(view);
    // An update that arrived before loading only stored its state, so it is shown here.
    showState();
}

void EntryDetailsVC::update(State state, const AppExecutionContext& appExecutionContext, const std::shared_ptr<PreferenceStore>& preferenceStore,
                            const std::shared_ptr<RecordStore>& recordStore, bool isMainWindowPinned, bool /*animated*/,
                            std::function<void()> completion)
{
    // The animated flag is ignored, and the completion runs synchronously once the rows are shown.
    updateWithoutReloading(std::move(state), appExecutionContext, preferenceStore, recordStore, isMainWindowPinned);
    if (completion)
        completion();
}

void EntryDetailsVC::updateWithoutReloading(State state, const AppExecutionContext& appExecutionContext, const std::shared_ptr<PreferenceStore>& preferenceStore,
                                            const std::shared_ptr<RecordStore>&, bool isMainWindowPinned)
{
    m_state = std::move(state);
    m_headerV->setIsInExtension(appExecutionContext.isExtension());
    m_isMainWindowPinned = isMainWindowPinned;
    // With no preference store, the last generator settings and inline flag are kept.
    if (preferenceStore) {
        m_generatorSettings = preferenceStore->passwordGenerator();
        m_showsInlineGenerator = preferenceStore->inlineGenerator() == Settings::ItemDetails::InlineGenerator::enabled;
    }
    // Loading the view shows the state.
    if (isViewLoaded())
        showState();
    else
        loadViewIfNeeded();
}

void EntryDetailsVC::showState()
{
    // The item is read once for the header and the rows.
    auto entry = m_state.entry();
    m_headerV->show(m_state, entry, m_isMainWindowPinned);
    m_entryDetailsTVC->show(entryDetailsSections(m_state, entry, m_generatorSettings, m_showsInlineGenerator));
}

void EntryDetailsVC::stateDidChange()
{
    // While editing, the keyboard stays where it is, so typing carries on across state changes;
    // otherwise whatever holds it in this view is resigned.
    if (!isViewLoaded() || m_state.isEditingCase())
        return;
    if (auto responder = Basalwork::findFirstResponder(*view()))
        responder->resignFirstResponder();
}

void EntryDetailsVC::select(const MenuSource& menuSource, bool animated)
{
    m_entryDetailsTVC->select(menuSource, animated);
}

std::shared_ptr<UIKit::UIView> EntryDetailsVC::sourceView(const MenuSource& menuSource) const
{
    auto screen = viewIfLoaded();
    if (!screen)
        return nullptr;
    // Only visible cells are searched, so a row scrolled out of view falls back to the whole
    // screen.
    for (const auto& cell : m_entryDetailsTVC->tableView()->visibleCells())
        if (auto row = std::dynamic_pointer_cast<EntryDetailsTVCCell>(cell); row && row->row() && row->row()->source == menuSource)
            return row;
    return screen;
}

void EntryDetailsVC::selectNextInput(bool)
{
    // The animated flag is dropped; the table always moves forward, wrapping around.
    m_entryDetailsTVC->selectNextInput(true);
}

void EntryDetailsVC::selectPreviousInput(bool)
{
    m_entryDetailsTVC->selectNextInput(false);
}

void EntryDetailsVC::selectTOTPSecretKeyInput(bool animated)
{
    // The TOTP row is found by its system-field source; when no row has that source, nothing
    // happens.
    select(MenuSource::systemField(EntrySystemField::ID::totpSecretKey), animated);
}

void EntryDetailsVC::scrollToTop(bool animated, std::function<void()> completion)
{
    // The completion runs as soon as the table's scrollToTop returns, with no wait of its own.
    m_entryDetailsTVC->scrollToTop(animated);
    if (completion)
        completion();
}

} // namespace Shared
