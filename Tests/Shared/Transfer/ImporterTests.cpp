/*
 * Drives the importer end to end and checks its readers one by one. Most tests use the
 * ImporterTests fixture to build a TransferVault, start an import, and run the main loop until the
 * importer leaves InProgress. They then read its Completed or Failed status and the vault's items.
 * startOver swaps in a fresh vault with a different master password, so an export from one vault
 * is imported into another. Reader tests call ImportReader::read directly without a store, and the
 * last test pins the format and app enumerations by their integer values.
 */
#include "Tests/Shared/Transfer/TransferFixture.hpp"

#include "Tests/Support/Files.hpp"

#include "Shared/Transfer/ImportReader.hpp"
#include "Shared/Transfer/ImporterError.hpp"
#include "Shared/Transfer/VaultDocument.hpp"
#include "Shared/Transfer/ZipArchive.hpp"

#include "Basalwork/Base/CSVParserError.hpp"

#include <gtest/gtest.h>
#include <future>
#include <sys/stat.h>
#include <zip.h>

using namespace Shared;
using F = ImporterFileFormat;
namespace fs = std::filesystem;

namespace {

// Master password of the first vault in each test; startOver uses a different one, so each import
// lands in a vault other than the one that exported.
constexpr const char* masterPassword = "correct horse battery";
// Written into the attachment before export and compared byte for byte after import and
// decryption; it ends in non-ASCII UTF-8 bytes, so any change of encoding on the way shows up.
const std::string attachmentContent = "Passport scan: P<UTOERIKSSON<<ANNA<MARIA \xE2\x9C\x93";

// Turns a filesystem path into a file URL; isDirectory is set for the export destination folder
// and for the attachments folder.
Foundation::URL fileURL(const fs::path& path, bool isDirectory = false)
{
    return Foundation::URL::fileURLWithPath(Foundation::String(path.string()), isDirectory);
}

// Items with every field category, an attachment, tags and histories, dates with fractions.
std::vector<Entry> addRichItems(SharedTests::TransferVault& vault)
{
    // A date with a fractional part, so a round trip that cut dates to whole seconds would make
    // the items compare unequal.
    Foundation::Date now(788918400.123456);
    auto login = Entry::make(Entry::Category::login, now);
    login.title = "Mail, \"work\" — Zürich";
    login.username = "jörg@example.com";
    login.setText("first", Entry::SystemField::ID::password, now);
    // Set 10.5 seconds after the first value, giving the password a history; the comma, newline
    // and quotes in these texts force the CSV export to quote its cells.
    login.setText("second, with comma\nand line", Entry::SystemField::ID::password, now.addingTimeInterval(10.5));
    login.setText("otpauth://totp/Example?secret=JBFHX9CSUMMI2IFV", Entry::SystemField::ID::totpSecretKey, now);
    login.setText("otpauth://totp/Example?secret=KRSXG5A", Entry::SystemField::ID::totpSecretKey, now.addingTimeInterval(20));
    login.website = "https://mail.example.ch/";
    login.notes = "line one\nline two, \"quoted\"";
    login.tags = {"work", "pers, onal"};
    login.isFavorite = true;
    login.addServiceIdentifiers({Entry::ServiceIdentifier::fromIdentifier("https://mail.example.ch/login", true, now)});
    auto section = login.insertSection(0, Entry::Section::Template::blank);
    // One field for each field category in a single section, each set twice five seconds apart so
    // every field has a history; the attachment category is left out here because its text must be
    // an attachment's id, added below.
    for (auto category : allEntryFieldCategories()) {
        if (category == EntryFieldCategory::attachment)
            continue;
        auto id = login.appendField(section, category);
        login.setFieldTitle(id, Foundation::String("Field " + titleText(category).utf8()));
        login.setFieldText(id, Foundation::String("value of " + titleText(category).utf8() + ", é"), now);
        login.setFieldText(id, Foundation::String("new value, " + titleText(category).utf8()), now.addingTimeInterval(5));
    }
    // Points the subtitle at the section's field at index 0, so that reference must survive the
    // round trip too.
    login.subtitleSource = Entry::SubtitleSource::customField({section, 0});

    // The source file is written to a temporary folder and importFile takes it into the attachment
    // data store for this login; the returned attachment's id becomes the attachment field's text.
    auto source = SharedTests::temporaryFolder("AttachmentSource") / "passport scan.pdf";
    TestSupport::writeText(source, attachmentContent);
    auto attachment = vault.attachmentDataStore->importFile(fileURL(source), login.id);
    auto field = login.appendField(section, EntryFieldCategory::attachment);
    login.setFieldText(field, attachment.id, now);

    auto note = Entry::make(Entry::Category::secureNote, now);
    note.title = "Trashed note";
    note.notes = "secret";
    note.trashedAt = now.addingTimeInterval(100);
    auto card = Entry::make(Entry::Category::creditCard, now);
    card.title = "Archived card";
    card.isArchived = true;
    // The trashed note and the archived card make the round trip check that trashed and archived
    // items are exported and imported as well.
    vault.insertEntries({login, note, card}, {attachment});
    std::vector<Entry> items {login, note, card};
    // Sorted by id, as TransferVault::allEntries sorts, so the two vectors compare element by
    // element.
    std::sort(items.begin(), items.end(), [](const auto& lhs, const auto& rhs) { return lhs.id < rhs.id; });
    return items;
}

// Returns the first file in the folder with the given extension, or an empty path when there is
// none; callers clear the folder first, so the export is the only such file.
fs::path exportedFile(const fs::path& folder, const std::string& extension)
{
    for (const auto& item : fs::directory_iterator(folder)) {
        if (item.path().extension() == "." + extension)
            return item.path();
    }
    return {};
}

class ImporterTests : public testing::Test {
protected:
    // Each test starts with a vault over the in-memory record store.
    void SetUp() override { makeVault(false, masterPassword); }

