/*
 * Turns an item-details state into the table's sections and rows. entryDetailsSections answers a
 * multiple selection, an empty selection or a missing item with a single message row, and
 * otherwise hands the entry to Builder. Builder reads once, at construction, which editing case
 * the state is in. Each of its add methods then combines those flags with the conceal state and
 * the history visibility to decide whether a row appears, whether it is editable, concealed or
 * movable, and which previous-value rows follow it. build() orders the result: the main section,
 * one section per custom section, a section of merged-away field values, then an add-section
 * button.
 */
#include "Shared/Screens/EntryDetailsTVC.Row.hpp"

#include "Shared/Screens/EntryDetailsVC.State.hpp"

#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/Date.hpp"

#include <algorithm>
#include <string>

namespace Shared {
namespace {

using Foundation::String;
using SystemID = EntrySystemField::ID;

// Whitespace and newlines alone count as no text, so a value of "  \n" hides its row just as an
// empty one does.
bool hasText(const String& text)
{
    return !text.trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines()).isEmpty();
}

// Both an unparsed key and a failing generation show the same invalid-key text instead of a code.
String codeText(const std::optional<TOTP>& totp)
{
    if (!totp)
        return TOTP::invalidSecretKeyText();
    try {
        return totp->generateFormatted(Foundation::Date::now());
    } catch (const Foundation::Error&) {
        return TOTP::invalidSecretKeyText();
    }
}

// A key the TOTP constructor rejects becomes null, which codeText shows as the invalid-key text.
std::optional<TOTP> parsedTOTP(const String& text)
{
    try {
        return TOTP(text);
    } catch (const Foundation::Error&) {
        return std::nullopt;
    }
}

// Only the source is set; every other member keeps the default EntryDetailsTVCRow gives it.
EntryDetailsTVCRow rowFor(MenuSource source)
{
    EntryDetailsTVCRow row {.source = std::move(source)};
    return row;
}

// The categories under which addGenerator may put a generator row: passwords and PINs.
bool showsGenerator(const EntryField& field)
{
    return field.category == EntryField::Category::password || field.category == EntryField::Category::pin;
}

class Builder {
public:
    // The three flags come from the state's case. m_typing holds for plain Editing only, while the
    // rearranging cases set m_movingSections or m_movingFields instead.
    Builder(const Entry& entry, const EntryDetailsVCState& state, const PasswordGenerator& generator, bool showsInlineGenerator)
        : m_entry(entry)
        , m_state(state)
        , m_editing(state.editingPayload())
        , m_typing(state.is<EntryDetailsVCState::Editing>())
        , m_movingSections(state.is<EntryDetailsVCState::SectionEditing>())
        , m_movingFields(state.is<EntryDetailsVCState::FieldEditing>())
        , m_generator(generator)
        , m_showsInlineGenerator(showsInlineGenerator)
    {
    }

