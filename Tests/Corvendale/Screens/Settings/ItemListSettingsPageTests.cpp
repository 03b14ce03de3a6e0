/*
 * Opens the item list settings page over a main list holding two entries, one of them with a user
 * name. It checks that the style, searchable-field and confirmation choices reach the preference
 * store, and that the list behind Settings follows them without reopening anything. SetUp adds the
 * entries before show(), then presents Settings and picks the item list row through its delegate
 * call. cell() and found() read the coordinator's entries list directly. TearDown restores the
 * list style, the searchable fields and the duplicate confirmation.
 */
#include "Tests/Corvendale/App/MainCoordinatorFixture.hpp"

#include "Corvendale/Screens/Settings/ItemListSettingsC.hpp"
#include "Corvendale/Screens/Settings/SettingsC.hpp"
#include "Corvendale/Screens/Settings/SettingsTVC.hpp"
#include "Corvendale/Screens/Settings/SettingsV.HeaderV.hpp"
#include "Corvendale/Screens/Settings/SettingsV.OptionSettingV.hpp"
#include "Corvendale/Screens/Settings/SettingsVC.hpp"

#include "Shared/Screens/EntryCell.hpp"
#include "Shared/Stores/PreferenceStore.hpp"

#include "Platform/UIKit/UILabel.hpp"
#include "Platform/UIKit/UITableView.hpp"

using Foundation::String;
using Items = Shared::Settings::Items;

namespace {

class ItemListSettingsPage : public CorvendaleTests::MainCoordinatorFixture {
protected:
    void SetUp() override
    {
        MainCoordinatorFixture::SetUp();
        if (auto banners = delegate->banners->view()->window())
            banners->setIsHidden(true);
        // The fill callback writes a user name into the new entry's username field; the style case
        // sees it as the subtitle and the search case looks for it.
        forum = add("Forum", "p4ss", [](Shared::RecordStore::EditingContext& context, const String& id) {
            context.setText(String("alice@example.com"), Shared::Entry::SystemField::ID::username, id);
        });
        add("Bank");
        show();
        coordinator->presentSettings(false);
        settle();
        settings = std::dynamic_pointer_cast<Corvendale::SettingsC>(coordinator->presentedViewController());
        ASSERT_NE(settings, nullptr);
        settings->didSelectItemList(*settings->settingsVC()->settingsTVC());
        settle();
        page = std::dynamic_pointer_cast<Corvendale::ItemListSettingsC>(settings->presentedViewController());
        ASSERT_NE(page, nullptr) << "the row opens the page";
        window->layoutIfNeeded();
    }
    void TearDown() override
    {
        preferences()->setListStyle(Items::ListStyle::standard);
        preferences()->setSearchableFields(Items::SearchableFields::titleSubtitleTags);
        preferences()->setDuplicateConfirmation(Items::DuplicateConfirmation::enabled);
        MainCoordinatorFixture::TearDown();
    }
    // With the defaults, the entry gets a title only: an empty password and no fill. The returned
    // id is what found() results are compared with.
    String add(const String& title, const String& password = "",
               const std::function<void(Shared::RecordStore::EditingContext&, const String&)>& fill = {})
    {
        return SharedTests::addEntry(*store, title, password, fill);
    }
    static const std::shared_ptr<Shared::PreferenceStore>& preferences() { return CorvendaleTests::inMemoryDependencies().preferenceStore; }
    Corvendale::ItemListSettingsV& view() const { return *page->customView(); }
    // The list's row of the item, as the list draws it now.
    std::shared_ptr<Shared::EntryCell> cell(const String& title) const
    {
        // Layout comes first, so visibleCells reflects the list after a style change rather than
        // the rows drawn before it.
        coordinator->entriesVC()->tableView()->layoutIfNeeded();
        for (const auto& cell : coordinator->entriesVC()->tableView()->visibleCells()) {
            auto row = std::dynamic_pointer_cast<Shared::EntryCell>(cell);
            // Matches on the title label's text. A cell of another type is skipped, and null comes
            // back when no visible row matches.
            if (row && row->titleLabel()->text() == std::optional(title))
                return row;
        }
        return nullptr;
    }
    std::vector<String> found(const String& text)
    {
        // The search text goes through the entries controller. After settling, shown() gives the
        // entry ids the list now holds, which the cases compare with ids from add().
        coordinator->entriesVC()->setSearchText(text);
        settle();
        return shown();
    }

