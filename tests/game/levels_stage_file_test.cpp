// Stage files: the loader's errors (file, line, what), the structural checks, the grid model's rules and
// the eleven shipped stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "content/stages/StageBuilder.h"
#include "content/stages/StageFile.h"
#include "content/stages/StageModel.h"
#include "engine/core/Text.h"
#include "engine/platform/Resources.h"
#include "game/Catalogue.h"
#include "tests/support/ShippedStages.h"

namespace {

using namespace content::stages;

// A small valid stage: up from (1,0), a piece tile at (1,2), the house's trigger at (3,2).
std::string SmallStage(const std::string& grid = R"(["....F", ".P###", ".#...", ".#..."])",
                       const std::string& extra = "") {
    return R"({
  "version": 1,
  "input": "buttons",
  "grid": )" +
           grid + R"(,
  "houses": [{"at": [4, 3], "trigger": [4, 2], "waterAngle": 0, "name": "Pizza"}],
  "pickups": [{"kind": "coin", "at": [2, 2]}],
  "start": {"at": [1, 0], "rotation": 0},
  "settings": {
    "StageArrow": ["RIGHT", "UP"],
    "DestinationName": ["PIZZA"],
    "MainCameraPosition": [2, 1, -10],
    "MainCameraAngle": [0, 0, 0]
  })" + extra +
           "\n}\n";
}

// Parses a text that must be refused and returns the errors. A text that is accepted fails the
// test without stopping it, so callers check that the list is not empty before using its first
// entry.
std::vector<StageError> ParseErrors(const std::string& text) {
    std::vector<StageError> errors;
    EXPECT_FALSE(ParseStage(text, "test.json", errors).has_value()) << text;
    return errors;
}

TEST(LevelsStageFile, ParsesCellsHousesPickupsAndSettings) {
    std::vector<StageError> errors;
    auto s = ParseStage(SmallStage(), "small.json", errors);
    ASSERT_TRUE(s.has_value()) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(s->width, 5);
    EXPECT_EQ(s->height, 4);
    EXPECT_EQ(s->At(1, 2).kind, CellKind::Piece); // rows are listed from the top: y = 0 is the last row
    EXPECT_EQ(s->At(1, 0).kind, CellKind::Road);
    // The F is the last cell of the first listed row, so with four rows it lies at y = 3.
    EXPECT_EQ(s->At(4, 3).kind, CellKind::BurningHouse);
    // The cell holds an index into the list of houses, here the first.
    EXPECT_EQ(s->At(4, 3).house, 0);
    // Direction names become numbers: RIGHT is 3 and UP is 0. The order is kept, since an entry's
    // position is its button.
    EXPECT_EQ(s->stageArrow, (std::vector<int>{3, 0}));
    EXPECT_EQ(s->destinationName, (std::vector<int>{0}));
    EXPECT_FALSE(s->swipe);
    // The small stage gives no light setting, so this is the default.
    EXPECT_FLOAT_EQ(s->lightIntensity, 1.0f);
    EXPECT_TRUE(ValidateStage(*s).empty());
}

