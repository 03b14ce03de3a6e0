/*
 * Exercises smaller screen helpers: URL classification and otpauth parsing, a collector that
 * gathers quickly typed letters, colours and tints that follow appearance preferences, and alert,
 * processing and dismissal helpers on a live window. The ScreenPiecesOnScreen fixture builds a
 * scene, window and root Screen and settles the main loop in SetUp; each test then settles or
 * waits after presenting, so controllers exist before they are queried or tapped. Screen adopts
 * ProcessingActionPresenting so it can host the processing sheet, and AppearanceFollowingView
 * counts the appearance updates it receives.
 */
#include "Tests/Shared/Stores/VaultFixture.hpp"
#include "Tests/Support/Driver.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Shared/Model/Global.hpp"
#include "Shared/Screens/LetterPressCollector.hpp"
#include "Shared/Screens/ProcessingActionPresenting.hpp"
#include "Shared/Screens/ProcessingActionVC.hpp"
#include "Shared/Screens/UIAlertController.hpp"
#include "Shared/Screens/UIColor.hpp"
#include "Shared/Screens/UIViewController.hpp"
#include "Shared/Stores/PreferenceStoreAppearanceUpdateHandling.hpp"
#include "Shared/Transfer/URL.hpp"

#include "Basalwork/Interface/AlertController.hpp"
#include "Basalwork/Interface/PresentationSource.hpp"

#include "Platform/Foundation/Character.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/UIKit/UIButton.hpp"
#include "Platform/UIKit/UIViewAppearance.hpp"
#include "Platform/UIKit/UIColor.hpp"
#include "Platform/UIKit/UITraitCollection.hpp"
#include "Platform/UIKit/UIWindow.hpp"
#include "Platform/UIKit/UIWindowScene.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Shared;
using Foundation::make;
using Foundation::String;

namespace {

// Dereferences the optional URL directly, so the text must parse.
Foundation::URL url(const char* text)
{
    return *Foundation::URL::string(String(text));
}

class Screen : public UIKit::UIViewController, public ProcessingActionPresenting {
protected:
    // The constructor is protected with Foundation::Construct as friend, so instances are created
    // through make<> as everywhere in these tests.
    friend Foundation::Construct;
    Screen() = default;
    // A fixed 400×400 view gives presentations a host view.
    void loadView() override { setView(make<UIKit::UIView>(UIKit::CGRect {0, 0, 400, 400})); }
};

class AppearanceFollowingView : public UIKit::UIView, public PreferenceStoreAppearanceUpdateHandling {
public:
    int updates = 0;
    // The colour test expects two calls after registering and changing the scheme once.
    void update(const Settings::Appearance&) override { ++updates; }

protected:
    friend Foundation::Construct;
    AppearanceFollowingView() = default;
};

class ScreenPiecesOnScreen : public ::testing::Test {
protected:
    // Frame and root controller are set before the window becomes key and visible, then settling
    // loads the screen's view before any test presents on it.
    void SetUp() override
    {
        window->setFrame({0, 0, 800, 600});
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        driver.settle();
    }

    // Members initialise in declaration order, so the scene exists before the window and driver
    // that take it.
    std::shared_ptr<UIKit::UIWindowScene> scene = make<UIKit::UIWindowScene>();
    std::shared_ptr<UIKit::UIWindow> window = make<UIKit::UIWindow>(scene);
    std::shared_ptr<Screen> screen = make<Screen>();
    TestSupport::Driver driver {scene};
};

} // namespace

