/*
 * Derives, from a row of the details screen, the keys under which its history visibility and
 * revealed values are kept. It also says whether the row's value is a secret and what choosing the
 * row does at once. Keys are built from fixed prefixes, a field's section and index, and a history
 * entry's ID, so the same row always maps to the same key.
 */
#include "Shared/Screens/Menu.Source.hpp"

#include "Shared/Screens/Menu.Action.hpp"

#include <string>

namespace Shared {

namespace {

// The password field and its previous passwords share this history key, so they show or hide
// together. revealConcealID also uses it for the password field itself.
constexpr const char* passwordHistoryID = "Password";
constexpr const char* totpHistoryID = "OneTimePassword";

// For example, prefix "Field" with section 2 and index 5 gives "Field.2.5".
Foundation::String fieldKey(const char* prefix, EntryField::ID id)
{
    return Foundation::String(std::string(prefix) + "." + std::to_string(id.section) + "." + std::to_string(id.index));
}

// For example, field "notes" gives "MergedAway.notes".
Foundation::String mergedAwayHistoryID(const Foundation::String& field)
{
    return Foundation::String("MergedAway." + field.utf8());
}

} // namespace

// Only these system fields get a merged-away history key. Every other system field except the
// password and TOTP fields gets none.
bool MenuSource::keepsMergedAwayValues(EntrySystemField::ID id)
{
    using ID = EntrySystemField::ID;
    return id == ID::title || id == ID::username || id == ID::website || id == ID::notes || id == ID::tags;
}

Foundation::String MenuSource::historyVisibilityID(EntryField::ID id)
{
    return fieldKey("Field", id);
}

// The title, value and previous-value rows of a custom field all yield its ID. Every other case
// yields none.
std::optional<EntryField::ID> MenuSource::customFieldID() const
{
    if (auto field = as<CustomFieldTitle>())
        return field->id;
    if (auto field = as<CustomField>())
        return field->id;
    if (auto field = as<PreviousFieldValue>())
        return field->id;
    return std::nullopt;
}

std::optional<Foundation::String> MenuSource::historyVisibilityID() const
{
    if (auto field = as<SystemField>()) {
        if (field->id == EntrySystemField::ID::password)
            return Foundation::String(passwordHistoryID);
        if (field->id == EntrySystemField::ID::totpSecretKey)
            return Foundation::String(totpHistoryID);
        // The ID's raw value names the field in the key.
        if (keepsMergedAwayValues(field->id))
            return mergedAwayHistoryID(Foundation::rawValue(field->id));
        return std::nullopt;
    }
    // The texts of custom fields that have no field left to show them under show on their own.
    if (auto merged = as<MergedAwayValue>(); merged && merged->field != Foundation::String("sections"))
        return mergedAwayHistoryID(merged->field);
    if (as<PreviousPassword>())
        return Foundation::String(passwordHistoryID);
    if (as<PreviousTOTPSecretKey>())
        return Foundation::String(totpHistoryID);
    // A custom field and its previous values share the key "Field.<section>.<index>", so they show
    // or hide together.
    if (auto field = as<CustomField>())
        return historyVisibilityID(field->id);
    if (auto field = as<PreviousFieldValue>())
        return historyVisibilityID(field->id);
    return std::nullopt;
}

std::optional<Foundation::String> MenuSource::revealConcealID() const
{
    if (auto field = as<SystemField>()) {
        if (field->id == EntrySystemField::ID::password)
            return Foundation::String(passwordHistoryID);
        return std::nullopt;
    }
    // Each previous password has its own key, built from its history ID, so revealing one leaves
    // the others concealed.
    if (auto previous = as<PreviousPassword>())
        return Foundation::String(std::string("PreviousPassword.") + previous->historyID.utf8());
    // A one-time password shows its code, which is no secret worth hiding; its secret never shows.
    if (auto field = as<CustomField>()) {
        if (isSecret(field->category) && field->category != EntryField::Category::oneTimePassword)
            return fieldKey("Field", field->id);
        return std::nullopt;
    }
    if (auto previous = as<PreviousFieldValue>()) {
        // For example, section 2, index 5 and history ID h give "PreviousFieldValue.2.5.h". A
        // previous value that is not secret, or is a one-time password, falls through to none.
        if (isSecret(previous->category) && previous->category != EntryField::Category::oneTimePassword)
            return Foundation::String(fieldKey("PreviousFieldValue", previous->id).utf8() + "." + previous->historyID.utf8());
    }
    return std::nullopt;
}

bool MenuSource::isSensitive() const
{
    if (auto field = as<SystemField>())
        return field->id == EntrySystemField::ID::password || field->id == EntrySystemField::ID::totpSecretKey;
    if (as<PreviousPassword>() || as<PreviousTOTPSecretKey>())
        return true;
    // Sensitivity follows isSecret alone, without revealConcealID's exception for one-time
    // passwords.
    if (auto field = as<CustomField>())
        return isSecret(field->category);
    if (auto previous = as<PreviousFieldValue>())
        return isSecret(previous->category);
    return false;
}

std::optional<MenuAction> MenuSource::quickAction() const
{
    if (auto field = as<SystemField>()) {
        switch (field->id) {
        case EntrySystemField::ID::title:
        case EntrySystemField::ID::subtitle:
        case EntrySystemField::ID::username:
        case EntrySystemField::ID::password:
        case EntrySystemField::ID::totpSecretKey:
        case EntrySystemField::ID::website:
        case EntrySystemField::ID::notes:
            return MenuAction(MenuAction::Kind::copy);
        default:
            return std::nullopt;
        }
    }
    // Merged-away texts copy too, including those of "sections".
    if (as<PreviousPassword>() || as<PreviousTOTPSecretKey>() || as<MergedAwayValue>())
        return MenuAction(MenuAction::Kind::copy);
    if (auto field = as<CustomField>()) {
        // An attachment opens in Quick Look instead of being copied.
        if (field->category == EntryField::Category::attachment)
            return MenuAction(MenuAction::Kind::quickLook);
        return MenuAction(MenuAction::Kind::copy);
    }
    if (auto previous = as<PreviousFieldValue>()) {
        // A previous attachment value has no quick action.
        if (previous->category != EntryField::Category::attachment)
            return MenuAction(MenuAction::Kind::copy);
    }
    return std::nullopt;
}

} // namespace Shared
