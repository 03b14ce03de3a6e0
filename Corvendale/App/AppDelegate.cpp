/*
 * The application delegate: at launch it registers for remote notifications, forwards push batches
 * to the application, tidies attachment files, sets up window management and watches the
 * safe-for-inspection preference so the menus are rebuilt when it flips. At termination it clears
 * the pasteboard, stops the CloudKit remote, tidies attachments again and tells the record store
 * the process is ending. Menu commands reach it through selectors registered once by
 * registerProgramClasses. The preference commands come from one table in which a selector's
 * position is the setting's value, and validate uses the same table to tick the current choice.
 * Incoming pushes are checked as CloudKit notifications before a sync runs, and the sync's result
 * becomes the background fetch result.
 */
#include "Corvendale/App/AppDelegate.hpp"

#include "Corvendale/App/MainMenu.hpp"
#include "Corvendale/App/SceneDelegate.hpp"
#include "Corvendale/Services/AppKitBridge.hpp"
#include "Corvendale/Services/Dependencies.hpp"
#include "Corvendale/Services/SyncCoordinator.hpp"
#include "Corvendale/Services/URLOpener.hpp"

#include "Shared/Model/AuthenticationState.hpp"
#include "Shared/Model/Global.hpp"
#include "Shared/Model/Settings.Appearance.hpp"
#include "Shared/Model/Settings.Auth.hpp"
#include "Shared/Model/Settings.ItemDetails.hpp"
#include "Shared/Model/Settings.Items.hpp"
#include "Shared/Model/Settings.LargeViewer.hpp"
#include "Shared/Screens/PasteboardCoordinator.hpp"
#include "Shared/Stores/AttachmentDataStore.hpp"
#include "Shared/Stores/AuthenticationStore.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Syncwright/CloudKitRemote.hpp"

