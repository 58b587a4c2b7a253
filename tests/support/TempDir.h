// Temporary folders for tests: a fresh, empty folder removed with everything in it when the object
// goes, and a private copy of the shipped resources that a test may change or damage.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TempDir {
public:
    // A new folder "<parent>/firelane-<label>-XXXXXX", by default under the system's temporary folder;
    // throws std::runtime_error when none can be made.
    explicit TempDir(const std::string& label = "test", const std::filesystem::path& parent = {});
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

private:
    std::filesystem::path path_;
};

// A copy of the shipped resource root (content/resources) in a temporary folder.
class ResourceCopy {
public:
    ResourceCopy();
    // The copied root, for engine::Resources::SetRoot or GameHostOptions::resourceRoot.
    const std::filesystem::path& Root() const { return root_; }
    // Where the folder's resources can be linked to from outside the root.
    const std::filesystem::path& Outside() const { return outside_; }

private:
    TempDir dir_;
    std::filesystem::path root_;
    std::filesystem::path outside_;
};

} // namespace test_support