    // Drops the old vault before removing the application group, so the new vault's stores start
    // with nothing on disk; the master password is created right away so import and export can
    // run.
    void makeVault(bool overRecordStore, const char* password)
    {
        vault.reset();
        SharedTests::removeApplicationGroup();
        vault = std::make_unique<SharedTests::TransferVault>(overRecordStore);
        vault->authenticationStore->createMasterPassword(password);
    }

    // A second installation: its own vault, unlocked with its own master password.
    void startOver() { makeVault(vault->store != nullptr, "another master password"); }

    // Starts an import, waits for it and returns the completed report. On failure it records a
    // test failure with the error text, or "still running" if no final status was reached, and
    // returns a report with zero counts and no failures so the caller's checks still run.
    const ImporterReport& importFile(F format, const fs::path& file, std::optional<fs::path> attachments = std::nullopt,
                                     std::optional<Foundation::String> tags = std::nullopt)
    {
        vault->importer->startImport(format, fileURL(file), attachments ? std::optional(fileURL(*attachments, true)) : std::nullopt, tags);
        EXPECT_TRUE(vault->waitForImport());
        const auto* completed = vault->importer->status().as<Importer::Status::Completed>();
        if (!completed) {
            const auto* failed = vault->importer->status().as<Importer::Status::Failed>();
            ADD_FAILURE() << "the import failed: " << (failed ? failed->error->description() : "still running");
            // A function-local static, built once, so its format is the one of the first import
            // that failed.
            static const ImporterReport none {format, 0, 0, {}};
            return none;
        }
        return completed->report;
    }

    std::string failureText() const
    {
        const auto* failed = vault->importer->status().as<Importer::Status::Failed>();
        return failed ? failed->error->description() : "";
    }

    // Owned by the fixture and replaced whole by makeVault.
    std::unique_ptr<SharedTests::TransferVault> vault;
};

} // namespace