    String forum;
    std::shared_ptr<Corvendale::SettingsC> settings;
    std::shared_ptr<Corvendale::ItemListSettingsC> page;
};

// Option 1 of the style row is the style without subtitle. Choosing it hides the subtitle of a
// visible row, and a compact style with subtitle shows it again.
TEST_F(ItemListSettingsPage, TheListTakesTheChosenStyleAtOnce)
{
    EXPECT_EQ(view().headerV()->title(), String("Item List & Search"));
    EXPECT_EQ(view().listStyleV()->selected(), Items::ListStyle::standard);
    // The row must be visible for the dereferences that follow; the ASSERT stops the case instead
    // of dereferencing null.
    ASSERT_NE(cell("Forum"), nullptr);
    EXPECT_FALSE(cell("Forum")->subtitleLabel()->isHidden());
    EXPECT_EQ(cell("Forum")->subtitleLabel()->text(), std::optional(String("alice@example.com")));

    driver.tap(view().listStyleV()->optionVs()[1]);
    settle();
    EXPECT_EQ(preferences()->listStyle(), Items::ListStyle::standardWithoutSubtitle);
    EXPECT_EQ(view().listStyleV()->selected(), Items::ListStyle::standardWithoutSubtitle) << "the store's notification moves the highlight";
    ASSERT_NE(cell("Forum"), nullptr);
    EXPECT_TRUE(cell("Forum")->subtitleLabel()->isHidden()) << "the list behind the settings follows without a relaunch";

    // Chosen through the row's selection callback rather than a tap.
    view().listStyleV()->onSelection(Items::ListStyle::compactWithSubtitle);
    settle();
    EXPECT_FALSE(cell("Forum")->subtitleLabel()->isHidden());
}

// Narrowing to title and tags makes the user name unfindable. Widening to fields that include the
// username finds only the entry holding it, while a title search for the other entry still finds
// one.
TEST_F(ItemListSettingsPage, SearchesLookAtTheChosenFieldsOnceChosen)
{
    EXPECT_EQ(view().searchableFieldsV()->selected(), Items::SearchableFields::titleSubtitleTags);
    view().searchableFieldsV()->onSelection(Items::SearchableFields::titleTags);
    settle();
    EXPECT_EQ(preferences()->searchableFields(), Items::SearchableFields::titleTags);
    EXPECT_EQ(found("alice"), std::vector<String> {}) << "the user name is not searched";

    view().searchableFieldsV()->onSelection(Items::SearchableFields::titleSubtitleUsernameTags);
    settle();
    EXPECT_EQ(view().searchableFieldsV()->selected(), Items::SearchableFields::titleSubtitleUsernameTags);
    EXPECT_EQ(found("alice"), std::vector<String> {forum});
    EXPECT_EQ(found("Bank").size(), 1U);
}

// Each confirmation row writes its own preference and follows store changes made while the page is
// open. The header's done button dismisses only this page.
TEST_F(ItemListSettingsPage, ConfirmationsAreStoredAndDoneClosesOnlyThePage)
{
    view().duplicateConfirmationV()->onSelection(Items::DuplicateConfirmation::disabled);
    view().archiveConfirmationV()->onSelection(Items::ArchiveConfirmation::disabled);
    settle();
    EXPECT_EQ(preferences()->duplicateConfirmation(), Items::DuplicateConfirmation::disabled);
    EXPECT_EQ(preferences()->archiveConfirmation(), Items::ArchiveConfirmation::disabled);
    EXPECT_EQ(view().archiveConfirmationV()->selected(), Items::ArchiveConfirmation::disabled);
    EXPECT_EQ(view().moveToTrashConfirmationV()->selected(), Items::MoveToTrashConfirmation::enabled);
    // Archive goes back to enabled here, so the later check that it is still enabled shows the
    // move-to-trash row did not touch it.
    preferences()->setArchiveConfirmation(Items::ArchiveConfirmation::enabled);

    // A change made elsewhere (the menu bar) shows on the open page.
    preferences()->setMoveToTrashConfirmation(Items::MoveToTrashConfirmation::disabled);
    settle();
    EXPECT_EQ(view().moveToTrashConfirmationV()->selected(), Items::MoveToTrashConfirmation::disabled);
    // Re-enabled in the store first, so the row's own choice of disabled below is a real change.
    preferences()->setMoveToTrashConfirmation(Items::MoveToTrashConfirmation::enabled);
    settle();
    view().moveToTrashConfirmationV()->onSelection(Items::MoveToTrashConfirmation::disabled);
    settle();
    EXPECT_EQ(preferences()->moveToTrashConfirmation(), Items::MoveToTrashConfirmation::disabled);
    EXPECT_EQ(preferences()->archiveConfirmation(), Items::ArchiveConfirmation::enabled) << "each list its own preference";
    EXPECT_EQ(preferences()->duplicateConfirmation(), Items::DuplicateConfirmation::disabled);

    // Done is tapped on the header. Settings must then present nothing while the coordinator still
    // presents Settings.
    driver.tap(view().headerV()->doneButton());
    settle();
    EXPECT_EQ(settings->presentedViewController(), nullptr);
    EXPECT_EQ(coordinator->presentedViewController(), settings) << "the settings stay";
}

} // namespace
