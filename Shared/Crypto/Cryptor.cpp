/*
 * Seals data and files with keys from libsodium and manages the vault key that unlocks the
 * cryptor. In-memory items use single-shot XChaCha20-Poly1305 with a version byte and a random
 * nonce. Files are streamed through `Reader` into `AtomicWriter` as a prefix, a secretstream
 * header, a sealed header message and 64 KiB chunks. Vault-key files use a subkey derived from the
 * vault key held under `m_mutex`, which `unlock` and `lock` replace and announce. Password files
 * use a key derived by Argon2id, with the derivation stored in the prefix.
 */
#include "Shared/Crypto/Cryptor.hpp"

#include "Shared/Crypto/CryptorError.hpp"
#include "Shared/Crypto/Sodium.hpp"

#include "Platform/Foundation/CocoaError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/Foundation/URL.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Shared {

namespace {

// Leading byte of every single-shot sealed blob; `open` rejects any other value as an unsupported
// format.
constexpr std::uint8_t sealedFormatVersion = 1;
// Eight bytes that open every sealed file; `readPrefix` rejects a file whose first eight bytes
// differ, reporting format 0.
constexpr std::array<char, 8> fileMagic {'C', 'V', 'D', 'L', 'S', 'E', 'A', 'L'};
// Byte after the magic; any other value is reported back as the unsupported version.
constexpr std::uint8_t fileFormatVersion = 1;
// Kind byte: the file is sealed under the vault's files subkey, and no associated data is
// authenticated.
constexpr std::uint8_t vaultKeyKind = 1;
// Kind byte: the file key comes from a password, and the prefix carries the derivation parameters
// and salt.
constexpr std::uint8_t passwordKind = 2;
// Under the vault key and bound to what the file belongs to: its header authenticates the caller's
// associated data as well. Files of the first kind came before binding and still open.
constexpr std::uint8_t boundVaultKeyKind = 3;
// Plaintext per stream chunk; every chunk before the final one must be exactly this size on disk
// plus the 17-byte tag.
constexpr std::size_t chunkSize = 64 * 1024;
// Caps the plaintext header in `encryptStream` and bounds the stored header length that
// `decryptStream` will allocate.
constexpr std::size_t maximumHeaderSize = 64 * 1024;
// KDF context for `crypto_kdf_derive_from_key`; it must stay the same, or every derived subkey
// changes.
constexpr char subkeyContext[crypto_kdf_CONTEXTBYTES + 1] = "Corvndle";
// Binds a wrapped vault key to its purpose.
const Foundation::Data vaultKeyContext = Foundation::Data::fromString("Corvendale vault key");

// One `Key` type feeds the AEAD, the secretstream and the KDF, so these checks make sure all three
// take the same key size.
static_assert(Cryptor::Key::byteCount == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(Cryptor::Key::byteCount == crypto_secretstream_xchacha20poly1305_KEYBYTES);
static_assert(Cryptor::Key::byteCount == crypto_kdf_KEYBYTES);

// Writes the low `count` bytes of `value`, least significant first; 0x0102 with count 2 gives 02
// 01.
void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Inverse of `appendLittleEndian`: the bytes 02 01 with count 2 give 0x0102.
std::uint64_t readLittleEndian(const std::uint8_t* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return value;
}

// An open file descriptor, closed on every path out.
class Descriptor {
public:
    explicit Descriptor(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        // A failed open leaves -1, which is never passed to `close`.
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// A read-only file with its size taken once at open; errors are reported as file errors on its
// path.
class Reader {
public:
    explicit Reader(const Foundation::URL& url)
        : m_path(url.path().utf8())
        // Sealed files lie in a folder the extension shares, and a file to seal is anyone's: only a
        // regular file is read, and a FIFO under its name cannot hold the open up.
        , m_descriptor(Foundation::FileIO::openRegularFile(m_path))
    {
        if (m_descriptor.get() < 0)
            throw Foundation::CocoaError::fileError(errno, m_path, Foundation::CocoaError::Access::reading);
        // The size is taken from the open descriptor, not the path, so it describes the same file
        // that is read.
        struct stat status {};
        if (::fstat(m_descriptor.get(), &status) != 0)
            throw Foundation::CocoaError::fileError(errno, m_path, Foundation::CocoaError::Access::reading);
        // Directories are rejected with EISDIR before any read is attempted.
        if (S_ISDIR(status.st_mode))
            throw Foundation::CocoaError::fileError(EISDIR, m_path, Foundation::CocoaError::Access::reading);
        // Sets the progress totals and the chunk loop's last-chunk test in `encryptStream`.
        m_size = static_cast<std::uint64_t>(status.st_size);
    }

    std::uint64_t size() const { return m_size; }

    // Up to `count` bytes; fewer only at the end of the file.
    std::size_t read(std::uint8_t* into, std::size_t count)
    {
        auto got = Foundation::FileIO::readFully(m_descriptor.get(), into, count);
        if (got < 0)
            throw Foundation::CocoaError::fileError(errno, m_path, Foundation::CocoaError::Access::reading);
        return static_cast<std::size_t>(got);
    }

    // Throws `truncated` when the file ends before `count` bytes; used for fixed-size fields.
    void readExactly(std::uint8_t* into, std::size_t count)
    {
        if (read(into, count) != count)
            throw CryptorError::truncated();
    }

private:
    std::string m_path;
    Descriptor m_descriptor;
    std::uint64_t m_size = 0;
};

// A fresh, owner-only file beside the destination that replaces it only when committed; dropped
// uncommitted it is removed, so a failure never leaves a partial file (or partial plaintext) behind.
class AtomicWriter {
public:
    // O_EXCL makes the open fail if the temporary path already exists, and mode 0600 keeps the
    // file owner-only.
    explicit AtomicWriter(const Foundation::URL& destination)
        : m_destination(destination.path().utf8())
        , m_temporary(Foundation::FileIO::temporarySiblingPath(m_destination))
        , m_descriptor(::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600))
    {
        if (m_descriptor.get() < 0)
            throw Foundation::CocoaError::fileError(errno, m_destination, Foundation::CocoaError::Access::writing);
    }
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;
    ~AtomicWriter()
    {
        // Any exception before `commit` unwinds through here and deletes the temporary file.
        if (!m_committed)
            ::unlink(m_temporary.c_str());
    }

    void write(const std::uint8_t* bytes, std::size_t count)
    {
        if (Foundation::FileIO::writeAll(m_descriptor.get(), bytes, count) < 0)
            throw Foundation::CocoaError::fileError(errno, m_destination, Foundation::CocoaError::Access::writing);
    }
    void write(const std::vector<std::uint8_t>& bytes) { write(bytes.data(), bytes.size()); }

    // Flushes the data, swaps it over the destination with `rename`, then syncs the parent
    // directory so the new name itself is made durable.
    void commit()
    {
        // EINVAL is tolerated because the descriptor may not support syncing; any other failure
        // aborts before the rename.
        if (::fsync(m_descriptor.get()) != 0 && errno != EINVAL)
            throw Foundation::CocoaError::fileError(errno, m_destination, Foundation::CocoaError::Access::writing);
        if (::rename(m_temporary.c_str(), m_destination.c_str()) != 0)
            throw Foundation::CocoaError::fileError(errno, m_destination, Foundation::CocoaError::Access::writing);
        // Set only after the rename, so a failed rename still removes the temporary file.
        m_committed = true;
        Foundation::FileIO::sync(Foundation::FileIO::parentDirectory(m_destination));
    }

private:
    std::string m_destination;
    std::string m_temporary;
    Descriptor m_descriptor;
    bool m_committed = false;
};

// Called after each chunk; a cancelled progress throws, which unwinds the writer and so removes
// the partial output.
void report(Foundation::Progress* progress, std::uint64_t completed)
{
    if (!progress)
        return;
    if (progress->isCancelled())
        throw CryptorError::cancelled();
    progress->setCompletedUnitCount(static_cast<std::int64_t>(completed));
}

// Builds the unencrypted start of a file: magic, format version, kind, then for password files an
// 8-byte operations limit, an 8-byte memory limit and the salt.
std::vector<std::uint8_t> filePrefix(std::uint8_t kind, const Cryptor::KeyDerivation* derivation)
{
    std::vector<std::uint8_t> prefix(fileMagic.begin(), fileMagic.end());
    prefix.push_back(fileFormatVersion);
    prefix.push_back(kind);
    if (derivation) {
        appendLittleEndian(prefix, derivation->operationsLimit, 8);
        appendLittleEndian(prefix, derivation->memoryLimit, 8);
        prefix.insert(prefix.end(), derivation->salt.begin(), derivation->salt.end());
    }
    return prefix;
}

// What the header of a file authenticates: its prefix, and for a bound file the associated data it was
// sealed with (never stored in the file).
std::vector<std::uint8_t> authenticatedData(const std::vector<std::uint8_t>& prefix, const Foundation::Data& associatedData)
{
    auto authenticated = prefix;
    // Index 9 is the kind byte (eight magic bytes, then the version); only bound files append the
    // caller's data.
    if (prefix[fileMagic.size() + 1] == boundVaultKeyKind)
        authenticated.insert(authenticated.end(), associatedData.begin(), associatedData.end());
    return authenticated;
}

void encryptStream(Reader& reader, AtomicWriter& writer, const Cryptor::Key& key, const std::vector<std::uint8_t>& prefix,
                   const Foundation::Data& header, Foundation::Progress* progress, const Foundation::Data& associatedData = {})
{
    // Checked before anything is written, so an oversized header leaves no file.
    if (header.count() > maximumHeaderSize)
        throw CryptorError::unsupportedFormat(fileFormatVersion);
    if (progress)
        progress->setTotalUnitCount(static_cast<std::int64_t>(reader.size()));
    writer.write(prefix);

    crypto_secretstream_xchacha20poly1305_state state;
    std::array<std::uint8_t, crypto_secretstream_xchacha20poly1305_HEADERBYTES> streamHeader {};
    // A fresh random stream header is made each time, so the same key never repeats a stream.
    crypto_secretstream_xchacha20poly1305_init_push(&state, streamHeader.data(), key.bytes());
    writer.write(streamHeader.data(), streamHeader.size());

    // The header message authenticates the prefix, so the format and the key derivation cannot be swapped,
    // and what a bound file belongs to, so that it cannot stand in for another's.
    auto authenticated = authenticatedData(prefix, associatedData);
    std::vector<std::uint8_t> sealedHeader(header.count() + crypto_secretstream_xchacha20poly1305_ABYTES);
    crypto_secretstream_xchacha20poly1305_push(&state, sealedHeader.data(), nullptr, header.bytes(), header.count(), authenticated.data(),
                                               authenticated.size(), crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    std::vector<std::uint8_t> length;
    // A 4-byte little-endian length; the header cap plus the 17-byte tag fits easily.
    appendLittleEndian(length, sealedHeader.size(), 4);
    writer.write(length);
    writer.write(sealedHeader);

    // Reused across chunks; `plain` is zeroed at the end because it held plaintext.
    std::vector<std::uint8_t> plain(chunkSize);
    std::vector<std::uint8_t> sealed(chunkSize + crypto_secretstream_xchacha20poly1305_ABYTES);
    std::uint64_t done = 0;
    while (true) {
        std::size_t count = reader.read(plain.data(), chunkSize);
        done += count;
        // A short read marks the end; a file of exactly 65536 bytes also ends on its first chunk
        // through `done == size`, so it needs no empty trailing chunk, while an empty file gives
        // one empty final chunk of only a tag.
        bool isLast = count < chunkSize || done == reader.size();
        unsigned long long sealedCount = 0;
        // Only the final chunk carries TAG_FINAL, which is what lets decryption detect truncation.
        crypto_secretstream_xchacha20poly1305_push(&state, sealed.data(), &sealedCount, plain.data(), count, nullptr, 0,
                                                   isLast ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
        writer.write(sealed.data(), static_cast<std::size_t>(sealedCount));
        report(progress, done);
        if (isLast)
            break;
    }
    sodium_memzero(plain.data(), plain.size());
    sodium_memzero(&state, sizeof state);
}

// Reads the stream after the prefix; plaintext goes to `writer` when there is one.
Foundation::Data decryptStream(Reader& reader, AtomicWriter* writer, const Cryptor::Key& key, const std::vector<std::uint8_t>& prefix,
                               Foundation::Progress* progress, const Foundation::Data& associatedData = {})
{
    // The total is the sealed file's size, so `done` below counts sealed bytes, starting from
    // those already read.
    if (progress)
        progress->setTotalUnitCount(static_cast<std::int64_t>(reader.size()));
    std::array<std::uint8_t, crypto_secretstream_xchacha20poly1305_HEADERBYTES> streamHeader {};
    reader.readExactly(streamHeader.data(), streamHeader.size());
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, streamHeader.data(), key.bytes()) != 0)
        throw CryptorError::authenticationFailed();

    std::array<std::uint8_t, 4> lengthBytes {};
    reader.readExactly(lengthBytes.data(), lengthBytes.size());
    // The stored length is untrusted; it is bounded below so the plaintext size cannot underflow,
    // and above so it cannot force a large allocation.
    auto sealedHeaderCount = static_cast<std::size_t>(readLittleEndian(lengthBytes.data(), 4));
    if (sealedHeaderCount < crypto_secretstream_xchacha20poly1305_ABYTES
        || sealedHeaderCount > maximumHeaderSize + crypto_secretstream_xchacha20poly1305_ABYTES)
        throw CryptorError::authenticationFailed();
    std::vector<std::uint8_t> sealedHeader(sealedHeaderCount);
    reader.readExactly(sealedHeader.data(), sealedHeader.size());
    // Plaintext header size is the sealed size minus the 17-byte tag.
    std::vector<std::uint8_t> header(sealedHeaderCount - crypto_secretstream_xchacha20poly1305_ABYTES);
    unsigned char tag = 0;
    auto authenticated = authenticatedData(prefix, associatedData);
    // A wrong key, altered prefix, or different associated data for a bound file all fail here,
    // before any body chunk is read.
    if (crypto_secretstream_xchacha20poly1305_pull(&state, header.data(), nullptr, &tag, sealedHeader.data(), sealedHeader.size(),
                                                   authenticated.data(), authenticated.size())
            != 0
        || tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE)
        throw CryptorError::authenticationFailed();
    // With no writer only the header is returned; the body chunks are neither read nor checked.
    if (!writer)
        return Foundation::Data(std::move(header));

    std::vector<std::uint8_t> sealed(chunkSize + crypto_secretstream_xchacha20poly1305_ABYTES);
    std::vector<std::uint8_t> plain(chunkSize);
    // Starts at the bytes already consumed, so progress ends at the file size.
    std::uint64_t done = prefix.size() + streamHeader.size() + lengthBytes.size() + sealedHeaderCount;
    while (true) {
        // Reads one full sealed chunk (65553 bytes); only the final chunk may be shorter.
        std::size_t count = reader.read(sealed.data(), sealed.size());
        // A chunk shorter than a tag cannot be valid, including an empty read where the final
        // chunk is missing.
        if (count < crypto_secretstream_xchacha20poly1305_ABYTES)
            throw CryptorError::truncated();
        unsigned long long plainCount = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(&state, plain.data(), &plainCount, &tag, sealed.data(), count, nullptr, 0) != 0)
            throw CryptorError::authenticationFailed();
        // Plaintext reaches the temporary file before the end is confirmed; a later failure
        // discards it through the writer.
        writer->write(plain.data(), static_cast<std::size_t>(plainCount));
        done += count;
        report(progress, done);
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
            // After TAG_FINAL the file must end; any extra byte counts as tampering.
            std::uint8_t extra = 0;
            if (reader.read(&extra, 1) != 0)
                throw CryptorError::authenticationFailed();
            break;
        }
        // A short chunk without TAG_FINAL means the file was cut off.
        if (count < sealed.size())
            throw CryptorError::truncated();
    }
    sodium_memzero(plain.data(), plain.size());
    sodium_memzero(&state, sizeof state);
    return Foundation::Data(std::move(header));
}

// Reads and checks the prefix of a file, giving its kind and, for a password file, its key derivation.
std::vector<std::uint8_t> readPrefix(Reader& reader, std::uint8_t expectedKind, std::optional<Cryptor::KeyDerivation>* derivation)
{
    // Ten bytes: eight magic, one version, one kind.
    std::vector<std::uint8_t> prefix(fileMagic.size() + 2);
    reader.readExactly(prefix.data(), prefix.size());
    if (!std::equal(fileMagic.begin(), fileMagic.end(), prefix.begin()))
        throw CryptorError::unsupportedFormat(0);
    if (prefix[fileMagic.size()] != fileFormatVersion)
        throw CryptorError::unsupportedFormat(prefix[fileMagic.size()]);
    auto kind = prefix[fileMagic.size() + 1];
    // Asking for vault-key files accepts both the original and the bound kind; a mismatch is
    // reported as an authentication failure.
    if (kind != expectedKind && !(expectedKind == vaultKeyKind && kind == boundVaultKeyKind))
        throw CryptorError::authenticationFailed();
    // For password files, `derivation` must point to storage; the raw parameter bytes join the
    // prefix so the header authenticates them.
    if (expectedKind == passwordKind) {
        std::array<std::uint8_t, 16 + Cryptor::KeyDerivation::saltByteCount> parameters {};
        reader.readExactly(parameters.data(), parameters.size());
        prefix.insert(prefix.end(), parameters.begin(), parameters.end());
        Cryptor::KeyDerivation read;
        read.operationsLimit = readLittleEndian(parameters.data(), 8);
        read.memoryLimit = readLittleEndian(parameters.data() + 8, 8);
        read.salt = Foundation::Data(parameters.data() + 16, Cryptor::KeyDerivation::saltByteCount);
        // Parameters come from the file, so they are validated before `deriveKey` uses them.
        read.validate();
        *derivation = std::move(read);
    }
    return prefix;
}

} // namespace