TEST(LevelsStageFile, ErrorsNameTheLineAndWhatIsWrong) {
    // `says` is a part of the expected message; a `line` of 0 means that the line is not checked.
    struct Case {
        std::string text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"{\n  \"version\": 1,\n  \"grid\": [\n}\n", 4, "not valid JSON"},
        {SmallStage(R"(["....F",
    ".P#X#",
    ".#...", ".#..."])"),
         5, "unknown cell 'X' at (3, 2)"},
        {SmallStage(R"(["....F", ".P##", ".#...", ".#..."])"), 4, "grid row 2 has 4 cells"},
        {SmallStage(R"(["....F", ".P###", ".#...", ".#..."])", ",\n  \"noPieceClear\": 3"), 0,
         "\"noPieceClear\" must be true or false"},
        {std::string(R"({"version": 2, "input": "buttons"})"), 1, "format version 2 is not supported"},
        {SmallStage().replace(SmallStage().find("\"input\": \"buttons\""), 18, "\"input\": \"touch\""), 3,
         "\"input\" must be \"buttons\" or \"swipe\""},
        {SmallStage().replace(SmallStage().find("[\"RIGHT\", \"UP\"]"), 15,
                              "[\"UP\", \"UP\", \"UP\", \"UP\", \"UP\"]"),
         0, "at most 4 (one per piece button)"},
        {SmallStage().replace(SmallStage().find("\"at\": [4, 3]"), 12, "\"at\": [3, 3]"), 5,
         "not an 'F' cell"},
        {SmallStage().replace(SmallStage().find("\"kind\": \"coin\""), 14, "\"kind\": \"gem\""), 6,
         "unknown kind \"gem\""},
    };
    for (const Case& c : cases) {
        std::vector<StageError> errors = ParseErrors(c.text);
        ASSERT_FALSE(errors.empty()) << c.says;
        bool found = false;
        // One damaged text may give several errors, so the expected one is searched for and the
        // others are ignored.
        for (const StageError& e : errors) {
            if (e.message.find(c.says) != std::string::npos) {
                found = true;
                EXPECT_EQ(e.file, "test.json");
                if (c.line > 0) {
                    EXPECT_EQ(e.line, c.line) << e.ToString();
                }
            }
        }
        EXPECT_TRUE(found) << "expected \"" << c.says << "\", got " << errors[0].ToString();
    }
}

TEST(LevelsStageFile, UnreadableNumbersAndOddTypesAreErrorsNotCrashes) {
    // The first number is too large for a double, the second is the largest unsigned 64-bit value,
    // and 99999999999 does not fit in 32 bits. "[1, 2]" is valid JSON but not an object, and an
    // empty text is not JSON at all.
    const std::string texts[] = {
        R"({"version": 1e400})",
        R"({"version": 18446744073709551615, "input": 3, "grid": [[1]], "start": [], "settings": []})",
        R"({"version": 1, "input": "buttons", "grid": ["#"], "houses": [{"at": [0, 0]}], "pickups": [7],
            "start": {"at": [99999999999, 0]}, "settings": {"StageArrow": "UP", "DestinationName": [1],
            "MainCameraPosition": [0, 0], "MainCameraAngle": null}})",
        "[1, 2]",
        "",
    };
    for (const std::string& t : texts) {
        EXPECT_FALSE(ParseErrors(t).empty()) << t;
    }
}

