// A vehicle skin's template file, "Player/Player<N>.json" under the resource root: the model look its
// fire engine shows and the materials of the model's three parts. Every other part of the vehicle is
// the same for all skins (PuzzleObjects.cpp builds it).
//
//   {"model": "fire_engine_ladder", "body": "Materials/Player1Body", "cab": "Materials/Player1Cab",
//    "trim": "Materials/Player1Trim"}
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace content {

struct SkinDef {
    std::string model; // a model look's id (content/looks/GameLooks.h)
    std::string body;  // material paths, in the model's slots 0, 1 and 2
    std::string cab;
    std::string trim;
};

// Reads the text of skin file `file`; on a fault returns nothing and sets `error` to the file, the line
// where it can be told, and what is wrong.
std::optional<SkinDef> ParseSkin(std::string_view text, const std::string& file, std::string& error);

// Reads skin N from the resource root; a missing file is an error naming the file it looked for.
std::optional<SkinDef> LoadSkin(int skin, std::string& error);

} // namespace content
