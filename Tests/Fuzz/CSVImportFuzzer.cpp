// The CSV exports: every layout the importer reads, each over the same file, so that what one layout's
// samples teach the fuzzer reaches the row reader of all of them. Other apps' layouts hand their items
// on two rows at a time, so that parts end all through a file (and no read reserves a large part).

#include "Tests/Fuzz/ImportReading.hpp"

#include "Shared/Transfer/CSVImportReader.hpp"

#include <vector>

namespace {

using F = Shared::ImporterFileFormat;

const std::vector<F>& csvFormats()
{
    static const auto& formats = *new std::vector<F>([] {
        std::vector<F> found;
        for (auto format : Shared::allImporterFileFormats())
            if (!Shared::unsupportedReason(format) && (Shared::CSVImportReader::isCSV(format) || format == F::corvendaleCSV))
                found.push_back(format);
        return found;
    }());
    return formats;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto file = Fuzz::inputFile(data, size, "input.csv");
    for (auto format : csvFormats()) {
        if (format == F::corvendaleCSV) {
            Fuzz::readImport(format, file);
            continue;
        }
        try {
            Shared::CSVImportReader::read(format, file, [](double) {}, [](Shared::ImportReadResult& part) { Fuzz::checkKept(part); }, 2);
        } catch (const Foundation::Error&) {
            // Refused.
        } catch (...) {
            Fuzz::foreignException("reading " + Foundation::rawValue(format).utf8());
        }
    }
    return 0;
}
