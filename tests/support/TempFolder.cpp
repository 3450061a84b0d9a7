// Temporary folders and whole-file reads for tests.
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

TempFolder::TempFolder() {
    std::string pattern = testing::TempDir() + "taxi-test-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern then holds the name of the folder
    // it created.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create " << pattern;
    path = pattern;
}

TempFolder::~TempFolder() {
    // Passing an error code keeps the filesystem calls from throwing their errors out of the
    // destructor.
    std::error_code ec;
    // Tests may leave unreadable files behind; make everything removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // An unopened or empty file puts nothing into content, so the result is "".
    content << in.rdbuf();
    return content.str();
}

// Creates a missing file but not a missing parent folder; binary mode keeps line endings as given.
bool WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

}  // namespace testsupport