// Values that once crashed the loader or broke its messages: deep nesting (the reader and the message
// recursed until the stack ran out), a non-ASCII cell (the message split the character into bytes,
// which later broke the sim's JSON output), bytes that are not UTF-8, very long values.
TEST(LevelsStageFile, HostileValuesGiveShortValidMessages) {
    // The brackets are never closed, so depth has to be limited while reading, not measured on a
    // finished value.
    const std::string deep(90000, '[');
    auto replaceArrows = [](const std::string& with) {
        std::string t = SmallStage();
        return t.replace(t.find("[\"RIGHT\", \"UP\"]"), 15, with);
    };
    // Puts the value under a key the format does not know. Such a key is no error in itself, as
    // the accepted texts at the end of this test show, so an error here comes from the value.
    auto withKey = [](const std::string& value) {
        return SmallStage(R"(["....F", ".P###", ".#...", ".#..."])", ",\n  \"extra\": " + value);
    };
    struct Case {
        std::string text;
        int line;
        const char* says;
    };
    // Builds a list within a list, so the entry of "StageArrow" is itself a list of 20001 numbers
    // and its message has to be shortened.
    std::string longList = "[[";
    for (int i = 0; i < 20000; ++i) {
        longList += "1,";
    }
    longList += "1]]";
    // Depth counts the file's own object: sixteen lists under "extra" make 17 levels and are
    // refused, while fifteen make 16 and pass below. The é takes two bytes in UTF-8 but is one
    // cell, so it must be reported whole and at x = 3. The lone 0xff byte is not UTF-8 and is
    // refused as JSON.
    const Case cases[] = {
        {replaceArrows(deep), 9, "nest more than 16 levels"},
        {replaceArrows("[[[[[[[[[[[[[[[[[[[[\"UP\"]]]]]]]]]]]]]]]]]]]]"), 9, "nest more than 16 levels"},
        {withKey(std::string(16, '[') + std::string(16, ']')), 14, "nest more than 16 levels"},
        {SmallStage(R"(["....F", ".P#é#", ".#...", ".#..."])"), 4, "unknown cell 'é' at (3, 2)"},
        {SmallStage(R"(["....F", ".P#)"
                    "\xff"
                    R"(#", ".#...", ".#..."])"),
         4, "not valid JSON"},
        {replaceArrows("[\"" + std::string(100000, 'U') + "\"]"), 9, "\"StageArrow\" entry \"UUUU"},
        {replaceArrows(longList), 9, "\"StageArrow\" entry [1,1,1"},
    };
    for (const Case& c : cases) {
        std::vector<StageError> errors = ParseErrors(c.text);
        ASSERT_FALSE(errors.empty()) << c.says;
        bool found = false;
        for (const StageError& e : errors) {
            // This and the length limit apply to each error of a case, not just to the expected
            // one.
            EXPECT_TRUE(engine::text::IsValidUtf8(e.ToString())) << e.ToString();
            // size() counts bytes, so the limit also holds for messages with non-ASCII text. An
            // entry of 100000 letters must be cut to fit.
            EXPECT_LE(e.message.size(), 320u) << c.says;
            if (e.message.find(c.says) != std::string::npos) {
                found = true;
                EXPECT_EQ(e.line, c.line) << e.ToString();
            }
        }
        EXPECT_TRUE(found) << "expected \"" << c.says << "\", got " << errors[0].ToString();
    }
    // Up to the limit (the file's own object and fifteen lists inside it), and brackets inside strings,
    // are plain values.
    std::vector<StageError> errors;
    EXPECT_TRUE(ParseStage(withKey(std::string(15, '[') + std::string(15, ']')), "ok.json", errors));
    EXPECT_TRUE(ParseStage(withKey("\"" + std::string(1000, '[') + "\""), "ok.json", errors));
    // The message after << is evaluated only when the check fails, so errors[0] is not read from
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors[0].ToString();
}

// Random damage to a shipped file: every result is a stage or a list of errors, never a crash.
TEST(LevelsStageFile, DamagedFilesNeverCrashTheLoader) {
    // StageFilePath looks under the resource root, so the root is set first.
    engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    auto path = StageFilePath(11);
    ASSERT_TRUE(path.has_value());
    std::vector<StageError> errors;
    // The undamaged file must load; otherwise the rounds below would say nothing about damage.
    ASSERT_TRUE(LoadStageFile(*path, errors).has_value());
    std::ifstream in(*path);
    std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Characters with a meaning in JSON or in the grid, so that many edits get past the JSON
    // reader and reach later checks. The array ends with a null character, which the "sizeof
    // alphabet - 1" below leaves out.
    const char alphabet[] = "{}[]\",:.#P^v<>r7LJHF0123456789-e \n\\";
    // The fixed seed gives the same edits in each run, so a failing round can be repeated.
    std::mt19937 random(7);
    int parsed = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string text = original;
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // A remainder by zero cannot occur with a stage file of normal length: at most three
            // edits come before the last, and each removes eight characters at most.
            size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                text[at] = alphabet[random() % (sizeof alphabet - 1)];
                break;
            case 1:
                // erase stops at the end of the string, so a count that reaches past it does no
                // harm.
                text.erase(at, 1 + random() % 8);
                break;
            default:
                text.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]);
                break;
            }
        }
        std::vector<StageError> errs;
        auto s = ParseStage(text, "damaged.json", errs);
        if (s) {
            ++parsed;
            // The results are dropped on purpose: a damaged stage may break rules or fail its run,
            // but checking and running it must return.
            ValidateStage(*s);
            SimulateRun(*s, {}, 5.0f);
        } else {
            EXPECT_FALSE(errs.empty());
        }
    }
    // Some rounds have to yield a stage, or the checker and the model were not tried on damaged
    // input.
    EXPECT_GT(parsed, 0);
}