// Round trip through both of the program's own formats: export the rich items from a vault over
// the on-disk record store, import into a fresh vault, and expect equal items and an attachment
// that decrypts to the same content.
TEST_F(ImporterTests, ThisProgramsExportsImportBackEqual)
{
    for (auto [exportFormat, importFormat] : {std::pair {ExporterFileFormat::corvendaleJSON, F::corvendaleJSON}, {ExporterFileFormat::corvendaleCSV, F::corvendaleCSV}}) {
        SCOPED_TRACE(Foundation::rawValue(importFormat).utf8());
        // A fresh vault for each format, so items from the JSON pass never meet the CSV pass.
        makeVault(true, masterPassword);
        auto items = addRichItems(*vault);
        auto folder = SharedTests::temporaryFolder("Exports") / Foundation::rawValue(importFormat).utf8();
        // Emptied and recreated so exportedFile finds only this export.
        fs::remove_all(folder);
        fs::create_directories(folder);
        vault->exporter->exportItems(exportFormat, fileURL(folder, true));
        ASSERT_TRUE(vault->waitForExport());
        ASSERT_TRUE(vault->exporter->status().is<Exporter::Status::Completed>());
        auto file = exportedFile(folder, exportFormat == ExporterFileFormat::corvendaleJSON ? "json" : "csv");

        startOver();
        // The attachments folder is where VaultDocument::attachmentsFolderURL places it beside the
        // exported file; importFile takes a path, so the URL's path is passed.
        const auto& report = importFile(importFormat, file, VaultDocument::attachmentsFolderURL(fileURL(file)).path().utf8());
        EXPECT_EQ(report.importedCount, 3);
        EXPECT_TRUE(report.failures.empty());
        // Whole items, including ids, dates, histories, tags and the subtitle source, must match
        // those inserted before the export.
        EXPECT_EQ(vault->allEntries(), items);
        auto attachments = vault->allAttachments();
        ASSERT_EQ(attachments.size(), 1u);
        EXPECT_EQ(attachments[0].filename, Foundation::String("passport scan.pdf"));
        auto decrypted = vault->attachmentDataStore->decryptToTemporaryFile(attachments[0].id);
        EXPECT_EQ(TestSupport::readText(decrypted.path().utf8()), attachmentContent);

        // The same file again: every item is present already.
        const auto& again = importFile(importFormat, file);
        // No attachments folder is given this time, and all three items are counted as skipped
        // rather than imported.
        EXPECT_EQ(again.importedCount, 0);
        EXPECT_EQ(again.skippedCount, 3);
    }
}

// Tag text is split, trimmed and deduplicated: "work, family\nwork,  " gives work and family.
// resetStatus during a running import leaves it InProgress; after completion it returns the
// importer to Idle.
TEST_F(ImporterTests, TagsAreAddedToEveryItemAndResetLeavesARunningImportAlone)
{
    auto file = SharedTests::temporaryFolder("Imports") / "chrome.csv";
    TestSupport::writeText(file, "name,url,username,password\nA,https://a.example,me,pw\nB,https://b.example,me,pw\n");
    vault->importer->startImport(F::chromeCSV, fileURL(file), std::nullopt, Foundation::String("work, family\nwork,  "));
    vault->importer->resetStatus();
    EXPECT_TRUE(vault->importer->status().is<Importer::Status::InProgress>());
    ASSERT_TRUE(vault->waitForImport());
    ASSERT_TRUE(vault->importer->status().is<Importer::Status::Completed>());
    // The fixture's vault is over the memory store, so its entries are read there directly; each
    // imported item carries both tags.
    for (const auto& entry : vault->recordStore->allEntries())
        EXPECT_EQ(entry.tags, std::vector<Foundation::String>({"work", "family"}));
    vault->importer->resetStatus();
    EXPECT_TRUE(vault->importer->status().is<Importer::Status::Idle>());
}

