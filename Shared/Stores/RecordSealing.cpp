/*
 * Seals and opens an item's stored values with a Cryptor key. Each value is bound to a context
 * made from the item's identifier plus a suffix, so a revision, its index summary and an
 * attachment description can't be opened as one another, or under another item's identifier.
 * openRevision throws when the value is missing or names another item. openSummary answers nothing
 * on any Foundation::Error, so the caller can make the summary again.
 */
#include "Shared/Stores/RecordSealing.hpp"

#include "Shared/Crypto/CryptorError.hpp"
#include "Shared/Model/Attachment.hpp"
#include "Shared/Model/EntryRevision.hpp"
#include "Shared/Stores/RecordStore.Index.hpp"
#include "Shared/Stores/RecordStoreError.hpp"

#include "Basalwork/Base/JSONCoder.hpp"

namespace Shared {

Foundation::Data RecordSealing::entryContext(const Foundation::String& id)
{
    return Foundation::Data::fromString(id.utf8());
}

Foundation::Data RecordSealing::indexContext(const Foundation::String& id)
{
    return Foundation::Data::fromString(id.utf8() + "/index");
}

Foundation::Data RecordSealing::attachmentContext(const Foundation::String& id)
{
    return Foundation::Data::fromString(id.utf8() + "/attachment");
}

EntryRevision RecordSealing::openRevision(const Foundation::String& id, const Foundation::Data* sealed, const Cryptor::Key& key)
{
    if (!sealed)
        throw RecordStoreError::entryNotFound(id);
    auto revision = EntryRevision::decoded(Cryptor::open(*sealed, key, entryContext(id)));
    // Even when the value opens, the decoded entry must carry the identifier asked for; a mismatch
    // is reported as a failed authentication, the same as a wrong key.
    if (revision.entry.id != id)
        throw CryptorError::authenticationFailed();
    return revision;
}

std::optional<EntryIndex> RecordSealing::openSummary(const Foundation::String& id, const Foundation::Data& sealed, const Cryptor::Key& key)
{
    try {
        // Its context is indexContext(id), given in place.
        auto summary = RecordStore::Index::unpacked(Cryptor::open(sealed, key, id.view(), "/index"));
        // The same bytes nearly always: the text comparison only for the rest.
        if (summary.entryID.view() == id.view() || summary.entryID == id)
            return summary;
    } catch (const Foundation::Error&) {
        // Made again from the item.
    }
    return std::nullopt;
}

std::pair<Foundation::Data, Foundation::Data> RecordSealing::sealRevision(const Foundation::String& id, const EntryRevision& revision,
                                                                          const EntryIndex& summary, const Cryptor::Key& key)
{
    // Both values of one revision are sealed together, under the entry context and the index
    // context respectively, and returned as a pair for a single write.
    return {Cryptor::seal(revision.encoded(), key, entryContext(id)), Cryptor::seal(RecordStore::Index::packed(summary), key, indexContext(id))};
}

Foundation::Data RecordSealing::sealAttachment(const Attachment& attachment, const Cryptor::Key& key)
{
    return Cryptor::seal(Basalwork::JSONCoder::shared()->encode(attachment), key, attachmentContext(attachment.id));
}

} // namespace Shared