TEST(LevelsStageFile, MissingKeysAreNamed) {
    std::vector<StageError> errors = ParseErrors(R"({"version": 1, "input": "swipe", "grid": ["#"]})");
    std::string all;
    // The messages are joined because one parse must report both missing keys, and their order is
    // not part of the check.
    for (const StageError& e : errors) {
        all += e.message + "\n";
    }
    EXPECT_NE(all.find("missing key \"start\""), std::string::npos) << all;
    EXPECT_NE(all.find("missing key \"settings\""), std::string::npos) << all;
}

TEST(LevelsStageFile, AbsurdSizesAreRefusedBeforeAllocating) {
    std::string rows = "[";
    // Makes 65 rows, one more than the limit of 64, each of a single cell.
    for (int i = 0; i < 65; ++i) {
        rows += std::string(i ? "," : "") + "\"#\"";
    }
    rows += "]";
    std::vector<StageError> errors = ParseErrors(SmallStage(rows));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("65 rows; at most 64"), std::string::npos) << errors[0].message;

    // One row this time, so the width is what exceeds the limit.
    errors = ParseErrors(SmallStage("[\"" + std::string(100000, '#') + "\"]"));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("100000 cells"), std::string::npos) << errors[0].message;

    // Spaces alone are not valid JSON either. The first error must speak of bytes, which shows
    // that the size is tested before the text is read.
    errors = ParseErrors(std::string(kMaxFileBytes + 1, ' '));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("bytes; at most"), std::string::npos);
}