const Foundation::Notification::Name& Cryptor::cryptorDidUpdateVaultKey()
{
    // Allocated and never freed, so the returned reference stays valid even during static
    // destruction.
    static const auto& name = *new Foundation::Notification::Name("cryptorDidUpdateVaultKey");
    return name;
}

Cryptor::Cryptor(std::shared_ptr<Foundation::NotificationCenter> notificationCenter)
    : m_notificationCenter(notificationCenter)
{
    ensureSodium();
}

Cryptor::~Cryptor() = default;

// Derives a 32-byte key from the password with Argon2id under the given limits and salt; the same
// inputs always give the same key.
Cryptor::Key Cryptor::deriveKey(const Foundation::String& password, const KeyDerivation& derivation)
{
    ensureSodium();
    derivation.validate();
    // The random value is only a buffer; `crypto_pwhash` overwrites it.
    auto key = Key::random();
    const auto& text = password.utf8();
    // Fails, for example, when the memory limit cannot be allocated; this is reported as
    // `keyDerivationFailed`.
    if (crypto_pwhash(key.mutableBytes(), Key::byteCount, text.data(), text.size(), derivation.salt.bytes(),
                      derivation.operationsLimit, static_cast<std::size_t>(derivation.memoryLimit), crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw CryptorError::keyDerivationFailed();
    return key;
}

Foundation::Data Cryptor::seal(const Foundation::Data& plaintext, const Key& key, const Foundation::Data& associatedData)
{
    ensureSodium();
    // Layout: version byte, 24-byte nonce, ciphertext, 16-byte tag; a 10-byte plaintext gives 51
    // bytes.
    std::vector<std::uint8_t> sealed(1 + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plaintext.count()
                                     + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    sealed[0] = sealedFormatVersion;
    std::uint8_t* nonce = sealed.data() + 1;
    // A random 24-byte nonce per call; XChaCha's nonce length makes random nonces usable under one
    // key.
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    // The version byte is authenticated with the caller's data.
    std::vector<std::uint8_t> additional {sealedFormatVersion};
    additional.insert(additional.end(), associatedData.begin(), associatedData.end());
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, nullptr, plaintext.bytes(),
                                               plaintext.count(), additional.data(), additional.size(), nullptr, nonce, key.bytes());
    return Foundation::Data(std::move(sealed));
}

Foundation::Data Cryptor::open(const Foundation::Data& sealed, const Key& key, const Foundation::Data& associatedData)
{
    return open(sealed, key, std::string_view(reinterpret_cast<const char*>(associatedData.bytes()), associatedData.count()), {});
}

// Opens a blob sealed with associated data equal to `associatedData` followed by
// `associatedDataEnd`, without first joining them in a `Data`.
Foundation::Data Cryptor::open(const Foundation::Data& sealed, const Key& key, std::string_view associatedData, std::string_view associatedDataEnd)
{
    ensureSodium();
    constexpr std::size_t overhead = 1 + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // Anything shorter than 41 bytes cannot hold version, nonce and tag.
    if (sealed.count() < overhead)
        throw CryptorError::authenticationFailed();
    if (sealed[0] != sealedFormatVersion)
        throw CryptorError::unsupportedFormat(sealed[0]);
    const std::uint8_t* nonce = sealed.bytes() + 1;
    const std::uint8_t* ciphertext = nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    // Includes the tag, so it is at least 16 after the length check above.
    std::size_t ciphertextCount = sealed.count() - 1 - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    // The version byte is authenticated with the caller's data; short data (an identifier and a suffix)
    // is joined on the stack.
    const std::size_t additionalCount = 1 + associatedData.size() + associatedDataEnd.size();
    std::array<std::uint8_t, 256> onStack;
    std::vector<std::uint8_t> onHeap;
    std::uint8_t* additional = onStack.data();
    // For example, 1 + 200 + 40 = 241 bytes fits the stack buffer, while 1 + 250 + 10 = 261 moves
    // to the heap.
    if (additionalCount > onStack.size()) {
        onHeap.resize(additionalCount);
        additional = onHeap.data();
    }
    additional[0] = sealedFormatVersion;
    if (!associatedData.empty())
        std::memcpy(additional + 1, associatedData.data(), associatedData.size());
    if (!associatedDataEnd.empty())
        std::memcpy(additional + 1 + associatedData.size(), associatedDataEnd.data(), associatedDataEnd.size());
    std::vector<std::uint8_t> plaintext(ciphertextCount - crypto_aead_xchacha20poly1305_ietf_ABYTES);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plaintext.data(), nullptr, nullptr, ciphertext, ciphertextCount, additional, additionalCount,
                                                   nonce, key.bytes())
        != 0)
        throw CryptorError::authenticationFailed();
    return Foundation::Data(std::move(plaintext));
}

