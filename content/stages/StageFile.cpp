// Stage file loader and structural checks (format: docs/content.md, "Stage files").
#include "content/stages/StageFile.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <queue>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Text.h"
#include "engine/platform/Resources.h"
#include "game/Catalogue.h"

namespace content::stages {

using nlohmann::json;

namespace {

// ---------------------------------------------------------------- places in the text

int LineAt(std::string_view text, size_t offset) {
    // An offset past the end counts as the end, since advancing the iterator beyond it would be
    // undefined. Lines count from 1: offset 0 gives 1, and an offset just after the second line
    // break gives 3.
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Offset just after the closing quote of a string literal starting at `i` (text[i] == '"').
size_t SkipString(std::string_view text, size_t i) {
    // A backslash takes the next character with it, so in "a\"b" the inner quote does not end the
    // string. A string that is never closed runs to the end of the text, and the callers' scan
    // then stops there too.
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return text.size();
}

// Offset of the first occurrence of the key `"key"` at any depth, or npos.
size_t FindKey(std::string_view text, std::string_view key, size_t from = 0) {
    std::string quoted = "\"" + std::string(key) + "\"";
    size_t at = text.find(quoted, from);
    while (at != std::string_view::npos) {
        size_t after = at + quoted.size();
        while (after < text.size() &&
               (text[after] == ' ' || text[after] == '\t' || text[after] == '\r' || text[after] == '\n')) {
            ++after;
        }
        // Only a quoted word followed by a colon is a key. The same word as a value, as in "kind":
        // "start", is followed by a comma or a bracket, so the search moves on. The offset
        // returned is that of the opening quote.
        if (after < text.size() && text[after] == ':') {
            return at;
        }
        at = text.find(quoted, at + 1);
    }
    return std::string_view::npos;
}

// Line of the key, or of element `index` of the array that is the key's value.
int LineOf(std::string_view text, std::string_view key, int index = -1) {
    size_t at = FindKey(text, key);
    if (at == std::string_view::npos) {
        // 0 stands for "no line known"; StageError::ToString leaves it out of the message.
        return 0;
    }
    if (index < 0) {
        return LineAt(text, at);
    }
    // The JSON library keeps no source positions, so the element is found by walking the raw text.
    // Callers that pass an index have already checked that the value is an array.
    size_t i = text.find('[', at);
    if (i == std::string_view::npos) {
        return LineAt(text, at);
    }
    int depth = 0;
    int element = 0;
    bool atElementStart = true;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        // An element starts at the first character at depth 1 that is neither blank nor the
        // closing bracket. This test must come before the depth changes below, or an element that
        // is itself a list or object would already be at depth 2. With [[1, 2], [3]] and index 1,
        // the comma inside the first pair is at depth 2 and does not count; the one after it makes
        // element 1, and the next '[' gives the line.
        if (depth == 1 && atElementStart && c != ']') {
            if (element == index) {
                return LineAt(text, i);
            }
            atElementStart = false;
        }
        if (c == '"') {
            // Strings are jumped over so that brackets and commas inside them change neither depth
            // nor count. The minus one makes up for the loop's own increment.
            i = SkipString(text, i) - 1;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (--depth == 0) {
                break;
            }
        } else if (c == ',' && depth == 1) {
            ++element;
            atElementStart = true;
        }
    }
    // An index past the last element falls back to the line of the key.
    return LineAt(text, at);
}

// ---------------------------------------------------------------- reading values

constexpr size_t kMaxMessageBytes = 300;

// A value as a message quotes it: its JSON text, at most a short prefix.
std::string Quote(const json& v) {
    // The "replace" handler matters: by default dump() throws on bytes that are not valid UTF-8,
    // and an error message must not fail because of the value it quotes.
    return engine::text::ShortQuote(v.dump(-1, ' ', false, json::error_handler_t::replace), 40);
}

// Carries the text and the error list through the parsing functions. The value readers return
// false after logging one error, which lets a caller go on and collect more problems in one run.
// It holds a view and references, so the text, the file name and the list must outlive it.
struct Reader {
    std::string_view text;
    const std::string& file;
    std::vector<StageError>& errors;

    // Messages quote the file (values, characters, the JSON reader's view of a token): they are kept
    // short and valid UTF-8, whatever the file holds.
    void Fail(int line, std::string_view message) {
        errors.push_back({file, line, engine::text::ShortQuote(message, kMaxMessageBytes)});
    }
    bool Ok() const { return errors.empty(); }

