// Temporary folders for tests.
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

#include "engine/platform/Resources.h"

namespace test_support {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& label, const fs::path& parent) {
    const fs::path folder = parent.empty() ? fs::temp_directory_path() : parent;
    std::string pattern = (folder / ("firelane-" + label + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so `pattern` must be writable and afterwards
    // holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder for " + pattern);
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal through `ec`, which is ignored, instead of
    // throwing out of the destructor.
    fs::remove_all(path_, ec);
}

ResourceCopy::ResourceCopy() : dir_("resources"), root_(dir_ / "root"), outside_(dir_ / "outside") {
    // The copy creates `root_` itself; until then only its parent `dir_` exists.
    fs::copy(engine::Resources::DefaultRoot(), root_, fs::copy_options::recursive);
    fs::create_directories(outside_);
}

} // namespace test_support
