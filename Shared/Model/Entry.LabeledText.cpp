/*
 * Pairs the text a copy command takes from an item with a label for it. The text is chosen in the
 * same order as Entry's copyable accessors: the item's own username, password or TOTP key first,
 * then the first qualifying field in the sections.
 */
#include "Shared/Model/Entry.LabeledText.hpp"

#include "Shared/Model/TOTP.hpp"

#include "Platform/Foundation/CharacterSet.hpp"

namespace Shared {

namespace {

bool isBlank(const Foundation::String& text)
{
    return text.trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines()).isEmpty();
}

Foundation::String label(const EntryField& field)
{
    // A title made only of spaces or newlines counts as none, so the field falls back to the name
    // of its category.
    if (field.title && !isBlank(*field.title))
        return *field.title;
    return titleText(field.category);
}

} // namespace

std::optional<EntryLabeledText> labeledCopyableUsername(const Entry& entry)
{
    if (auto text = entry.copyableUsername())
        return EntryLabeledText {EntrySystemField::titleText(EntrySystemField::ID::username), *text};
    return std::nullopt;
}

std::optional<EntryLabeledText> labeledFirstCopyablePassword(const Entry& entry)
{
    if (!isBlank(entry.password))
        return EntryLabeledText {EntrySystemField::titleText(EntrySystemField::ID::password), entry.password};
    for (const auto& section : entry.sections)
        for (const auto& field : section.fields)
            if (field.category == EntryFieldCategory::password && !isBlank(field.text))
                return EntryLabeledText {label(field), field.text};
    return std::nullopt;
}

std::optional<EntryLabeledText> labeledFirstCopyableOneTimePassword(const Entry& entry, Foundation::Date date)
{
    if (auto totp = entry.currentTOTP())
        return EntryLabeledText {EntrySystemField::titleText(EntrySystemField::ID::totpSecretKey), totp->generate(date)};
    for (const auto& section : entry.sections) {
        for (const auto& field : section.fields) {
            if (field.category != EntryFieldCategory::oneTimePassword || isBlank(field.text))
                continue;
            TOTP totp(field.text);
            // A field whose secret key does not parse as valid is skipped, and the search goes on
            // to later fields.
            if (totp.secretKeyState() == TOTP::SecretKeyState::valid)
                return EntryLabeledText {label(field), totp.generate(date)};
        }
    }
    return std::nullopt;
}

} // namespace Shared
