#pragma once

// Reading an export as the importer does, for the import entries: a refusal with an error of ours is
// an answer, anything else that escapes is a finding, and so is an item read that would not come back
// the same from the vault (coded as the record store keeps it, then decoded).

#include "Tests/Fuzz/FuzzSupport.hpp"

#include "Shared/Model/EntryRevision.hpp"
#include "Shared/Transfer/ImportReader.hpp"
#include "Shared/Transfer/Importer.FileFormat.hpp"

#include "Platform/Foundation/Codable.hpp"
#include "Platform/Foundation/Error.hpp"

#include <string>

namespace Fuzz {

inline void checkKept(const Shared::Entry& entry)
{
    auto revision = Shared::EntryRevision::make(entry);
    try {
        if (!(Shared::EntryRevision::decoded(revision.encoded()) == revision))
            finding("an item read changes when the vault keeps it");
    } catch (const Foundation::Error& error) {
        finding("an item read cannot be kept in the vault: " + error.description());
    }
}

inline void checkKept(Shared::ImportReadResult& part)
{
    for (const auto& item : part.items)
        checkKept(item.entry);
}

inline void readImport(Shared::ImporterFileFormat format, const Foundation::URL& file)
{
    auto work = emptyFolder("work");
    try {
        Shared::ImportReader::read(format, file, std::nullopt, work, [](double) {}, [](Shared::ImportReadResult& part) { checkKept(part); });
    } catch (const Foundation::Error&) {
        // Refused.
    } catch (...) {
        foreignException("reading " + Foundation::rawValue(format).utf8());
    }
}

} // namespace Fuzz
