/*
 * Implements the password item: creation from a category's section templates, duplication, and the
 * derived subtitle and text of each system field. It also covers edits that keep histories of
 * replaced values, structural edits of sections and fields with bounds and limit checks, AutoFill
 * service identifiers, and Codable encoding driven by the property table. Lookups by section or
 * field index throw EntryError when the index is out of range. Several edits call a lookup only
 * for that check, before they touch the vectors.
 */
#include "Shared/Model/Entry.hpp"

#include "Shared/Model/EntryError.hpp"
#include "Shared/Model/EntryProperty.hpp"
#include "Shared/Model/Site.hpp"
#include "Shared/Model/TOTP.hpp"

#include "Basalwork/Base/String.hpp"

#include "Platform/Foundation/CharacterSet.hpp"
#include "Platform/Foundation/Codable.hpp"
#include "Platform/Foundation/UUID.hpp"

#include <algorithm>

namespace Shared {

namespace {

// Puts the replaced value at the front, newest first; an empty value leaves no entry, and once the
// list grows past maximumHistoryCount the oldest is dropped.
void remember(std::vector<EntryPreviousValue>& history, const Foundation::String& replaced, Foundation::Date now)
{
    if (replaced.isEmpty())
        return;
    history.insert(history.begin(), EntryPreviousValue::make(replaced, now));
    if (history.size() > Entry::maximumHistoryCount)
        history.resize(Entry::maximumHistoryCount);
}

// Gives each previous value a new UUID, so the copy's history entries are not found by the
// identifiers of the original's.
void renewIdentifiers(std::vector<EntryPreviousValue>& history)
{
    for (auto& value : history)
        value.id = Foundation::UUID().uuidString();
}

// Tells encode and decode whether a property is a std::optional, which they write and read with
// the IfPresent forms.
template <class T>
constexpr bool isOptional = false;
template <class T>
constexpr bool isOptional<std::optional<T>> = true;

} // namespace

Entry Entry::make(Category category, Foundation::Date now)
{
    Entry entry;
    entry.id = Foundation::UUID().uuidString();
    entry.category = category;
    entry.createdAt = now;
    entry.modifiedAt = now;
    // Only categories with a template start with sections: identity gets two, address before
    // contact info, and passports and driver's licenses share one.
    switch (category) {
    case Category::wirelessNetwork:
        entry.sections.push_back(Section::make(Section::Template::wirelessNetwork));
        break;
    case Category::server:
        entry.sections.push_back(Section::make(Section::Template::server));
        break;
    case Category::creditCard:
        entry.sections.push_back(Section::make(Section::Template::paymentCard));
        break;
    case Category::bankAccount:
        entry.sections.push_back(Section::make(Section::Template::bankAccount));
        break;
    case Category::softwareLicense:
        entry.sections.push_back(Section::make(Section::Template::softwareLicense));
        break;
    case Category::identity:
        entry.sections.push_back(Section::make(Section::Template::address));
        entry.sections.push_back(Section::make(Section::Template::contactInfo));
        break;
    case Category::passport:
    case Category::driversLicense:
        entry.sections.push_back(Section::make(Section::Template::identityDocument));
        break;
    case Category::login:
    case Category::password:
    case Category::secureNote:
    case Category::rewardsProgram:
    case Category::other:
        break;
    }
    return entry;
}

Entry Entry::duplicated(Foundation::Date now) const
{
    Entry copy = *this;
    copy.id = Foundation::UUID().uuidString();
    copy.createdAt = now;
    copy.modifiedAt = now;
    // A copy starts outside favorites, archive and trash, whatever the original's state.
    copy.isFavorite = false;
    copy.isArchived = false;
    copy.trashedAt.reset();
    renewIdentifiers(copy.passwordHistory);
    renewIdentifiers(copy.totpSecretKeyHistory);
    for (auto& [field, values] : copy.mergedAwayValues)
        renewIdentifiers(values);
    for (auto& section : copy.sections) {
        for (auto& field : section.fields)
            renewIdentifiers(field.history);
    }
    return copy;
}

Foundation::String Entry::subtitle() const
{
    // Order of choice: the chosen system field, then the chosen custom field, then the username,
    // then the first non-empty field that is neither secret nor an attachment, else empty. A
    // system source naming the subtitle itself is passed over, because text(subtitle) calls back
    // into this method.
    if (subtitleSource) {
        // The subtitle as its own source names nothing: a record from elsewhere may still say so.
        if (const auto* system = subtitleSource->as<SubtitleSource::SystemField>(); system && system->id != SystemField::ID::subtitle)
            return text(system->id);
        if (const auto* custom = subtitleSource->as<SubtitleSource::CustomField>()) {
            try {
                const auto& chosen = field(custom->id);
                // A chosen field that is secret or an attachment is not shown, and the method
                // falls through to the natural subtitle, as it does for a deleted field.
                if (!isSecret(chosen.category) && chosen.category != Field::Category::attachment)
                    return chosen.text;
            } catch (const EntryError&) {
                // The chosen field has gone: fall back to the natural subtitle.
            }
        }
    }
    // A login category shows its username even when that is empty, which ends the search before
    // the fields.
    if (isLoginCategory(category) || !username.isEmpty())
        return username;
    for (const auto& section : sections) {
        for (const auto& candidate : section.fields) {
            if (!candidate.text.isEmpty() && !isSecret(candidate.category) && candidate.category != Field::Category::attachment)
                return candidate.text;
        }
    }
    return {};
}

Foundation::String Entry::text(SystemField::ID id) const
{
    switch (id) {
    case SystemField::ID::title:
        return title;
    case SystemField::ID::subtitle:
        return subtitle();
    case SystemField::ID::username:
        return username;
    case SystemField::ID::password:
        return password;
    case SystemField::ID::totpSecretKey:
        return totpSecretKey;
    case SystemField::ID::website:
        return website;
    case SystemField::ID::notes:
        return notes;
    // Hosts are joined with a comma and a space: a.com and b.com give "a.com, b.com", and no
    // identifiers give an empty string.
    case SystemField::ID::serviceIdentifiers: {
        Foundation::String joined;
        for (const auto& identifier : serviceIdentifiers)
            joined += (joined.isEmpty() ? "" : ", ") + identifier.host;
        return joined;
    }
    case SystemField::ID::category:
        return titleText(category);
    case SystemField::ID::tags: {
        Foundation::String joined;
        for (const auto& tag : tags)
            joined += (joined.isEmpty() ? "" : ", ") + tag;
        return joined;
    }
    case SystemField::ID::safeForInspection:
        return isSafeForInspection ? "Yes" : "No";
    }
    return {};
}

// Splits on commas, trims each part, drops empty parts and keeps only the first of exact
// duplicates, in order: " work, home,work ," gives work and home.
std::vector<Foundation::String> Entry::parsedTags(const Foundation::String& text)
{
    std::vector<Foundation::String> parsed;
    for (const auto& part : text.components(","))
        if (auto tag = part.trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines());
            !tag.isEmpty() && std::find(parsed.begin(), parsed.end(), tag) == parsed.end())
            parsed.push_back(tag);
    return parsed;
}