// Replaces any held vault key and posts the update notification even when it is the same key.
void Cryptor::unlock(Key vaultKey)
{
    {
        std::lock_guard lock(m_mutex);
        m_vaultKey = std::make_unique<Key>(std::move(vaultKey));
    }
    // Posted after the mutex is released, so observers run without it held and see the new state.
    if (auto center = m_notificationCenter.lock())
        center->post(cryptorDidUpdateVaultKey(), sharedSelf(this));
}

void Cryptor::lock()
{
    {
        std::lock_guard lock(m_mutex);
        // Locking an already locked cryptor posts nothing.
        if (!m_vaultKey)
            return;
        m_vaultKey.reset();
    }
    if (auto center = m_notificationCenter.lock())
        center->post(cryptorDidUpdateVaultKey(), sharedSelf(this));
}

bool Cryptor::isUnlocked() const
{
    std::lock_guard lock(m_mutex);
    return m_vaultKey != nullptr;
}

// The wrapped key is bound to a fixed context string, so a blob sealed for another purpose under
// the same password key fails to unwrap.
Foundation::Data Cryptor::wrapVaultKey(const Key& vaultKey, const Key& passwordKey)
{
    return seal(Foundation::Data(vaultKey.bytes(), Key::byteCount), passwordKey, vaultKeyContext);
}

