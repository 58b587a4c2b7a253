// System services: language, product identity, reachability, the local clock, URIs, quit, data folder.
//
// Contract. Process-wide state behind static functions, main thread only. Everything is settable so
// that tests and the sim can stage a device: the language, reachability, the clock and the URI opener
// are injected here, and Reset() returns all of it to the defaults below.
// - SystemLanguage(): from the locale (LC_ALL, then LC_MESSAGES, then LANG, the first one set);
//   "ja..." is Japanese, "en...", "C", "POSIX" or no locale at all is English, anything else Other.
//   SetLanguageOverride() wins over the locale until it is cleared with std::nullopt.
// - Now(): whole seconds since 1970-01-01 00:00:00 of the local wall clock (the UTC offset is added,
//   so the value reads like a local date and time); saved times and notification fire times use it.
// - OpenURI(): records every URI (OpenedURIs()) and hands it to the opener hook if one is set; the
//   SDL back end installs one. Nothing is ever passed to a shell.
// - Quit(): only raises QuitRequested(); the front end decides when to stop.
// - ProductName(), Identifier(): the product's name and store identifier, as the game sets them with
//   SetIdentity() when it starts (empty before; the engine knows no product of its own).
// - DataDir(): the user's data folder, empty until SetDataDir() (SDL's preference path or --data-dir).
//   Empty means nothing is persisted by the services that keep files there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class System {
public:
    enum class Language { Japanese, English, Other };

    static Language SystemLanguage();
    static void SetLanguageOverride(std::optional<Language> language);
    // The language a locale string names ("ja_JP.UTF-8" → Japanese); exposed for the locale table.
    static Language LanguageFromLocale(std::string_view locale);

    static const std::string& ProductName();
    static const std::string& Identifier();
    static void SetIdentity(std::string productName, std::string identifier);

    static bool InternetReachable();
    static void SetInternetReachable(bool reachable);

    static int64_t Now();
    static void SetClock(std::function<int64_t()> clock);
    static void UseRealClock();

    static void OpenURI(std::string uri);
    static const std::vector<std::string>& OpenedURIs();
    static void SetURIOpener(std::function<void(const std::string&)> opener);

    static void Quit();
    static bool QuitRequested();

    static const std::filesystem::path& DataDir();
    static void SetDataDir(std::filesystem::path dir);

    static void Reset();
};

} // namespace engine