// Title, username, website, notes and tags stamp modifiedAt even when set to the text they already
// hold. Password, TOTP key and service identifiers return early on no change, leaving their
// history and modifiedAt untouched.
void Entry::setText(const Foundation::String& text, SystemField::ID id, Foundation::Date now)
{
    switch (id) {
    case SystemField::ID::title:
        title = text;
        break;
    case SystemField::ID::username:
        username = text;
        break;
    case SystemField::ID::password:
        if (text == password)
            return;
        // The old password enters passwordHistory before it is overwritten; an empty old password
        // is not recorded.
        remember(passwordHistory, password, now);
        password = text;
        break;
    case SystemField::ID::totpSecretKey:
        if (text == totpSecretKey)
            return;
        remember(totpSecretKeyHistory, totpSecretKey, now);
        totpSecretKey = text;
        break;
    case SystemField::ID::website:
        website = text;
        break;
    case SystemField::ID::notes:
        notes = text;
        break;
    case SystemField::ID::tags:
        tags = parsedTags(text);
        break;
    case SystemField::ID::serviceIdentifiers: {
        // The AutoFill domains as the details show them: each kept one keeps its last use.
        std::vector<ServiceIdentifier> listed;
        // With a.com (with a last use) and b.com held, the text "a.com, c.com, a.com" gives a.com
        // keeping its last use, then c.com; the repeat is dropped and b.com goes away.
        for (const auto& part : text.components(",")) {
            ServiceIdentifier identifier {part.trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines()), std::nullopt};
            auto isListed = [&](const ServiceIdentifier& candidate) { return candidate.hasSameHost(identifier); };
            if (identifier.host.isEmpty() || std::any_of(listed.begin(), listed.end(), isListed))
                continue;
            if (auto known = std::find_if(serviceIdentifiers.begin(), serviceIdentifiers.end(), isListed); known != serviceIdentifiers.end())
                identifier = *known;
            listed.push_back(std::move(identifier));
        }
        // The same list in the same order counts as no change.
        if (listed == serviceIdentifiers)
            return;
        serviceIdentifiers = std::move(listed);
        break;
    }
    // These are derived or not edited as text, so they neither change nor stamp the item.
    case SystemField::ID::subtitle:
    case SystemField::ID::category:
    case SystemField::ID::safeForInspection:
        return;
    }
    modifiedAt = now;
}

