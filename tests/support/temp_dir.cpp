// Temporary directories for tests (mkdtemp, so parallel tests never collide).
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace eng::test {

// Makes a uniquely named directory and deletes it with its contents on destruction.
TempDir::TempDir() {
    const std::string pattern = (std::filesystem::temp_directory_path() / "trellimar-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot create a temporary directory");
    path_ = buffer.data();
}

TempDir::~TempDir() {
    // With an error code, remove_all reports file system errors without throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace eng::test