// The rule for a cancelled import: nothing of it is added. Files already taken into the attachment
// store go again, and so it is when the save fails.
TEST_F(ImporterTests, ACancelledOrFailedImportAddsNothing)
{
    // Filled in the first vault and exported, so the import below has items and an attachments
    // folder to read.
    auto items = addRichItems(*vault);
    auto folder = SharedTests::temporaryFolder("Exports") / "cancel";
    fs::remove_all(folder);
    fs::create_directories(folder);
    vault->exporter->exportItems(ExporterFileFormat::corvendaleJSON, fileURL(folder, true));
    ASSERT_TRUE(vault->waitForExport());
    auto file = exportedFile(folder, "json");
    startOver();

    // Half way: the file is read, nothing is added yet. The import runs on its own queue, so the hook is in
    // place before it starts and waits there for the import's progress.
    std::promise<std::shared_ptr<Foundation::Progress>> started;
    // std::function needs a copyable callable and std::future is move-only, so the lambda holds a
    // shared_future. The hook runs when the importer asks which ids exist, blocks until the test
    // hands over the progress, then cancels it.
    vault->recordStore->onExistingEntryIDs = [progress = started.get_future().share()] { progress.get()->cancel(); };
    vault->importer->startImport(F::corvendaleJSON, fileURL(file), VaultDocument::attachmentsFolderURL(fileURL(file)), std::nullopt);
    // Right after startImport the status is InProgress with its progress; handing that over lets
    // the blocked hook go on.
    started.set_value(vault->importer->status().as<Importer::Status::InProgress>()->progress);
    ASSERT_TRUE(vault->waitForImport());
    ASSERT_TRUE(vault->importer->status().is<Importer::Status::Failed>());
    // The exact text, together with the empty store, shows the cancel took effect before anything
    // was saved.
    EXPECT_EQ(failureText(), "The import was cancelled. No items were imported.");
    EXPECT_TRUE(vault->recordStore->allEntries().empty());

    vault->recordStore->onExistingEntryIDs = nullptr;
    // The next insert throws before adding anything, and only once, since save clears the flag.
    vault->recordStore->failsNextSave = true;
    // Clears the failed status of the cancelled run before the second run.
    vault->importer->resetStatus();
    vault->importer->startImport(F::corvendaleJSON, fileURL(file), VaultDocument::attachmentsFolderURL(fileURL(file)), std::nullopt);
    ASSERT_TRUE(vault->waitForImport());
    EXPECT_TRUE(vault->importer->status().is<Importer::Status::Failed>());
    EXPECT_TRUE(vault->recordStore->allEntries().empty());
    // Only the store's lock file stays, and the one naming what this process writes.
    auto left = TestSupport::entryNames(vault->attachmentDataStore->folderURL().path().utf8());
    std::erase_if(left, [](const std::string& name) { return name.starts_with(".pending-"); });
    EXPECT_EQ(left, std::vector<std::string> {".lock"});
}

