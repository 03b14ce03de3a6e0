/*
 * Loads a plug-in bundle from the built-in plug-ins folder, asks its principal class for a shared
 * bridge object, and passes window and application commands to that object by selector name. Each
 * command goes through send, which gives an empty result when the bridge is null or does not
 * answer the message, so callers may hold a null bridge.
 */
#include "Corvendale/Services/AppKitBridge.hpp"

#include "Shared/Stores/PreferenceStore.hpp"

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/MethodTable.hpp"
#include "Platform/Foundation/Selector.hpp"

namespace Corvendale {
namespace {

const Foundation::Logger& log()
{
    static const Foundation::Logger logger("Corvendale", "AppKitBridge");
    return logger;
}

// A bridge of another build may lack a message: it is skipped rather than stopping the program.
std::any send(const std::shared_ptr<Foundation::NSObject>& bridge, const char* selector, const Foundation::MethodTable::Arguments& arguments = {})
{
    // A null bridge is treated like a missing message, so every command below does nothing when
    // loadAppKitBridge returned null.
    if (!bridge || !bridge->respondsToSelector(Foundation::Selector(selector)))
        return {};
    return Foundation::MethodTable::perform(*bridge, Foundation::Selector(selector), arguments);
}

} // namespace

std::shared_ptr<Foundation::NSObject> loadAppKitBridge(Foundation::Bundle& bundle)
{
    auto url = bundle.builtInPlugInsURL().appendingPathComponent(Foundation::String("Ostravane.bundle"), true);
    auto plugIn = Foundation::Bundle::atPath(url.path().utf8());
    // A program built without the plug-in has nothing to report.
    if (!plugIn)
        return nullptr;
    // A damaged plug-in leaves the program running without the desktop's commands, said once.
    auto absent = [](const std::string& reason) -> std::shared_ptr<Foundation::NSObject> {
        log().error("Ostravane.bundle %{public}s: the desktop's commands are unavailable", reason);
        return nullptr;
    };
    // catchError turns a thrown load failure into an error value, and its description goes into
    // the single logged line.
    if (auto error = Foundation::catchError([&] { plugIn->loadAndReturnError(); }))
        return absent("did not load (" + error->localizedDescription() + ")");
    auto principalClass = plugIn->principalClass();
    if (!principalClass)
        return absent("names no principal class its code has");
    const Foundation::Selector shared("sharedAppKitBridge");
    if (!principalClass->respondsToSelector(shared))
        return absent("has a principal class that does not answer sharedAppKitBridge");
    auto result = principalClass->perform(shared);
    // any_cast on a pointer yields null instead of throwing when the reply holds another type, so
    // a reply of the wrong type is reported as no bridge.
    const auto* object = std::any_cast<std::shared_ptr<Foundation::NSObject>>(&result);
    if (!object || !*object)
        return absent("answered no bridge");
    return *object;
}

namespace AppKitBridge {

void setupWindowManagement(const std::shared_ptr<Foundation::NSObject>& bridge)
{
    send(bridge, "setupWindowManagement");
}

bool isMainWindowPinned(const std::shared_ptr<Foundation::NSObject>& bridge)
{
    auto result = send(bridge, "isMainWindowPinned");
    const auto* pinned = std::any_cast<bool>(&result);
    // An empty or non-bool reply counts as not pinned.
    return pinned && *pinned;
}

void setIsMainWindowPinned(const std::shared_ptr<Foundation::NSObject>& bridge, bool pinned)
{
    send(bridge, "setIsMainWindowPinned:", {pinned});
}

void quitApplication(const std::shared_ptr<Foundation::NSObject>& bridge)
{
    send(bridge, "quitApplication");
}

void toggleMainWindowPinning(const std::shared_ptr<Foundation::NSObject>& bridge, Shared::PreferenceStore& preferences)
{
    if (!bridge) {
        preferences.setKeepMainWindowPinned(false);
        return;
    }
    setIsMainWindowPinned(bridge, !isMainWindowPinned(bridge));
    // The preference takes what the bridge reports after the change, not the requested value.
    // Without a bridge, the branch above clears it instead.
    preferences.setKeepMainWindowPinned(isMainWindowPinned(bridge));
}

} // namespace AppKitBridge

} // namespace Corvendale