TEST(LevelsStageFile, StructuralChecks) {
    struct Case {
        std::string text;
        const char* says;
    };
    // Each case changes one thing in the small stage. The first removes the road at (1, 1), which
    // cuts the start at (1, 0) off from the rest; the third turns the start cell itself into a
    // piece tile; the last keeps the arrows but changes the input to swipe, where they are not
    // allowed.
    const Case cases[] = {
        {SmallStage(R"(["....F", ".P###", ".....", ".#..."])"), "is not connected to the start"},
        {SmallStage(R"(["....F", ".P#7#", ".#...", ".#..."])"), "opens onto"},
        {SmallStage(R"(["....F", ".P###", ".#...", ".P..."])"), "is a piece tile or a corner"},
        {SmallStage().replace(SmallStage().find("\"at\": [2, 2]"), 12, "\"at\": [0, 0]"),
         "is not on the road"},
        {SmallStage().replace(SmallStage().find("\"at\": [2, 2]"), 12, "\"at\": [1, 0]"),
         "lies on the start cell"},
        {SmallStage().replace(SmallStage().find("\"trigger\": [4, 2]"), 17, "\"trigger\": [2, 2]"),
         "is not beside the house"},
        {SmallStage().replace(SmallStage().find("[\"PIZZA\"]"), 9, "[\"PIZZA\", \"PIZZA\"]"),
         "\"DestinationName\" has 2 entries for 1 burning houses"},
        {SmallStage().replace(SmallStage().find("\"input\": \"buttons\""), 18, "\"input\": \"swipe\""),
         "\"StageArrow\" must be empty"},
    };
    for (const Case& c : cases) {
        std::vector<StageError> errors;
        auto s = ParseStage(c.text, "t.json", errors);
        // These texts are well formed, so the parser has to accept them; the fault is left for
        // ValidateStage to find.
        ASSERT_TRUE(s.has_value()) << c.says << ": " << (errors.empty() ? "" : errors[0].ToString());
        std::vector<StageError> problems = ValidateStage(*s);
        // A single change may break several rules, so the expected words are searched for in all
        // the problems together.
        std::string all;
        for (const StageError& e : problems) {
            all += e.message + "\n";
        }
        EXPECT_NE(all.find(c.says), std::string::npos) << "expected \"" << c.says << "\", got:\n" << all;
    }
}

TEST(LevelsStageFile, StageNumbersOfTemplatePaths) {
    EXPECT_EQ(StageNumberOf("StagePrefab/Stage3"), 3);
    EXPECT_EQ(StageNumberOf("StagePrefab/Stage11"), 11);
    // A leading zero is refused, so a stage has one spelling of its path. The result 0 means "no
    // stage", which is free because stages count from 1.
    EXPECT_EQ(StageNumberOf("StagePrefab/Stage03"), 0);
    EXPECT_EQ(StageNumberOf("StagePrefab/Stage"), 0);
    EXPECT_EQ(StageNumberOf("StagePrefab/Stage3x"), 0);
    EXPECT_EQ(StageNumberOf("Player/Player1"), 0);
}

// Parses a text that must be accepted. On failure it records the errors and returns an empty
// stage, so the test goes on without reading an empty optional.
StageDef Parse(const std::string& text) {
    std::vector<StageError> errors;
    auto s = ParseStage(text, "model.json", errors);
    EXPECT_TRUE(s.has_value()) << (errors.empty() ? "" : errors[0].ToString());
    return s ? *s : StageDef{};
}

TEST(LevelsModel, RunsEndAsTheGameRulesSay) {
    StageDef s = Parse(SmallStage());
    // With the tile at (1, 2) left blank the engine keeps going up, and (1, 3) is not road.
    RunResult none = SimulateRun(s, {});
    EXPECT_EQ(none.outcome, RunResult::Outcome::Failed);
    EXPECT_NE(none.reason.find("off the road"), std::string::npos) << none.reason;

    // RIGHT (3) from button 0 on the tile (1, 2) turns the engine towards the trigger at (4, 2).
    // It passes (2, 2) on the way, which gives the one coin. The expected time is 5 cells at 0.25
    // s plus 2 s, 3.25 s in all.
    RunResult right = SimulateRun(s, {{1, 2, 3, 0}});
    EXPECT_EQ(right.outcome, RunResult::Outcome::Clear) << right.reason;
    EXPECT_EQ(right.coins, 1);
    // 2 cells up, 3 along, then 2 s of spraying and the count 2 s after the stop.
    EXPECT_NEAR(right.time, 5.0f * 0.25f + 2.0f, 0.1f);

    // A piece sending the engine back the way it came: it shuttles between the start and the tile and
    // fails on the third crossing.
    RunResult back =
        SimulateRun(Parse(SmallStage(R"(["....F", ".P###", ".#...", ".^..."])")), {{1, 2, 1, 1}});
    EXPECT_EQ(back.outcome, RunResult::Outcome::Failed);
    EXPECT_NE(back.reason.find("third time"), std::string::npos) << back.reason;
}

TEST(LevelsModel, BendsTooCloseTogetherAreNoted) {
    StageDef s = Parse(SmallStage(R"(["....F", ".PP##", ".#...", ".#..."])"));
    // A bend one cell after another: the engine is still turning when it reaches the second.
    RunResult tight = SimulateRun(s, {{1, 2, 3, 0}, {2, 2, 1, 1}});
    ASSERT_EQ(tight.tightBends.size(), 1u);
    // The tile named is the second of the pair, where the engine arrives still turning.
    EXPECT_EQ(tight.tightBends[0], std::make_pair(2, 2));
    // The same road with its second tile left blank has a single bend, so nothing is noted.
    EXPECT_TRUE(SimulateRun(s, {{1, 2, 3, 0}}).tightBends.empty());
}

TEST(LevelsModel, SearchFindsTheFewestPiecesAndCountsTheSpace) {
    SolveResult r = SolveStage(Parse(SmallStage()));
    EXPECT_TRUE(r.solvable);
    EXPECT_EQ(r.fewestPieces, 1);
    EXPECT_EQ(r.searchSpace, 3u); // blank, RIGHT or UP on the one tile
    ASSERT_EQ(r.placements.size(), 1u);
    EXPECT_EQ(r.placements[0].direction, 3);
    EXPECT_EQ(r.placements[0].button, 0);
    EXPECT_EQ(r.noPieceRun.outcome, RunResult::Outcome::Failed);
    // SearchSpaceOf must agree with the number that the search itself reports.
    EXPECT_EQ(SearchSpaceOf(Parse(SmallStage())), 3u);
}

TEST(LevelsModel, HugeSearchSpacesAreRefusedNotSearched) {
    // Sixty-four piece tiles on a swipe stage: 5^64 placements.
    std::string row(64, 'P');
    // A start on a piece tile is not allowed, so the first cell becomes plain road.
    row[0] = '#';
    std::string text =
        R"({"version": 1, "input": "swipe", "grid": [")" + row + R"("], "start": {"at": [0, 0]},
        "settings": {"StageArrow": [], "DestinationName": [], "MainCameraPosition": [0, 0, -10],
        "MainCameraAngle": [0, 0, 0]}})";
    StageDef s = Parse(text);
    // Each tile has five choices, blank or one of four directions, and 28 such tiles already
    // exceed 64 bits. The count stops at the largest value instead of wrapping round to a small
    // one.
    EXPECT_EQ(SearchSpaceOf(s), UINT64_MAX);
    SolveResult r = SolveStage(s);
    // `solvable` is also false for a stage that was never searched, so `tooLarge` has to be read
    // to tell that from a stage without a solution.
    EXPECT_TRUE(r.tooLarge);
    EXPECT_FALSE(r.solvable);
}

// A stage with one burning house, the start at (1, 0): `house` is "[x, y], [tx, ty]".
std::string Fixture(const std::string& input, const std::string& grid, const std::string& house,
                    const std::string& arrows) {
    // `house` is split at its first closing bracket: the cell is the text up to and including it,
    // and the trigger starts three characters later, past the bracket, comma and space. "[4, 3],
    // [4, 2]" gives "[4, 3]" and "[4, 2]", so the spacing must be exactly this.
    return R"({"version": 1, "input": ")" + input + R"(", "grid": )" + grid + R"(, "houses": [{"at": )" +
           house.substr(0, house.find(']') + 1) + R"(, "trigger": )" + house.substr(house.find(']') + 3) +
           R"(, "waterAngle": 0, "name": "Pizza"}], "start": {"at": [1, 0], "rotation": 0},
        "settings": {"StageArrow": )" +
           arrows + R"(, "DestinationName": ["PIZZA"], "MainCameraPosition": [2, 1, -10],
        "MainCameraAngle": [0, 0, 0]}})";
}

// Compares in order, so the same pieces listed differently are not equal. The sizes are compared
// first because this form of std::equal reads as many elements of `b` as `a` has.
bool SamePlacements(const std::vector<Placement>& a, const std::vector<Placement>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Placement& p, const Placement& q) {
               return p.x == q.x && p.y == q.y && p.direction == q.direction && p.button == q.button;
           });
}

// The search forks a run where it first enters an open piece tile instead of replaying every placement.
// Replaying every placement from the start, in the search's order (each tile blank first, then the
// buttons or directions in order), must give the same space, the same number of clearing placements and
// the same candidates: the fewest pieces first, in search order. Run over the shipped stages and over
// fixtures with a shuttle, a loop through a piece tile and tiles the engine never reaches.
TEST(LevelsModel, ForkingSearchAgreesWithReplayingEveryPlacement) {
    std::vector<std::pair<std::string, StageDef>> stages;
    for (int n = 1; n <= Travane::catalogue::StageCount(); ++n) {
        auto s = test_support::ShippedStage(n);
        ASSERT_TRUE(s.has_value()) << "stage " << n;
        stages.emplace_back("stage " + std::to_string(n), *s);
    }
    // Two tiles the engine never enters, and DOWN shuttling it back to the start preset.
    stages.emplace_back("unreached tiles", Parse(Fixture("buttons", R"(["....F", ".P###", ".#.P.", ".^.P."])",
                                                         "[4, 3], [4, 2]", R"(["RIGHT", "UP", "DOWN"])")));
    // A ring through two piece tiles: round and round until the third crossing, or out to the house.
    stages.emplace_back(
        "swipe ring",
        Parse(Fixture("swipe", R"(["......", ".r#7..", ".#.#..", ".P#P#F", ".#....", ".#...."])",
                      "[5, 2], [4, 2]", "[]")));

    for (const auto& [name, s] : stages) {
        SCOPED_TRACE(name);
        // The order of this list is the order in which tiles are filled, and the candidates are
        // compared in that order later.
        const std::vector<std::pair<int, int>> tiles = s.PieceTiles();
        std::vector<std::vector<Placement>> clearing;
        uint64_t space = 0;
        std::vector<Placement> current;
        // A swipe stage has no arrows, yet its four directions also index this list, so it has at
        // least four entries.
        std::vector<bool> used(std::max<size_t>(s.stageArrow.size(), 4), false);
        // A lambda cannot call itself by name, so it receives itself as `self`. Step `i` decides
        // tile `i`; past the last tile `current` holds one complete placement, which is counted
        // and run from the start.
        auto visit = [&](auto&& self, size_t i) -> void {
            if (i == tiles.size()) {
                ++space;
                if (SimulateRun(s, current).outcome == RunResult::Outcome::Clear) {
                    clearing.push_back(current);
                }
                return;
            }
            // The blank choice comes first, before any piece, to match the order of the search.
            self(self, i + 1);
            const size_t choices = s.swipe ? 4 : s.stageArrow.size();
            for (size_t b = 0; b < choices; ++b) {
                // A button serves one tile per placement, while a swipe direction may be repeated.
                // Three tiles and three buttons give 1 + 9 + 18 + 6 = 34 placements; two swipe
                // tiles give 5 × 5 = 25.
                if (!s.swipe && used[b]) {
                    continue;
                }
                used[b] = !s.swipe;
                // On a swipe stage `b` is the direction itself and the button is -1. Otherwise `b`
                // is the button, and the stage's arrow at that position gives the direction.
                current.push_back({tiles[i].first, tiles[i].second,
                                   s.swipe ? static_cast<int>(b) : s.stageArrow[b],
                                   s.swipe ? -1 : static_cast<int>(b)});
                self(self, i + 1);
                // The piece and the button are both given back, so the next choice starts from the
                // same state.
                current.pop_back();
                used[b] = false;
            }
        };
        visit(visit, 0);
        // The sort must be stable: placements with equally many pieces have to stay in search
        // order, as the candidates do.
        std::stable_sort(clearing.begin(), clearing.end(),
                         [](const auto& a, const auto& b) { return a.size() < b.size(); });

        SolveResult r = SolveStage(s);
        EXPECT_EQ(r.searchSpace, space);
        EXPECT_EQ(r.searchSpace, SearchSpaceOf(s));
        // `solutions` counts each clearing placement, while the list of candidates stops at 64.
        EXPECT_EQ(r.solutions, static_cast<int>(clearing.size()));
        ASSERT_EQ(r.solvable, !clearing.empty());
        ASSERT_EQ(r.candidates.size(), std::min<size_t>(clearing.size(), 64));
        for (size_t i = 0; i < r.candidates.size(); ++i) {
            EXPECT_TRUE(SamePlacements(r.candidates[i], clearing[i])) << "candidate " << i;
        }
        // front() needs a non-empty list, which `solvable` was shown above to imply.
        if (r.solvable) {
            EXPECT_TRUE(SamePlacements(r.placements, clearing.front()));
            EXPECT_EQ(r.fewestPieces, static_cast<int>(clearing.front().size()));
        }
    }
}

// The shipped stages: each loads, passes the checks, is solvable in the model and fails without pieces.
TEST(LevelsShippedStages, EveryStageIsValidAndSolvable) {
    engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    int swipeStages = 0;
    int twoHouseStages = 0;
    const int count = Travane::catalogue::StageCount();
    EXPECT_EQ(count, 11); // the shipped stage files
    for (int n = 1; n <= count; ++n) {
        ASSERT_TRUE(StageFilePath(n).has_value()) << "stage " << n;
        std::vector<StageError> errors;
        // The errors are collected so that a stage that does not load can say why.
        auto s = test_support::ShippedStage(n, &errors);
        ASSERT_TRUE(s.has_value()) << errors[0].ToString();
        EXPECT_TRUE(ValidateStage(*s).empty()) << "stage " << n << ": " << ValidateStage(*s)[0].ToString();
        SolveResult r = SolveStage(*s);
        EXPECT_TRUE(r.solvable) << "stage " << n;
        // A run that ends without clearing is enough; it need not count as failed.
        EXPECT_NE(r.noPieceRun.outcome, RunResult::Outcome::Clear) << "stage " << n;
        swipeStages += s->swipe ? 1 : 0;
        twoHouseStages += s->houses.size() == 2 ? 1 : 0;
        if (n == 1) {
            // The tutorial: one blank piece tile, which the RIGHT piece solves.
            EXPECT_EQ(s->PieceTiles().size(), 1u);
            ASSERT_EQ(r.placements.size(), 1u);
            // Direction 3 is RIGHT.
            EXPECT_EQ(r.placements[0].direction, 3);
            EXPECT_TRUE(s->tutorialAt.has_value());
        }
    }
    // The shipped set must keep at least two swipe stages and two with a pair of houses, so that
    // both kinds stay covered by the tests that go through all stages.
    EXPECT_GE(swipeStages, 2);
    EXPECT_GE(twoHouseStages, 2);
}

} // namespace