// Each malformed or unsupported input must end in Failed with a text that names the problem, and
// the store must stay empty.
TEST_F(ImporterTests, BadInputFailsWithAClearTextAndChangesNothing)
{
    auto folder = SharedTests::temporaryFolder("BadInput");
    // Runs one case: writes the content under the given name, starts an import from a reset
    // status, and checks for Failed, that the error description contains text, and that no item
    // was added.
    auto expectFailure = [&](F format, const std::string& name, const std::string& content, const std::string& text) {
        SCOPED_TRACE(name);
        auto file = folder / name;
        TestSupport::writeText(file, content);
        vault->importer->resetStatus();
        vault->importer->startImport(format, fileURL(file), std::nullopt, std::nullopt);
        ASSERT_TRUE(vault->waitForImport());
        ASSERT_TRUE(vault->importer->status().is<Importer::Status::Failed>());
        EXPECT_NE(failureText().find(text), std::string::npos) << failureText();
        EXPECT_TRUE(vault->recordStore->allEntries().empty());
    };
    // CSV text handed to a JSON reader.
    expectFailure(F::bitwardenJSON, "not.json", "name,url\nA,B\n", "not valid JSON");
    // An export marked encrypted is refused rather than read as plain items.
    expectFailure(F::bitwardenJSON, "encrypted.json", R"({"encrypted": true, "items": []})", "password-protected export");
    // A version field of 7 is taken as a newer format than this reader knows.
    expectFailure(F::corvendaleJSON, "newer.json", R"({"format": "Corvendale", "version": 7, "items": []})", "newer version");
    // An entity pointing to an outside file is refused because the document declares entities.
    expectFailure(F::keePassXML, "entities.xml",
                  "<?xml version=\"1.0\"?><!DOCTYPE KeePassFile [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
                  "<KeePassFile><Root><Group><Entry><String><Key>Title</Key><Value>&secret;</Value></String></Entry></Group></Root></KeePassFile>",
                  "declares entities");
    // Nested entities that would multiply text on expansion get the same refusal.
    expectFailure(F::keePassXML, "laughs.xml",
                  "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;</r>",
                  "declares entities");
    // Plain text where a zip archive is expected.
    expectFailure(F::onePassword1PUX, "not-a-zip.1pux", "plain text", "not a zip archive");
    // An export format the importer refuses outright.
    expectFailure(F::elpassExport, "export.elpassexport", "{}", "not supported");

    // The page names a missing label from the import's error.
    auto file = folder / "wrong-layout.csv";
    // The CSV lacks the "name" column the reader requires, so the failure carries the parser's own
    // error.
    TestSupport::writeText(file, "title,user,pass\nA,B,C\n");
    vault->importer->resetStatus();
    vault->importer->startImport(F::bitwardenCSV, fileURL(file), std::nullopt, std::nullopt);
    ASSERT_TRUE(vault->waitForImport());
    const auto* failed = vault->importer->status().as<Importer::Status::Failed>();
    ASSERT_TRUE(failed);
    // The failure's error keeps its dynamic type, so it can be cast back to CSVParserError and the
    // missing label read from it.
    const auto* csvError = dynamic_cast<const Basalwork::CSVParserError*>(failed->error.get());
    ASSERT_TRUE(csvError && csvError->as<Basalwork::CSVParserError::FailedToAccessRequiredColumnLabel>());
    EXPECT_EQ(csvError->as<Basalwork::CSVParserError::FailedToAccessRequiredColumnLabel>()->label, Foundation::String("name"));
}

// A small archive holding 4 MiB of zeros checks how ZipArchive limits what it inflates.
TEST_F(ImporterTests, ZipArchivesAreReadWithinABudget)
{
    auto path = SharedTests::temporaryFolder("Zips") / "bomb.zip";
    // A leftover archive is removed first, since ZIP_CREATE would open it and add to it.
    fs::remove(path);
    int error = 0;
    auto* archive = zip_open(path.c_str(), ZIP_CREATE, &error);
    std::string zeros(4 * 1024 * 1024, '\0');
    // With freep 0, libzip does not take ownership of the buffer and reads it at zip_close, so
    // zeros must live until then.
    auto* source = zip_source_buffer(archive, zeros.data(), zeros.size(), 0);
    zip_file_add(archive, "export.data", source, ZIP_FL_OVERWRITE);
    ASSERT_EQ(zip_close(archive), 0);
    // Zeros compress well, so the archive is well under 64 KiB though its entry inflates to 4 MiB.
    EXPECT_LT(fs::file_size(path), 64u * 1024);

    // The archive-wide limit is 1 MiB, so the read fails even though its own 16 MiB limit would
    // allow the entry.
    ZipArchive small(fileURL(path), 1024 * 1024);
    EXPECT_THROW(small.read("export.data", 16 * 1024 * 1024), ImporterError);
    // Default archive limit, but a 1 MiB read limit below the entry's 4 MiB, so this read fails
    // too.
    ZipArchive limited(fileURL(path));
    EXPECT_THROW(limited.read("export.data", 1024 * 1024), ImporterError);
    // Both limits are above 4 MiB, so the whole entry comes back.
    ZipArchive enough(fileURL(path));
    EXPECT_EQ(enough.read("export.data", 16 * 1024 * 1024).size(), zeros.size());
}

