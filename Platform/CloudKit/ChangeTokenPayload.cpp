/*
 * Turns a change token's payload into one JSON object and back. encoded writes the container,
 * account, zone name and owner, incarnation, seen batches and, when set, base. decode reads the
 * same keys and gives nothing when the data is not JSON, one of the five text keys is absent, or
 * seen fails to decode.
 */
#include "Platform/CloudKit/ChangeTokenPayload.hpp"

#include "Platform/Foundation/JSONStreamWriter.hpp"
#include "Platform/Foundation/JSONView.hpp"

namespace CloudKit {

Foundation::Data ChangeTokenPayload::encoded() const
{
    Foundation::JSONStreamWriter writer;
    writer.beginObject()
        .key("container").string(container)
        .key("account").string(account)
        .key("zone").string(zoneID.zoneName().utf8())
        .key("owner").string(zoneID.ownerName().utf8())
        .key("incarnation").string(incarnation)
        .key("seen");
    seen.encode(writer);
    // base is written only when set, so a token without one decodes with none.
    if (base)
        writer.key("base").string(*base);
    writer.endObject();
    return Foundation::Data::fromString(writer.take());
}

std::optional<ChangeTokenPayload> ChangeTokenPayload::decode(const Foundation::Data& data)
{
    auto document = Foundation::JSONDocument::tryParse(data.view());
    if (!document)
        return std::nullopt;
    Foundation::JSONView json(*document);
    // Gives nothing both for an absent key and for a value that is not a string.
    auto text = [&](std::string_view key) {
        auto found = json.find(key);
        return found ? found->string() : std::nullopt;
    };
    auto container = text("container");
    auto account = text("account");
    auto zone = text("zone");
    auto owner = text("owner");
    auto incarnation = text("incarnation");
    if (!container || !account || !zone || !owner || !incarnation)
        return std::nullopt;
    auto seenJSON = json.find("seen");
    auto seen = seenJSON ? SeenBatches::decode(*seenJSON) : std::nullopt;
    if (!seen)
        return std::nullopt;
    std::optional<std::string> base;
    // A base key that is present but not a string rejects the whole token, rather than being read
    // as absent.
    if (json.find("base")) {
        auto named = text("base");
        if (!named)
            return std::nullopt;
        base = std::string(*named);
    }
    return ChangeTokenPayload {std::string(*container), std::string(*account), CKRecordZoneID(Foundation::String(*zone), Foundation::String(*owner)),
                               std::string(*incarnation), std::move(*seen), std::move(base)};
}

} // namespace CloudKit
