/*
 * Tests the exporter against a vault from TransferFixture: file permissions and the attachment
 * layout, round trips of other apps' CSVs through their importers, cancelled and unwritable
 * exports, exports large enough to cross batch edges, and whether VaultDocument's hand-laid JSON
 * and CSV match the JSON coder. SetUp puts one login with quotes, commas, newlines, non-ASCII
 * text, a PIN field and an attachment, plus one trashed note, into a fresh vault. exportTo resets
 * the exporter, starts an export, waits for it, and gives back the report only when the status is
 * Completed.
 */
#include "Tests/Shared/Transfer/TransferFixture.hpp"

#include "Tests/Support/Files.hpp"
#include "Tests/Support/MainLoop.hpp"

#include "Shared/Transfer/ImportReader.hpp"
#include "Shared/Transfer/VaultDocument.hpp"

#include "Basalwork/Base/JSONCoder.hpp"

#include "Platform/Foundation/Codable.hpp"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <tuple>

using namespace Shared;
namespace fs = std::filesystem;

namespace {

Foundation::URL fileURL(const fs::path& path, bool isDirectory = false)
{
    return Foundation::URL::fileURLWithPath(Foundation::String(path.string()), isDirectory);
}

unsigned mode(const fs::path& path)
{
    struct stat status {};
    ::stat(path.c_str(), &status);
    // Masking keeps the permission bits only, e.g. a regular file's mode 0100600 gives 0600; if
    // stat fails, the zeroed struct gives 0.
    return status.st_mode & 0777;
}

class ExporterTests : public testing::Test {
protected:
    void SetUp() override
    {
        // Clears the application group first so no vault data from an earlier test is left behind.
        SharedTests::removeApplicationGroup();
        vault = std::make_unique<SharedTests::TransferVault>();
        vault->authenticationStore->createMasterPassword("correct horse battery");
        auto now = Foundation::Date::now();
        auto login = Entry::make(Entry::Category::login, now);
        // Quotes, commas, newlines and non-ASCII letters test the quoting of every format.
        login.title = "Mail, \"work\"";
        login.username = "jörg";
        login.password = "pw,\n\"x\"";
        login.website = "https://mail.example";
        login.notes = "two\nlines";
        login.tags = {"Work"};
        // A blank section at index 0 holds both the PIN and the attachment fields.
        auto section = login.insertSection(0, Entry::Section::Template::blank);
        auto pin = login.appendField(section, EntryFieldCategory::pin);
        login.setFieldTitle(pin, Foundation::String("PIN"));
        login.setFieldText(pin, "1234", now);
        auto source = SharedTests::temporaryFolder("ExportSource") / "notes.txt";
        TestSupport::writeText(source, "attached");
        // The attachment is imported from a temporary file and linked to the login by putting its
        // id in an attachment field.
        auto attachment = vault->attachmentDataStore->importFile(fileURL(source), login.id);
        login.setFieldText(login.appendField(section, EntryFieldCategory::attachment), attachment.id, now);
        auto trashed = Entry::make(Entry::Category::secureNote, now);
        trashed.title = "Gone";
        // Trashed: counted by this program's formats but left out of other apps' CSVs.
        trashed.trashedAt = now;
        vault->recordStore->insertEntries({login, trashed}, {attachment});
        // A folder per test, named after it and emptied first.
        folder = SharedTests::temporaryFolder("Exported") / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    const Exporter::Report* exportTo(ExporterFileFormat format, const fs::path& destination)
    {
        vault->exporter->resetStatus();
        vault->exporter->exportItems(format, fileURL(destination, true));
        EXPECT_TRUE(vault->waitForExport());
        // Any other final status gives null, which the callers' ASSERT_TRUE turns into a failure.
        const auto* completed = vault->exporter->status().as<Exporter::Status::Completed>();
        return completed ? &completed->report : nullptr;
    }

    // The first file with that extension, or an empty path when there is none.
    fs::path only(const std::string& extension) const
    {
        for (const auto& item : fs::directory_iterator(folder)) {
            if (item.path().extension() == extension)
                return item.path();
        }
        return {};
    }

    std::unique_ptr<SharedTests::TransferVault> vault;
    fs::path folder;
};

} // namespace

TEST_F(ExporterTests, FilesAreOwnerOnlyAndAttachmentsLieBeside)
{
    const auto* report = exportTo(ExporterFileFormat::corvendaleJSON, folder);
    ASSERT_TRUE(report);
    // The login and the trashed note.
    EXPECT_EQ(report->exportedCount, 2);
    auto file = only(".json");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(mode(file), 0600u);
    // Dropping .json gives the attachments folder, which lies beside the file under the same stem.
    auto attachments = fs::path(file).replace_extension();
    EXPECT_EQ(mode(attachments), 0700u);
    auto entries = TestSupport::entryNames(attachments);
    ASSERT_EQ(entries.size(), 1u);
    // One subfolder, holding the attachment under its original file name.
    EXPECT_EQ(TestSupport::readText(attachments / entries[0] / "notes.txt"), "attached");
    EXPECT_EQ(mode(attachments / entries[0] / "notes.txt"), 0600u);
    // Only the file and its folder: nothing of the work in progress is left.
    EXPECT_EQ(TestSupport::entryNames(folder).size(), 2u);

    // A second export does not replace the first.
    ASSERT_TRUE(exportTo(ExporterFileFormat::corvendaleJSON, folder));
    // The second export takes new names, adding another file and folder: 4 entries.
    EXPECT_EQ(TestSupport::entryNames(folder).size(), 4u);
}

TEST_F(ExporterTests, OtherAppsFilesReadBackWithTheirImporters)
{
    auto work = SharedTests::temporaryFolder("ExportWork");
    // Each format is exported and then read back with its own app's importer.
    for (auto [exportFormat, importFormat] : {std::pair {ExporterFileFormat::bitwardenCSV, ImporterFileFormat::bitwardenCSV},
                                              {ExporterFileFormat::keePassXCCSV, ImporterFileFormat::keePassXCCSV}}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const auto* report = exportTo(exportFormat, folder);
        ASSERT_TRUE(report);
        // The trash stays behind in other apps' files.
        EXPECT_EQ(report->exportedCount, 1);
        auto file = only(".csv");
        EXPECT_EQ(mode(file), 0600u);
        auto read = ImportReader::read(importFormat, fileURL(file), std::nullopt, fileURL(work, true), [](double) {});
        ASSERT_EQ(read.items.size(), 1u);
        const auto& entry = read.items[0].entry;
        EXPECT_EQ(entry.title, Foundation::String("Mail, \"work\""));
        EXPECT_EQ(entry.password, Foundation::String("pw,\n\"x\""));
        EXPECT_EQ(entry.notes, Foundation::String("two\nlines"));
        EXPECT_EQ(entry.tags, std::vector<Foundation::String>({"Work"}));
        // KeePassXC's groups are paths from its top group, which its import takes off again.
        if (exportFormat == ExporterFileFormat::keePassXCCSV) {
            // The tag is written as a path from KeePassXC's top group.
            EXPECT_NE(TestSupport::readText(file).find("Root/Work"), std::string::npos);
        }
        if (exportFormat == ExporterFileFormat::bitwardenCSV) {
            // Bitwarden's file carries the PIN as a custom field, which comes back as a section's
            // field.
            ASSERT_EQ(entry.sections.size(), 1u);
            EXPECT_EQ(entry.sections[0].fields.at(0).title, Foundation::String("PIN"));
            EXPECT_EQ(entry.sections[0].fields.at(0).text, Foundation::String("1234"));
        }
    }
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Plain text has no importer, so it is checked by substrings only.
    ASSERT_TRUE(exportTo(ExporterFileFormat::plainText, folder));
    auto text = TestSupport::readText(only(".txt"));
    EXPECT_NE(text.find("Password: pw,\n\"x\"\n"), std::string::npos);
    EXPECT_NE(text.find("PIN: 1234\n"), std::string::npos);
}

TEST_F(ExporterTests, ACancelledOrFailedExportLeavesNothing)
{
    // The export reads its items at once on another thread: the hook is in place before it starts, and
    // waits there for the export's progress.
    std::promise<std::shared_ptr<Foundation::Progress>> started;
    // The hook blocks on the shared future until the progress is known, then cancels it.
    // exportItems must already report InProgress when it returns, since the progress is read from
    // that status.
    vault->recordStore->onAllEntries = [progress = started.get_future().share()] { progress.get()->cancel(); };
    vault->exporter->exportItems(ExporterFileFormat::corvendaleJSON, fileURL(folder, true));
    started.set_value(vault->exporter->status().as<Exporter::Status::InProgress>()->progress);
    ASSERT_TRUE(vault->waitForExport());
    const auto* failed = vault->exporter->status().as<Exporter::Status::Failed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error->description(), "The export was cancelled. No file was written.");
    // Cancelling leaves not even a partial file in the folder.
    EXPECT_TRUE(TestSupport::entryNames(folder).empty());
    // Removed so the exports that follow are not cancelled.
    vault->recordStore->onAllEntries = nullptr;

