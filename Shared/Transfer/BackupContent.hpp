#pragma once

#include "Shared/Model/Attachment.hpp"
#include "Shared/Model/Entry.hpp"
#include "Shared/Transfer/BackupFile.hpp"

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/String.hpp"
#include "Platform/Foundation/URL.hpp"

#include <string_view>
#include <vector>

namespace Shared {

// What a backup file seals after its header: frames, each a kind byte and what it carries. The items
// ("I") are this program's JSON document, after its length (8 bytes); each attachment ("A") is its
// identifier's length (4 bytes), the identifier, its sealed data's length (8 bytes) and the data; the
// end ("E") closes the content. Numbers are little-endian.
struct BackupContent {
    std::vector<Entry> entries;
    std::vector<Attachment> attachments;
    // The attachments whose sealed data was put in the staging folder, each under its identifier.
    std::vector<Foundation::String> stagedAttachmentIDs;

    static void appendItems(BackupFile::Writer& writer, std::string_view json);
    static void appendAttachment(BackupFile::Writer& writer, const Foundation::String& id, const Foundation::Data& sealed);
    static void appendEnd(BackupFile::Writer& writer);

    // The content of a backup sealed under `backupKey`; the attachments' data goes to `stagingFolder` when
    // there is one. Throws BackupStoreError: damagedBackup for content changed, cut off or malformed, or
    // newerFormatVersion for items a newer version wrote.
    static BackupContent read(const Foundation::URL& fileURL, const Cryptor::Key& backupKey, const Foundation::URL* stagingFolder);
};

} // namespace Shared
