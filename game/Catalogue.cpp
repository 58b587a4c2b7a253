// Stage and skin counting: the numbered files under the resource root.
#include "game/Catalogue.h"

#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/platform/Resources.h"

namespace Travane::catalogue {

namespace {

// N of a file name "<head><N><extension>" (decimal, no leading zero, at most four digits), else 0.
int NumberOfFile(std::string_view name, std::string_view head, std::string_view extension) {
    if (name.size() <= head.size() + extension.size() || name.substr(0, head.size()) != head ||
        name.substr(name.size() - extension.size()) != extension) {
        return 0;
    }
    std::string_view digits = name.substr(head.size(), name.size() - head.size() - extension.size());
    if (digits.size() > 4 || digits[0] == '0') {
        return 0;
    }
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return ec == std::errc() && end == digits.data() + digits.size() ? n : 0;
}

// The highest N for which the resource "<prefix><N>" is the file "<folder>/<head><N><extension>",
// where the prefix is "<folder>/<head>".
int HighestNumbered(std::string_view folder, std::string_view prefix, std::string_view extension) {
    namespace fs = std::filesystem;
    const std::string_view head = prefix.substr(folder.size() + 1);
    std::error_code ec;
    fs::directory_iterator it(engine::Resources::Root() / folder, ec);
    int count = 0;
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const int n = NumberOfFile(it->path().filename().string(), head, extension);
        // Counted only when the file is a resource: links out of the root do not count.
        if (n > count && engine::Resources::Resolve(std::string(prefix) + std::to_string(n), {extension})) {
            count = n;
        }
    }
    return count;
}

} // namespace

int StageCount() {
    return HighestNumbered(kStageFolder, kStagePrefix, kStageExtension);
}

int SkinCount() {
    return HighestNumbered(kSkinFolder, kSkinPrefabPrefix, kSkinExtension);
}

} // namespace Travane::catalogue