Cryptor::Key Cryptor::unwrapVaultKey(const Foundation::Data& wrapped, const Key& passwordKey)
{
    auto bytes = open(wrapped, passwordKey, vaultKeyContext);
    // `open` has already authenticated the bytes, so `Key::fromBytes` receives exactly what
    // `wrapVaultKey` sealed.
    auto key = Key::fromBytes(bytes.bytes(), bytes.count());
    // The decrypted key bytes are reset once `key` holds them.
    bytes.resetBytes({0, bytes.count()});
    return key;
}

// Derives the same key as `backupKey()` on an unlocked cryptor, but from a vault key passed in, so
// no unlocked state is needed.
Cryptor::Key Cryptor::backupKey(const Key& vaultKey)
{
    ensureSodium();
    auto key = Key::random();
    crypto_kdf_derive_from_key(key.mutableBytes(), Key::byteCount, static_cast<std::uint64_t>(Purpose::backups), subkeyContext, vaultKey.bytes());
    return key;
}

Cryptor::Key Cryptor::backupKey() const
{
    return subkey(Purpose::backups);
}

// Each purpose number gives a distinct, repeatable subkey of the vault key; throws `locked` when
// no vault key is held.
Cryptor::Key Cryptor::subkey(Purpose purpose) const
{
    // Held during derivation so `lock` cannot drop the vault key midway.
    std::lock_guard lock(m_mutex);
    if (!m_vaultKey)
        throw CryptorError::locked();
    // Only a buffer; the derivation overwrites all 32 bytes.
    auto key = Key::random();
    crypto_kdf_derive_from_key(key.mutableBytes(), Key::byteCount, static_cast<std::uint64_t>(purpose), subkeyContext, m_vaultKey->bytes());
    return key;
}

