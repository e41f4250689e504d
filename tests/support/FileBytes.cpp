/*
 * Reads and writes whole files in binary mode and lists a folder's entry names in sorted order.
 */
#include "tests/support/FileBytes.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kivrel::tests::support {

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    // Copying the stream buffer takes every byte as it is; nothing is read when the file did not
    // open.
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // Sorted because the order of directory iteration is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kivrel::tests::support
