// JSON: the parser on its own (what it accepts must come back the same through the writer), then every
// JSON export the importer reads, the item data of a 1PUX archive and a backup's items over the same text.

#include "Tests/Fuzz/ImportReading.hpp"

#include "Shared/Model/Attachment.hpp"
#include "Shared/Transfer/JSONImportReader.hpp"
#include "Shared/Transfer/VaultDocument.hpp"

#include "Platform/Foundation/JSONDocument.hpp"
#include "Platform/Foundation/JSONStreamWriter.hpp"
#include "Platform/Foundation/JSONView.hpp"

#include <vector>

namespace {

using F = Shared::ImporterFileFormat;

// Deeper documents are parsed, but not written back here.
constexpr int writtenDepth = 512;

// Copies a parsed value into the writer depth first, in the order the view gives elements and
// members. It answers false once the nesting passes writtenDepth; the top value is depth 0, so 513
// levels are written. The false reaches written(), which then drops the whole text, so a
// half-written output is never compared.
bool write(Foundation::JSONStreamWriter& writer, const Foundation::JSONView& value, int depth)
{
    using Kind = Foundation::JSONView::Kind;
    if (depth > writtenDepth)
        return false;
    switch (value.kind()) {
    case Kind::null: writer.null(); return true;
    case Kind::boolean: writer.boolean(*value.boolean()); return true;
    case Kind::integer:
    case Kind::unsignedInteger:
    case Kind::real:
        // A number that int64() gives and that is not real is written as an integer. Any other
        // number goes through number() and is written as a real.
        if (auto whole = value.int64(); whole && !value.isReal())
            writer.integer(*whole);
        else
            writer.real(*value.number());
        return true;
    case Kind::string: writer.string(*value.string()); return true;
    case Kind::array:
        writer.beginArray();
        for (auto element : value.elements())
            if (!write(writer, element, depth + 1))
                return false;
        writer.endArray();
        return true;
    case Kind::object:
        writer.beginObject();
        for (auto member : value.members()) {
            writer.key(member.key);
            if (!write(writer, member.value, depth + 1))
                return false;
        }
        writer.endObject();
        return true;
    }
    return false;
}

// Answers nullopt both when the parser refuses the text and when it is too deep to write back, so
// checkRoundTrip cannot tell these two cases apart.
std::optional<std::string> written(std::string_view text)
{
    auto document = Foundation::JSONDocument::tryParse(text);
    if (!document)
        return std::nullopt;
    Foundation::JSONStreamWriter writer;
    if (!write(writer, Foundation::JSONView(*document), 0))
        return std::nullopt;
    return writer.take();
}

// Once written, a document reads back as itself.
void checkRoundTrip(std::string_view text)
{
    // A first refusal is no finding: the fuzzer's text need not be JSON at all.
    auto once = written(text);
    if (!once)
        return;
    auto twice = written(*once);
    if (!twice)
        Fuzz::finding("the parser refuses what the writer wrote: " + *once);
    // The second writing is compared with the first, not with the input, because the input's
    // spacing, escapes and number spellings need not survive. Only the writer's own form must be
    // stable.
    if (*twice != *once)
        Fuzz::finding("a document written and read back changes: " + *once + " became " + *twice);
}

// Built once per process: the formats the importer supports and reads as JSON. It is held through
// a `new` that is never deleted, so it stays usable until the process ends.
const std::vector<F>& jsonFormats()
{
    static const auto& formats = *new std::vector<F>([] {
        std::vector<F> found;
        for (auto format : Shared::allImporterFileFormats())
            if (!Shared::unsupportedReason(format) && Shared::JSONImportReader::isJSON(format))
                found.push_back(format);
        return found;
    }());
    return formats;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The raw bytes are used twice: as text for the parser and the backup reader, and as a file
    // for the readers that take a URL.
    auto text = Fuzz::text(data, size);
    try {
        checkRoundTrip(text);
    } catch (...) {
        Fuzz::foreignException("the JSON parser");
    }
    // The one file serves every reader below. The next input replaces it.
    auto file = Fuzz::inputFile(data, size, "input.json");
    for (auto format : jsonFormats())
        Fuzz::readImport(format, file);
    try {
        // The first callback answers nullopt for each pair of strings it is handed. Each item part
        // read is checked to come back the same from the vault.
        Shared::JSONImportReader::read1PUXData(
            file, [](std::string_view, std::string_view) { return std::nullopt; }, [](double) {},
            [](Shared::ImportReadResult& part) { Fuzz::checkKept(part); });
    } catch (const Foundation::Error&) {
        // Refused.
    } catch (...) {
        Fuzz::foreignException("the 1PUX item data");
    }
    try {
        std::vector<Shared::Attachment> attachments;
        // A Foundation::Error from any of these readers is a refusal. Anything else that escapes
        // stops the process through foreignException.
        for (const auto& entry : Shared::VaultDocument::entries(text, &attachments))
            Fuzz::checkKept(entry);
    } catch (const Foundation::Error&) {
        // Refused.
    } catch (...) {
        Fuzz::foreignException("a backup's items");
    }
    return 0;
}