    // One folder refuses new files and the other does not exist; both must fail with the "could
    // not be written to" message.
    for (const char* unusable : {"/proc", "/nonexistent-folder-for-export"}) {
        vault->exporter->resetStatus();
        vault->exporter->exportItems(ExporterFileFormat::corvendaleCSV, fileURL(unusable, true));
        ASSERT_TRUE(vault->waitForExport());
        failed = vault->exporter->status().as<Exporter::Status::Failed>();
        ASSERT_TRUE(failed);
        EXPECT_NE(failed->error->description().find("could not be written to"), std::string::npos) << failed->error->description();
    }
}

TEST_F(ExporterTests, ManyItemsWrittenInBatchesReadBackWhole)
{
    // More items than one batch of the parallel writing, so that batch edges are crossed.
    std::vector<Entry> entries;
    auto now = Foundation::Date::now();
    // 2100 items plus the two from SetUp make the 2102 counted below.
    for (int i = 0; i < 2100; ++i) {
        auto entry = Entry::make(Entry::Category::login, now);
        entry.title = Foundation::String("Item " + std::to_string(i));
        entries.push_back(std::move(entry));
    }
    vault->recordStore->insertEntries(entries, {});
    auto work = SharedTests::temporaryFolder("ExportWork");
    for (auto [exportFormat, importFormat, extension] : {std::tuple {ExporterFileFormat::corvendaleJSON, ImporterFileFormat::corvendaleJSON, ".json"},
                                                         {ExporterFileFormat::corvendaleCSV, ImporterFileFormat::corvendaleCSV, ".csv"}}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const auto* report = exportTo(exportFormat, folder);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->exportedCount, 2102);
        auto read = ImportReader::read(importFormat, fileURL(only(extension)), std::nullopt, fileURL(work, true), [](double) {});
        ASSERT_EQ(read.items.size(), 2102u);
        std::set<std::string> titles;
        for (const auto& item : read.items)
            titles.insert(item.entry.title.utf8());
        // 2102 distinct titles means no item was lost or written twice at a batch edge.
        EXPECT_EQ(titles.size(), 2102u);
        // The last item inserted made it into the file.
        EXPECT_TRUE(titles.contains("Item 2099"));
    }
}