    // Finds a key the format demands. `where` has two uses: it ends the message, and it is looked
    // up as a key to get the line. "settings" gives the line of that object, while "the file" is
    // normally no key and so gives no line. The pointer returned points into `obj` and is valid
    // only as long as that document is left unchanged.
    const json* Require(const json& obj, const char* key, const char* where) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            Fail(LineOf(text, where), std::string("missing key \"") + key + "\" in " + where);
            return nullptr;
        }
        return &*it;
    }

    // Reads a whole number within lo..hi, both ends included. A value written as 3.0 is a
    // floating-point number to the JSON library and is refused. `out` keeps its old value on
    // failure, so defaults in StageDef survive.
    bool Int(const json& v, int& out, int line, const std::string& what, int lo, int hi) {
        if (!v.is_number_integer()) {
            Fail(line, what + " must be an integer");
            return false;
        }
        // The range is tested in 64 bits before narrowing. 4294967297 would become 1 as a 32-bit
        // int and pass for a valid cell.
        int64_t n = v.get<int64_t>();
        if (n < lo || n > hi) {
            Fail(line, what + " is " + std::to_string(n) + ", outside " + std::to_string(lo) + ".." +
                           std::to_string(hi));
            return false;
        }
        out = static_cast<int>(n);
        return true;
    }

