// System services: locale detection, the injectable local clock, URI recording and the quit flag.
#include "engine/platform/System.h"

#include <cstdlib>
#include <ctime>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Keeps all settings in one function-local static struct that the functions of System read and
// write, so the member initialisers here are also the values Reset restores. Language and time use
// an injected value first, and turn to the environment or the real clock only when there is none.
// The quit and reachability flags are merely stored and reported.
struct SystemState {
    std::optional<System::Language> languageOverride;
    bool internetReachable = true;
    std::function<int64_t()> clock;
    std::vector<std::string> openedURIs;
    std::function<void(const std::string&)> uriOpener;
    bool quitRequested = false;
    std::filesystem::path dataDir;
    std::string productName;
    std::string identifier;
};

SystemState& State() {
    static SystemState state;
    return state;
}

int64_t RealLocalNow() {
    const std::time_t utc = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&utc, &local) == nullptr) {
        // Without a broken-down local time the offset is unknown, so plain UTC is returned.
        return static_cast<int64_t>(utc);
    }
    // tm_gmtoff is the number of seconds east of UTC: at UTC+9 it is 32400, so 0 becomes 32400,
    // which reads as 09:00 on the first day.
    return static_cast<int64_t>(utc) + static_cast<int64_t>(local.tm_gmtoff);
}

// The locale that decides the language of messages, as POSIX orders the variables.
std::string_view MessagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, so an empty LC_ALL does not hide a LANG of
        // "ja_JP.UTF-8".
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return {};
}

bool StartsWithLanguage(std::string_view locale, std::string_view code) {
    if (locale.substr(0, code.size()) != code) {
        return false;
    }
    // "ja", "ja_JP.UTF-8", "ja.UTF-8", "ja@x" but not "jav_ID".
    return locale.size() == code.size() || locale[code.size()] == '_' || locale[code.size()] == '.' ||
           locale[code.size()] == '@' || locale[code.size()] == '-';
}

} // namespace

System::Language System::LanguageFromLocale(std::string_view locale) {
    if (StartsWithLanguage(locale, "ja")) {
        return Language::Japanese;
    }
    // "C.UTF-8" passes through the prefix test, whereas "POSIX" has to match exactly.
    if (locale.empty() || StartsWithLanguage(locale, "en") || StartsWithLanguage(locale, "C") ||
        locale == "POSIX") {
        return Language::English;
    }
    return Language::Other;
}

System::Language System::SystemLanguage() {
    if (State().languageOverride) {
        return *State().languageOverride;
    }
    return LanguageFromLocale(MessagesLocale());
}

void System::SetLanguageOverride(std::optional<Language> language) {
    State().languageOverride = language;
}

bool System::InternetReachable() {
    return State().internetReachable;
}
void System::SetInternetReachable(bool reachable) {
    State().internetReachable = reachable;
}

int64_t System::Now() {
    // An empty std::function tests false, which is how the nullptr from UseRealClock brings real
    // time back.
    return State().clock ? State().clock() : RealLocalNow();
}
void System::SetClock(std::function<int64_t()> clock) {
    State().clock = std::move(clock);
}
void System::UseRealClock() {
    State().clock = nullptr;
}

void System::OpenURI(std::string uri) {
    log::Debug("OpenURI: " + uri);
    if (State().uriOpener) {
        // The opener runs before the string is moved into the record; after the move it would no
        // longer hold the URI.
        State().uriOpener(uri);
    }
    State().openedURIs.push_back(std::move(uri));
}
const std::vector<std::string>& System::OpenedURIs() {
    return State().openedURIs;
}
void System::SetURIOpener(std::function<void(const std::string&)> opener) {
    State().uriOpener = std::move(opener);
}

const std::string& System::ProductName() {
    return State().productName;
}
const std::string& System::Identifier() {
    return State().identifier;
}
void System::SetIdentity(std::string productName, std::string identifier) {
    State().productName = std::move(productName);
    State().identifier = std::move(identifier);
}

void System::Quit() {
    State().quitRequested = true;
}
bool System::QuitRequested() {
    return State().quitRequested;
}

const std::filesystem::path& System::DataDir() {
    return State().dataDir;
}
void System::SetDataDir(std::filesystem::path dir) {
    State().dataDir = std::move(dir);
}

void System::Reset() {
    // Assigns over the static object, so references handed out earlier by DataDir or OpenedURIs
    // stay valid but show the cleared values.
    State() = SystemState{};
}

} // namespace engine