TEST(ExporterFormatTests, ThisProgramsFilesHoldTheItemsAsTheCoderWritesThem)
{
    // The files are laid out without the coder: every part of an item must come out as it would.
    const auto coded = [](const auto& value) { return std::string(Basalwork::JSONCoder::shared()->encode(value).view()); };
    // A date with a fractional part, so the number formatting is tested.
    Foundation::Date now(788918400.125);
    auto entry = Entry::make(Entry::Category::login, now);
    // Quote, backslash, slash, tab, a control character, non-ASCII letters and a character outside
    // the basic plane all need escaping, in exactly the coder's way.
    entry.title = "Quote \" backslash \\ slash / tab \t bell \x07 — Zürich 🔑";
    entry.username = "jörg@example.com";
    entry.setText("first", Entry::SystemField::ID::password, now);
    // A second password, set later, fills the password history.
    entry.setText("second\r\nline", Entry::SystemField::ID::password, now.addingTimeInterval(10.5));
    entry.setText("otpauth://totp/x?secret=JBSWY3DP", Entry::SystemField::ID::totpSecretKey, Foundation::Date(0));
    // Two TOTP keys likewise fill the TOTP key history.
    entry.setText("otpauth://totp/y?secret=KRSXG5A", Entry::SystemField::ID::totpSecretKey, Foundation::Date(1));
    entry.website = "https://mail.example.ch/";
    entry.notes = "line one\nline two\f";
    entry.tags = {"work", "pers, onal"};
    entry.isFavorite = true;
    entry.addServiceIdentifiers({Entry::ServiceIdentifier::fromIdentifier("https://mail.example.ch/login", true, now)});
    entry.serviceIdentifiers.push_back({"app.example", std::nullopt});
    auto section = entry.insertSection(0, Entry::Section::Template::blank);
    entry.sections[static_cast<std::size_t>(section)].title = Foundation::String("Section");
    // A field of every category, so that each one's encoding is compared; the PIN keeps its
    // default title.
    for (auto category : allEntryFieldCategories()) {
        auto id = entry.appendField(section, category);
        if (category != EntryFieldCategory::pin)
            entry.setFieldTitle(id, Foundation::String("Field " + titleText(category).utf8()));
        entry.setFieldText(id, "value, é", now);
        // A second text under a tiny negative date tests how such numbers are written.
        entry.setFieldText(id, "newer", Foundation::Date(-1.0e-7));
    }
    // A very large date tests how big numbers are written.
    entry.trashedAt = Foundation::Date(1.0e21);
    entry.modifiedAt = Foundation::Date(123456789.0);
    // A custom field, a system field and no source at all, so every form of the subtitle source is
    // written.
    for (auto source : {std::optional(Entry::SubtitleSource::customField({section, 1})), std::optional(Entry::SubtitleSource::systemField(Entry::SystemField::ID::website)),
                        std::optional<Entry::SubtitleSource>()}) {
        entry.subtitleSource = source;
        std::string json;
        VaultDocument::appendJSONItem(json, entry, true);
        // The hand-laid JSON must match the coder's output byte for byte.
        EXPECT_EQ(json, coded(entry));
        auto row = VaultDocument::csvRow(entry);
        const auto labels = VaultDocument::csvColumnLabels();
        // Finds a cell by its column label, so the test does not depend on column order.
        auto cell = [&](const char* label) { return row[static_cast<std::size_t>(std::find(labels.begin(), labels.end(), Foundation::String(label)) - labels.begin())]; };
        EXPECT_EQ(cell("tags"), Foundation::String(coded(entry.tags)));
        EXPECT_EQ(cell("serviceIdentifiers"), Foundation::String(coded(entry.serviceIdentifiers)));
        EXPECT_EQ(cell("sections"), Foundation::String(coded(entry.sections)));
        EXPECT_EQ(cell("passwordHistory"), Foundation::String(coded(entry.passwordHistory)));
        EXPECT_EQ(cell("totpSecretKeyHistory"), Foundation::String(coded(entry.totpSecretKeyHistory)));
        // Without a source the cell is absent rather than an encoded null.
        EXPECT_EQ(cell("subtitleSource"), source ? std::optional(Foundation::String(coded(*source))) : std::nullopt);
    }
    // A date that is no number is refused as before.
    entry.createdAt = Foundation::Date(std::numeric_limits<double>::infinity());
    std::string json;
    EXPECT_THROW(VaultDocument::appendJSONItem(json, entry, false), Foundation::Error);
}
