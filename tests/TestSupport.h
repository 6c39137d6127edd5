#pragma once

#include <filesystem>
#include <functional>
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

// The message of the kw::Error that action throws, or "(no error)".
std::string ErrorOf(const std::function<void()>& action);

}  // namespace kw::test