TEST(ScreenPiecesTests, URLsAreClassifiedWhateverTheirCase)
{
    // Extensions match regardless of case: ".CSV" is importable, a .png isn't, and an https link
    // ending in .csv isn't, being no file URL.
    EXPECT_TRUE(isImportableFileURL(Foundation::URL::fileURLWithPath("/tmp/export.CSV")));
    EXPECT_FALSE(isImportableFileURL(Foundation::URL::fileURLWithPath("/tmp/photo.png")));
    EXPECT_FALSE(isImportableFileURL(url("https://example.com/export.csv")));
    EXPECT_TRUE(isCorvendaleBackupURL(Foundation::URL::fileURLWithPath("/tmp/Backup.CorvendaleBackup")));
    // isFolder asks the file system: /tmp exists, the made-up path does not.
    EXPECT_TRUE(isFolder(Foundation::URL::fileURLWithPath("/tmp")));
    EXPECT_FALSE(isFolder(Foundation::URL::fileURLWithPath("/no/such/folder")));
    // The scheme matches regardless of case, but the host must be share.
    EXPECT_TRUE(isCorvendaleShareURL(url("CORVENDALE://share?item=1")));
    EXPECT_FALSE(isCorvendaleShareURL(url("corvendale://other")));

    // The label splits at its colon: the percent-decoded part before it is the service, the rest
    // the username, and the issuer comes from the query.
    auto link = url("otpauth://totp/Example%20Mail:alice@example.com?secret=JBFHX9CSUMMI2IFV&issuer=Example");
    ASSERT_TRUE(isOTPAuthURL(link));
    EXPECT_EQ(otpAuthServiceName(link), String("Example Mail"));
    EXPECT_EQ(otpAuthUsername(link), String("alice@example.com"));
    EXPECT_EQ(otpAuthIssuer(link), String("Example"));

    // A label of one encoded space has no prefix, so the issuer (with "%26" decoded to "&") names
    // the service and the username is none.
    auto bare = url("otpauth://totp/%20?secret=JBFHX9CSUMMI2IFV&issuer=Bank%26Co");
    EXPECT_EQ(otpAuthServiceName(bare), String("Bank&Co")) << "without a label prefix the issuer names the service";
    EXPECT_EQ(otpAuthUsername(bare), std::nullopt) << "a blank account is none";
    // Only the totp type is accepted, and a non-otpauth URL has no issuer even with a colon in its
    // path.
    EXPECT_FALSE(isOTPAuthURL(url("otpauth://hotp/x?secret=A")));
    EXPECT_EQ(otpAuthIssuer(url("https://example.com/a:b")), std::nullopt);
}

TEST(ScreenPiecesTests, LettersTypedInQuickSuccessionGather)
{
    auto collector = make<LetterPressCollector>();
    collector->collect(Foundation::Character(U'm'));
    // Advances the test clock; 0.5 s stays inside the reset interval, so "a" joins "m".
    TestSupport::advanceClock(0.5);
    EXPECT_EQ(collector->collect(Foundation::Character(U'a')), String("ma"));
    // Waiting past resetInterval clears the gathered text.
    TestSupport::advanceClock(LetterPressCollector::resetInterval + 0.1);
    EXPECT_EQ(collector->collect(Foundation::Character(U'b')), String("b")) << "a pause starts afresh";
    // A hundred more letters in no time; the text stays capped at maximumLength.
    for (int i = 0; i < 100; ++i)
        collector->collect(Foundation::Character(U'x'));
    EXPECT_LE(collector->text().count(), LetterPressCollector::maximumLength);
}

TEST(ScreenPiecesTests, ColoursFollowTheChosenSchemeAndDarkStyle)
{
    // Removes the application group first so the vault starts from default preferences.
    SharedTests::removeApplicationGroup();
    SharedTests::Vault vault;
    auto follower = make<AppearanceFollowingView>();
    // Registers before the scheme change so that change reaches the view.
    follower->registerForPreferenceStoreDidUpdateAppearanceNotifications();
    vault.preferenceStore->setColorScheme(Settings::Appearance::ColorScheme::alwaysDark);
    EXPECT_EQ(follower->overrideUserInterfaceStyle(), UIKit::UIUserInterfaceStyle::dark) << "a view takes the chosen scheme itself";
    EXPECT_EQ(follower->updates, 2);

    // Resolves the same dynamic colour under a dark trait before and after the dark-mode style
    // changes; the black style gives red 0.
    auto dark = UIKit::UITraitCollection {UIKit::UIUserInterfaceStyle::dark};
    auto gray = UIColors::primaryBackground()->resolvedColor(dark);
    vault.preferenceStore->setDarkModeStyle(Settings::Appearance::DarkModeStyle::black);
    auto black = UIColors::primaryBackground()->resolvedColor(dark);
    EXPECT_NE(gray->red(), black->red()) << "a plain colour follows a changed dark-mode style";
    EXPECT_EQ(black->red(), 0.0);

    // An explicit always-light appearance resolves in dark exactly as the default colour does with
    // empty traits.
    auto light = Settings::Appearance {Settings::Appearance::ColorScheme::alwaysLight};
    EXPECT_EQ(UIColors::primaryBackground(light)->resolvedColor(dark)->red(), UIColors::primaryBackground()->resolvedColor({})->red())
        << "always light stays light in a dark system";
}

// The program's looks: a control nobody tinted takes the program's ink, one tinted itself or inside a
// tinted view keeps that tint.
TEST(ScreenPiecesTests, TheAppearanceTintsWhatNobodyTinted)
{
    // Saves the global tint and restores it at the end, since configureAppearancePreferences
    // changes state that other tests share.
    const auto before = UIKit::UIViewAppearance::tintColor();
    auto untinted = make<UIKit::UIButton>();
    auto tinted = make<UIKit::UIButton>();
    tinted->setTintColor(UIColors::deleteRed());
    auto container = make<UIKit::UIView>();
    container->setTintColor(UIColors::secondaryTint());
    auto inside = make<UIKit::UIButton>();
    container->addSubview(inside);

    // Configured after the buttons exist: the untinted one still takes the primary tint, while its
    // own tint or its container's is kept.
    Global::configureAppearancePreferences();
    EXPECT_EQ(untinted->tintColor(), UIColors::primaryTint());
    EXPECT_EQ(tinted->tintColor(), UIColors::deleteRed());
    EXPECT_EQ(inside->tintColor(), UIColors::secondaryTint());
    UIKit::UIViewAppearance::setTintColor(before);
}