    std::vector<EntryDetailsTVCSection> build()
    {
        EntryDetailsTVCSection main {String(), {}};
        auto& rows = main.rows;
        // The title row shows even empty whenever an editing case is active.
        addSystemField(rows, SystemID::title, m_entry.title, true);
        // Login fields show for login items, for items marked to show them empty, or once editing
        // has made the empty ones visible.
        bool showsLogin = m_entry.category == Entry::Category::login || m_entry.showsEmptyLoginFields
            || (m_editing && m_editing->emptyLoginFields == EntryDetailsVCEmptyLoginFieldsVisibility::visible);
        addSystemField(rows, SystemID::username, m_entry.username, showsLogin);
        addSystemField(rows, SystemID::password, m_entry.password, showsLogin);
        // This must follow the password row directly: addGenerator matches the editing source
        // against rows.back(), and that is the password row only here.
        addGenerator(rows, false);
        if (isShowingHistory(MenuSource::systemField(SystemID::password)))
            for (const auto& previous : m_entry.passwordHistory)
                addPrevious(rows, MenuSource::previousPassword(previous.id), String("Previous Password"), previous.text);
        // The one-time code sits between the password and its history on one side and the website
        // on the other.
        addOneTimePassword(rows);
        addSystemField(rows, SystemID::website, m_entry.website, false);
        if (showsAutoFillDomains())
            addSystemField(rows, SystemID::serviceIdentifiers, m_entry.text(SystemID::serviceIdentifiers), true);
        addSystemField(rows, SystemID::notes, m_entry.notes, false);
        // Passing true keeps an empty tags row while editing. While rearranging with no tags and
        // no merged-away values the row is skipped.
        if (!m_entry.tags.empty() || m_typing || hasMergedAwayValues(SystemID::tags))
            addSystemField(rows, SystemID::tags, m_entry.text(SystemID::tags), true);
        // The safe-for-inspection switch and the add buttons exist only while typing, not while
        // rearranging.
        if (m_typing) {
            EntryDetailsTVCRow safe = rowFor(MenuSource::systemField(SystemID::safeForInspection));
            safe.kind = EntryDetailsTVCRow::Kind::toggle;
            safe.title = EntrySystemField::titleText(SystemID::safeForInspection);
            safe.isOn = m_entry.isSafeForInspection;
            rows.push_back(std::move(safe));
            addButtons(rows, showsLogin);
        }
        std::vector<EntryDetailsTVCSection> sections {std::move(main)};
        for (std::int64_t index = 0; index < static_cast<std::int64_t>(m_entry.sections.size()); ++index)
            sections.push_back(customSection(index));
        addMergedAwayFieldValues(sections);
        if (m_typing) {
            // The add-section source carries the index of the last section. With no custom
            // sections this is -1.
            EntryDetailsTVCRow add = rowFor(MenuSource::addSection(static_cast<std::int64_t>(m_entry.sections.size()) - 1));
            add.kind = EntryDetailsTVCRow::Kind::button;
            add.title = String("Add Section");
            sections.push_back(EntryDetailsTVCSection {String(), {std::move(add)}});
        }
        return sections;
    }

private:
    // False when the source has no history ID or the state keeps no history visibility.
    bool isShowingHistory(const MenuSource& source) const
    {
        auto id = source.historyVisibilityID();
        auto visibility = m_state.historyVisibility();
        return id && visibility && visibility->isShowing(*id);
    }

    // The sites AutoFill offers the item to besides its website, where a person sees them and, editing,
    // adds and removes them.
    bool showsAutoFillDomains() const
    {
        // A viewing state answers from its own AutoFill domains state, an editing case from the
        // payload, and any other state hides the row.
        if (const auto* viewing = m_state.as<EntryDetailsVCState::Viewing>())
            return viewing->autoFillDomains == EntryDetailsVCAutoFillDomainsState::shown;
        return m_editing && m_editing->autoFillDomains == EntryDetailsVCAutoFillDomainsState::shown;
    }

    // False when the source cannot be concealed or the state has no conceal state.
    bool isConcealed(const MenuSource& source) const
    {
        auto id = source.revealConcealID();
        auto conceal = m_state.concealState();
        return id && conceal && conceal->isConcealed(*id);
    }
    // Typing masks what goes into a secure input; rearranging shows the same values as text, so it
    // masks them as well.
    bool isConcealed(const EntryDetailsTVCRow& row) const
    {
        if (m_editing)
            return !m_typing && row.isSecureInput;
        return isConcealed(row.source);
    }

    // Never true while editing, so merged-away history appears only while reading.
    bool hasMergedAwayValues(SystemID id) const
    {
        return !m_editing && MenuSource::keepsMergedAwayValues(id) && !m_entry.mergedAwayValuesOf(Foundation::rawValue(id)).empty();
    }

