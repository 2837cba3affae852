// Feeds every file of the given corpus folders (or the given files) through a fuzz target's
// LLVMFuzzerTestOneInput, without libFuzzer, so that every build replays the corpus.

#include "fuzzcheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Collects the input files from the arguments, sorts them and hands the bytes of each to the
// target in this one process. A failed check aborts, so the first bad input ends the run; a wrong
// path or an empty list returns 2.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    // The symbol is weak: its address is null when the target defines no initializer. It runs
    // before the arguments are read, as it may change them.
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path path = argv[i];
        if (fs::is_directory(path)) {
            // Folders are not searched recursively.
            for (const auto& entry : fs::directory_iterator(path))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else if (fs::is_regular_file(path)) {
            inputs.push_back(path);
        } else {
            std::fprintf(stderr, "no such corpus file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs to replay (usage: %s CORPUS_DIR_OR_FILE...)\n", argv[0]);
        return 2;
    }
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& path : inputs) {
        std::ifstream file(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                      std::istreambuf_iterator<char>()};
        // Set before the call, since a failed check aborts inside it.
        fuzzInputName = path.string();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    fuzzInputName.clear();
    std::printf("%zu inputs replayed, all checks held\n", inputs.size());
    return 0;
}
