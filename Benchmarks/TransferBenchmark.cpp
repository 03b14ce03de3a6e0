// Moving a large vault in and out: a 100,000-row CSV export (about 30 MB) imported into an empty vault
// and exported again, beside the CSV reader alone on the same file; the same rows as a JSON export, and
// this program's own JSON export, read into items. Prints rows per second. The record store's exports
// are timed twice: in this process right after the import, and in a fresh process of their own (this
// program started again over the vault on disk), as a person's export after a launch.
//
//   TransferBenchmark [rows]
//   TransferBenchmark --export FOLDER     (the fresh process: exports the vault under FOLDER, prints times)

#include "Shared/Stores/AttachmentDataStore.hpp"
#include "Shared/Crypto/Cryptor.hpp"
#include "Shared/Model/Global.hpp"
#include "Shared/Stores/PreferenceStore.hpp"
#include "Shared/Stores/RecordStore.hpp"
#include "Shared/Transfer/CSVImportReader.hpp"
#include "Shared/Transfer/Exporter.hpp"
#include "Shared/Transfer/ImportReader.hpp"
#include "Shared/Transfer/Importer.hpp"
#include "Shared/Transfer/ImporterError.hpp"

#include "Basalwork/Base/CSVRowReader.hpp"
#include "Basalwork/Base/File.Location.hpp"

#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

#include "Benchmarks/RunAgain.hpp"

#include <chrono>
#include <cstdlib>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An empty vault in memory: what the importer adds, the exporter reads back.
class MemoryVault : public Shared::Importer::RecordSource, public Shared::Exporter::RecordSource {
public:
    std::vector<Foundation::String> existingEntryIDs(const std::vector<Foundation::String>&) const override { return {}; }
    void insertEntries(const std::vector<Shared::Entry>& entries, const std::vector<Shared::Attachment>&) override
    {
        std::lock_guard lock(m_mutex);
        m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    }
    std::vector<Shared::Entry> allEntries() const override
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    std::vector<Shared::Attachment> allAttachments(std::vector<Foundation::String>* = nullptr) const override { return {}; }
    Foundation::URL decryptAttachmentToTemporaryFile(const Foundation::String&) const override { return Foundation::URL::fileURLWithPath("/", true); }
    std::size_t count() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries.size();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Shared::Entry> m_entries;
};

std::string quoted(const std::string& value)
{
    std::string out = "\"";
    for (char c : value)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// A Bitwarden CSV export: folders, favourites, notes with line breaks and commas, custom fields.
void writeExport(const fs::path& path, int rows)
{
    std::mt19937 random(7);
    auto word = [&](int length) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string text;
        for (int i = 0; i < length; ++i)
            text.push_back(letters[random() % (sizeof letters - 1)]);
        return text;
    };
    std::ofstream out(path, std::ios::binary);
    out << "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp\n";
    for (int row = 0; row < rows; ++row) {
        out << quoted(row % 5 ? "Personal" : "Work") << ',' << (row % 7 == 0 ? "1" : "") << ",login," << quoted("Site " + word(12) + ", Zürich") << ','
            << quoted("Notes for " + word(40) + "\nsecond line, with \"quotes\" " + word(30)) << ',' << quoted("PIN: " + std::to_string(row % 10000))
            << ",0," << quoted("https://" + word(10) + ".example.com/login/" + word(16)) << ',' << quoted(word(10) + "@example.com") << ','
            << quoted(word(24)) << ",\n";
    }
}