    // Accepts integers as well as fractions, with both limits included. As in Int, `out` is
    // written only on success.
    bool Float(const json& v, float& out, int line, const std::string& what, float lo, float hi) {
        if (!v.is_number()) {
            Fail(line, what + " must be a number");
            return false;
        }
        double d = v.get<double>();
        // Written as a negated "inside" test so that a value that compares false with everything
        // (NaN) is refused too. The comparison happens in double, before the conversion to float
        // could round or overflow.
        if (!(d >= lo && d <= hi)) {
            Fail(line,
                 what + " is " + Quote(v) + ", outside " + std::to_string(lo) + ".." + std::to_string(hi));
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    // The limit here is the largest grid the format allows, not the size of this stage's grid, so
    // a cell that passes can still lie outside the grid. Whoever uses it has to check that:
    // ParseHouses calls InGrid, and ValidateStage covers the start, pickups, triggers and tutorial
    // cell. When y fails, x may already have been written.
    bool Cell2(const json& v, int& x, int& y, int line, const std::string& what) {
        if (!v.is_array() || v.size() != 2) {
            Fail(line, what + " must be a cell [x, y]");
            return false;
        }
        return Int(v[0], x, line, what + " x", 0, kMaxGridSize - 1) &&
               Int(v[1], y, line, what + " y", 0, kMaxGridSize - 1);
    }

    // The three numbers go through a local array, so `out` is replaced as a whole or not at all.
    // Reading stops at the first bad number, which gives one message per vector.
    bool Vec3(const json& v, engine::Vec3& out, int line, const std::string& what) {
        if (!v.is_array() || v.size() != 3) {
            Fail(line, what + " must be three numbers");
            return false;
        }
        float c[3];
        for (size_t i = 0; i < 3; ++i) {
            if (!Float(v[i], c[i], line, what, -10000.0f, 10000.0f)) {
                return false;
            }
        }
        out = {c[0], c[1], c[2]};
        return true;
    }
};

// The numbers 0 to 3 for up, down, left and right are shared by the preset tiles in ParseCellChar,
// the side tables in ValidateStage and DirectionName; changing the order here means changing it in
// all of them. Names match by exact case, and -1 means unknown.
int ParseDirectionName(const std::string& s) {
    static const std::map<std::string, int> names{{"UP", 0}, {"DOWN", 1}, {"LEFT", 2}, {"RIGHT", 3}};
    auto it = names.find(s);
    return it == names.end() ? -1 : it->second;
}

// Returns -1 for an unknown name, which ParseSettings turns into an error, so no negative number
// reaches the destination list.
int ParseDestinationName(const std::string& s) {
    if (s == "PIZZA") {
        return 0;
    }
    if (s == "CLOTHES_STORE") {
        return 1;
    }
    return -1;
}

// Translates one grid character. Several cases set only the kind and leave the other members as
// they were, so the caller must pass a freshly made cell. False means the character is not part of
// the format.
bool ParseCellChar(char c, Cell& cell) {
    switch (c) {
    case '.':
        cell.kind = CellKind::Empty;
        return true;
    case '#':
        cell.kind = CellKind::Road;
        return true;
    case 'P':
        cell.kind = CellKind::Piece;
        return true;
    case '^':
        cell = {CellKind::Preset, 0};
        return true;
    case 'v':
        cell = {CellKind::Preset, 1};
        return true;
    case '<':
        cell = {CellKind::Preset, 2};
        return true;
    case '>':
        cell = {CellKind::Preset, 3};
        return true;
    // The third value is the corner type in degrees. ValidateStage's `opens` decides from the same
    // four numbers which sides are joined, so the two switches must agree.
    case 'r':
        cell = {CellKind::Corner, -1, 0};
        return true; // joins bottom and right: UPPER_LEFT
    case 'L':
        cell = {CellKind::Corner, -1, 90};
        return true; // joins top and right: LOWER_LEFT
    case 'J':
        cell = {CellKind::Corner, -1, 180};
        return true; // joins top and left: LOWER_RIGHT
    case '7':
        cell = {CellKind::Corner, -1, 270};
        return true; // joins bottom and left: UPPER_RIGHT
    case 'H':
        cell.kind = CellKind::House;
        return true;
    case 'F':
        cell.kind = CellKind::BurningHouse;
        return true;
    default:
        return false;
    }
}

// Works in two passes. The first splits every row into characters and checks that all rows are
// equally wide; the second fills the cells. A failure in the first pass returns before the size or
// cells of the stage are touched.
void ParseGrid(Reader& r, const json& grid, StageDef& s) {
    int line = LineOf(r.text, "grid");
    if (!grid.is_array() || grid.empty()) {
        r.Fail(line, "\"grid\" must be a non-empty list of row strings");
        return;
    }
    if (grid.size() > static_cast<size_t>(kMaxGridSize)) {
        r.Fail(line, "grid has " + std::to_string(grid.size()) + " rows; at most " +
                         std::to_string(kMaxGridSize) + " are allowed");
        return;
    }
    size_t width = 0;
    // A cell is one character of its row; a character outside the format's ASCII set is one unknown
    // cell, quoted whole in the message.
    std::vector<std::vector<std::string>> rows(grid.size());
    for (size_t row = 0; row < grid.size(); ++row) {
        int rowLine = LineOf(r.text, "grid", static_cast<int>(row));
        if (!grid[row].is_string()) {
            r.Fail(rowLine, "grid row " + std::to_string(row + 1) + " is not a string");
            return;
        }
        const std::string& text = grid[row].get_ref<const std::string&>();
        size_t w = 0; // characters of the row; only the first few are kept while counting
        // CharacterAt reports in `n` how many bytes the character took, so the count is in
        // characters, not bytes. Characters beyond the limit are counted for the message but not
        // stored, which bounds the memory an overlong row can take.
        for (size_t at = 0, n = 0; at < text.size(); at += n, ++w) {
            std::string c = engine::text::CharacterAt(text, at, n);
            if (w < static_cast<size_t>(kMaxGridSize)) {
                rows[row].push_back(std::move(c));
            }
        }
        if (w == 0 || w > static_cast<size_t>(kMaxGridSize)) {
            r.Fail(rowLine, "grid row " + std::to_string(row + 1) + " has " + std::to_string(w) +
                                " cells; between 1 and " + std::to_string(kMaxGridSize) + " are allowed");
            return;
        }
        if (row == 0) {
            width = w;
        } else if (w != width) {
            r.Fail(rowLine, "grid row " + std::to_string(row + 1) + " has " + std::to_string(w) +
                                " cells, the first row " + std::to_string(width));
            return;
        }
    }
    s.width = static_cast<int>(width);
    s.height = static_cast<int>(grid.size());
    s.cells.assign(width * grid.size(), Cell{});
    for (size_t row = 0; row < grid.size(); ++row) {
        // The first row in the file is the top of the board, and y grows upward. With three rows,
        // row 0 becomes y = 2 and row 2 becomes y = 0.
        int y = s.height - 1 - static_cast<int>(row);
        for (size_t x = 0; x < width; ++x) {
            const std::string& c = rows[row][x];
            Cell cell;
            // An unknown character is reported and the loop goes on, so one run lists every bad
            // cell. Characters of more than one byte are stopped by the size test before the
            // single-byte lookup.
            if (c.size() != 1 || !ParseCellChar(c[0], cell)) {
                r.Fail(LineOf(r.text, "grid", static_cast<int>(row)),
                       "unknown cell '" + c + "' at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
                continue;
            }
            s.cells[static_cast<size_t>(y) * width + x] = cell;
        }
    }
}

// Links each entry of the list to its 'F' cell and then checks that no such cell is left over. The
// grid must have been parsed without errors first, because cells are read and written here.
void ParseHouses(Reader& r, const json& houses, StageDef& s) {
    if (!houses.is_array()) {
        r.Fail(LineOf(r.text, "houses"), "\"houses\" must be a list");
        return;
    }
    if (houses.size() > static_cast<size_t>(kMaxHouses)) {
        r.Fail(LineOf(r.text, "houses"), "more than " + std::to_string(kMaxHouses) + " burning houses");
        return;
    }
    for (size_t i = 0; i < houses.size(); ++i) {
        int line = LineOf(r.text, "houses", static_cast<int>(i));
        const json& h = houses[i];
        std::string where = "house " + std::to_string(i + 1);
        if (!h.is_object()) {
            r.Fail(line, where + " must be an object");
            continue;
        }
        HouseDef def;
        // All four keys are checked before any is read, so an entry with two keys missing gets two
        // messages. The reads below rely on it, since indexing a const JSON object with a missing
        // key is undefined.
        const char* keys[] = {"at", "trigger", "waterAngle", "name"};
        bool complete = true;
        for (const char* k : keys) {
            if (!h.contains(k)) {
                r.Fail(line, std::string("missing key \"") + k + "\" in " + where);
                complete = false;
            }
        }
        if (!complete) {
            continue;
        }
        // The chain stops at the first bad value, but the name is tested on its own afterwards. An
        // entry with both a bad cell and a bad name therefore reports both.
        bool ok = r.Cell2(h["at"], def.x, def.y, line, where + " \"at\"") &&
                  r.Cell2(h["trigger"], def.triggerX, def.triggerY, line, where + " \"trigger\"") &&
                  r.Float(h["waterAngle"], def.waterAngle, line, where + " \"waterAngle\"", -360.0f, 360.0f);
        if (!h["name"].is_string() || h["name"].get_ref<const std::string&>().empty() ||
            h["name"].get_ref<const std::string&>().size() > 64) {
            r.Fail(line, where + " \"name\" must be a text of 1 to 64 characters");
            ok = false;
        }
        if (!ok) {
            continue;
        }
        def.name = h["name"].get<std::string>();
        // InGrid has to come first: Cell2 only limits coordinates to the format's maximum, so At
        // could otherwise be asked for a cell beyond this grid.
        if (!s.InGrid(def.x, def.y) || s.At(def.x, def.y).kind != CellKind::BurningHouse) {
            r.Fail(line, where + " is at (" + std::to_string(def.x) + ", " + std::to_string(def.y) +
                             "), which is not an 'F' cell of the grid");
            continue;
        }
        // A negative house index means that no entry has claimed the cell yet.
        if (s.At(def.x, def.y).house >= 0) {
            r.Fail(line, where + " lists the cell of another house again");
            continue;
        }
        // The index is taken before the push, so it is the position the new entry is about to get.
        // Cell and list stay in step only because refused entries never reach this point.
        s.cells[static_cast<size_t>(def.y) * static_cast<size_t>(s.width) + static_cast<size_t>(def.x)]
            .house = static_cast<int>(s.houses.size());
        s.houses.push_back(def);
    }
    // The reverse check: every burning house drawn in the grid needs an entry, since its trigger,
    // water angle and name come from there.
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (s.At(x, y).kind == CellKind::BurningHouse && s.At(x, y).house < 0) {
                r.Fail(LineOf(r.text, "houses"), "the burning house at (" + std::to_string(x) + ", " +
                                                     std::to_string(y) + ") has no entry in \"houses\"");
            }
        }
    }
}

// Checks only the form of each entry. Whether the pickup lies on the road, and off the start cell,
// is decided later by ValidateStage. A bad entry is reported and the rest are still read.
void ParsePickups(Reader& r, const json& pickups, StageDef& s) {
    if (!pickups.is_array()) {
        r.Fail(LineOf(r.text, "pickups"), "\"pickups\" must be a list");
        return;
    }
    if (pickups.size() > static_cast<size_t>(kMaxPickups)) {
        r.Fail(LineOf(r.text, "pickups"), "more than " + std::to_string(kMaxPickups) + " pickups");
        return;
    }
    for (size_t i = 0; i < pickups.size(); ++i) {
        int line = LineOf(r.text, "pickups", static_cast<int>(i));
        const json& p = pickups[i];
        std::string where = "pickup " + std::to_string(i + 1);
        if (!p.is_object() || !p.contains("kind") || !p.contains("at")) {
            r.Fail(line, where + " must be an object with \"kind\" and \"at\"");
            continue;
        }
        PickupDef def;
        // A kind that is not a string becomes an empty one, which matches no name below and ends
        // in the same "unknown kind" error.
        std::string kind = p["kind"].is_string() ? p["kind"].get<std::string>() : "";
        if (kind == "coin") {
            def.kind = PickupKind::Coin;
        } else if (kind == "star") {
            def.kind = PickupKind::Star;
        } else if (kind == "coin2d") {
            def.kind = PickupKind::Coin2D;
        } else if (kind == "star2d") {
            def.kind = PickupKind::Star2D;
        } else {
            r.Fail(line, where + " has unknown kind " + Quote(p["kind"]) + " (coin, star, coin2d or star2d)");
            continue;
        }
        if (r.Cell2(p["at"], def.x, def.y, line, where + " \"at\"")) {
            s.pickups.push_back(def);
        }
    }
}

void ParseSettings(Reader& r, const json& settings, StageDef& s) {
    int line = LineOf(r.text, "settings");
    if (!settings.is_object()) {
        r.Fail(line, "\"settings\" must be an object");
        return;
    }
    // The four demanded keys are looked up together before any is read, so one run names all that
    // are missing. Each value is then handled only if its pointer is set.
    const json* arrows = r.Require(settings, "StageArrow", "settings");
    const json* names = r.Require(settings, "DestinationName", "settings");
    const json* camPos = r.Require(settings, "MainCameraPosition", "settings");
    const json* camAngle = r.Require(settings, "MainCameraAngle", "settings");
    if (arrows != nullptr) {
        int l = LineOf(r.text, "StageArrow");
        if (!arrows->is_array()) {
            r.Fail(l, "\"StageArrow\" must be a list");
        } else if (arrows->size() > static_cast<size_t>(kMaxStageArrow)) {
            r.Fail(l, "\"StageArrow\" has " + std::to_string(arrows->size()) + " entries; at most " +
                          std::to_string(kMaxStageArrow) + " (one per piece button)");
        } else {
            for (const json& a : *arrows) {
                int d = a.is_string() ? ParseDirectionName(a.get<std::string>()) : -1;
                if (d < 0) {
                    r.Fail(l, "\"StageArrow\" entry " + Quote(a) + " is not UP, DOWN, LEFT or RIGHT");
                } else {
                    // Order and duplicates are kept: ["UP", "UP", "LEFT"] gives 0, 0, 2.
                    s.stageArrow.push_back(d);
                }
            }
        }
    }
    if (names != nullptr) {
        int l = LineOf(r.text, "DestinationName");
        // Only the upper limit is checked here, because the settings do not know the houses.
        // ValidateStage compares the number of names with the number of burning houses.
        if (!names->is_array() || names->size() > static_cast<size_t>(kMaxHouses)) {
            r.Fail(l,
                   "\"DestinationName\" must be a list of at most " + std::to_string(kMaxHouses) + " names");
        } else {
            for (const json& n : *names) {
                int d = n.is_string() ? ParseDestinationName(n.get<std::string>()) : -1;
                if (d < 0) {
                    r.Fail(l, "\"DestinationName\" entry " + Quote(n) + " is not PIZZA or CLOTHES_STORE");
                } else {
                    s.destinationName.push_back(d);
                }
            }
        }
    }
    if (camPos != nullptr) {
        r.Vec3(*camPos, s.cameraPosition, LineOf(r.text, "MainCameraPosition"), "\"MainCameraPosition\"");
    }
    if (camAngle != nullptr) {
        r.Vec3(*camAngle, s.cameraAngle, LineOf(r.text, "MainCameraAngle"), "\"MainCameraAngle\"");
    }
    // The settings from here on are optional; when a key is absent, the default in StageDef stays.
    if (settings.contains("DirectionalLightIntensity")) {
        r.Float(settings["DirectionalLightIntensity"], s.lightIntensity,
                LineOf(r.text, "DirectionalLightIntensity"), "\"DirectionalLightIntensity\"", 0.0f, 8.0f);
    }
    if (settings.contains("DebugFlg")) {
        if (!settings["DebugFlg"].is_boolean()) {
            r.Fail(LineOf(r.text, "DebugFlg"), "\"DebugFlg\" must be true or false");
        } else {
            s.debugFlg = settings["DebugFlg"].get<bool>();
        }
    }
    // An explicit null means the same as leaving the key out: the stage has no tutorial cell.
    if (settings.contains("MyTutorial") && !settings["MyTutorial"].is_null()) {
        int x = 0, y = 0;
        if (r.Cell2(settings["MyTutorial"], x, y, LineOf(r.text, "MyTutorial"), "\"MyTutorial\"")) {
            s.tutorialAt = std::make_pair(x, y);
        }
    }
}

} // namespace

