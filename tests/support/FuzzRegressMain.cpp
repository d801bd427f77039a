// Runs a fuzz target over every file of its corpus folders (and files): the corpus is
// kept as a regression test.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Replays each command-line argument through the fuzz target. A folder is walked recursively for
// its regular files, and any other path is taken as one file. Each file's whole contents go to
// LLVMFuzzerTestOneInput in one call, and the number of inputs is printed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::filesystem::path> files;
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto &entry : std::filesystem::recursive_directory_iterator(p))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(p);
        }
        for (const auto &file : files) {
            std::ifstream in(file, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
            ++count;
        }
    }
    std::printf("corpus: %d inputs\n", count);
    // Exit status 1 when no input ran, so an empty or wrong corpus path fails instead of passing.
    return count > 0 ? 0 : 1;
}
