// The text table: language choice at first use, the CSV reader and the lookup by id.
#include "game/state/LanguageScript.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "engine/platform/System.h"

namespace Travane {

namespace {

// The loaded texts and the CSV column they come from. The position in strList is the text id that
// GetStr looks up, and languageNo counts columns from 0.
struct Table {
    int languageNo = LanguageScript::SYSTEM_LANGUAGE_NO_JP;
    std::vector<std::string> strList;
};

bool gInitialised = false;

// Gives the table without triggering the first load, which Live() and ResetStatics both need.
Table& Raw() {
    static Table table;
    return table;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // Searching resumes after the inserted text, so a replacement is never scanned again. The
    // searched text must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Splits at every comma; empty fields count.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t comma = line.find(','); comma != std::string_view::npos; comma = line.find(',', start)) {
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    // The rest after the last comma is always a field, so "a,,b" gives three and "a," gives two.
    // The views point into the caller's text and must not outlive it.
    fields.push_back(line.substr(start));
    return fields;
}

// Reads the next line ending in LF, CRLF or CR (or the end of the text); nullopt at the end.
std::optional<std::string_view> NextLine(std::string_view text, size_t& pos) {
    // A line ending at the very end of the text therefore adds no extra empty line.
    if (pos >= text.size()) {
        return std::nullopt;
    }
    const size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
        std::string_view line = text.substr(pos);
        pos = text.size();
        return line;
    }
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Takes CR and LF together as one ending; otherwise each CRLF would yield an extra empty line.
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') {
        ++pos;
    }
    return line;
}

} // namespace

static Table& Live() {
    Table& t = Raw();
    if (!gInitialised) {
        // Raised before loading because LoadCsv calls Live() itself and would otherwise recurse
        // without end.
        gInitialised = true;
        t.strList.clear();
        if (engine::System::SystemLanguage() == engine::System::Language::Japanese) {
            t.languageNo = LanguageScript::SYSTEM_LANGUAGE_JP;
            engine::log::Debug("SystemLanguage = Japanese");
        } else {
            t.languageNo = LanguageScript::SYSTEM_LANGUAGE_NO_JP;
            engine::log::Debug("SystemLanguage = No Japanese");
        }
        // Comes after the language choice, since languageNo picks the column to read.
        LanguageScript::LoadCsv();
    }
    return t;
}

int LanguageScript::LanguageNo() {
    return Live().languageNo;
}

void LanguageScript::SetLanguageNo(int value) {
    // Does not reload: the texts stay in the former language until LoadCsv runs.
    Live().languageNo = value;
}

std::vector<std::string>& LanguageScript::StrList() {
    return Live().strList;
}

std::string LanguageScript::GetStr(eDISPLAY_NO e_disp) {
    const std::vector<std::string>& list = Live().strList;
    const auto index = static_cast<int32_t>(e_disp);
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        engine::log::Error("LanguageScript: no text for id " + std::to_string(index) + " (" +
                           std::to_string(list.size()) + " rows loaded)");
        return "";
    }
    return list[static_cast<size_t>(index)];
}

void LanguageScript::LoadCsv() {
    Table& t = Live();
    t.strList.clear();
    std::optional<std::string> text = engine::Resources::LoadText(CSV_PATH);
    if (!text) {
        // LoadText has logged why; the table stays empty and every lookup answers "".
        return;
    }
    t.strList = ParseCsv(*text, t.languageNo);
}

std::vector<std::string> LanguageScript::ParseCsv(std::string_view text, int languageNo) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (std::optional<std::string_view> line = NextLine(text, pos)) {
        // Blank lines take no id, so they can separate rows freely.
        if (line->empty()) {
            continue;
        }
        const std::vector<std::string_view> fields = SplitFields(*line);
        if (languageNo >= 0 && static_cast<size_t>(languageNo) < fields.size()) {
            std::string field(fields[static_cast<size_t>(languageNo)]);
            // The file spells line breaks as backslash sequences. The longer one goes first;
            // otherwise its second half would be replaced alone and a literal \r left in the text.
            ReplaceAll(field, "\\r\\n", "\n");
            ReplaceAll(field, "\\n", "\n");
            out.push_back(std::move(field));
        } else {
            engine::log::Error("language csv no data : " + std::string(*line));
        }
    }
    return out;
}

void LanguageScript::ResetStatics() {
    gInitialised = false;
    // Uses Raw(), because Live() would load the table again during the reset.
    Raw() = Table{};
}

} // namespace Travane