// Lists the tiles in reading order, top row first and left to right within a row. Since y grows
// upward, the outer loop runs downward.
std::vector<std::pair<int, int>> StageDef::PieceTiles() const {
    std::vector<std::pair<int, int>> out;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            if (At(x, y).kind == CellKind::Piece) {
                out.emplace_back(x, y);
            }
        }
    }
    return out;
}

// Gives "file:line: message", or "file: message" when the line is 0, as for problems that concern
// the whole stage.
std::string StageError::ToString() const {
    std::string out = file;
    if (line > 0) {
        out += ":" + std::to_string(line);
    }
    return out + ": " + message;
}

// Turns the text into a StageDef, or adds every problem found to `errors` and returns nothing.
// Only form and value ranges are judged here; rules that relate parts of a stage to each other are
// in ValidateStage, which this function does not call.
std::optional<StageDef> ParseStage(std::string_view text, const std::string& file,
                                   std::vector<StageError>& errors) {
    size_t before = errors.size();
    // Errors are gathered in a list of their own first. Reader::Ok asks whether that list is
    // empty, so messages the caller already holds from other files must not be in it.
    std::vector<StageError> mine;
    Reader r{text, file, mine};
    if (text.size() > kMaxFileBytes) {
        r.Fail(0, "file is " + std::to_string(text.size()) + " bytes; at most " +
                      std::to_string(kMaxFileBytes) + " are allowed");
        errors.insert(errors.end(), mine.begin(), mine.end());
        return std::nullopt;
    }
    // The JSON reader recurses into nested values (and so do copying and printing them): depth is
    // refused from the text before anything is built.
    if (auto deep = engine::text::JsonNestingBeyond(text, kMaxNesting)) {
        r.Fail(LineAt(text, *deep), "values nest more than " + std::to_string(kMaxNesting) +
                                        " levels deep (lists and objects inside each other)");
        errors.insert(errors.end(), mine.begin(), mine.end());
        return std::nullopt;
    }
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // The library counts bytes from 1, LineAt from 0. The test for 0 keeps the unsigned
        // subtraction from wrapping round to a huge offset.
        r.Fail(LineAt(text, e.byte > 0 ? e.byte - 1 : 0), std::string("not valid JSON: ") + e.what());
        errors.insert(errors.end(), mine.begin(), mine.end());
        return std::nullopt;
    } catch (const json::exception& e) {
        // For example a number too large for any type ("1e400").
        r.Fail(0, std::string("not readable JSON: ") + e.what());
        errors.insert(errors.end(), mine.begin(), mine.end());
        return std::nullopt;
    }
    StageDef s;
    s.file = file;
    if (!doc.is_object()) {
        r.Fail(1, "a stage file is one JSON object");
    } else {
        // A wrong version is reported without stopping, so the other problems of the file show up
        // in the same run.
        const json* version = r.Require(doc, "version", "the file");
        if (version != nullptr &&
            r.Int(*version, s.version, LineOf(text, "version"), "\"version\"", 1, 1000000) &&
            s.version != kFormatVersion) {
            r.Fail(LineOf(text, "version"), "format version " + std::to_string(s.version) +
                                                " is not supported (this build reads version " +
                                                std::to_string(kFormatVersion) + ")");
        }
        // The title is optional, and one that is not a string is passed over without an error.
        if (doc.contains("title") && doc["title"].is_string()) {
            s.title = doc["title"].get<std::string>();
        }
        const json* input = r.Require(doc, "input", "the file");
        if (input != nullptr) {
            std::string kind = input->is_string() ? input->get<std::string>() : "";
            if (kind == "buttons" || kind == "swipe") {
                s.swipe = kind == "swipe";
            } else {
                r.Fail(LineOf(text, "input"), "\"input\" must be \"buttons\" or \"swipe\"");
            }
        }
        const json* grid = r.Require(doc, "grid", "the file");
        if (grid != nullptr) {
            ParseGrid(r, *grid, s);
        }
        // Houses need a complete grid to refer to, so they wait until nothing has failed so far;
        // pickups wait with them. Start and settings do not depend on the grid and are read in any
        // case.
        if (r.Ok()) {
            if (doc.contains("houses")) {
                ParseHouses(r, doc["houses"], s);
            } else {
                // An empty list stands in for a missing key so that the check for burning houses
                // without an entry still runs. A grid without 'F' cells passes it.
                ParseHouses(r, json::array(), s);
            }
            if (doc.contains("pickups")) {
                ParsePickups(r, doc["pickups"], s);
            }
        }
        const json* start = r.Require(doc, "start", "the file");
        if (start != nullptr) {
            int line = LineOf(text, "start");
            if (!start->is_object() || !start->contains("at")) {
                r.Fail(line, "\"start\" must be an object with \"at\" and \"rotation\"");
            } else {
                // This limits the start to the format's largest grid only; ValidateStage tests
                // that it is on the road. "rotation" may be left out and then keeps its default.
                r.Cell2((*start)["at"], s.startX, s.startY, line, "\"start\" \"at\"");
                if (start->contains("rotation")) {
                    r.Float((*start)["rotation"], s.startRotation, line, "\"start\" \"rotation\"", 0.0f,
                            359.0f);
                }
            }
        }
        const json* settings = r.Require(doc, "settings", "the file");
        if (settings != nullptr) {
            ParseSettings(r, *settings, s);
        }
        if (doc.contains("noPieceClear")) {
            if (!doc["noPieceClear"].is_boolean()) {
                r.Fail(LineOf(text, "noPieceClear"), "\"noPieceClear\" must be true or false");
            } else {
                s.noPieceClearAllowed = doc["noPieceClear"].get<bool>();
            }
        }
    }
    // One error is enough to withhold the stage, so a caller never gets a half-filled StageDef.
    if (!mine.empty()) {
        errors.insert(errors.end(), mine.begin(), mine.end());
        (void)before;
        return std::nullopt;
    }
    return s;
}