std::string jsonText(const std::string& value)
{
    std::string out = "\"";
    for (char c : value)
        out += c == '"' ? std::string("\\\"") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

// The same rows as a Bitwarden JSON export.
void writeJSONExport(const fs::path& path, int rows)
{
    std::mt19937 random(7);
    auto word = [&](int length) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string text;
        for (int i = 0; i < length; ++i)
            text.push_back(letters[random() % (sizeof letters - 1)]);
        return text;
    };
    std::ofstream out(path, std::ios::binary);
    out << R"({"encrypted": false, "folders": [{"id": "f1", "name": "Personal"}, {"id": "f2", "name": "Work"}], "items": [)";
    for (int row = 0; row < rows; ++row) {
        out << (row ? ",\n" : "\n") << R"(  {"id": "item-)" << row << R"(", "folderId": ")" << (row % 5 ? "f1" : "f2") << R"(", "type": 1, "favorite": )"
            << (row % 7 == 0 ? "true" : "false") << R"(, "name": )" << jsonText("Site " + word(12) + ", Zürich") << R"(, "notes": )"
            << jsonText("Notes for " + word(40) + "\nsecond line, with \"quotes\" " + word(30)) << R"(, "fields": [{"name": "PIN", "value": ")"
            << row % 10000 << R"(", "type": 0}], "reprompt": 0, "login": {"uris": [{"match": null, "uri": )"
            << jsonText("https://" + word(10) + ".example.com/login/" + word(16)) << R"(}], "username": )" << jsonText(word(10) + "@example.com")
            << R"(, "password": )" << jsonText(word(24)) << R"(, "totp": null}, "creationDate": "2024-01-02T03:04:05.000Z", "revisionDate": "2024-02-03T04:05:06.000Z"})";
    }
    out << "\n]}\n";
}

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