    // A field a merge took texts out of shows, even empty, so that its history can.
    void addSystemField(std::vector<EntryDetailsTVCRow>& rows, SystemID id, const String& value, bool showsWhenEmptyWhileEditing)
    {
        // The row is skipped only when all three fail. A blank username while reading is skipped,
        // while a blank website or notes row still shows in any editing case.
        if (!hasText(value) && !hasMergedAwayValues(id)
            && !(m_editing && (showsWhenEmptyWhileEditing || id == SystemID::website || id == SystemID::notes)))
            return;
        EntryDetailsTVCRow row = rowFor(MenuSource::systemField(id));
        row.title = EntrySystemField::titleText(id);
        row.value = value;
        row.isEditable = m_typing;
        // Among system fields only the password is a secure input.
        row.isSecureInput = id == SystemID::password;
        row.isConcealed = isConcealed(row);
        // Worked out before the row is moved into the list, since the move leaves it unusable.
        bool showsHistory = hasMergedAwayValues(id) && isShowingHistory(row.source);
        rows.push_back(std::move(row));
        if (!showsHistory)
            return;
        auto field = Foundation::rawValue(id);
        for (const auto& previous : m_entry.mergedAwayValuesOf(field))
            addPrevious(rows, MenuSource::mergedAwayValue(field, previous.id), "Previous " + EntrySystemField::titleText(id), previous.text);
    }

    // The texts merges took out of custom fields (and the titles of fields and sections) that no field
    // shows any more, in a section of their own.
    void addMergedAwayFieldValues(std::vector<EntryDetailsTVCSection>& sections)
    {
        // Merged-away texts of custom fields, field titles and section titles are all kept under
        // this one key.
        const String field("sections");
        const auto& values = m_entry.mergedAwayValuesOf(field);
        if (m_editing || values.empty())
            return;
        EntryDetailsTVCSection section {String(), {}};
        for (const auto& previous : values)
            addPrevious(section.rows, MenuSource::mergedAwayValue(field, previous.id), String("Earlier Field Value"), previous.text);
        sections.push_back(std::move(section));
    }

    // Under the field the person is typing a password or PIN into, when the state asks for it.
    void addGenerator(std::vector<EntryDetailsTVCRow>& rows, bool isPIN)
    {
        // The row goes in only while typing with the inline generator allowed, and only when the
        // editing source equals the last row's source, so it lands directly under the field being
        // typed into.
        if (!m_showsInlineGenerator || !m_typing || rows.empty() || !m_editing->inlineGeneratorSource
            || *m_editing->inlineGeneratorSource != rows.back().source)
            return;
        // The generator row takes the source of the field it fills.
        EntryDetailsTVCRow row = rowFor(rows.back().source);
        row.kind = EntryDetailsTVCRow::Kind::generator;
        row.title = String(isPIN ? "PIN Generator" : "Password Generator");
        row.generator = m_generator;
        row.isPINGenerator = isPIN;
        rows.push_back(std::move(row));
    }

    void addPrevious(std::vector<EntryDetailsTVCRow>& rows, MenuSource source, String title, const String& value)
    {
        EntryDetailsTVCRow row = rowFor(std::move(source));
        row.title = std::move(title);
        row.value = value;
        // Previous values follow the conceal state of their own source, with no secure-input rule.
        row.isConcealed = isConcealed(row.source);
        rows.push_back(std::move(row));
    }

    void addOneTimePassword(std::vector<EntryDetailsTVCRow>& rows)
    {
        // Shown when there is a key, or once editing has made the empty field visible.
        bool shown = hasText(m_entry.totpSecretKey)
            || (m_editing && m_editing->emptyTOTPField == EntryDetailsVCEmptyTOTPFieldVisibility::visible);
        if (!shown)
            return;
        EntryDetailsTVCRow row = rowFor(MenuSource::systemField(SystemID::totpSecretKey));
        row.title = EntrySystemField::titleText(SystemID::totpSecretKey);
        // Editing shows the secret key itself, while reading shows the current code computed from
        // it.
        if (m_editing) {
            row.value = m_entry.totpSecretKey;
            row.isEditable = m_typing;
        } else {
            row.kind = EntryDetailsTVCRow::Kind::oneTimePassword;
            row.totp = parsedTOTP(m_entry.totpSecretKey);
            row.value = codeText(row.totp);
        }
        rows.push_back(std::move(row));
        if (!m_editing && isShowingHistory(MenuSource::systemField(SystemID::totpSecretKey)))
            for (const auto& previous : m_entry.totpSecretKeyHistory)
                addPrevious(rows, MenuSource::previousTOTPSecretKey(previous.id), String("Previous One-Time Password"), previous.text);
    }

