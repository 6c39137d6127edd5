#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace kw::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Folder of the committed test fixtures.
std::filesystem::path DataDir();

// Every file and folder under a folder by relative name: its mode, whether it is a folder and a
// file's bytes, so that two looks at a tree compare whole.
std::map<std::string, std::string> TreeOf(const std::filesystem::path& root);
// The message of the kw::Error that action throws, or "(no error)".
std::string ErrorOf(const std::function<void()>& action);

}  // namespace kw::test