TEST_F(ScreenPiecesOnScreen, ConfirmationsCallBackWithTheUsersChoice)
{
    std::vector<bool> answers;
    auto source = Basalwork::PresentationSource::view(screen->view());
    // Choosing "Archive and Don’t Ask Again" reports false, and "Duplicate" below reports true;
    // each wait lets the alert finish dismissing before the next is presented.
    screen->present(UIAlertControllers::makeArchiveConfirmation(source, true, [&](bool askAgain) { answers.push_back(askAgain); }), false);
    driver.settle();
    driver.chooseAlertAction("Archive and Don’t Ask Again");
    driver.wait(1);
    // Two item names give the title "Duplicate 2 Items?".
    screen->present(UIAlertControllers::makeDuplicateConfirmation({"a", "b"}, source, false, [&](bool askAgain) { answers.push_back(askAgain); }),
                    false);
    driver.settle();
    EXPECT_TRUE(driver.core().find("Duplicate 2 Items?"));
    driver.chooseAlertAction("Duplicate");
    driver.wait(1);
    EXPECT_EQ(answers, (std::vector<bool> {false, true}));

    bool deleted = false;
    // Cancel leaves the delete closure uncalled and dismisses the alert.
    screen->present(UIAlertControllers::makePermanentlyDeleteConfirmation(source, [&] { deleted = true; }), false);
    driver.settle();
    driver.chooseAlertAction("Cancel");
    driver.wait(1);
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(screen->presentedViewController());

    // The field-limit alert offers a single action; the mail-failure message begins with the text
    // passed in.
    auto limit = UIAlertControllers::makeFieldLimitReached(source);
    EXPECT_EQ(limit->actions().size(), 1u);
    EXPECT_EQ(UIAlertControllers::makeUnableToSendMail("Sending failure reports")->message()->hasPrefix("Sending failure reports"), true);
}

TEST_F(ScreenPiecesOnScreen, ProcessingShowsItsProgressUntilItFinishes)
{
    // Four units in total; marking two completed shows "50%" once the sheet has updated.
    auto progress = make<Foundation::Progress>(4);
    bool started = false;
    // The start callback runs once the sheet is presented, and the sheet is a ProcessingActionVC.
    screen->didStartProcessing({ProcessingAction::Kind::decryptAttachment, progress}, [&] { started = true; });
    driver.settle();
    EXPECT_TRUE(started);
    auto sheet = std::dynamic_pointer_cast<ProcessingActionVC>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    progress->setCompletedUnitCount(2);
    driver.wait(0.5);
    EXPECT_TRUE(driver.core().find("50%"));
    // Lays out the window so the sheet's Cancel button is in place for the driver's tap.
    window->layoutIfNeeded();
    // Tapping Cancel cancels the progress itself.
    driver.tap("Cancel");
    EXPECT_TRUE(progress->isCancelled());

    bool dismissed = false;
    screen->didFinishProcessing([&] { dismissed = true; });
    driver.settle();
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(screen->presentedViewController());
    dismissed = false;
    // With nothing presented, the callback runs at once, without settling.
    screen->didFinishProcessing([&] { dismissed = true; });
    EXPECT_TRUE(dismissed) << "with nothing showing the callback still runs";
}

TEST_F(ScreenPiecesOnScreen, DismissalsLookAtWhatIsPresented)
{
    screen->present(make<Screen>(), false);
    driver.settle();
    // Dismisses only when the presented controller is of the given type, so the Screen stays up
    // here.
    dismissPresentedViewController<ProcessingActionVC>(*screen);
    driver.settle();
    EXPECT_TRUE(screen->presentedViewController()) << "only a controller of the type is dismissed";
    dismissPresentedViewController<Screen>(*screen);
    driver.settle();
    EXPECT_FALSE(screen->presentedViewController());

    int completions = 0;
    // With nothing presented this still completes; perform's two closures both run within the 0.3
    // s wait, making three in all.
    dismissIfPresenting(*screen, false, [&] { ++completions; });
    perform(*screen, [&] { ++completions; }, true, 0.3, [&] { ++completions; });
    driver.wait(0.3);
    EXPECT_EQ(completions, 3);
}
