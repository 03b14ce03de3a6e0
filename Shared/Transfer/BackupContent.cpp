/*
 * Writes and reads the framed content sealed in a backup file, through `BackupFile::Writer` and
 * `BackupFile::Reader`. The append functions each add one frame, and a writer is expected to
 * finish with `appendEnd`. `read` loops over frames until the end frame and bounds every length
 * before allocating. Attachment data goes to the staging folder when one is given. After the
 * reader finishes, the last items JSON is parsed into entries and attachment metadata. Errors from
 * decryption, key validation and import are turned into `BackupStoreError` values.
 */
#include "Shared/Transfer/BackupContent.hpp"

#include "Shared/Crypto/CryptorError.hpp"
#include "Shared/Transfer/BackupStoreError.hpp"
#include "Shared/Transfer/ImporterError.hpp"
#include "Shared/Transfer/VaultDocument.hpp"

#include "Basalwork/Base/StoreKeyError.hpp"

#include "Platform/Foundation/FileIO.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace Shared {

namespace {

enum FrameKind : std::uint8_t { itemsFrame = 'I', attachmentFrame = 'A', endFrame = 'E' };

// Identifiers are store keys, which are short.
constexpr std::uint64_t maximumAttachmentIDLength = 256;

// Little-endian: writes the lowest `count` bytes of `value`, lowest first. For example, 0x0102
// with count 4 gives 02 01 00 00. Bytes above `count` are dropped.
void appendNumber(std::vector<std::uint8_t>& bytes, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Inverse of `appendNumber`. `count` must be at most 8, the size of the buffer. Reading 02 01 00
// 00 with count 4 gives 0x0102.
std::uint64_t readNumber(BackupFile::Reader& reader, int count)
{
    std::array<std::uint8_t, 8> bytes {};
    reader.read(bytes.data(), static_cast<std::size_t>(count));
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<std::uint64_t>(bytes[static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

} // namespace

void BackupContent::appendItems(BackupFile::Writer& writer, std::string_view json)
{
    // The kind byte and the 8-byte length form the frame header. The JSON follows in a separate
    // append, so the text is never copied into the frame vector.
    std::vector<std::uint8_t> frame {itemsFrame};
    appendNumber(frame, json.size(), 8);
    writer.append(frame.data(), frame.size());
    writer.append(json.data(), json.size());
}

void BackupContent::appendAttachment(BackupFile::Writer& writer, const Foundation::String& id, const Foundation::Data& sealed)
{
    std::vector<std::uint8_t> frame {attachmentFrame};
    // The length counts UTF-8 bytes, which is what the reader reads back, not characters.
    appendNumber(frame, id.utf8().size(), 4);
    frame.insert(frame.end(), id.utf8().begin(), id.utf8().end());
    appendNumber(frame, sealed.count(), 8);
    writer.append(frame.data(), frame.size());
    writer.append(sealed.bytes(), sealed.count());
}

void BackupContent::appendEnd(BackupFile::Writer& writer)
{
    std::uint8_t end = endFrame;
    writer.append(&end, 1);
}

BackupContent BackupContent::read(const Foundation::URL& fileURL, const Cryptor::Key& backupKey, const Foundation::URL* stagingFolder)
{
    std::error_code sizeError;
    // Used as an upper bound: sealed content cannot be longer than the file holding it, so a
    // larger length is treated as damage before any allocation.
    auto fileSize = std::filesystem::file_size(fileURL.path().utf8(), sizeError);
    BackupContent content;
    try {
        BackupFile::Reader reader(fileURL, backupKey);
        std::string json;
        while (true) {
            std::uint8_t kind = 0;
            reader.read(&kind, 1);
            if (kind == endFrame)
                break;
            // `json` is resized and overwritten here, so when there are several items frames only
            // the last one's text is parsed.
            if (kind == itemsFrame) {
                auto length = readNumber(reader, 8);
                if (length > fileSize)
                    throw BackupStoreError::damagedBackup();
                json.resize(static_cast<std::size_t>(length));
                reader.read(json.data(), json.size());
            } else if (kind == attachmentFrame) {
                auto idLength = readNumber(reader, 4);
                // Refuses an identifier longer than 256 bytes before allocating the string for it.
                if (idLength > maximumAttachmentIDLength)
                    throw BackupStoreError::damagedBackup();
                std::string id(static_cast<std::size_t>(idLength), '\0');
                reader.read(id.data(), id.size());
                // Throws `StoreKeyError` for an identifier that is not a valid store key. That
                // error is caught below as damage, before the identifier is used as a file name in
                // the staging folder.
                Basalwork::StoreKeyError::validateKey(Foundation::String(id));
                auto length = readNumber(reader, 8);
                if (length > fileSize)
                    throw BackupStoreError::damagedBackup();
                std::vector<std::uint8_t> data(static_cast<std::size_t>(length));
                reader.read(data.data(), data.size());
                // Without a staging folder the data is still read, so the reader moves past it,
                // and is then dropped.
                if (stagingFolder) {
                    Foundation::FileIO::writeFile(stagingFolder->appendingPathComponent(Foundation::String(id), false).path().utf8(),
                                                  Foundation::Data(std::move(data)), true);
                    content.stagedAttachmentIDs.emplace_back(id);
                }
            } else {
                throw BackupStoreError::damagedBackup();
            }
        }
        reader.finish();
        // Attachment metadata comes from the JSON. `stagedAttachmentIDs` comes only from the
        // attachment frames that were written to disk.
        content.entries = VaultDocument::entries(json, &content.attachments);
    } catch (const CryptorError&) {
        // The key opened the header's: what does not authenticate was changed or cut off.
        throw BackupStoreError::damagedBackup();
    } catch (const Basalwork::StoreKeyError&) {
        throw BackupStoreError::damagedBackup();
    } catch (const ImporterError& error) {
        // An `InvalidFile` import error whose description mentions "newer" is reported as a newer
        // format, naming the version one above this program's. Any other import error counts as
        // damage.
        if (error.as<ImporterError::InvalidFile>() && error.description().find("newer") != std::string::npos)
            throw BackupStoreError::newerFormatVersion(VaultDocument::version + 1);
        throw BackupStoreError::damagedBackup();
    }
    return content;
}

} // namespace Shared
