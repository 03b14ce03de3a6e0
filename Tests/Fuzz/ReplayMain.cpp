// Runs a fuzz entry over the files and folders named on its command line, once each, as libFuzzer
// replays a corpus: builds without libFuzzer (the dev preset) run the corpora as regression tests.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Weak, so that entries without an initializer still link; its address is then null and the call
// is skipped.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> inputs;
    // A folder adds its regular files, one level deep and sorted, so runs go in the same order.
    // Any other argument is taken as a file, and one that cannot be opened fails below.
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path path(argv[i]);
        if (!std::filesystem::is_directory(path)) {
            inputs.push_back(path);
            continue;
        }
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.is_regular_file())
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        inputs.insert(inputs.end(), found.begin(), found.end());
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s <input or folder>...\n", argv[0]);
        return 2;
    }
    for (const auto& path : inputs) {
        std::ifstream file(path, std::ios::binary);
        // An input that cannot be read ends the whole run with status 2, before the inputs after
        // it.
        if (!file) {
            std::fprintf(stderr, "%s cannot be read\n", path.c_str());
            return 2;
        }
        std::string bytes {std::istreambuf_iterator<char>(file), {}};
        std::fprintf(stderr, "Running %s (%zu bytes)\n", path.c_str(), bytes.size());
        // The answer is ignored: a finding aborts inside the entry.
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    // Reached only when no input stopped the process.
    std::fprintf(stderr, "Ran %zu inputs\n", inputs.size());
    return 0;
}