template <class Done>
void runMainLoopUntil(Done done)
{
    while (!done()) {
        Foundation::RunLoop::main()->runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The vault's key, the same in every process of one run, so that a fresh process opens the vault an
// earlier one filled.
Shared::Cryptor::Key vaultKey()
{
    std::uint8_t bytes[Shared::Cryptor::Key::byteCount];
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return Shared::Cryptor::Key::fromBytes(bytes, sizeof bytes);
}

// The vault lives in the folder, never in the user's data.
void useFolder(const fs::path& folder)
{
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
}

// The record store of the folder's vault, unlocked, with what it needs.
struct OnDiskVault {
    std::shared_ptr<Foundation::NotificationCenter> center = Foundation::make<Foundation::NotificationCenter>();
    std::shared_ptr<Foundation::FileManager> fileManager = Foundation::FileManager::defaultManager();
    std::shared_ptr<Shared::AttachmentDataStore> attachments;
    std::shared_ptr<Shared::RecordStore> records;

    explicit OnDiskVault(const fs::path& folder)
    {
        Foundation::FileManager::registerApplicationGroup(Shared::Global::App::appGroupIdentifier());
        auto preferences = Shared::PreferenceStore::initialize(Foundation::UserDefaults::withSuiteName(Shared::Global::App::appGroupIdentifier()), center);
        auto cryptor = Foundation::make<Shared::Cryptor>(center);
        cryptor->unlock(vaultKey());
        attachments = Foundation::make<Shared::AttachmentDataStore>(Basalwork::File::Location::raw(Foundation::String((folder / "attachments").string())),
                                                                    fileManager, cryptor);
        records = Foundation::make<Shared::RecordStore>(
            center, cryptor, attachments, preferences,
            Shared::RecordStore::StoreType::onDisk(Basalwork::File::Location::appGroup(Shared::Global::App::appGroupIdentifier(),
                                                                                      Foundation::String("Library/Application Support/RecordStore/Production")),
                                                   "recordStore"),
            10);
    }
};

const Shared::ExporterFileFormat exportFormats[] = {Shared::ExporterFileFormat::bitwardenCSV, Shared::ExporterFileFormat::corvendaleCSV,
                                                    Shared::ExporterFileFormat::corvendaleJSON};

// Runs the exports and prints, a line each, the seconds each took.
void exportEach(const std::shared_ptr<Shared::Exporter>& exporter, const fs::path& into, const std::function<void(Shared::ExporterFileFormat, double)>& took)
{
    for (auto format : exportFormats) {
        exporter->resetStatus();
        auto start = Clock::now();
        exporter->exportItems(format, Foundation::URL::fileURLWithPath(Foundation::String(into.string()), true));
        runMainLoopUntil([&] { return !exporter->status().is<Shared::Exporter::Status::InProgress>(); });
        took(format, seconds(start));
    }
}

// The fresh process: every export of the folder's vault, each the first of its kind in the process.
int exportFresh(const fs::path& folder)
{
    const auto started = Clock::now();
    useFolder(folder);
    OnDiskVault vault(folder);
    auto exporter = Foundation::make<Shared::Exporter>(vault.center, vault.records, Shared::AppExecutionContext::extension(),
                                                       vault.fileManager);
    fs::create_directories(folder / "fresh-export");
    exportEach(exporter, folder / "fresh-export", [&](Shared::ExporterFileFormat, double took) { std::printf("%f %f\n", took, seconds(started)); });
    return 0;
}

// This program started again as the fresh exporter over the folder: for each export, its own time and the
// time from the process's start to its end.
std::vector<std::pair<double, double>> exportInFreshProcess(const fs::path& folder)
{
    const auto started = Clock::now();
    const auto run = Benchmarks::runThisProgramAgain({"TransferBenchmark", "--export", folder.string()});
    const auto& text = run.text;
    const double whole = seconds(started);
    std::vector<std::pair<double, double>> times;
    double previousEnd = 0;
    for (std::size_t start = 0; start < text.size();) {
        auto end = text.find('\n', start);
        double own = 0;
        double sinceStart = 0;
        if (std::sscanf(text.substr(start, end - start).c_str(), "%lf %lf", &own, &sinceStart) == 2) {
            times.emplace_back(own, sinceStart);
            previousEnd = sinceStart;
        }
        start = end == std::string::npos ? text.size() : end + 1;
    }
    if (!run.succeeded() || times.size() != std::size(exportFormats))
        std::printf("the fresh exporting process failed (status %d)\n", run.status);
    else
        std::printf("the fresh exporting process: %.0f ms from its start to its end, its last export ending at %.0f ms\n", whole * 1000,
                    previousEnd * 1000);
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--export")
        return exportFresh(argv[2]);
    int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    auto folder = fs::temp_directory_path() / ("TransferBenchmark." + std::to_string(::getpid()));
    fs::create_directories(folder / "export");
    useFolder(folder);
    auto file = folder / "bitwarden.csv";
    writeExport(file, rows);
    auto url = Foundation::URL::fileURLWithPath(Foundation::String(file.string()), false);
    std::printf("file: %d rows, %.1f MB\n", rows, static_cast<double>(fs::file_size(file)) / 1e6);

    // The CSV reader alone: every row, nothing made of it.
    auto start = Clock::now();
    auto reader = Foundation::make<Basalwork::CSVRowReader>(url, Foundation::Character(U','), Foundation::Character(U'"'), nullptr);
    std::size_t read = 0;
    while (reader->nextRow())
        ++read;
    double readerSeconds = seconds(start);
    std::printf("CSV reader alone:        %9.0f rows/s\n", static_cast<double>(read) / readerSeconds);

    // The importer's CSV reading: rows with their labels, unquoted.
    start = Clock::now();
    std::size_t labelled = 0;
    Shared::CSVImportReader::readRows(url, U',', {"name"}, [](double) {},
                                      [&](const Shared::CSVImportReader::LabelledRow& row, Shared::ImportReadResult&) { labelled += !row.values.empty(); });
    double labelledSeconds = seconds(start);
    std::printf("importer's CSV reading:  %9.0f rows/s (%.2fx the reader's time)\n", static_cast<double>(labelled) / labelledSeconds,
                labelledSeconds / readerSeconds);

    // The importer's reading: rows into items.
    start = Clock::now();
    auto items = Shared::ImportReader::read(Shared::ImporterFileFormat::bitwardenCSV, url, std::nullopt,
                                            Foundation::URL::fileURLWithPath(Foundation::String(folder.string()), true), [](double) {});
    double itemSeconds = seconds(start);
    std::printf("CSV rows into items:     %9.0f rows/s (%.2fx the reader's time)\n", static_cast<double>(items.items.size()) / itemSeconds,
                itemSeconds / readerSeconds);

    // The same rows as a JSON export, into items.
    auto jsonFile = folder / "bitwarden.json";
    writeJSONExport(jsonFile, rows);
    start = Clock::now();
    try {
        auto jsonItems = Shared::ImportReader::read(Shared::ImporterFileFormat::bitwardenJSON,
                                                    Foundation::URL::fileURLWithPath(Foundation::String(jsonFile.string()), false), std::nullopt,
                                                    Foundation::URL::fileURLWithPath(Foundation::String(folder.string()), true), [](double) {});
        std::printf("JSON items into items:   %9.0f rows/s (%.1f MB)\n", static_cast<double>(jsonItems.items.size()) / seconds(start),
                    static_cast<double>(fs::file_size(jsonFile)) / 1e6);
    } catch (const Shared::ImporterError& error) {
        // A million items' JSON is past what the importer reads.
        std::printf("JSON items into items:   not read (%.1f MB): %s\n", static_cast<double>(fs::file_size(jsonFile)) / 1e6, error.what());
    }

    // An empty vault in the record store, unlocked.
    OnDiskVault onDisk(folder);
    auto center = onDisk.center;
    auto fileManager = onDisk.fileManager;
    auto attachments = onDisk.attachments;
    auto vault = onDisk.records;
    auto context = Shared::AppExecutionContext::extension();
    auto measure = [&](const char* label, std::shared_ptr<Shared::Importer::RecordSource> destination,
                       std::shared_ptr<Shared::Exporter::RecordSource> source) {
        auto importer = Foundation::make<Shared::Importer>(center, destination, attachments, context, fileManager);
        auto exporter = Foundation::make<Shared::Exporter>(center, source, context, fileManager);
        auto start = Clock::now();
        importer->startImport(Shared::ImporterFileFormat::bitwardenCSV, url, std::nullopt, std::nullopt);
        runMainLoopUntil([&] { return !importer->status().is<Shared::Importer::Status::InProgress>(); });
        double importSeconds = seconds(start);
        auto count = source->allEntries().size();
        std::printf("%s: import into an empty vault %9.0f rows/s (%zu items)\n", label, static_cast<double>(count) / importSeconds, count);
        exportEach(exporter, folder / "export", [&](Shared::ExporterFileFormat format, double took) {
            std::printf("%s: export to %s %9.0f rows/s\n", label, Shared::titleText(format).utf8().c_str(), static_cast<double>(count) / took);
        });
        return count;
    };
    // The importer's and exporter's own work, over a vault that costs nothing...
    auto memory = std::make_shared<MemoryVault>();
    measure("in memory", memory, memory);
    // This program's own JSON export, read back into items.
    for (const auto& exported : fs::directory_iterator(folder / "export")) {
        if (exported.path().extension() != ".json")
            continue;
        start = Clock::now();
        try {
            auto ownItems = Shared::ImportReader::read(Shared::ImporterFileFormat::corvendaleJSON,
                                                       Foundation::URL::fileURLWithPath(Foundation::String(exported.path().string()), false), std::nullopt,
                                                       Foundation::URL::fileURLWithPath(Foundation::String(folder.string()), true), [](double) {});
            std::printf("own JSON export into items: %9.0f rows/s\n", static_cast<double>(ownItems.items.size()) / seconds(start));
        } catch (const Shared::ImporterError& error) {
            std::printf("own JSON export into items: not read (%.1f MB): %s\n", static_cast<double>(fs::file_size(exported.path())) / 1e6, error.what());
        }
    }
    // ...and the whole way, over the record store: in this process, then in a fresh one.
    auto count = measure("record store", vault, vault);
    vault.reset();
    onDisk.records.reset();
    Foundation::RunLoop::main()->runUntilIdle();
    auto fresh = exportInFreshProcess(folder);
    for (std::size_t i = 0; i < fresh.size() && i < std::size(exportFormats); ++i) {
        std::printf("record store, a fresh process: export to %s %9.0f rows/s (%.0f ms; %.0f ms from the process's start)\n",
                    Shared::titleText(exportFormats[i]).utf8().c_str(), static_cast<double>(count) / fresh[i].first, fresh[i].first * 1000,
                    fresh[i].second * 1000);
    }
    fs::remove_all(folder);
    return 0;
}
