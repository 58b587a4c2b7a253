// Resources by path: maps a resource path ("Framework/CSV/Language") to a file under the resource root.
//
// Contract. The root is process-wide, main thread only. It defaults to the source tree's
// content/resources, for a build run in place; an installed program sets it from its own location
// (InstalledRoot). A second, generated root holds the files the build writes (synthesised sounds,
// the cut font faces); ResolveBuilt looks under the resource root first, then there.
// A resource path is relative, uses '/' and never leaves the root: Resolve refuses, with an error log
// line naming the path and the reason and without opening anything, any path that is empty,
// absolute, contains "..", a backslash or a NUL, or whose target (symlinks followed) lies outside the
// canonical root. A missing resource is not an error for Resolve (callers probe); LoadText logs it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    // Text assets larger than this are refused: a runaway file must not be read into memory.
    static constexpr std::uintmax_t kMaxTextBytes = std::uintmax_t{16} * 1024 * 1024;

    static std::filesystem::path DefaultRoot();
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);
    // Where the build's generated files are looked up (default: the build folder's own; empty when
    // the build has none).
    static const std::filesystem::path& GeneratedRoot();
    static void SetGeneratedRoot(std::filesystem::path root);
    // The resource folder of a program installed under a prefix, "<prefix>/share/<dataName>/resources"
    // beside "<prefix>/bin/<program>", when that folder exists.
    static std::optional<std::filesystem::path> InstalledRoot(const std::filesystem::path& executable,
                                                              std::string_view dataName);

    // The first existing regular file "<root>/<resourcePath><ext>", trying the extensions in order
    // (an empty extension tries the path as it is).
    static std::optional<std::filesystem::path> Resolve(std::string_view resourcePath,
                                                        std::initializer_list<std::string_view> extensions);
    // The same lookup, with the same refusals, under another folder (files the build generates).
    static std::optional<std::filesystem::path>
    ResolveUnder(const std::filesystem::path& root, std::string_view resourcePath,
                 std::initializer_list<std::string_view> extensions);
    // Resolve, and when the resource root has no such file, the same lookup under the generated root
    // (when there is one). A refused path is logged once and not looked up under either.
    static std::optional<std::filesystem::path>
    ResolveBuilt(std::string_view resourcePath, std::initializer_list<std::string_view> extensions);
    // True when Resolve would look the path up at all (not empty, relative, no "..", "\\" or NUL).
    static bool IsSafePath(std::string_view resourcePath);
    // A text asset (.csv, .txt or .json), with a leading UTF-8 byte order mark removed.
    static std::optional<std::string> LoadText(std::string_view resourcePath);
};

} // namespace engine