Foundation::Data Cryptor::seal(const Foundation::Data& plaintext, const Foundation::Data& associatedData) const
{
    return seal(plaintext, subkey(Purpose::itemSecrets), associatedData);
}

Foundation::Data Cryptor::open(const Foundation::Data& sealed, const Foundation::Data& associatedData) const
{
    return open(sealed, subkey(Purpose::itemSecrets), associatedData);
}

Cryptor::Key Cryptor::itemSecretsKey() const
{
    return subkey(Purpose::itemSecrets);
}

// Seals the held vault key under `key`, under the mutex so it cannot be dropped midway.
Foundation::Data Cryptor::sealVaultKey(const Key& key, const Foundation::Data& associatedData) const
{
    std::lock_guard lock(m_mutex);
    if (!m_vaultKey)
        throw CryptorError::locked();
    return seal(Foundation::Data(m_vaultKey->bytes(), Key::byteCount), key, associatedData);
}

// Encrypts `source` to `destination` under the files subkey; with associated data the file becomes
// bound and opens only with the same data.
void Cryptor::encryptFile(const Foundation::URL& source, const Foundation::URL& destination, const Foundation::Data& header,
                          Foundation::Progress* progress, const Foundation::Data& associatedData) const
{
    auto key = subkey(Purpose::files);
    Reader reader(source);
    AtomicWriter writer(destination);
    // Empty associated data writes the original kind, so such files stay readable by either
    // decrypt path with empty data.
    auto prefix = filePrefix(associatedData.isEmpty() ? vaultKeyKind : boundVaultKeyKind, nullptr);
    encryptStream(reader, writer, key, prefix, header, progress, associatedData);
    // The destination is replaced only after every chunk is written, so a failure leaves any
    // earlier file there as it was.
    writer.commit();
}