std::optional<TOTP> Entry::currentTOTP() const
{
    // A blank key means no TOTP, and so does a key that does not parse as valid.
    if (totpSecretKey.trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines()).isEmpty())
        return std::nullopt;
    TOTP totp(totpSecretKey);
    if (totp.secretKeyState() != TOTP::SecretKeyState::valid)
        return std::nullopt;
    return totp;
}

std::optional<Foundation::String> Entry::currentOneTimePassword(Foundation::Date date) const
{
    if (auto totp = currentTOTP())
        return totp->generate(date);
    return std::nullopt;
}

namespace {

bool isBlank(const Foundation::String& text)
{
    return text.trimmingCharacters(Foundation::CharacterSet::whitespacesAndNewlines()).isEmpty();
}

// The text of the first field of that category that is not blank.
std::optional<Foundation::String> firstFieldText(const std::vector<EntrySection>& sections, EntryFieldCategory category)
{
    for (const auto& section : sections) {
        for (const auto& field : section.fields) {
            if (field.category == category && !isBlank(field.text))
                return field.text;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Foundation::String> Entry::copyableUsername() const
{
    // A whitespace-only username counts as blank, but a username that is not blank is returned
    // untrimmed.
    if (isBlank(username))
        return std::nullopt;
    return username;
}

std::optional<Foundation::String> Entry::firstCopyablePassword() const
{
    // The item's own password wins over password fields in the sections.
    if (!isBlank(password))
        return password;
    return firstFieldText(sections, EntryFieldCategory::password);
}

std::optional<TOTP> Entry::firstCopyableTOTP() const
{
    // Same order as for passwords: the item's TOTP key, then the first oneTimePassword field whose
    // key is valid, skipping fields whose key is not.
    if (auto totp = currentTOTP())
        return totp;
    for (const auto& section : sections) {
        for (const auto& field : section.fields) {
            if (field.category != EntryFieldCategory::oneTimePassword || isBlank(field.text))
                continue;
            TOTP totp(field.text);
            if (totp.secretKeyState() == TOTP::SecretKeyState::valid)
                return totp;
        }
    }
    return std::nullopt;
}

std::optional<Foundation::String> Entry::firstCopyableOneTimePassword(Foundation::Date date) const
{
    if (auto totp = firstCopyableTOTP())
        return totp->generate(date);
    return std::nullopt;
}

std::optional<Foundation::URL> Entry::websiteURL() const
{
    return Basalwork::websiteURL(website);
}

const Entry::PreviousValue* Entry::previousPassword(const Foundation::String& id) const
{
    auto found = std::find_if(passwordHistory.begin(), passwordHistory.end(), [&](const auto& value) { return value.id == id; });
    return found == passwordHistory.end() ? nullptr : &*found;
}

const Entry::PreviousValue* Entry::previousTOTPSecretKey(const Foundation::String& id) const
{
    auto found = std::find_if(totpSecretKeyHistory.begin(), totpSecretKeyHistory.end(), [&](const auto& value) { return value.id == id; });
    return found == totpSecretKeyHistory.end() ? nullptr : &*found;
}

const std::vector<Entry::PreviousValue>& Entry::mergedAwayValuesOf(const Foundation::String& field) const
{
    // A static empty list lets a field with no merged-away values still be returned by reference.
    static const std::vector<PreviousValue> none;
    auto found = mergedAwayValues.find(field.utf8());
    return found == mergedAwayValues.end() ? none : found->second;
}

const Entry::PreviousValue* Entry::mergedAwayValue(const Foundation::String& field, const Foundation::String& id) const
{
    const auto& values = mergedAwayValuesOf(field);
    auto found = std::find_if(values.begin(), values.end(), [&](const auto& value) { return value.id == id; });
    return found == values.end() ? nullptr : &*found;
}

// Serves as the section bounds check throughout: the edit methods call it before indexing sections
// directly, some only for its throw.
const std::vector<Entry::Field>& Entry::fields(std::int64_t section) const
{
    if (section < 0 || section >= static_cast<std::int64_t>(sections.size()))
        throw EntryError::sectionNotFound(section);
    return sections[static_cast<std::size_t>(section)].fields;
}

const Entry::Field& Entry::field(Field::ID id) const
{
    const auto& list = fields(id.section);
    if (id.index < 0 || id.index >= static_cast<std::int64_t>(list.size()))
        throw EntryError::fieldNotFound(id.section, id.index);
    return list[static_cast<std::size_t>(id.index)];
}

// Reuses field's bounds checks and throws; the const view is cast back because the Entry itself is
// not const.
Entry::Field& Entry::mutableField(Field::ID id)
{
    return const_cast<Field&>(static_cast<const Entry*>(this)->field(id));
}

std::int64_t Entry::fieldCount() const
{
    std::int64_t count = 0;
    for (const auto& section : sections)
        count += static_cast<std::int64_t>(section.fields.size());
    return count;
}

// Unlike field, returns nullopt instead of throwing for an out-of-range index, a field that is not
// an attachment, or an empty text.
std::optional<Foundation::String> Entry::attachmentID(Field::ID id) const
{
    if (id.section < 0 || id.section >= static_cast<std::int64_t>(sections.size()))
        return std::nullopt;
    const auto& list = sections[static_cast<std::size_t>(id.section)].fields;
    if (id.index < 0 || id.index >= static_cast<std::int64_t>(list.size()))
        return std::nullopt;
    const auto& held = list[static_cast<std::size_t>(id.index)];
    if (held.category != Field::Category::attachment || held.text.isEmpty())
        return std::nullopt;
    return held.text;
}

std::vector<Foundation::String> Entry::attachmentIDs() const
{
    std::vector<Foundation::String> ids;
    for (const auto& section : sections) {
        for (const auto& held : section.fields) {
            if (held.category == Field::Category::attachment && !held.text.isEmpty())
                ids.push_back(held.text);
        }
    }
    return ids;
}

// index may equal the section count, which appends. The checks run before anything changes, so a
// throw leaves the item as it was: first the section limit, then whether the template's fields
// would push the total past maximumFieldCount.
std::int64_t Entry::insertSection(std::int64_t index, Section::Template sectionTemplate)
{
    if (index < 0 || index > static_cast<std::int64_t>(sections.size()))
        throw EntryError::sectionNotFound(index);
    if (static_cast<std::int64_t>(sections.size()) >= maximumSectionCount)
        throw EntryError::sectionLimitReached(maximumSectionCount);
    auto section = Section::make(sectionTemplate);
    if (fieldCount() + static_cast<std::int64_t>(section.fields.size()) > maximumFieldCount)
        throw EntryError::fieldLimitReached(maximumFieldCount);
    sections.insert(sections.begin() + index, std::move(section));
    return index;
}

Entry::Field::ID Entry::insertField(Field::ID id, Field::Category category)
{
    const auto& list = fields(id.section);
    // The field index may equal the field count, which inserts at the end.
    if (id.index < 0 || id.index > static_cast<std::int64_t>(list.size()))
        throw EntryError::fieldNotFound(id.section, id.index);
    if (fieldCount() >= maximumFieldCount)
        throw EntryError::fieldLimitReached(maximumFieldCount);
    Field field;
    field.category = category;
    // Fetched again as non-const, since list served only for the bounds check; the returned ID is
    // the one given, now naming the new field.
    auto& target = sections[static_cast<std::size_t>(id.section)].fields;
    target.insert(target.begin() + id.index, std::move(field));
    return id;
}

Entry::Field::ID Entry::appendField(std::int64_t section, Field::Category category)
{
    return insertField({section, static_cast<std::int64_t>(fields(section).size())}, category);
}

// The text of an attachment field is its attachment identifier, and its old values are not kept in
// history; unchanged text returns without stamping modifiedAt.
void Entry::setFieldText(Field::ID id, const Foundation::String& text, Foundation::Date now)
{
    auto& target = mutableField(id);
    if (target.text == text)
        return;
    if (target.category != Field::Category::attachment)
        remember(target.history, target.text, now);
    target.text = text;
    modifiedAt = now;
}

void Entry::setFieldTitle(Field::ID id, std::optional<Foundation::String> title)
{
    // None of this, setSectionTitle or changeFieldCategory stamps modifiedAt.
    mutableField(id).title = std::move(title);
}

void Entry::setSectionTitle(std::int64_t section, std::optional<Foundation::String> title)
{
    // Called only for its throw on an out-of-range section.
    fields(section);
    sections[static_cast<std::size_t>(section)].title = std::move(title);
}

void Entry::changeFieldCategory(Field::ID id, Field::Category category)
{
    mutableField(id).category = category;
}

void Entry::deleteSection(std::int64_t index)
{
    fields(index);
    sections.erase(sections.begin() + index);
    // A subtitle chosen from a field of the deleted section no longer points at anything, so it is
    // cleared and the natural subtitle takes over.
    if (subtitleSource) {
        if (const auto* custom = subtitleSource->as<SubtitleSource::CustomField>(); custom && custom->id.section == index)
            subtitleSource.reset();
    }
}

void Entry::deleteField(Field::ID id)
{
    field(id);
    auto& list = sections[static_cast<std::size_t>(id.section)].fields;
    list.erase(list.begin() + id.index);
    if (subtitleSource) {
        if (const auto* custom = subtitleSource->as<SubtitleSource::CustomField>(); custom && custom->id == id)
            subtitleSource.reset();
    }
}

void Entry::moveField(Field::ID from, Field::ID to)
{
    // Copied before the erase, which would otherwise invalidate the reference that field returns.
    auto moved = field(from);
    const auto& destination = fields(to.section);
    // Within one section the field is removed before it is inserted, so the last valid target is
    // one less: with 3 fields, a move inside the section allows 0 to 2, and a move into another
    // section of 3 fields allows 0 to 3.
    auto limit = static_cast<std::int64_t>(destination.size()) - (from.section == to.section ? 1 : 0);
    if (to.index < 0 || to.index > limit)
        throw EntryError::fieldNotFound(to.section, to.index);
    auto& source = sections[static_cast<std::size_t>(from.section)].fields;
    source.erase(source.begin() + from.index);
    auto& target = sections[static_cast<std::size_t>(to.section)].fields;
    target.insert(target.begin() + to.index, std::move(moved));
}

void Entry::moveSection(std::int64_t from, std::int64_t to)
{
    fields(from);
    // to must name an existing position: with 3 sections, moving 0 to 2 makes that section the
    // last.
    if (to < 0 || to >= static_cast<std::int64_t>(sections.size()))
        throw EntryError::sectionNotFound(to);
    auto moved = std::move(sections[static_cast<std::size_t>(from)]);
    sections.erase(sections.begin() + from);
    sections.insert(sections.begin() + to, std::move(moved));
}

void Entry::addServiceIdentifiers(const std::vector<ServiceIdentifier>& identifiers)
{
    for (const auto& identifier : identifiers) {
        auto known = std::find_if(serviceIdentifiers.begin(), serviceIdentifiers.end(),
                                  [&](const ServiceIdentifier& candidate) { return candidate.hasSameHost(identifier); });
        // A new host is appended; a known one only takes the given lastUsedAt.
        if (known == serviceIdentifiers.end())
            serviceIdentifiers.push_back(identifier);
        else
            known->lastUsedAt = identifier.lastUsedAt;
    }
}

void Entry::stampServiceIdentifiers(const std::vector<ServiceIdentifier>& identifiers)
{
    // Unlike addServiceIdentifiers, an unknown host is added only when the item already names its
    // site through its website or another identifier.
    for (const auto& identifier : identifiers) {
        auto known = std::find_if(serviceIdentifiers.begin(), serviceIdentifiers.end(),
                                  [&](const ServiceIdentifier& candidate) { return candidate.hasSameHost(identifier); });
        if (known != serviceIdentifiers.end())
            known->lastUsedAt = identifier.lastUsedAt;
        // A host of a site the item names adds no site: it keeps the use where the list shows it.
        else if (namesSite(Site::of(identifier.host)))
            serviceIdentifiers.push_back(identifier);
    }
}

bool Entry::namesSite(const Site& site) const
{
    // A site of kind none matches nothing, so no item names it.
    if (site.kind() == Site::Kind::none)
        return false;
    if (site.matches(Site::of(website)))
        return true;
    return std::any_of(serviceIdentifiers.begin(), serviceIdentifiers.end(),
                       [&](const ServiceIdentifier& identifier) { return site.matches(Site::of(identifier.host)); });
}

void Entry::encode(Foundation::Encoder& encoder) const
{
    auto container = encoder.container();
    // For each property: one that is not whenSet is always written, a whenSet optional only when
    // it holds a value, and any other whenSet value only when it is not empty.
    forEachEntryProperty([&]<std::size_t index>() {
        constexpr const auto& property = entryProperty<index>;
        const auto& value = this->*property.member;
        if constexpr (property.presence != EntryPropertyPresence::whenSet)
            container.encode(value, property.key);
        else if constexpr (isOptional<std::remove_cvref_t<decltype(value)>>)
            container.encodeIfPresent(value, property.key);
        else if (!value.empty())
            container.encode(value, property.key);
    });
}

Entry Entry::decode(Foundation::Decoder& decoder)
{
    auto container = decoder.container();
    Entry entry;
    // The entry starts default-constructed, so a property that is neither required nor present
    // keeps its default, and an absent optional becomes nullopt.
    forEachEntryProperty([&]<std::size_t index>() {
        constexpr const auto& property = entryProperty<index>;
        auto& value = entry.*property.member;
        using Value = std::remove_cvref_t<decltype(value)>;
        if constexpr (property.presence == EntryPropertyPresence::required)
            value = container.decode<Value>(property.key);
        else if constexpr (isOptional<Value>)
            value = container.decodeIfPresent<typename Value::value_type>(property.key);
        else if (auto decoded = container.decodeIfPresent<Value>(property.key))
            value = std::move(*decoded);
    });
    return entry;
}

} // namespace Shared
