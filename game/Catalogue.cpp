// Stage counting: the stage files under the resource root.
#include "game/Catalogue.h"

#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/platform/Resources.h"

namespace Travane::catalogue {

namespace {

// N of a file name "Stage<N>.json" (decimal, no leading zero, at most four digits), else 0.
int StageNumberOfFile(std::string_view name) {
    constexpr std::string_view head = "Stage";
    constexpr std::string_view tail = kStageExtension;
    if (name.size() <= head.size() + tail.size() || name.substr(0, head.size()) != head ||
        name.substr(name.size() - tail.size()) != tail) {
        return 0;
    }
    std::string_view digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    if (digits.size() > 4 || digits[0] == '0') {
        return 0;
    }
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return ec == std::errc() && end == digits.data() + digits.size() ? n : 0;
}

} // namespace

int StageCount() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(engine::Resources::Root() / kStageFolder, ec);
    int count = 0;
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const int n = StageNumberOfFile(it->path().filename().string());
        // Counted only when the file is a resource: links out of the root do not count.
        if (n > count && engine::Resources::Resolve(kStagePrefix + std::to_string(n), {kStageExtension})) {
            count = n;
        }
    }
    return count;
}

} // namespace Travane::catalogue
