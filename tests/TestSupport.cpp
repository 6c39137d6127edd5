/*
 * Helpers shared by the tests. TempDir makes a unique folder with mkdtemp and removes the whole
 * tree on destruction. DataDir returns the fixture folder fixed at build time by
 * KARDWERK_TEST_DATA. TreeOf records a folder's contents in a map so two snapshots compare whole.
 * ErrorOf turns a thrown kw::Error into its message.
 */
#include "tests/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "base/Error.h"

namespace kw::test {

TempDir::TempDir() {
    // mkdtemp overwrites the trailing XXXXXX in place, so the pattern must sit in a writable
    // string.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kardwerk-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path DataDir() {
    return KARDWERK_TEST_DATA;
}

std::map<std::string, std::string> TreeOf(const std::filesystem::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        // symlink_status gives a link's own permissions rather than its target's.
        const auto mode = static_cast<int>(item.symlink_status().permissions());
        std::string state = std::to_string(mode) + (item.is_directory() ? " folder " : " ");
        if (item.is_symlink()) {
            // A link is recorded by the target text it holds, so a changed target shows up as a
            // difference.
            state += "-> " + std::filesystem::read_symlink(item.path()).string();
        } else if (item.is_regular_file()) {
            std::ostringstream bytes;
            bytes << std::ifstream(item.path(), std::ios::binary).rdbuf();
            state += bytes.str();
        }
        // Keys are relative to root, so trees under different temporary folders compare equal.
        tree[std::filesystem::relative(item.path(), root).string()] = state;
    }
    return tree;
}

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        // Only kw::Error is caught; any other exception passes through to the test.
        return e.what();
    }
    return "(no error)";
}

}  // namespace kw::test