Foundation::Data Cryptor::decryptFile(const Foundation::URL& source, const Foundation::URL& destination, Foundation::Progress* progress,
                                      const Foundation::Data& associatedData) const
{
    auto key = subkey(Purpose::files);
    Reader reader(source);
    // The prefix is checked before the temporary file is created, so a foreign file leaves nothing
    // behind.
    auto prefix = readPrefix(reader, vaultKeyKind, nullptr);
    AtomicWriter writer(destination);
    auto header = decryptStream(reader, &writer, key, prefix, progress, associatedData);
    writer.commit();
    return header;
}

Foundation::Data Cryptor::decryptHeader(const Foundation::URL& source, const Foundation::Data& associatedData) const
{
    // Authenticates and returns only the header, reading just the start of the file; nothing is
    // written.
    auto key = subkey(Purpose::files);
    Reader reader(source);
    auto prefix = readPrefix(reader, vaultKeyKind, nullptr);
    return decryptStream(reader, nullptr, key, prefix, nullptr, associatedData);
}

void Cryptor::encryptFile(const Foundation::URL& source, const Foundation::URL& destination, const Foundation::Data& header,
                          const Foundation::String& password, Foundation::Progress* progress)
{
    // Each call uses a fresh derivation, and so a fresh salt, which the prefix stores for
    // decryption.
    auto derivation = KeyDerivation::makeDefault();
    auto key = deriveKey(password, derivation);
    Reader reader(source);
    AtomicWriter writer(destination);
    encryptStream(reader, writer, key, filePrefix(passwordKind, &derivation), header, progress);
    writer.commit();
}

Foundation::Data Cryptor::decryptFile(const Foundation::URL& source, const Foundation::URL& destination, const Foundation::String& password,
                                      Foundation::Progress* progress)
{
    Reader reader(source);
    std::optional<KeyDerivation> derivation;
    // The salt and limits come from the file, so the key can be derived only after the prefix is
    // read.
    auto prefix = readPrefix(reader, passwordKind, &derivation);
    // `readPrefix` always fills `derivation` for the password kind or throws, so dereferencing it
    // here is sound.
    auto key = deriveKey(password, *derivation);
    AtomicWriter writer(destination);
    auto header = decryptStream(reader, &writer, key, prefix, progress);
    writer.commit();
    return header;
}

} // namespace Shared
