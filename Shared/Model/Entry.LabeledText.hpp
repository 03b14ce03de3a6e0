#pragma once

#include "Shared/Model/Entry.hpp"

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/String.hpp"

#include <optional>

namespace Shared {

// What the list's menus and commands copy (Entry::copyableUsername, firstCopyablePassword,
// firstCopyableOneTimePassword) with the label the item gives it: the field's own title, else its kind's.
struct EntryLabeledText {
    Foundation::String label;
    Foundation::String text;
};

std::optional<EntryLabeledText> labeledCopyableUsername(const Entry& entry);
std::optional<EntryLabeledText> labeledFirstCopyablePassword(const Entry& entry);
std::optional<EntryLabeledText> labeledFirstCopyableOneTimePassword(const Entry& entry, Foundation::Date date);

} // namespace Shared
