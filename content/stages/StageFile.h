// Stage files: the versioned JSON layout of one level, its loader and its structural checks.
//
// A stage file describes a grid of cells (road, piece tiles, preset tiles, corners, houses, ground),
// the burning houses, the pickups, the start marker and the stage settings; docs/content.md
// ("Stage files") gives the format. Loading never throws: every problem becomes a StageError naming
// the file, the line and what is wrong. Sizes are checked before anything is allocated for them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace content::stages {

constexpr int kFormatVersion = 1;
constexpr int kMaxGridSize = 64;  // cells per side
constexpr int kMaxPickups = 256;  // pickups per stage
constexpr int kMaxHouses = 8;     // burning houses listed per stage (the game itself plays two)
constexpr int kMaxStageArrow = 4; // one per piece button
constexpr size_t kMaxFileBytes = 256 * 1024;
constexpr int kMaxNesting = 16;   // levels of nested lists and objects (the format itself uses four)
constexpr float kCellSize = 1.0f; // world units per cell; cell (x, y) is centred on (x, y, 0)

enum class CellKind { Empty, Road, Piece, Preset, Corner, BurningHouse, House };
enum class PickupKind { Coin, Star, Coin2D, Star2D };

struct Cell {
    CellKind kind = CellKind::Empty;
    int direction = -1; // preset tiles: 0 up, 1 down, 2 left, 3 right
    int cornerType = 0; // corners: 0 UPPER_LEFT, 90 LOWER_LEFT, 180 LOWER_RIGHT, 270 UPPER_RIGHT
    int house = -1;     // burning houses: index into StageDef::houses
};

struct HouseDef {
    int x = 0, y = 0;               // the house's cell
    int triggerX = 0, triggerY = 0; // the road cell where its trigger volume is centred
    float waterAngle = 0.0f;        // degrees about Z given to the water jet
    std::string name;               // object name of the house
};

struct PickupDef {
    PickupKind kind = PickupKind::Coin;
    int x = 0, y = 0;
};

struct StageDef {
    std::string file; // where it came from, for messages
    int version = kFormatVersion;
    std::string title;
    int width = 0, height = 0;
    std::vector<Cell> cells; // row-major, y = 0 at the bottom
    std::vector<HouseDef> houses;
    std::vector<PickupDef> pickups;
    int startX = 0, startY = 0;
    float startRotation = 0.0f;       // heading of the start marker, degrees about Z
    bool swipe = false;               // tap-and-swipe input instead of piece buttons
    std::vector<int> stageArrow;      // E_STAGE_ARROW values in button order
    std::vector<int> destinationName; // E_DESTINATION_NAME values, one per burning house
    engine::Vec3 cameraPosition{};
    engine::Vec3 cameraAngle{};
    float lightIntensity = 1.0f;
    bool debugFlg = false;
    std::optional<std::pair<int, int>> tutorialAt; // cell of the stage's tutorial object
    bool noPieceClearAllowed = false;              // designer mark: a run without pieces may clear

    bool InGrid(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    const Cell& At(int x, int y) const { return cells[static_cast<size_t>(y * width + x)]; }
    static bool IsRoadKind(CellKind k) {
        return k == CellKind::Road || k == CellKind::Piece || k == CellKind::Preset || k == CellKind::Corner;
    }
    bool IsRoad(int x, int y) const { return InGrid(x, y) && IsRoadKind(At(x, y).kind); }
    // Piece tiles in reading order of the file (top row first, left to right).
    std::vector<std::pair<int, int>> PieceTiles() const;
};

struct StageError {
    std::string file;
    int line = 0; // 0 when the place is not a line of the file
    std::string message;
    std::string ToString() const;
};

// Parses a stage file's text. On failure returns nullopt and appends the reasons to `errors`.
std::optional<StageDef> ParseStage(std::string_view text, const std::string& file,
                                   std::vector<StageError>& errors);
// Reads and parses a file from disk.
std::optional<StageDef> LoadStageFile(const std::filesystem::path& path, std::vector<StageError>& errors);
// The stage file of resource "StagePrefab/Stage<n>" under the resource root, if there is one.
std::optional<std::filesystem::path> StageFilePath(int n);

// Structural checks beyond the format: a connected road whose corners open onto road, the start on
// the road, each house trigger on a road cell beside its house, pickups on the road, the input kind
// agreeing with StageArrow, DestinationName agreeing with the houses. Empty when all hold.
std::vector<StageError> ValidateStage(const StageDef& stage);

// Names used in files and reports.
const char* DirectionName(int direction); // "UP", "DOWN", "LEFT", "RIGHT", "NONE"
const char* PickupKindName(PickupKind kind);

} // namespace content::stages