std::optional<StageDef> LoadStageFile(const std::filesystem::path& path, std::vector<StageError>& errors) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        errors.push_back({path.string(), 0, "cannot read the file: " + ec.message()});
        return std::nullopt;
    }
    // Tested before reading, so an oversized file is never loaded into memory.
    if (size > kMaxFileBytes) {
        errors.push_back({path.string(), 0,
                          "file is " + std::to_string(size) + " bytes; at most " +
                              std::to_string(kMaxFileBytes) + " are allowed"});
        return std::nullopt;
    }
    // Binary mode keeps the bytes as they are in the file, without the line-end translation some
    // platforms apply to text.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back({path.string(), 0, "cannot open the file"});
        return std::nullopt;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    // Drops the three-byte UTF-8 byte order mark some editors put at the start. It holds no line
    // break, so reported line numbers stay right.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
    return ParseStage(text, path.string(), errors);
}

std::optional<std::filesystem::path> StageFilePath(int n) {
    return engine::Resources::Resolve(Travane::catalogue::kStagePrefix + std::to_string(n),
                                      {Travane::catalogue::kStageExtension});
}

std::vector<StageError> ValidateStage(const StageDef& s) {
    std::vector<StageError> out;
    auto fail = [&](std::string message) { out.push_back({s.file, 0, std::move(message)}); };
    auto cellName = [](int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; };

    // Openings of a road cell toward its four sides: up, down, left, right.
    auto opens = [&](int x, int y, int side) {
        const Cell& c = s.At(x, y);
        if (c.kind != CellKind::Corner) {
            return true;
        }
        switch (c.cornerType) {
        case 0:
            return side == 1 || side == 3; // bottom and right
        case 90:
            return side == 0 || side == 3; // top and right
        case 180:
            return side == 0 || side == 2; // top and left
        default:
            return side == 1 || side == 2; // 270: bottom and left
        }
    };
    // The tables are indexed by side: up, down, left, right. Up is +1 in y because row 0 is at the
    // bottom. `opposite` turns a side into the one the neighbour faces back with, so up pairs with
    // down and left with right.
    const int dx[4] = {0, 0, -1, 1};
    const int dy[4] = {1, -1, 0, 0};
    const int opposite[4] = {1, 0, 3, 2};

    int roadCells = 0;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (!s.IsRoad(x, y)) {
                continue;
            }
            ++roadCells;
            if (s.At(x, y).kind == CellKind::Corner) {
                for (int side = 0; side < 4; ++side) {
                    // Neighbours of a cell at the edge lie outside the grid, so this relies on
                    // IsRoad accepting such coordinates. A corner with two bad openings yields two
                    // messages.
                    if (opens(x, y, side) && !s.IsRoad(x + dx[side], y + dy[side])) {
                        fail("the corner at " + cellName(x, y) + " opens onto " +
                             cellName(x + dx[side], y + dy[side]) + ", which is not road");
                    }
                }
            }
        }
    }
    if (roadCells == 0) {
        fail("the grid has no road");
        // Without road the remaining checks would only repeat the same problem for the start,
        // triggers and pickups.
        return out;
    }
    if (!s.IsRoad(s.startX, s.startY)) {
        fail("the start " + cellName(s.startX, s.startY) + " is not on the road");
    } else {
        CellKind k = s.At(s.startX, s.startY).kind;
        if (k == CellKind::Piece || k == CellKind::Corner) {
            fail("the start " + cellName(s.startX, s.startY) +
                 " is a piece tile or a corner; it must be plain road or a preset tile");
        }
        // Connected road, from the start, through open sides only.
        std::vector<char> seen(s.cells.size(), 0);
        std::queue<std::pair<int, int>> todo;
        todo.emplace(s.startX, s.startY);
        // Cells are marked when they enter the queue, not when they leave it. Otherwise a cell
        // reached from two sides would be queued twice and `reached` could no longer be compared
        // with the number of road cells.
        seen[static_cast<size_t>(s.startY) * static_cast<size_t>(s.width) + static_cast<size_t>(s.startX)] =
            1;
        int reached = 0;
        while (!todo.empty()) {
            auto [x, y] = todo.front();
            todo.pop();
            ++reached;
            for (int side = 0; side < 4; ++side) {
                int nx = x + dx[side], ny = y + dy[side];
                // A step needs both cells open toward each other. Going right (side 3) into a 'J'
                // corner works, because type 180 opens to the left, which is side 2. Going right
                // into an 'r' corner does not, because type 0 opens only down and right.
                if (!s.IsRoad(nx, ny) || !opens(x, y, side) || !opens(nx, ny, opposite[side])) {
                    continue;
                }
                char& mark =
                    seen[static_cast<size_t>(ny) * static_cast<size_t>(s.width) + static_cast<size_t>(nx)];
                if (!mark) {
                    mark = 1;
                    todo.emplace(nx, ny);
                }
            }
        }
        if (reached != roadCells) {
            for (int y = 0; y < s.height; ++y) {
                for (int x = 0; x < s.width; ++x) {
                    if (s.IsRoad(x, y) && !seen[static_cast<size_t>(y) * static_cast<size_t>(s.width) +
                                                static_cast<size_t>(x)]) {
                        fail("the road at " + cellName(x, y) + " is not connected to the start");
                        // Ends the outer loop as well, so only the first unreached cell is named,
                        // searching from the bottom row up. A cut-off stretch of road would
                        // otherwise give one message per cell.
                        y = s.height;
                        break;
                    }
                }
            }
        }
    }
    for (const HouseDef& h : s.houses) {
        if (!s.IsRoad(h.triggerX, h.triggerY)) {
            fail("house \"" + h.name + "\": its trigger " + cellName(h.triggerX, h.triggerY) +
                 " is not on the road centre line");
        } else if (std::abs(h.triggerX - h.x) + std::abs(h.triggerY - h.y) != 1) {
            fail("house \"" + h.name + "\": its trigger " + cellName(h.triggerX, h.triggerY) +
                 " is not beside the house " + cellName(h.x, h.y));
        }
    }
    for (const PickupDef& p : s.pickups) {
        if (!s.IsRoad(p.x, p.y)) {
            fail(std::string(PickupKindName(p.kind)) + " at " + cellName(p.x, p.y) + " is not on the road");
        } else if (p.x == s.startX && p.y == s.startY) {
            // The engine stands in it from the first physics step: it would be taken before Play.
            fail(std::string(PickupKindName(p.kind)) + " at " + cellName(p.x, p.y) +
                 " lies on the start cell");
        }
    }
    // The two input modes exclude each other: swipe stages must have no arrows, while button
    // stages need at least one as soon as the grid has a piece tile. A button stage without piece
    // tiles may leave the list empty.
    if (s.swipe && !s.stageArrow.empty()) {
        fail("a tap-and-swipe stage offers no piece buttons: \"StageArrow\" must be empty");
    }
    if (!s.swipe && s.stageArrow.empty() && !s.PieceTiles().empty()) {
        fail("a piece-button stage with piece tiles needs at least one \"StageArrow\" entry");
    }
    // The sizes must be equal: one destination name for each burning house, none missing and none
    // left over.
    if (s.destinationName.size() != s.houses.size()) {
        fail("\"DestinationName\" has " + std::to_string(s.destinationName.size()) + " entries for " +
             std::to_string(s.houses.size()) + " burning houses");
    }
    if (s.houses.size() > 2) {
        fail("more than two burning houses (the game's design limit is 2)");
    }
    // The tutorial cell only has to be inside the grid; unlike the start and the pickups, it need
    // not be road.
    if (s.tutorialAt && !s.InGrid(s.tutorialAt->first, s.tutorialAt->second)) {
        fail("\"MyTutorial\" lies outside the grid");
    }
    return out;
}

// The reverse of ParseDirectionName for 0 to 3. Any other number, including the -1 used for "no
// direction", gives "NONE".
const char* DirectionName(int direction) {
    switch (direction) {
    case 0:
        return "UP";
    case 1:
        return "DOWN";
    case 2:
        return "LEFT";
    case 3:
        return "RIGHT";
    default:
        return "NONE";
    }
}

// Returns the same words ParsePickups accepts as "kind", so messages use the terms of the stage
// file. Star2D is covered by the default case, so a new kind needs a case of its own here or it
// will be called "star2d".
const char* PickupKindName(PickupKind kind) {
    switch (kind) {
    case PickupKind::Coin:
        return "coin";
    case PickupKind::Star:
        return "star";
    case PickupKind::Coin2D:
        return "coin2d";
    default:
        return "star2d";
    }
}

} // namespace content::stages
