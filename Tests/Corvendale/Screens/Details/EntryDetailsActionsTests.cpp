/*
 * Tests the entry details coordinator's actions on an item: what copy and large type produce for
 * each kind of value, which links it opens for phones, websites, addresses and email, and how
 * changes are stored. While viewing, changes are saved at once and synced; while editing, they
 * stay in the edit until Done. Each test adds an item with addItem, then view or edit sets the
 * coordinator's state. Actions go through perform with a MenuAction and MenuSource, or through
 * chooseInRowMenu by menu titles. Results are read from the pasteboard, opened URLs, the
 * delegate's banners, calls and viewer contents, the store or the edit, and syncRequests.
 */
#include "Tests/Corvendale/Screens/Details/EntryDetailsFixture.hpp"

#include "Corvendale/Screens/LargeViewer/LargeViewerV.Content.hpp"

#include "Shared/Model/TOTP.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"

#include "Basalwork/Interface/AlertController.hpp"

#include "Platform/Foundation/Date.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UIPasteboard.hpp"

using Foundation::String;
using Kind = Shared::MenuAction::Kind;

namespace CorvendaleTests {
namespace {

using EntryDetailsActionsTests = EntryDetailsFixture;

// Gives nullopt when nothing has opened, so comparing it against an expected link fails instead of
// reading an empty list.
std::optional<String> lastOpenedURL()
{
    const auto& opened = UIKit::UIApplication::shared()->openedURLs();
    if (opened.empty())
        return std::nullopt;
    return opened.back().absoluteString();
}

// The card number is stored with spaces around and between its groups. Copy keeps only the 16
// digits, and large type trims the ends but keeps the grouping. Both banners use the field's
// title, Visa.
TEST_F(EntryDetailsActionsTests, CopiesAndLargeTypeShowEachKindOfValueAsAPersonUsesIt)
{
    auto secret = String("JBFHX9CSUMMI2IFV");
    Shared::Entry::Field::ID card {};
    Shared::Entry::Field::ID code {};
    auto mail = addItem("Mail", "", [&](auto& context, const String& id) {
        context.setText(secret, SystemID::totpSecretKey, id);
        context.setText("work, home", SystemID::tags, id);
        context.insertSectionBelow(-1, Shared::EntrySectionTemplate::blank, id);
        card = context.appendField(0, Category::creditCardNumber, id);
        context.setText(" 4111 1111 1111 1111 ", card, id);
        context.setFieldTitle(String("Visa"), card, id);
        code = context.appendField(0, Category::oneTimePassword, id);
        context.setText(secret, code, id);
    });
    view(mail);
    auto pasteboard = UIKit::UIPasteboard::general();

    coordinator->perform(Kind::copy, MenuSource::customField(card, Category::creditCardNumber), nullptr);
    EXPECT_EQ(pasteboard->string(), "4111111111111111");
    EXPECT_EQ(delegate->banners.back(), "Visa");
    coordinator->perform(Kind::showInLargeType, MenuSource::customField(card, Category::creditCardNumber), nullptr);
    EXPECT_EQ(delegate->largeViewerContents.back(), Corvendale::LargeViewerVContent::text("4111 1111 1111 1111"));

    // The expected code is generated for the same moment the copy happens, so the secret-key field
    // copies the current one-time code rather than the secret itself.
    auto now = Foundation::Date::now();
    coordinator->perform(Kind::copy, MenuSource::systemField(SystemID::totpSecretKey), nullptr);
    EXPECT_EQ(pasteboard->string(), Shared::TOTP(secret).generateOrInvalidSecretKeyText(now));
    // Copy Secret Key gives the raw secret. An untitled field's banner is its empty title plus "
    // secret key", hence the leading space.
    coordinator->perform(Kind::copySecretKey, MenuSource::customField(code, Category::oneTimePassword), nullptr);
    EXPECT_EQ(pasteboard->string(), secret);
    EXPECT_EQ(delegate->banners.back(), " secret key") << "an untitled field";
    coordinator->perform(Kind::copySecretKey, MenuSource::systemField(SystemID::totpSecretKey), nullptr);
    EXPECT_EQ(delegate->banners.back(), Shared::EntrySystemField::titleText(SystemID::totpSecretKey) + " secret key");

    // Tags are copied exactly as written, comma and space included.
    coordinator->perform(Kind::copy, MenuSource::systemField(SystemID::tags), nullptr);
    EXPECT_EQ(pasteboard->string(), "work, home");
}

// Each row action builds a link. "+1 555 0100" loses its spaces in the tel link, the website gains
// an https scheme, and the address is percent-encoded into a geo query, with space as %20 and
// comma as %2C.
TEST_F(EntryDetailsActionsTests, PhoneNumbersWebsitesAndAddressesOpenWhatTheDesktopCanOpen)
{
    Shared::Entry::Field::ID phone {};
    Shared::Entry::Field::ID address {};
    auto mail = addItem("Mail", "", [&](auto& context, const String& id) {
        context.setText("example.com/login", SystemID::website, id);
        context.insertSectionBelow(-1, Shared::EntrySectionTemplate::blank, id);
        phone = context.appendField(0, Category::phone, id);
        context.setText("+1 555 0100", phone, id);
        address = context.appendField(0, Category::address, id);
        context.setText("1 Main St, Springfield", address, id);
    });
    view(mail);
    chooseInRowMenu(MenuSource::customField(phone, Category::phone), {"Call"});
    EXPECT_EQ(lastOpenedURL(), "tel://+15550100");
    chooseInRowMenu(MenuSource::systemField(SystemID::website), {"Open Website"});
    EXPECT_EQ(lastOpenedURL(), "https://example.com/login");
    chooseInRowMenu(MenuSource::customField(address, Category::address), {"Show in Maps"});
    EXPECT_EQ(lastOpenedURL(), "geo:0,0?q=1%20Main%20St%2C%20Springfield");

    // "555 %" yields no valid URL, so the opened count taken just before must not grow.
    auto opened = UIKit::UIApplication::shared()->openedURLs().size();
    coordinator->call(String("555 %"));
    EXPECT_EQ(UIKit::UIApplication::shared()->openedURLs().size(), opened) << "no valid URL, nothing opens";
}

TEST_F(EntryDetailsActionsTests, AnAddressGetsAMailLinkOrTheUnableToSendMailNotice)
{
    Shared::Entry::Field::ID email {};
    auto mail = addItem("Mail", "", [&](auto& context, const String& id) {
        context.insertSectionBelow(-1, Shared::EntrySectionTemplate::blank, id);
        email = context.appendField(0, Category::email, id);
        context.setText("alice@example.com", email, id);
    });
    view(mail);
    coordinator->perform(Kind::composeEmail, MenuSource::customField(email, Category::email), nullptr);
    // The mailto link carries subject and body keys with no values.
    EXPECT_EQ(lastOpenedURL(), "mailto:alice@example.com?subject&body") << "both items, neither with a value";

    // An address that is no link, and a link nothing on the desktop takes.
    auto opened = UIKit::UIApplication::shared()->openedURLs().size();
    // Gives an empty string when no alert is presented or it has no title, so the comparison fails
    // with a readable value.
    auto noticeTitle = [&]() -> std::string {
        auto alert = std::dynamic_pointer_cast<Basalwork::AlertController>(coordinator->presentedViewController());
        return alert && alert->title() ? alert->title()->utf8() : std::string();
    };
    // An address containing a space makes no mail link and raises the notice at once.
    coordinator->composeEmail(String("alice @example.com"), false);
    EXPECT_EQ(noticeTitle(), "Unable to Send Mail");
    // The notice is dismissed and syncs settled so the second attempt starts with nothing
    // presented.
    coordinator->dismiss(false);
    settleSyncs();
    // With every URL refused, a valid address also ends in the notice. The handler is restored
    // straight after the call so nothing later is refused, and no URL is recorded.
    UIKit::UIApplication::setExternalURLHandler({[](const Foundation::URL&) { return false; }, nullptr});
    coordinator->composeEmail(String("alice@example.com"), false);
    UIKit::UIApplication::setExternalURLHandler({});
    EXPECT_EQ(noticeTitle(), "Unable to Send Mail");
    EXPECT_EQ(UIKit::UIApplication::shared()->openedURLs().size(), opened);
}

TEST_F(EntryDetailsActionsTests, ChangesWhileViewingAreSavedAtOnceAndSynced)
{
    // The second save puts "one" into the password history, which gives passwordHistory[0] for the
    // restore below.
    auto mail = addItem("Mail", "one", [](auto& context, const String& id) { context.setText("alice", SystemID::username, id); });
    auto context = store->makeEditingContext();
    context->setText("two", SystemID::password, mail);
    context->save();
    view(mail);

    // Each change made while viewing lands in the store at once and raises syncRequests by one, 1
    // to 3 over three actions, and the state stays Viewing throughout.
    chooseInRowMenu(MenuSource::systemField(SystemID::username), {"Use as Subtitle"});
    EXPECT_EQ(stored(mail).subtitleSource, Shared::Entry::SubtitleSource::systemField(SystemID::username));
    EXPECT_EQ(coordinator->syncRequests, 1);

    coordinator->perform(Shared::MenuAction::previousPasswordAction(stored(mail).passwordHistory.at(0).id),
                         MenuSource::previousPassword(stored(mail).passwordHistory.at(0).id), nullptr);
    EXPECT_EQ(stored(mail).password, "one");
    EXPECT_EQ(coordinator->syncRequests, 2);

    coordinator->perform(Shared::MenuAction::changeItemCategory(Shared::EntryCategory::secureNote), MenuSource::systemField(SystemID::category),
                         nullptr);
    EXPECT_EQ(stored(mail).category, Shared::EntryCategory::secureNote);
    EXPECT_EQ(coordinator->syncRequests, 3);
    EXPECT_TRUE(coordinator->state().is<State::Viewing>());
}

// A field's or the one-time password's earlier value chosen while viewing becomes current at once, and
// the other devices hear of it.
TEST_F(EntryDetailsActionsTests, AnEarlierValueChosenWhileViewingIsStoredAndSynced)
{
    // Each later save gives one history entry: the PIN's earlier "1234" and the first secret link.
    // Restoring one leaves the other alone, and each restore counts one sync.
    const String firstSecret("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV");
    Shared::Entry::Field::ID pin {};
    auto mail = addItem("Mail", "", [&](auto& context, const String& id) {
        auto section = context.insertSectionBelow(-1, Shared::Entry::Section::Template::blank, id);
        pin = context.appendField(section, Category::pin, id);
        context.setText("1234", pin, id);
        context.setText(firstSecret, SystemID::totpSecretKey, id);
    });
    auto context = store->makeEditingContext();
    context->setText("9876", pin, mail);
    context->setText("otpauth://totp/y?secret=GEZDGNBVGY3TQOJQ", SystemID::totpSecretKey, mail);
    context->save();
    ASSERT_EQ(stored(mail).field(pin).history.size(), 1U);
    ASSERT_EQ(stored(mail).totpSecretKeyHistory.size(), 1U);
    view(mail);

    const auto fieldHistory = stored(mail).field(pin).history.front().id;
    coordinator->perform(Shared::MenuAction::previousFieldValueAction(pin, Category::pin, fieldHistory),
                         MenuSource::previousFieldValue(pin, Category::pin, fieldHistory), nullptr);
    EXPECT_EQ(stored(mail).field(pin).text, "1234");
    EXPECT_EQ(coordinator->syncRequests, 1);

    const auto secretHistory = stored(mail).totpSecretKeyHistory.front().id;
    coordinator->perform(Shared::MenuAction::previousOneTimePasswordAction(secretHistory), MenuSource::previousTOTPSecretKey(secretHistory), nullptr);
    EXPECT_EQ(stored(mail).totpSecretKey, firstSecret);
    EXPECT_EQ(coordinator->syncRequests, 2);
    EXPECT_EQ(stored(mail).field(pin).text, "1234") << "each restores only its own value";
}

// The username row's menu writes the default username from the edit, and puts it into the edit only.
TEST_F(EntryDetailsActionsTests, TheDefaultUsernameIsTakenFromAndPutIntoTheEditOnly)
{
    auto mail = addItem("Mail", "one", [](auto& context, const String& id) { context.setText("alice", SystemID::username, id); });
    // Cleared first so the default comes only from the edit's username, alice.
    preferences->setDefaultUsername(std::nullopt);
    edit(mail);
    const auto username = MenuSource::systemField(SystemID::username);
    chooseInRowMenu(username, {"Set as Default Username"});
    EXPECT_EQ(preferences->defaultUsername(), std::optional<String>("alice"));

    preferences->setDefaultUsername(String("bob@home.example"));
    // Settled so the row menu reflects the new default before Use Default Username is chosen.
    driver.settle();
    chooseInRowMenu(username, {"Use Default Username"});
    driver.settle();
    EXPECT_EQ(edited().username, "bob@home.example");
    EXPECT_EQ(stored(mail).username, "alice") << "kept in the edit until Done";
    // Cleared again so the preference does not reach later tests.
    preferences->setDefaultUsername(std::nullopt);
}

TEST_F(EntryDetailsActionsTests, DoneLeavesTheRearrangingUnsavedAndEndsAnEditBySaving)
{
    auto mail = addItem("Mail", "one");
    edit(mail);
    editing().editingContext->setText("Post", SystemID::title, mail);
    // Done in section editing ends only the rearranging. The state goes back to Editing, the sheet
    // stays modal, and the store still has the old title.
    coordinator->perform(Kind::sectionEditingMode, MenuSource::section(0), nullptr);
    ASSERT_TRUE(coordinator->state().is<State::SectionEditing>());
    coordinator->didSelectDone(header());
    ASSERT_TRUE(coordinator->state().is<State::Editing>());
    EXPECT_TRUE(coordinator->isModalInPresentation());
    EXPECT_EQ(stored(mail).title, "Mail");

    // With multiple selection on, Done saves the edit, one sync, and moves to selecting just this
    // item. A third Done outside editing leaves the state as it is.
    delegate->isSelectingMultiple = true;
    coordinator->didSelectDone(header());
    ASSERT_TRUE(coordinator->state().is<State::MultipleSelection>());
    EXPECT_EQ(coordinator->state().as<State::MultipleSelection>()->entryIDs, std::vector<String> {mail});
    EXPECT_EQ(stored(mail).title, "Post");
    EXPECT_EQ(coordinator->syncRequests, 1);

    coordinator->didSelectDone(header());
    EXPECT_TRUE(coordinator->state().is<State::MultipleSelection>()) << "Done outside editing does nothing";
}

TEST_F(EntryDetailsActionsTests, AFailedSaveShowsOopsAndKeepsTheEdits)
{
    auto mail = addItem("Mail");
    edit(mail);
    editing().editingContext->setText("Post", SystemID::title, mail);
    // A locked vault writes nothing.
    inMemoryDependencies().authenticationStore->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, false, std::nullopt, "test");
    coordinator->didSelectDone(header());
    ASSERT_TRUE(coordinator->state().is<State::Editing>());
    auto alert = std::dynamic_pointer_cast<Basalwork::AlertController>(coordinator->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Oops!");
    EXPECT_EQ(edited().title, "Post");
    EXPECT_EQ(coordinator->syncRequests, 0);
}

TEST_F(EntryDetailsActionsTests, TextEditingReachesTheContextOnlyWhileEditing)
{
    auto mail = addItem("Mail", "one");
    view(mail);
    auto title = MenuSource::systemField(SystemID::title);
    auto password = MenuSource::systemField(SystemID::password);
    // While viewing, text and inspection-flag updates are dropped and the store keeps its values.
    coordinator->didUpdate(String("Post"), title, table());
    coordinator->didUpdate(true, table());
    EXPECT_EQ(stored(mail).title, "Mail");
    EXPECT_FALSE(stored(mail).isSafeForInspection);

    edit(mail);
    // Only password and PIN fields set the generator source, and only the field that set it clears
    // it on end.
    coordinator->didBeginEditingText(title, table());
    EXPECT_FALSE(editing().inlineGeneratorSource) << "only password and PIN fields show the generator";
    coordinator->didBeginEditingText(password, table());
    EXPECT_EQ(editing().inlineGeneratorSource, password);
    coordinator->didEndEditingText(title, table());
    EXPECT_EQ(editing().inlineGeneratorSource, password) << "another field ended: the generator stays";
    coordinator->didEndEditingText(password, table());
    EXPECT_FALSE(editing().inlineGeneratorSource);

    // While editing, the flag goes into the edit, not the store.
    coordinator->didUpdate(true, table());
    EXPECT_TRUE(edited().isSafeForInspection);
    EXPECT_FALSE(stored(mail).isSafeForInspection);
}

TEST_F(EntryDetailsActionsTests, HeaderItemsChangeTheEditWhileEditingAndTheStoreThroughTheOwnerWhileViewing)
{
    auto mail = addItem("Mail");
    view(mail);
    // While viewing, favorite and trash go to the delegate, recorded as one call string each.
    coordinator->didSelect(MenuSource::header(MenuSource::HeaderItem::favorite), nullptr, {}, table());
    coordinator->didSelect(MenuSource::header(MenuSource::HeaderItem::moveToTrash), nullptr, {}, table());
    EXPECT_EQ(delegate->calls, (std::vector<std::string> {"favorite true " + mail.utf8(), "trashed true " + mail.utf8()}));

    delegate->calls.clear();
    edit(mail);
    // While editing, favorite toggles the edit only, and share, restore and delete permanently
    // reach neither the delegate nor the store.
    coordinator->didSelect(MenuSource::header(MenuSource::HeaderItem::favorite), nullptr, {}, table());
    for (auto item : {MenuSource::HeaderItem::share, MenuSource::HeaderItem::restore, MenuSource::HeaderItem::deletePermanently})
        coordinator->didSelect(MenuSource::header(item), nullptr, {}, table());
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(edited().isFavorite);
    EXPECT_FALSE(stored(mail).isFavorite);

    // Unarchive waits for the keyboard to go, so nothing is recorded at once and one call appears
    // after 0.3 seconds.
    coordinator->didSelect(MenuSource::header(MenuSource::HeaderItem::unarchive), nullptr, {}, table());
    EXPECT_TRUE(delegate->calls.empty());
    driver.wait(0.3);
    EXPECT_EQ(delegate->calls, std::vector<std::string> {"archived false " + mail.utf8()}) << "after the keyboard has gone";
}

TEST_F(EntryDetailsActionsTests, TheInlineGeneratorsOptionsGoToTheChosenKindAndMakeANewValue)
{
    auto mail = addItem("Mail", "one");
    edit(mail);
    auto password = MenuSource::systemField(SystemID::password);
    auto settings = preferences->passwordGenerator();
    // The random kind is chosen first, so the length change lands in its settings and regenerates
    // a 30-character password in the edit.
    settings.kind = Shared::PasswordGenerator::Kind::random;
    preferences->setPasswordGenerator(settings);

    coordinator->didUpdateGeneratorLength(30, password, table());
    EXPECT_EQ(preferences->passwordGenerator().random.length, 30);
    EXPECT_EQ(edited().password.count(), 30);

    // A separator change while random is chosen leaves the words kind's separator at "-".
    coordinator->didUpdateGeneratorSeparator(String("+"), password, table());
    EXPECT_EQ(preferences->passwordGenerator().words.separator, "-") << "the words' separator is not the random kind's";

    settings = preferences->passwordGenerator();
    settings.kind = Shared::PasswordGenerator::Kind::words;
    preferences->setPasswordGenerator(settings);
    // With the words kind chosen, a count of 4 yields a password that splits into 4 parts on that
    // separator. The store keeps "one" throughout.
    coordinator->didUpdateGeneratorCount(4, password, table());
    EXPECT_EQ(preferences->passwordGenerator().words.count, 4);
    EXPECT_EQ(edited().password.components(preferences->passwordGenerator().words.separator).size(), 4u);
    EXPECT_EQ(stored(mail).password, "one");
}

} // namespace
} // namespace CorvendaleTests
