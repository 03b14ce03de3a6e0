// Zip archives: the archive reader over every entry an archive names, within a small budget, then the
// archive as a 1PUX export. Entries' contents are checked against their checksums, so the fuzzer mostly
// changes an archive's structure; the JSON entry reads the item data inside.

#include "Tests/Fuzz/ImportReading.hpp"

#include "Shared/Transfer/ZipArchive.hpp"

namespace {

constexpr std::uint64_t budget = 1 << 20;

void readEveryEntry(const Foundation::URL& file)
{
    try {
        Shared::ZipArchive archive(file, budget);
        auto folder = Fuzz::emptyFolder("extracted");
        int count = 0;
        for (const auto& name : archive.entryNames()) {
            if (!archive.contains(name))
                Fuzz::finding("an archive does not contain an entry it names");
            archive.read(name, budget);
            archive.extract(name, folder.appendingPathComponent(Foundation::String(std::to_string(++count)), false), budget);
        }
    } catch (const Foundation::Error&) {
        // Refused.
    } catch (...) {
        Fuzz::foreignException("the zip archive");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto file = Fuzz::inputFile(data, size, "input.1pux");
    readEveryEntry(file);
    Fuzz::readImport(Shared::ImporterFileFormat::onePassword1PUX, file);
    return 0;
}
