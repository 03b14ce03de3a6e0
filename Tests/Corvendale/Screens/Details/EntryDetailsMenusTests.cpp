/*
 * Checks which action titles the details screen's row menus list in each situation, through the
 * fixture's titles(), menu() and choose() helpers. Situations are set up by saving through
 * separate editing contexts, changing preferences, trashing the item and transitioning the
 * coordinator directly, with the driver settled afterwards so the menus reflect the change.
 * Several tests compare the full ordered list of titles, so a reordered menu fails them as well as
 * a missing action.
 */
#include "Tests/Corvendale/Screens/Details/EntryDetailsFixture.hpp"

#include "Platform/UIKit/UIPasteboard.hpp"

#include <algorithm>

using Foundation::String;
using Kind = Shared::MenuAction::Kind;
using Lines = std::vector<std::string>;

namespace CorvendaleTests {
namespace {

using EntryDetailsMenusTests = EntryDetailsFixture;

// Checks a single title by linear search, for menus whose full list the test doesn't fix.
bool has(const Lines& lines, const std::string& title)
{
    return std::ranges::find(lines, title) != lines.end();
}

TEST_F(EntryDetailsMenusTests, HistoryIsOfferedOnlyWhereThereIsOneAndHiddenOnceShown)
{
    auto mail = addItem("Mail", "one");
    view(mail);
    auto password = MenuSource::systemField(SystemID::password);
    // Without history the password menu is exactly these four titles, in this order.
    EXPECT_EQ(titles(password), (Lines {"Copy", "Reveal", "Show in Large Type", "Edit"}));

    auto context = store->makeEditingContext();
    // Saving a new password through a separate context makes "one" the first history entry.
    context->setText("two", SystemID::password, mail);
    context->save();
    driver.settle();
    EXPECT_TRUE(has(titles(password), "Show History"));
    EXPECT_TRUE(choose(password, {"Show History"}));
    EXPECT_TRUE(has(titles(password), "Hide History"));
    // The history row is addressed by the id of its first entry, and its own menu also offers Hide
    // History.
    auto previous = MenuSource::previousPassword(stored(mail).passwordHistory.at(0).id);
    EXPECT_TRUE(has(titles(previous), "Hide History"));

    // The history emptied meanwhile: the field still offers to hide it.
    auto totp = MenuSource::systemField(SystemID::totpSecretKey);
    // History is shown for the TOTP field before it has any, and only then is a key saved.
    coordinator->transition(coordinator->state().showingHistory(*totp.historyVisibilityID()), false, false, false);
    context = store->makeEditingContext();
    context->setText("JBFHX9CSUMMI2IFV", SystemID::totpSecretKey, mail);
    context->save();
    driver.settle();
    EXPECT_TRUE(has(titles(totp), "Hide History"));
}

TEST_F(EntryDetailsMenusTests, SecretsOfferRevealOnlyWhileConcealingAndNoCopyWhileEditing)
{
    auto mail = addItem("Mail", "one", [](auto& context, const String& id) {
        context.insertSectionBelow(-1, Shared::EntrySectionTemplate::blank, id);
        context.setText("1234", context.appendField(0, Category::pin, id), id);
    });
    view(mail);
    auto password = MenuSource::systemField(SystemID::password);
    // After the blank section's own text field.
    auto pin = MenuSource::customField({0, 1}, Category::pin);
    EXPECT_TRUE(has(titles(pin), "Reveal"));
    // With concealing disabled, the secrets offer Copy but neither Reveal nor Conceal.
    preferences->setConcealing(Shared::Settings::Auth::Concealing::disabled);
    driver.settle();
    for (const auto& source : {password, pin}) {
        auto lines = titles(source);
        EXPECT_TRUE(has(lines, "Copy"));
        EXPECT_FALSE(has(lines, "Reveal") || has(lines, "Conceal"));
    }

    edit(mail);
    // While editing, the password menu holds only Generate Password, and the PIN menu swaps Copy
    // for Generate PIN.
    EXPECT_EQ(titles(password), Lines {"Generate Password"});
    EXPECT_FALSE(has(titles(pin), "Copy"));
    EXPECT_TRUE(has(titles(pin), "Generate PIN"));
}

TEST_F(EntryDetailsMenusTests, TheSubtitleFieldOffersToStopOnlyWhileEditing)
{
    auto mail = addItem("Mail", "", [](auto& context, const String& id) {
        context.setText("alice", SystemID::username, id);
        context.setSubtitleSource(Shared::Entry::SubtitleSource::systemField(SystemID::username), id);
    });
    view(mail);
    auto username = MenuSource::systemField(SystemID::username);
    EXPECT_EQ(titles(username), (Lines {"Copy", "Show in Large Type", "Edit"}));
    edit(mail);
    // The username is the subtitle source, so only the editing menu offers to stop using it.
    EXPECT_EQ(titles(username), (Lines {"Stop Using as Subtitle", "Set as Default Username", "Use Default Username"}));
}

TEST_F(EntryDetailsMenusTests, AttachmentFieldsOfferWhatTheStoreHolds)
{
    auto mail = addItem("Mail", "", [](auto& context, const String& id) {
        context.insertSectionBelow(-1, Shared::EntrySectionTemplate::blank, id);
        context.appendField(0, Category::attachment, id);
        context.setText("missing-attachment", context.appendField(0, Category::attachment, id), id);
    });
    view(mail);
    // The first attachment field has no text set, so its menu is empty. The second, given text,
    // offers only Edit.
    EXPECT_TRUE(menu(MenuSource::customField({0, 1}, Category::attachment)).empty()) << "names no attachment";
    EXPECT_EQ(titles(MenuSource::customField({0, 2}, Category::attachment)), Lines {"Edit"});
    edit(mail);
    EXPECT_EQ(titles(MenuSource::customField({0, 2}, Category::attachment)), (Lines {"Edit Fields", "Delete Field"}));
}

TEST_F(EntryDetailsMenusTests, AnItemThatMayNotBeEditedOffersNoChange)
{
    auto mail = addItem("Mail", "one", [](auto& context, const String& id) { context.setText("alice", SystemID::username, id); });
    view(mail);
    // Before trashing, the category row offers more than one action. After setTrashed it offers
    // none.
    EXPECT_TRUE(menu(MenuSource::systemField(SystemID::category)).size() > 1);
    store->setTrashed({mail}, true);
    driver.settle();
    for (auto id : {SystemID::title, SystemID::username, SystemID::password}) {
        auto lines = titles(MenuSource::systemField(id));
        EXPECT_FALSE(has(lines, "Edit") || has(lines, "Use as Subtitle"));
    }
    EXPECT_TRUE(menu(MenuSource::systemField(SystemID::category)).empty());
}

TEST_F(EntryDetailsMenusTests, NoItemOrSeveralItemsHaveNoMenus)
{
    auto mail = addItem("Mail", "one");
    // Before any item is shown, during multiple selection and in SectionEditing, the password row
    // has no menu.
    EXPECT_TRUE(menu(MenuSource::systemField(SystemID::password)).empty());
    coordinator->transition(State::MultipleSelection {{mail}, store}, false, false, false);
    EXPECT_TRUE(menu(MenuSource::systemField(SystemID::password)).empty());
    edit(mail);
    coordinator->perform(Shared::MenuAction::Kind::sectionEditingMode, MenuSource::section(0), nullptr);
    ASSERT_TRUE(coordinator->state().is<State::SectionEditing>());
    EXPECT_TRUE(menu(MenuSource::systemField(SystemID::password)).empty());
}

TEST_F(EntryDetailsMenusTests, TheLoginTemplateIsOfferedOnceForAnItemWithoutLoginFields)
{
    auto note = addItem("Note", "", [](auto& context, const String& id) { context.setCategory(Shared::EntryCategory::secureNote, id); });
    auto mail = addItem("Mail");
    edit(mail);
    // The default Mail item isn't a secure note, and no Login entry is offered for it.
    EXPECT_FALSE(has(titles(MenuSource::addSection(-1)), "Login"));

    edit(note);
    auto sections = edited().sections.size();
    // Choosing Login for the note adds no section. It makes the empty login fields visible, and
    // after layout and a wait the username field holds the keyboard.
    ASSERT_TRUE(choose(MenuSource::addSection(static_cast<std::int64_t>(sections) - 1), {"Login"}));
    EXPECT_EQ(edited().sections.size(), sections) << "the login fields show; no section is added";
    EXPECT_EQ(editing().emptyLoginFields, Shared::EntryDetailsVCEmptyLoginFieldsVisibility::visible);
    EXPECT_FALSE(has(titles(MenuSource::addSection(static_cast<std::int64_t>(sections) - 1)), "Login"));
    window->layoutIfNeeded();
    driver.wait(0.5);
    auto username = cell(MenuSource::systemField(SystemID::username));
    ASSERT_TRUE(username);
    EXPECT_TRUE(username->textField()->isFirstResponder());
}


// Two saves of one item made apart: the later title and notes stand, and the earlier ones are each their
// field's history, shown and copied from the field's menu like a password's.
TEST_F(EntryDetailsMenusTests, WhatASaveMadeApartReplacedIsTheHistoryOfItsField)
{
    auto mail = addItem("Mail");
    auto here = store->makeEditingContext();
    // The here context prepares before there saves. Its later save keeps its own title and notes,
    // and there's values become the merged-away history of those fields.
    here->prepareForEditing(mail);
    auto there = store->makeEditingContext();
    there->setText("Mail, there", SystemID::title, mail);
    there->setText("notes typed there", SystemID::notes, mail);
    there->save();
    here->setText("Mail, here", SystemID::title, mail);
    here->setText("notes typed here", SystemID::notes, mail);
    here->save();
    view(mail);

    auto title = MenuSource::systemField(SystemID::title);
    EXPECT_EQ(titles(title), (Lines {"Copy", "Show in Large Type", "Show History", "Edit"}));
    EXPECT_FALSE(has(titles(MenuSource::systemField(SystemID::username)), "Show History"));
    ASSERT_TRUE(choose(title, {"Show History"}));
    // The history row is addressed by the field's key and the id of its first merged-away value.
    auto previous = MenuSource::mergedAwayValue("title", stored(mail).mergedAwayValuesOf("title").at(0).id);
    ASSERT_TRUE(cell(previous));
    EXPECT_EQ(cell(previous)->valueLabel()->text(), String("Mail, there"));
    EXPECT_EQ(titles(previous), (Lines {"Copy", "Show in Large Type", "Hide History"}));
    coordinator->perform(Kind::copy, previous, nullptr);
    EXPECT_EQ(UIKit::UIPasteboard::general()->string(), "Mail, there");
    // The banner for a copied history value names it as the previous title.
    EXPECT_EQ(delegate->banners.back(), "previous title");

    auto notes = MenuSource::systemField(SystemID::notes);
    ASSERT_TRUE(choose(notes, {"Show History"}));
    EXPECT_TRUE(cell(MenuSource::mergedAwayValue("notes", stored(mail).mergedAwayValuesOf("notes").at(0).id)));
}

} // namespace
} // namespace CorvendaleTests
