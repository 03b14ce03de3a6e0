// Backup files: an input is a backup as it lies on disk up to the end of its header (the plain prefix,
// read as it is), followed by the content in the clear. The prefix is read on its own; when it holds a
// header, the content is sealed under a key of the process behind a header written from what was read,
// and read back as a restore reads it: the header must come back as it was read, and the items must be
// ones the vault can keep.

#include "Tests/Fuzz/ImportReading.hpp"

#include "Shared/Crypto/Cryptor.Key.hpp"
#include "Shared/Crypto/Cryptor.KeyDerivation.hpp"
#include "Shared/Transfer/BackupContent.hpp"
#include "Shared/Transfer/BackupFile.hpp"

namespace {

// "CVDLBACK", the format version and the header's length.
constexpr std::size_t headerStart = 8 + 1 + 4;

const Shared::Cryptor::Key& backupKey()
{
    static const auto& key = *new Shared::Cryptor::Key(Shared::Cryptor::Key::random());
    return key;
}

std::size_t contentStart(const std::uint8_t* data, std::size_t size)
{
    if (size < headerStart)
        return size;
    std::size_t headerSize = 0;
    for (std::size_t i = 0; i < 4; ++i)
        headerSize |= static_cast<std::size_t>(data[9 + i]) << (8 * i);
    return std::min(size, headerStart + headerSize);
}

bool sameHeader(const Shared::BackupFile::Header& lhs, const Shared::BackupFile::Header& rhs)
{
    return lhs.createdAt == rhs.createdAt && lhs.keyDerivation == rhs.keyDerivation && lhs.wrappedVaultKey == rhs.wrappedVaultKey
        && lhs.masterPasswordCreatedAt == rhs.masterPasswordCreatedAt && lhs.masterPasswordChangedAt == rhs.masterPasswordChangedAt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto start = contentStart(data, size);
    auto prefix = Fuzz::inputFile(data, start, "prefix.corvendalebackup");
    std::optional<Shared::BackupFile::Header> header;
    try {
        header = Shared::BackupFile::readHeader(prefix);
    } catch (const Foundation::Error&) {
        return 0;
    } catch (...) {
        Fuzz::foreignException("the backup's header");
    }

    auto sealed = Fuzz::scratchFolder() / "input.corvendalebackup";
    auto sealedURL = Foundation::URL::fileURLWithPath(Foundation::String(sealed.string()), false);
    try {
        Shared::BackupFile::Writer writer(sealedURL, *header, backupKey());
        writer.append(data + start, size - start);
        writer.commit();
    } catch (const Foundation::Error& error) {
        Fuzz::finding("a header read from a backup cannot be written again: " + error.description());
    } catch (...) {
        Fuzz::foreignException("writing a backup");
    }
    try {
        Shared::BackupFile::Reader reader(sealedURL, backupKey());
        if (!sameHeader(reader.header(), *header))
            Fuzz::finding("a backup's header changes when written and read again");
    } catch (const Foundation::Error& error) {
        Fuzz::finding("a backup just written cannot be opened: " + error.description());
    }
    auto staging = Fuzz::emptyFolder("staging");
    try {
        auto content = Shared::BackupContent::read(sealedURL, backupKey(), &staging);
        for (const auto& entry : content.entries)
            Fuzz::checkKept(entry);
    } catch (const Foundation::Error&) {
        // Refused.
    } catch (...) {
        Fuzz::foreignException("the backup's content");
    }
    return 0;
}