    void addButtons(std::vector<EntryDetailsTVCRow>& rows, bool showsLogin)
    {
        // Each button's source names what it reveals.
        auto button = [&](MenuSource::ShowHiddenKind kind, const char* title) {
            EntryDetailsTVCRow row = rowFor(MenuSource::showHidden(kind));
            row.kind = EntryDetailsTVCRow::Kind::button;
            row.title = String(title);
            // Setting AutoFill up happens on a settings page, which the program does not have yet.
            row.isEnabled = kind != MenuSource::ShowHiddenKind::autoFill;
            rows.push_back(std::move(row));
        };
        if (!showsLogin)
            button(MenuSource::ShowHiddenKind::emptyLoginFields, "Add Login Fields");
        // Dereferences m_editing; addButtons is called only while typing.
        if (!hasText(m_entry.totpSecretKey) && m_editing->emptyTOTPField == EntryDetailsVCEmptyTOTPFieldVisibility::hidden)
            button(MenuSource::ShowHiddenKind::emptyTOTPField, "Add One-Time Password");
        // An unsupported system gets no button, and shown domains already have their row.
        switch (m_editing->autoFillDomains) {
        case EntryDetailsVCAutoFillDomainsState::unsupportedSystem:
            break;
        case EntryDetailsVCAutoFillDomainsState::disabled:
            button(MenuSource::ShowHiddenKind::autoFill, "Set Up AutoFill");
            break;
        case EntryDetailsVCAutoFillDomainsState::hidden:
            button(MenuSource::ShowHiddenKind::autoFillDomains, "Add AutoFill Domains");
            break;
        case EntryDetailsVCAutoFillDomainsState::shown:
            break;
        }
    }

    // Builds one custom section's rows; the section index becomes part of every ID and source in
    // it.
    EntryDetailsTVCSection customSection(std::int64_t sectionIndex)
    {
        const auto& section = m_entry.sections[static_cast<std::size_t>(sectionIndex)];
        EntryDetailsTVCSection result {section.title.value_or(String()), {}};
        // Read, a section shows only with something in it: no heading stands over nothing.
        if (!m_editing && std::ranges::none_of(section.fields, [](const EntryField& field) { return hasText(field.text); }))
            return result;
        // While reading, an untitled section shows its fields with no header row.
        if (m_editing || hasText(result.title)) {
            EntryDetailsTVCRow header = rowFor(MenuSource::section(sectionIndex));
            header.kind = EntryDetailsTVCRow::Kind::sectionHeader;
            header.title = String("Section Title");
            header.value = result.title;
            header.isEditable = m_typing;
            header.isMovable = m_movingSections;
            result.rows.push_back(std::move(header));
        }
        // Rearranging sections shows each one as its header alone, so a section moves as a single
        // row.
        if (m_movingSections)
            return result;
        for (std::int64_t index = 0; index < static_cast<std::int64_t>(section.fields.size()); ++index) {
            const auto& field = section.fields[static_cast<std::size_t>(index)];
            EntryField::ID id {sectionIndex, index};
            // Reading skips blank fields, while editing keeps them so they can be filled in.
            if (!m_editing && !hasText(field.text))
                continue;
            EntryDetailsTVCRow row = rowFor(MenuSource::customField(id, field.category));
            // An untitled field is labelled by its category's title.
            row.title = field.title.value_or(titleText(field.category));
            row.value = field.text;
            row.isEditable = m_typing;
            row.isMovable = m_movingFields;
            if (m_typing) {
                // The title gets its own source and input text only while typing, with an empty
                // text for an untitled field.
                row.titleSource = MenuSource::customFieldTitle(id, field.category);
                row.customTitle = field.title.value_or(String());
            }
            row.isSecureInput = field.category == EntryField::Category::password || field.category == EntryField::Category::pin;
            // An attachment shows the word "Attachment" rather than its text. It can be dragged
            // out only when it has content and fields are not being rearranged.
            if (field.category == EntryField::Category::attachment) {
                row.kind = EntryDetailsTVCRow::Kind::attachment;
                row.value = String(hasText(field.text) ? "Attachment" : "");
                row.isDraggable = hasText(field.text) && !m_movingFields;
            } else if (field.category == EntryField::Category::oneTimePassword && !m_editing) {
                row.kind = EntryDetailsTVCRow::Kind::oneTimePassword;
                row.totp = parsedTOTP(field.text);
                row.value = codeText(row.totp);
            } else {
                // One-time-password fields that are read show a code and so skip concealment.
                row.isConcealed = isConcealed(row);
            }
            bool showsHistory = !m_editing && isShowingHistory(row.source);
            result.rows.push_back(std::move(row));
            // Called after the push so rows.back() is this field; a PIN field gets the PIN
            // generator.
            if (showsGenerator(field))
                addGenerator(result.rows, field.category == EntryField::Category::pin);
            if (showsHistory)
                for (const auto& previous : field.history)
                    addPrevious(result.rows, MenuSource::previousFieldValue(id, field.category, previous.id), String("Previous Value"),
                                previous.text);
        }
        // Each custom section ends with its own add-field button while typing.
        if (m_typing) {
            EntryDetailsTVCRow add = rowFor(MenuSource::addField(sectionIndex));
            add.kind = EntryDetailsTVCRow::Kind::button;
            add.title = String("Add Field");
            result.rows.push_back(std::move(add));
        }
        return result;
    }