#include "Platform/CloudKit/CKNotification.hpp"
#include "Platform/CloudKit/PushDelivery.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Describe.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/Foundation/PropertyListValue.hpp"
#include "Platform/Foundation/Result.hpp"
#include "Platform/UIKit/ClassRegistry.hpp"
#include "Platform/UIKit/UIApplication.hpp"
#include "Platform/UIKit/UICommand.hpp"
#include "Platform/UIKit/UIMenuBuilder.hpp"
#include "Platform/UIKit/UIMenuElement.hpp"
#include "Platform/UIKit/UIMenuSystem.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/UIKit/UISceneConfiguration.hpp"
#include "Platform/UIKit/UISceneSession.hpp"
#include "Platform/UIKit/UIWindow.hpp"

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace Corvendale {
namespace {

const Foundation::Logger& log()
{
    // Built on first use and kept for the rest of the process.
    static const Foundation::Logger logger("AppDelegate", "");
    return logger;
}

const std::shared_ptr<Shared::PreferenceStore>& preferences()
{
    // Returned by reference from the shared dependencies; callers dereference it, so the store
    // must exist whenever a preference command runs or is validated.
    return dependencies().preferenceStore;
}

// A row of preference commands: the n-th selector sets the n-th value of the setting.
struct PreferenceCommands {
    // Order is the contract: the selector at index n stands for the setting's value n.
    std::vector<const char*> selectors;
    // Reads the setting now, as an integer comparable with a selector's index.
    std::function<std::int64_t()> current;
    // Stores the value for a selector's index, then runs the row's follow-up if it has one.
    std::function<void(std::int64_t)> set;
};

// Builds a row from a getter and setter of the preference store, converting with static_cast both
// ways, so the selectors must be listed in the setting's value order from zero: in the
// colour-scheme row, for example, the third selector sets value 2.
template <class Setting>
PreferenceCommands row(std::vector<const char*> selectors, Setting (Shared::PreferenceStore::*get)() const,
                       void (Shared::PreferenceStore::*put)(Setting), std::function<void()> after = nullptr)
{
    // The member pointers are captured, but the store is looked up through preferences() at each
    // call, not when the row is built.
    return {std::move(selectors), [get] { return static_cast<std::int64_t>((*preferences().*get)()); },
            [put, after](std::int64_t index) {
                (*preferences().*put)(static_cast<Setting>(index));
                // The follow-up runs on every set, even when the chosen value equals the stored
                // one.
                if (after)
                    after();
            }};
}

const std::vector<PreferenceCommands>& preferenceCommands()
{
    using P = Shared::PreferenceStore;
    // Heap-allocated on first call and never destroyed, so the table outlives any static
    // destruction at exit. The colour-scheme row also asks for a menu rebuild, and the
    // searchable-fields row refreshes the record store's search data after the change.
    static const auto* rows = new std::vector<PreferenceCommands> {
        row({"handleColorSchemeMatchSystemCommand", "handleColorSchemeAlwaysLightCommand", "handleColorSchemeAlwaysDarkCommand"},
            &P::colorScheme, &P::setColorScheme, [] { UIKit::UIMenuSystem::main()->setNeedsRebuild(); }),
        row({"handleDarkModeStyleGrayCommand", "handleDarkModeStyleBlackCommand"}, &P::darkModeStyle, &P::setDarkModeStyle),
        row({"handleFontStyleRoundedCommand", "handleFontStyleSystemCommand"}, &P::fontStyle, &P::setFontStyle),
        row({"handleFontSizeStandardCommand", "handleFontSizeSmallerCommand", "handleFontSizeLargerCommand", "handleFontSizeXLargerCommand"},
            &P::fontSize, &P::setFontSize),
        row({"handleItemListStyleStandardCommand", "handleItemListStyleStandardWithoutSubtitleCommand", "handleItemListStyleCompactWithSubtitleCommand",
             "handleItemListStyleCompactWithoutSubtitleCommand"},
            &P::listStyle, &P::setListStyle),
        row({"handleItemListSearchableFieldsTitleTagsCommand", "handleItemListSearchableFieldsTitleSubtitleTagsCommand",
             "handleItemListSearchableFieldsTitleSubtitleUsernameTagsCommand", "handleItemListSearchableFieldsTitleSubtitleUsernameWebsitesTagsCommand",
             "handleItemListSearchableFieldsTitleSubtitleUsernameWebsitesNotesTagsCommand"},
            &P::searchableFields, &P::setSearchableFields,
            [] {
                // Any failure here is swallowed so that changing the setting still succeeds.
                try {
                    dependencies().recordStore->refreshSearchData();
                } catch (...) {
                    // The old search data stays until the next refresh.
                }
            }),
        row({"handleItemListDuplicateConfirmationEnabledCommand", "handleItemListDuplicateConfirmationDisabledCommand"}, &P::duplicateConfirmation,
            &P::setDuplicateConfirmation),
        row({"handleItemListArchiveConfirmationEnabledCommand", "handleItemListArchiveConfirmationDisabledCommand"}, &P::archiveConfirmation,
            &P::setArchiveConfirmation),
        row({"handleItemListTrashConfirmationEnabledCommand", "handleItemListTrashConfirmationDisabledCommand"}, &P::moveToTrashConfirmation,
            &P::setMoveToTrashConfirmation),
        row({"handleItemDetailsConcealingEnabledCommand", "handleItemDetailsConcealingDisabledCommand"}, &P::concealing, &P::setConcealing),
        row({"handleItemDetailsLargeViewerPositionsPasswordsAndPinsCommand", "handleItemDetailsLargeViewerPositionsPasswordsOnlyCommand",
             "handleItemDetailsLargeViewerPositionsNeverCommand"},
            &P::largeViewerPositions, &P::setLargeViewerPositions),
        row({"handleItemDetailsInlineGeneratorDisabledCommand", "handleItemDetailsInlineGeneratorEnabledCommand"}, &P::inlineGenerator,
            &P::setInlineGenerator),
    };
    // The same table serves registerMethods and validate, so adding a row makes its commands both
    // callable and checkable.
    return *rows;
}

void registerMethods()
{
    using Foundation::MethodTable;
    using Foundation::Selector;
    // The fixed commands map straight to member functions of AppDelegate.
    MethodTable::add(Selector("handleLockCommand"), &AppDelegate::handleLockCommand);
    MethodTable::add(Selector("handleLockAndRequireMasterPasswordCommand"), &AppDelegate::handleLockAndRequireMasterPasswordCommand);
    MethodTable::add(Selector("handleRestoreFromBackupCommand"), &AppDelegate::handleRestoreFromBackupCommand);
    MethodTable::add(Selector("handlePinMainWindowCommand"), &AppDelegate::handlePinMainWindowCommand);
    MethodTable::add(Selector("handleCloseCommand"), &AppDelegate::handleCloseCommand);
    MethodTable::add(Selector("showHelp:"), &AppDelegate::showHelp);
    MethodTable::add(Selector("handleLeaveAReviewCommand"), &AppDelegate::handleLeaveAReviewCommand);
    // Each selector of each row gets its own closure holding a copy of the row's setter and its
    // index; the receiver and arguments are ignored and an empty std::any is returned.
    for (const auto& commands : preferenceCommands())
        for (std::size_t index = 0; index < commands.selectors.size(); ++index)
            MethodTable::add(typeid(AppDelegate), Selector(commands.selectors[index]),
                             [set = commands.set, index](Foundation::NSObject&, const MethodTable::Arguments&) {
                                 set(static_cast<std::int64_t>(index));
                                 // The handler produces no value.
                                 return std::any();
                             });
}

bool isAuthenticated()
{
    // Used to enable the lock commands only while someone is signed in.
    return dependencies().authenticationStore->authenticationState().isAuthenticated();
}

} // namespace

void registerProgramClasses()
{
    // call_once makes repeated calls harmless: classes and methods are registered a single time.
    static std::once_flag once;
    std::call_once(once, [] {
        // Both classes are registered before the methods that refer to them.
        UIKit::ClassRegistry::registerClass<AppDelegate>(AppDelegate::className);
        UIKit::ClassRegistry::registerClass<SceneDelegate>(SceneDelegate::className);
        registerMethods();
    });
}

bool AppDelegate::didFinishLaunchingWithOptions(UIKit::UIApplication& application, const LaunchOptions&)
{
    // Lets remote notifications arrive at didReceiveRemoteNotification.
    application.registerForRemoteNotifications();
    // A batch another installation writes is this system's push: without it, a change made elsewhere
    // would show only at the next activation's sync.
    if (!m_pushHandler)
        m_pushHandler = CloudKit::PushDelivery::addHandler([](const Foundation::PropertyListValue::Dictionary& userInfo) {
            // The handler passes each push's dictionary on to the application with no completion;
            // the guard above keeps a second launch call from adding another handler.
            UIKit::UIApplication::shared()->deliverRemoteNotification(userInfo, nullptr);
        });
    // The alternate icon names the application may switch to.
    application.setAvailableAlternateIconNames({Foundation::String("AppIconAlwaysLight"), Foundation::String("AppIconAlwaysDark")});
    const auto& services = dependencies();
    // Attachment housekeeping runs first; unnamed attachment files are removed only when a record
    // store exists.
    services.attachmentDataStore->performHousekeeping();
    if (services.recordStore)
        services.recordStore->removeUnnamedAttachmentFiles();
    // Window management goes through the desktop bridge, which may be absent.
    AppKitBridge::setupWindowManagement(services.appKitBridge);
    // The File menu leaves out moving items in and out while the safe-for-inspection mode is on.
    if (services.preferenceStore) {
        auto preferences = services.preferenceStore;
        // The last seen state lives in a shared_ptr so that every copy of the observer closure
        // reads and updates the same flag.
        auto wasActivated = std::make_shared<bool>(preferences->isSafeForInspectionModeActivated());
        services.notificationCenter->addObserver(Shared::PreferenceStore::preferenceStoreDidUpdate(), preferences, nullptr,
                                                 [weakPreferences = std::weak_ptr(preferences), wasActivated](const Foundation::Notification&) {
                                                     // Held weakly so the observer does not keep the
                                                     // store alive; a store that is gone counts as not
                                                     // activated.
                                                     auto preferences = weakPreferences.lock();
                                                     bool activated = preferences && preferences->isSafeForInspectionModeActivated();
                                                     // std::exchange stores the new state and returns the
                                                     // old one, so the menu is rebuilt only on a change:
                                                     // off to on rebuilds, on to on does not.
                                                     if (std::exchange(*wasActivated, activated) != activated)
                                                         UIKit::UIMenuSystem::main()->setNeedsRebuild();
                                                 });
    }
    // Launch always reports success.
    return true;
}

std::shared_ptr<UIKit::UISceneConfiguration> AppDelegate::configurationForConnecting(UIKit::UIApplication&,
                                                                                     const std::shared_ptr<UIKit::UISceneSession>& session,
                                                                                     const UIKit::UISceneConnectionOptions&)
{
    // Every scene gets the configuration named "Default Configuration" for its session's role.
    return Foundation::make<UIKit::UISceneConfiguration>(Foundation::String("Default Configuration"), session->role());
}

AppDelegate::~AppDelegate()
{
    // Removes the push handler added at launch, if one was added.
    if (m_pushHandler)
        CloudKit::PushDelivery::removeHandler(m_pushHandler);
}

void AppDelegate::applicationWillTerminate(UIKit::UIApplication&)
{
    // The order is clear the pasteboard, stop syncing with the remote, tidy attachments, then let
    // the record store finish.
    const auto& services = dependencies();
    services.pasteboardCoordinator->clearPasteboard(0, true);
    services.syncCoordinator->cloudKitRemote()->stop();
    services.attachmentDataStore->performHousekeeping();
    services.recordStore->processWillEnd();
}

namespace {

// A push's contents as the log shows them: ["key": value, ...], nested as sent.
std::string describePushValue(const Foundation::PropertyListValue& value)
{
    using Kind = Foundation::PropertyListValue::Kind;
    // Strings are quoted without escaping, data shows only its byte count and a date its seconds
    // since the reference date.
    switch (value.kind()) {
    case Kind::boolean:
        return Foundation::describe(*value.as<bool>());
    case Kind::integer:
        return std::to_string(*value.as<std::int64_t>());
    case Kind::real:
        return Foundation::describe(*value.as<double>());
    case Kind::string:
        return "\"" + *value.as<std::string>() + "\"";
    case Kind::data:
        return std::to_string(value.as<Foundation::Data>()->count()) + " bytes";
    case Kind::date:
        return Foundation::describe(value.as<Foundation::Date>()->timeIntervalSinceReferenceDate());
    case Kind::array: {
        std::string text = "[";
        for (const auto& element : *value.array())
            text += (text.size() > 1 ? ", " : "") + describePushValue(element);
        return text + "]";
    }
    case Kind::dictionary: {
        // An empty dictionary prints as [:] to tell it apart from an empty array.
        if (value.dictionary()->empty())
            return "[:]";
        std::string text = "[";
        for (const auto& [key, element] : *value.dictionary())
            text += (text.size() > 1 ? ", \"" : "\"") + key.utf8() + "\": " + describePushValue(element);
        return text + "]";
    }
    }
    // Reached only for a kind outside the cases above.
    return {};
}

} // namespace

void AppDelegate::didReceiveRemoteNotification(UIKit::UIApplication&, const RemoteNotification& userInfo,
                                               std::function<void(UIKit::UIBackgroundFetchResult)> completion)
{
    // A push that does not parse as a CloudKit notification is logged and answered with noData,
    // and no sync starts.
    if (!CloudKit::CKNotification::fromRemoteNotificationDictionary(userInfo)) {
        log().notice("Application did receive unexpected remote notification: %{public}@", describePushValue(userInfo));
        completion(UIKit::UIBackgroundFetchResult::noData);
        return;
    }
    // The result is delivered on the main queue: failure becomes failed, a synced result becomes
    // newData and any other success becomes noData.
    SyncCoordinator::SyncResultHandler handler(Foundation::DispatchQueue::main(), [completion](Foundation::Result<Syncwright::SyncResult> result) {
        if (!result.isSuccess())
            completion(UIKit::UIBackgroundFetchResult::failed);
        else
            completion(*result.successValue() == Syncwright::SyncResult::synced ? UIKit::UIBackgroundFetchResult::newData
                                                                                : UIKit::UIBackgroundFetchResult::noData);
    });
    // The completion is called only from the handler, once the sync reports.
    dependencies().syncCoordinator->sync(handler);
}

void AppDelegate::buildMenu(UIKit::UIMenuBuilder& builder)
{
    // Only the main menu system is built here; other menu systems are left unchanged.
    if (builder.system() != UIKit::UIMenuSystem::main())
        return;
    const auto& services = dependencies();
    // The menu depends on available biometry, the preferences and the record store.
    buildMainMenu(builder, services.authenticationStore->availableBiometry(), services.preferenceStore, *services.recordStore);
}

bool AppDelegate::canPerformAction(Foundation::Selector action, const std::shared_ptr<Foundation::NSObject>& sender)
{
    // Locking makes sense only while authenticated.
    if (action == Foundation::Selector("handleLockCommand") || action == Foundation::Selector("handleLockAndRequireMasterPasswordCommand"))
        return isAuthenticated();
    // Pinning and closing the window are the desktop's, reached only through the plug-in.
    if (action == Foundation::Selector("handlePinMainWindowCommand") || action == Foundation::Selector("handleCloseCommand"))
        return dependencies().appKitBridge != nullptr;
    // Every other action is left to the responder chain.
    return UIResponder::canPerformAction(action, sender);
}

void AppDelegate::validate(const std::shared_ptr<UIKit::UICommand>& command)
{
    using State = UIKit::UIMenuElement::State;
    // The command's action decides which state, if any, it shows.
    const auto action = command->action();
    // The pin item is ticked while the main window is pinned.
    if (action == Foundation::Selector("handlePinMainWindowCommand"))
        command->setState(AppKitBridge::isMainWindowPinned(dependencies().appKitBridge) ? State::on : State::off);
    // Finds the row holding this selector; only the first matching row is used.
    for (const auto& commands : preferenceCommands()) {
        auto found = std::find_if(commands.selectors.begin(), commands.selectors.end(),
                                  [&](const char* selector) { return Foundation::Selector(selector) == action; });
        if (found == commands.selectors.end())
            continue;
        // The selector's position in its row is compared with the current value, e.g. the second
        // font-size command is on when the font size reads 1.
        command->setState(commands.current() == found - commands.selectors.begin() ? State::on : State::off);
        break;
    }
    // The base class still validates the command after its state is set.
    UIResponder::validate(command);
}

void AppDelegate::handleLockCommand()
{
    // A lock that still allows biometry to unlock; the string names the caller.
    dependencies().authenticationStore->lock(Shared::AuthenticationStore::LockKind::allowBiometry, true, false, "AppDelegate.handleLockCommand");
}

void AppDelegate::handleLockAndRequireMasterPasswordCommand()
{
    // Unlike the plain lock, unlocking afterwards needs the master password.
    dependencies().authenticationStore->lock(Shared::AuthenticationStore::LockKind::requireMasterPassword, true, false,
                                             "AppDelegate.handleLockAndRequireMasterPasswordCommand");
}

void AppDelegate::handleRestoreFromBackupCommand()
{
    // Starts a restore without a preselected backup.
    dependencies().authenticationStore->beginRestoringFromBackup(std::nullopt);
}

void AppDelegate::handlePinMainWindowCommand()
{
    // Delegates to the shared toggle so the menu command and other callers pin the same way.
    toggleMainWindowPinning();
}

void AppDelegate::toggleMainWindowPinning()
{
    // The bridge toggles pinning and is given the preferences.
    AppKitBridge::toggleMainWindowPinning(dependencies().appKitBridge, *preferences());
}

void AppDelegate::handleCloseCommand()
{
    // Quitting goes ahead only while the application has a delegate.
    if (!UIKit::UIApplication::shared()->delegate())
        return;
    AppKitBridge::quitApplication(dependencies().appKitBridge);
}

void AppDelegate::showHelp(const std::shared_ptr<Foundation::NSObject>&)
{
    // The help page opens over the key window's root view controller, or with no presenter when
    // there is no key window.
    auto window = UIKit::UIApplication::shared()->keyWindow();
    URLOpener::open(Shared::Global::Help::url(), window ? window->rootViewController() : nullptr);
}

void AppDelegate::handleLeaveAReviewCommand()
{
    auto window = UIKit::UIApplication::shared()->keyWindow();
    // The review page opens the same way as help.
    URLOpener::open(Shared::Global::AppStore::review(), window ? window->rootViewController() : nullptr);
}

} // namespace Corvendale
