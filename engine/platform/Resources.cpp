// Resource path checks and lookup under the resource root, and loading of text assets.
#include "engine/platform/Resources.h"

#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

fs::path& RootStorage() {
    static fs::path root = Resources::DefaultRoot();
    return root;
}

fs::path& GeneratedRootStorage() {
#ifdef FIRELANE_GENERATED_DIR
    static fs::path root = fs::path(FIRELANE_GENERATED_DIR);
#else
    static fs::path root;
#endif
    return root;
}

void Refuse(std::string_view resourcePath, std::string_view reason) {
    log::Error("Resources: refused path '" + std::string(resourcePath) + "': " + std::string(reason));
}

// Why a resource path (or an extension appended to one) may not be used; empty when it may.
std::string_view ProblemWith(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        return "contains a NUL character";
    }
    if (text.find('\\') != std::string_view::npos) {
        return "contains a backslash";
    }
    if (text.find("..") != std::string_view::npos) {
        return "contains '..'";
    }
    if (!text.empty() && text.front() == '/') {
        return "is absolute";
    }
    return {};
}

// True when `target` is `root` or lies below it; both are canonical.
bool IsInside(const fs::path& target, const fs::path& root) {
    auto t = target.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++t) {
        if (t == target.end() || *t != *r) {
            return false;
        }
    }
    return true;
}

// The canonical form of the root folder last asked for. Every lookup starts at the root; working
// out its canonical form each time cost a link lookup per folder above it.
std::optional<fs::path> CanonicalRoot(const fs::path& rootFolder, std::error_code& ec) {
    static fs::path asked;
    static fs::path canonical;
    if (!canonical.empty() && asked == rootFolder && fs::is_directory(canonical, ec)) {
        return canonical;
    }
    canonical = fs::canonical(rootFolder, ec);
    if (ec) {
        canonical.clear();
        return std::nullopt;
    }
    asked = rootFolder;
    return canonical;
}

} // namespace

fs::path Resources::DefaultRoot() {
    return fs::path(FIRELANE_SOURCE_DIR) / "content" / "resources";
}
const fs::path& Resources::Root() {
    return RootStorage();
}
void Resources::SetRoot(fs::path root) {
    RootStorage() = std::move(root);
}
const fs::path& Resources::GeneratedRoot() {
    return GeneratedRootStorage();
}
void Resources::SetGeneratedRoot(fs::path root) {
    GeneratedRootStorage() = std::move(root);
}

std::optional<fs::path> Resources::InstalledRoot(const fs::path& executable, std::string_view dataName) {
    std::error_code ec;
    const fs::path bin = executable.parent_path();
    if (bin.empty() || bin.filename() != "bin") {
        return std::nullopt;
    }
    fs::path root = bin.parent_path() / "share" / fs::path(dataName) / "resources";
    if (!fs::is_directory(root, ec)) {
        return std::nullopt;
    }
    return root;
}

bool Resources::IsSafePath(std::string_view resourcePath) {
    return !resourcePath.empty() && ProblemWith(resourcePath).empty();
}

std::optional<fs::path> Resources::Resolve(std::string_view resourcePath,
                                           std::initializer_list<std::string_view> extensions) {
    return ResolveUnder(Root(), resourcePath, extensions);
}

std::optional<fs::path> Resources::ResolveBuilt(std::string_view resourcePath,
                                                std::initializer_list<std::string_view> extensions) {
    auto file = Resolve(resourcePath, extensions); // logs the reason for a refused path
    if (!file && IsSafePath(resourcePath) && !GeneratedRoot().empty()) {
        file = ResolveUnder(GeneratedRoot(), resourcePath, extensions);
    }
    return file;
}

std::optional<fs::path> Resources::ResolveUnder(const fs::path& rootFolder, std::string_view resourcePath,
                                                std::initializer_list<std::string_view> extensions) {
    if (resourcePath.empty()) {
        Refuse(resourcePath, "is empty");
        return std::nullopt;
    }
    if (auto problem = ProblemWith(resourcePath); !problem.empty()) {
        Refuse(resourcePath, problem);
        return std::nullopt;
    }
    std::error_code ec;
    const std::optional<fs::path> canonicalRoot = CanonicalRoot(rootFolder, ec);
    if (!canonicalRoot) {
        log::Error("Resources: resource root '" + rootFolder.string() + "' is not usable: " + ec.message());
        return std::nullopt;
    }
    const fs::path& root = *canonicalRoot;
    for (std::string_view ext : extensions) {
        if (auto problem = ProblemWith(ext); !problem.empty() || ext.find('/') != std::string_view::npos) {
            Refuse(std::string(resourcePath) + std::string(ext), "bad extension");
            return std::nullopt;
        }
        // Below the root only a link can lead elsewhere ("..", absolute paths and backslashes are
        // refused above), so each part is looked at without following links. A path without one is
        // its own canonical form; one with a link is resolved and must still end inside the root.
        fs::path candidate = root;
        fs::file_status status;
        bool found = true;
        bool throughLink = false;
        for (const fs::path& part : fs::path(std::string(resourcePath) + std::string(ext))) {
            if (part.empty() || part == ".") {
                continue;
            }
            candidate /= part;
            status = fs::symlink_status(candidate, ec);
            if (ec || !fs::exists(status)) {
                found = false;
                break;
            }
            throughLink = throughLink || fs::is_symlink(status);
        }
        if (!found) {
            continue;
        }
        if (throughLink) {
            const fs::path target = fs::canonical(candidate, ec);
            if (ec) {
                if (!fs::exists(candidate, ec)) {
                    continue; // a dangling link: the resource is missing
                }
                Refuse(resourcePath, "cannot be resolved: " + ec.message());
                return std::nullopt;
            }
            if (!IsInside(target, root)) {
                Refuse(resourcePath, "leads outside the resource root (to '" + target.string() + "')");
                return std::nullopt;
            }
            candidate = target;
            status = fs::status(candidate, ec);
        }
        if (fs::is_regular_file(status)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) {
    const auto file = Resolve(resourcePath, {".csv", ".txt", ".json"});
    if (!file) {
        log::Error("Resources: no text asset '" + std::string(resourcePath) +
                   "' (.csv, .txt, .json) under '" + Root().string() + "'");
        return std::nullopt;
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(*file, ec);
    if (ec) {
        log::Error("Resources: cannot read '" + file->string() + "': " + ec.message());
        return std::nullopt;
    }
    if (size > kMaxTextBytes) {
        log::Error("Resources: text asset '" + file->string() + "' is " + std::to_string(size) +
                   " bytes, more than the limit of " + std::to_string(kMaxTextBytes));
        return std::nullopt;
    }
    // Read at most the measured size, so a file that grows meanwhile cannot push past the limit.
    std::ifstream in(*file, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (in.bad() || !in.is_open()) {
        log::Error("Resources: cannot read '" + file->string() + "'");
        return std::nullopt;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
    return text;
}

} // namespace engine