    // Builder holds references only, so it must not outlive the entry, state or generator it was
    // given.
    const Entry& m_entry;
    const EntryDetailsVCState& m_state;
    // Any editing case; inputs show only in the plain one, the others rearrange.
    const EntryDetailsVCState::EditingPayload* m_editing;
    bool m_typing;
    bool m_movingSections;
    bool m_movingFields;
    const PasswordGenerator& m_generator;
    bool m_showsInlineGenerator;
};

// A lone message row; its source is section 0 so that it still has one.
std::vector<EntryDetailsTVCSection> message(const char* text)
{
    EntryDetailsTVCRow row = rowFor(MenuSource::section(0));
    row.kind = EntryDetailsTVCRow::Kind::message;
    row.value = String(text);
    return {EntryDetailsTVCSection {String(), {std::move(row)}}};
}

} // namespace

// Concealed values show a fixed run of bullets, whatever the value's length.
Foundation::String EntryDetailsTVCRow::displayedValue() const
{
    if (isConcealed)
        return String("••••••••");
    return value;
}

std::vector<EntryDetailsTVCSection> entryDetailsSections(const EntryDetailsVCState& state, const PasswordGenerator& generator,
                                                         bool showsInlineGenerator)
{
    // Builds from the entry the state itself holds.
    return entryDetailsSections(state, state.entry(), generator, showsInlineGenerator);
}

std::vector<EntryDetailsTVCSection> entryDetailsSections(const EntryDetailsVCState& state, const std::optional<Entry>& entry,
                                                         const PasswordGenerator& generator, bool showsInlineGenerator)
{
    // Checked in this order: a multiple selection, then no selection, then a missing item. Only
    // after these does the entry get built. For example, 3 IDs give "3 Items Selected".
    if (const auto* selection = state.as<EntryDetailsVCState::MultipleSelection>()) {
        auto sections = message("");
        sections[0].rows[0].value = String(std::to_string(selection->entryIDs.size()) + " Items Selected");
        return sections;
    }
    if (state.is<EntryDetailsVCState::Empty>())
        return message("No Item Selected");
    if (!entry)
        return message("This item no longer exists.");
    return Builder(*entry, state, generator, showsInlineGenerator).build();
}

} // namespace Shared
