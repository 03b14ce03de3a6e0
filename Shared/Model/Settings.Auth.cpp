/*
 * Turns the authentication settings into what the rest of the program acts on: the biometries each
 * unlocking method needs, and the seconds each interval, auto-lock and expiration option stands
 * for. `isOffered` is what `allOptions` asks, so the method list on screen holds only methods
 * whose every biometry this machine can evaluate.
 */
#include "Shared/Model/Settings.Auth.hpp"

#include "Basalwork/Base/LAContext.hpp"

#include "Platform/LocalAuthentication/LAContext.hpp"

#include <algorithm>

namespace Shared {

std::vector<Biometry> Settings::Auth::availableBiometries(Method method)
{
    switch (method) {
    case Method::faceIDMasterPassword:
        return {Biometry::faceID};
    case Method::touchIDAppleWatchMasterPassword:
        return {Biometry::touchID, Biometry::appleWatch};
    case Method::touchIDMasterPassword:
        return {Biometry::touchID};
    case Method::appleWatchMasterPassword:
        return {Biometry::appleWatch};
    case Method::masterPasswordOnly:
        return {};
    }
    // Reached only for a value outside the enumeration, which then unlocks with nothing but the
    // master password.
    return {};
}

bool Setting<Settings::Auth::Method>::isOffered(T method)
{
    // A fresh context on each call, so availability is read as the machine stands now.
    auto context = Foundation::make<LocalAuthentication::LAContext>();
    // `all_of` over an empty list is true, so `masterPasswordOnly` is offered on every machine.
    return std::ranges::all_of(Settings::Auth::availableBiometries(method), [&context](Biometry biometry) {
        switch (biometry) {
        case Biometry::touchID:
            return Basalwork::isTouchIDAvailable(*context);
        case Biometry::faceID:
            return Basalwork::isFaceIDAvailable(*context);
        case Biometry::appleWatch:
            return Basalwork::isAppleWatchAvailable(*context);
        // `none` is never in a list `availableBiometries` returns; if it were, the method would
        // not be offered.
        case Biometry::none:
            break;
        }
        return false;
    });
}

std::optional<double> Settings::Auth::seconds(RequireMasterPasswordInterval interval)
{
    constexpr double hour = 3600;
    switch (interval) {
    case RequireMasterPasswordInterval::never:
        return std::nullopt;
    case RequireMasterPasswordInterval::oneHour:
        return hour;
    case RequireMasterPasswordInterval::oneDay:
        return 24 * hour;
    case RequireMasterPasswordInterval::oneWeek:
        // 7 × 24 × 3600 = 604800 seconds.
        return 7 * 24 * hour;
    }
    // A value outside the enumeration falls back to the shortest interval, an hour.
    return hour;
}

std::optional<double> Settings::Auth::seconds(AutoLock autoLock)
{
    switch (autoLock) {
    case AutoLock::fiveMinutes:
        return 300;
    case AutoLock::fifteenMinutes:
        return 900;
    case AutoLock::oneHour:
        return 3600;
    case AutoLock::twoHours:
        return 7200;
    case AutoLock::fiveHours:
        return 18000;
    case AutoLock::never:
        return std::nullopt;
    }
    return std::nullopt;
}

double Settings::Auth::seconds(Expiration expiration)
{
    switch (expiration) {
    case Expiration::immediately:
        return 0;
    case Expiration::oneMinute:
        return 60;
    case Expiration::twoMinutes:
        return 120;
    case Expiration::fiveMinutes:
        return 300;
    case Expiration::fifteenMinutes:
        return 900;
    case Expiration::oneHour:
        return 3600;
    }
    return 0;
}

} // namespace Shared