// Calls ImportReader::read directly for each format, without a store, and checks how fields of
// other apps' exports map onto items.
TEST_F(ImporterTests, OtherAppsJSONAndXMLExportsBecomeItems)
{
    auto folder = SharedTests::temporaryFolder("Formats");
    auto work = SharedTests::temporaryFolder("FormatsWork");
    auto read = [&](F format, const std::string& name, const std::string& content) {
        TestSupport::writeText(folder / name, content);
        // No attachments folder is given; extracted attachments go into work, and progress reports
        // are ignored.
        return ImportReader::read(format, fileURL(folder / name), std::nullopt, fileURL(work, true), [](double) {});
    };
    // A folder becomes a tag, a password history entry carries over, a custom field of type 1
    // becomes a password-category field, and item type 3 becomes a credit card.
    auto bitwarden = read(F::bitwardenJSON, "bitwarden.json", R"({"encrypted": false, "folders": [{"id": "f1", "name": "Money"}], "items": [
        {"id": "b1", "folderId": "f1", "type": 1, "name": "Bank", "notes": "n", "favorite": true,
         "login": {"username": "jörg", "password": "pw", "totp": "JBSWY3DP", "uris": [{"uri": "https://bank.example"}]},
         "fields": [{"name": "PIN", "value": "1234", "type": 1}], "passwordHistory": [{"lastUsedDate": "2024-01-01T00:00:00.000Z", "password": "old"}]},
        {"id": "b2", "type": 3, "name": "Card", "card": {"cardholderName": "J", "number": "4111111111111111"}}]})");
    ASSERT_EQ(bitwarden.items.size(), 2u);
    const auto& bank = bitwarden.items[0].entry;
    EXPECT_EQ(bank.username, Foundation::String("jörg"));
    EXPECT_EQ(bank.tags, std::vector<Foundation::String>({"Money"}));
    EXPECT_EQ(bank.passwordHistory.at(0).text, Foundation::String("old"));
    EXPECT_EQ(bank.sections.at(0).fields.at(0).category, EntryFieldCategory::password);
    EXPECT_EQ(bitwarden.items[1].entry.category, Entry::Category::creditCard);

    // Records are JSON objects, each followed by the same separator line; the password field
    // becomes the item's password and the secure-note type gives a secure note.
    auto onePIF = read(F::onePassword1PIF, "data.1pif",
                       R"({"uuid":"u1","typeName":"webforms.WebForm","title":"Mail","location":"https://mail.example","secureContents":{"fields":[{"designation":"username","value":"me"},{"designation":"password","value":"pw"}],"notesPlain":"n","sections":[{"fields":[{"k":"concealed","t":"Recovery","v":"r"}]}]}})"
                       "\n***5642bee8-a5ff-11dc-8314-0800200c9a66***\n"
                       R"({"uuid":"u2","typeName":"securenotes.SecureNote","title":"Note","secureContents":{"notesPlain":"text"}})"
                       "\n***5642bee8-a5ff-11dc-8314-0800200c9a66***\n");
    ASSERT_EQ(onePIF.items.size(), 2u);
    EXPECT_EQ(onePIF.items[0].entry.password, Foundation::String("pw"));
    EXPECT_EQ(onePIF.items[1].entry.category, Entry::Category::secureNote);

    // An escaped '<' is unescaped and the History entry becomes password history. The Binary's Ref
    // points at the base64 content in Meta, which is written out as an attachment file, and the
    // nested group's name becomes the second item's only tag.
    auto keePass = read(F::keePassXML, "keepass.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<KeePassFile><Meta><Binaries><Binary ID="0">SGVsbG8=</Binary></Binaries></Meta><Root><Group><Name>Root</Name>
<Entry><UUID>AAAAAAAAAAAAAAAAAAAAAA==</UUID><Tags>a;b</Tags><String><Key>Title</Key><Value>Server</Value></String>
<String><Key>UserName</Key><Value>root</Value></String><String><Key>Password</Key><Value>s3cr&lt;t</Value></String>
<String><Key>Port</Key><Value>22</Value></String><Binary><Key>key.txt</Key><Value Ref="0"/></Binary>
<History><Entry><String><Key>Password</Key><Value>older</Value></String></Entry></History></Entry>
<Group><Name>Mail</Name><Entry><String><Key>Title</Key><Value>Inbox</Value></String><String><Key>Password</Key><Value>x</Value></String></Entry></Group>
</Group></Root></KeePassFile>)");
    ASSERT_EQ(keePass.items.size(), 2u);
    EXPECT_EQ(keePass.items[0].entry.password, Foundation::String("s3cr<t"));
    EXPECT_EQ(keePass.items[0].entry.passwordHistory.at(0).text, Foundation::String("older"));
    ASSERT_EQ(keePass.items[0].attachments.size(), 1u);
    EXPECT_EQ(TestSupport::readText(keePass.items[0].attachments[0].fileURL.path().utf8()), "Hello");
    EXPECT_EQ(keePass.items[1].entry.tags, std::vector<Foundation::String>({"Mail"}));

    // Of the dotted group "Work.Servers" only the last part becomes a tag.
    auto passwordSafe = read(F::passwordSafeXML, "pwsafe.xml", R"(<?xml version="1.0"?><passwordsafe delimiter=";">
<entry id="1"><group>Work.Servers</group><title>Build</title><username>ci</username><password>pw</password><url>https://ci.example</url>
<pwhistory><history_entries><history_entry num="1"><changedx>2024-01-01T00:00:00</changedx><oldpassword>old</oldpassword></history_entry></history_entries></pwhistory></entry></passwordsafe>)");
    ASSERT_EQ(passwordSafe.items.size(), 1u);
    EXPECT_EQ(passwordSafe.items[0].entry.tags, std::vector<Foundation::String>({"Servers"}));

    // A sensitive field ends up as a password-category field in the first section.
    auto enpass = read(F::enpassJSON, "enpass.json", R"({"folders": [], "items": [{"uuid": "e1", "title": "Shop", "category": "login", "note": "",
        "fields": [{"label": "Username", "type": "username", "value": "me"}, {"label": "Password", "type": "password", "value": "pw", "sensitive": 1},
                   {"label": "Security answer", "type": "text", "value": "blue", "sensitive": 1}]}]})");
    ASSERT_EQ(enpass.items.size(), 1u);
    EXPECT_EQ(enpass.items[0].entry.sections.at(0).fields.at(0).category, EntryFieldCategory::password);

    // The "$oneTimeCode" custom field becomes the item's TOTP secret.
    auto keeper = read(F::keeperJSON, "keeper.json", R"({"records": [{"title": "Wiki", "login": "me", "password": "pw", "login_url": "https://wiki.example",
        "custom_fields": {"$oneTimeCode": "otpauth://totp/x?secret=JBSWY3DP", "Team": "Blue"}, "folders": [{"folder": "Work"}]}]})");
    ASSERT_EQ(keeper.items.size(), 1u);
    EXPECT_EQ(keeper.items[0].entry.totpSecretKey, Foundation::String("otpauth://totp/x?secret=JBSWY3DP"));

    // A 1PUX archive: the item data and the attached document beside it.
    auto path = folder / "export.1pux";
    fs::remove(path);
    int error = 0;
    auto* archive = zip_open(path.c_str(), ZIP_CREATE, &error);
    // The second item is archived and names its document by documentId; the file sits in the
    // archive as files/<documentId>__<fileName>.
    std::string data = R"({"accounts": [{"vaults": [{"attrs": {"name": "Private"}, "items": [
        {"uuid": "x1", "categoryUuid": "001", "state": "active", "createdAt": 1700000000, "updatedAt": 1700000100,
         "overview": {"title": "Forum", "url": "https://forum.example", "tags": ["fun"]},
         "details": {"loginFields": [{"designation": "username", "value": "me"}, {"designation": "password", "value": "pw"}],
                     "sections": [{"fields": [{"title": "Code", "id": "TOTP_1", "value": {"totp": "otpauth://totp/f?secret=JBSWY3DP"}}]}]}},
        {"uuid": "x2", "categoryUuid": "006", "state": "archived", "overview": {"title": "Scan"},
         "details": {"documentAttributes": {"fileName": "scan.txt", "documentId": "d1"}}}]}]}]})";
    std::string document = "scanned";
    zip_file_add(archive, "export.data", zip_source_buffer(archive, data.data(), data.size(), 0), 0);
    zip_file_add(archive, "files/d1__scan.txt", zip_source_buffer(archive, document.data(), document.size(), 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
    // The archived state sets isArchived, the TOTP field's value becomes the item's secret, and
    // the document is extracted into work as the second item's attachment.
    auto onePUX = ImportReader::read(F::onePassword1PUX, fileURL(path), std::nullopt, fileURL(work, true), [](double) {});
    ASSERT_EQ(onePUX.items.size(), 2u);
    EXPECT_EQ(onePUX.items[0].entry.totpSecretKey, Foundation::String("otpauth://totp/f?secret=JBSWY3DP"));
    EXPECT_TRUE(onePUX.items[1].entry.isArchived);
    ASSERT_EQ(onePUX.items[1].attachments.size(), 1u);
    EXPECT_EQ(TestSupport::readText(onePUX.items[1].attachments[0].fileURL.path().utf8()), "scanned");
}

// Casts integers to the format and app enumerations, so reordering or inserting a case fails here;
// it also checks that each format is listed among its own app's formats.
TEST(ImporterFormatTests, TheIndexesKeepTheirMeaning)
{
    EXPECT_EQ(allImporterApps().size(), 23u);
    EXPECT_EQ(allImporterFileFormats().size(), 41u);
    for (auto index : {5, 10, 13, 15, 17})
        EXPECT_EQ(utType(static_cast<F>(index)).identifier, Foundation::String("public.json")) << index;
    for (auto index : {31, 33})
        EXPECT_EQ(utType(static_cast<F>(index)).identifier, Foundation::String("public.xml")) << index;
    EXPECT_EQ(titleText(static_cast<F>(0)), Foundation::String("1PUX (.1pux)"));
    EXPECT_EQ(titleText(static_cast<F>(1)), Foundation::String("1PIF (.1pif)"));
    EXPECT_NE(titleText(static_cast<F>(12)).utf8().find(".elpassexport"), std::string::npos);
    EXPECT_NE(titleText(static_cast<F>(32)).utf8().find(".spef"), std::string::npos);
    EXPECT_TRUE(acceptsAttachmentsFolder(static_cast<F>(17)) && acceptsAttachmentsFolder(static_cast<F>(18)));
    EXPECT_EQ(availableFileFormats(static_cast<ImporterApp>(22)).size(), 1u);
    EXPECT_EQ(name(static_cast<ImporterApp>(18)), Foundation::String("Safari"));
    for (auto format : allImporterFileFormats()) {
        auto formats = availableFileFormats(app(format));
        EXPECT_NE(std::find(formats.begin(), formats.end(), format), formats.end());
    }
    // Tag text is split on commas and newlines, trimmed, stripped of empty parts and deduplicated
    // in first-seen order.
    EXPECT_EQ(Importer::tags(Foundation::String(" a, b\nc,,a ")), std::vector<Foundation::String>({"a", "b", "c"}));
}
