// The XML exports: the XML tree on its own, then each XML layout the importer reads over the same file.

#include "Tests/Fuzz/ImportReading.hpp"

#include "Shared/Transfer/XMLDocument.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        Shared::XMLDocument::parse(Fuzz::text(data, size));
    } catch (const Foundation::Error&) {
        // Refused.
    } catch (...) {
        Fuzz::foreignException("the XML tree");
    }
    auto file = Fuzz::inputFile(data, size, "input.xml");
    for (auto format : {Shared::ImporterFileFormat::keePassXML, Shared::ImporterFileFormat::passwordSafeXML})
        Fuzz::readImport(format, file);
    return 0;
}
