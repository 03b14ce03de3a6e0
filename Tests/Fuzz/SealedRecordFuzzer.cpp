// Sealed records: what another installation of the account seals under the vault key and the sync
// brings here. An input is taken both as sealed bytes (which must be refused) and as what was sealed:
// an item's revision, its summary and an attachment's description, each sealed under a key of the
// process for the record it names and opened as the record store opens it. What opens must come back
// the same when sealed again, and a revision merges with a later copy of itself the same either way.

#include "Tests/Fuzz/FuzzSupport.hpp"

#include "Shared/Crypto/Cryptor.Key.hpp"
#include "Shared/Crypto/Cryptor.hpp"
#include "Shared/Model/Attachment.hpp"
#include "Shared/Model/EntryIndex.hpp"
#include "Shared/Model/EntryRevision.hpp"
#include "Shared/Stores/RecordSealing.hpp"
#include "Shared/Stores/RecordStore.Index.hpp"

#include "Basalwork/Base/JSONCoder.hpp"

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"

namespace {

using Shared::Cryptor;

const Cryptor::Key& vaultKey()
{
    static const auto& key = *new Cryptor::Key(Cryptor::Key::random());
    return key;
}

const Foundation::String& fallbackID()
{
    static const auto& id = *new Foundation::String("7A1C0F2E-5B7D-4E1A-9C3B-2D8E6F4A1B0C");
    return id;
}

template <class Body>
void refusedOrFinding(const char* what, Body&& body)
{
    try {
        body();
    } catch (const Foundation::Error&) {
        // Refused.
    } catch (...) {
        Fuzz::foreignException(what);
    }
}

void checkRevision(const Foundation::Data& plain)
{
    std::optional<Shared::EntryRevision> decoded;
    refusedOrFinding("decoding a revision", [&] { decoded = Shared::EntryRevision::decoded(plain); });
    const auto& id = decoded ? decoded->entry.id : fallbackID();
    auto sealed = Cryptor::seal(plain, vaultKey(), Shared::RecordSealing::entryContext(id));
    std::optional<Shared::EntryRevision> opened;
    refusedOrFinding("opening a revision", [&] { opened = Shared::RecordSealing::openRevision(id, &sealed, vaultKey()); });
    if (decoded.has_value() != opened.has_value())
        Fuzz::finding("a revision that decodes does not open, or the other way round");
    if (!opened)
        return;
    try {
        auto [sealedEntry, sealedSummary] = Shared::RecordSealing::sealRevision(id, *opened, Shared::EntryIndex::make(opened->entry), vaultKey());
        if (!(Shared::RecordSealing::openRevision(id, &sealedEntry, vaultKey()) == *opened))
            Fuzz::finding("a revision changes when sealed again");
        if (!Shared::RecordSealing::openSummary(id, sealedSummary, vaultKey()))
            Fuzz::finding("the summary of a revision that opened does not open");
        // A later edit of the same copy, merged either way round.
        auto later = *opened;
        later.change(opened->entry.modifiedAt + 60, [](Shared::Entry& entry) { entry.title = entry.title + Foundation::String(" (edited)"); });
        auto one = Shared::EntryRevision::merged(*opened, later);
        auto other = Shared::EntryRevision::merged(later, *opened);
        if (!(one == other))
            Fuzz::finding("merging two copies of a revision depends on their order");
        if (!(Shared::EntryRevision::decoded(one.encoded()) == one))
            Fuzz::finding("a merged revision changes when kept");
    } catch (const Foundation::Error& error) {
        Fuzz::finding("a revision that opened cannot be kept again: " + error.description());
    }
}

void checkSummary(const Foundation::Data& plain)
{
    std::optional<Shared::EntryIndex> unpacked;
    refusedOrFinding("unpacking a summary", [&] { unpacked = Shared::RecordStore::Index::unpacked(plain); });
    const auto& id = unpacked ? unpacked->entryID : fallbackID();
    auto sealed = Cryptor::seal(plain, vaultKey(), Shared::RecordSealing::indexContext(id));
    std::optional<Shared::EntryIndex> opened;
    refusedOrFinding("opening a summary", [&] { opened = Shared::RecordSealing::openSummary(id, sealed, vaultKey()); });
    if (!opened)
        return;
    try {
        // Compared packed: a date may be any double, NaN included, which equals nothing.
        auto once = Shared::RecordStore::Index::packed(*opened);
        if (Shared::RecordStore::Index::packed(Shared::RecordStore::Index::unpacked(once)) != once)
            Fuzz::finding("a summary changes when packed again");
    } catch (const Foundation::Error& error) {
        Fuzz::finding("a summary that opened cannot be packed again: " + error.description());
    }
}

void checkAttachment(const Foundation::Data& plain)
{
    const auto& coder = *Basalwork::JSONCoder::shared();
    std::optional<Shared::Attachment> decoded;
    refusedOrFinding("decoding an attachment", [&] { decoded = coder.decode<Shared::Attachment>(plain); });
    if (!decoded)
        return;
    try {
        auto sealed = Shared::RecordSealing::sealAttachment(*decoded, vaultKey());
        if (!(coder.decode<Shared::Attachment>(Cryptor::open(sealed, vaultKey(), Shared::RecordSealing::attachmentContext(decoded->id))) == *decoded))
            Fuzz::finding("an attachment's description changes when sealed again");
    } catch (const Foundation::Error& error) {
        Fuzz::finding("an attachment's description that decoded cannot be sealed again: " + error.description());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Foundation::Data bytes(data, size);
    refusedOrFinding("opening sealed bytes", [&] {
        Shared::RecordSealing::openRevision(fallbackID(), &bytes, vaultKey());
        Fuzz::finding("bytes sealed by nobody opened");
    });
    checkRevision(bytes);
    checkSummary(bytes);
    checkAttachment(bytes);
    return 0;
}
