// A read-back picture of the drawn frame: RGBA bytes, rows top to bottom, with lookups by screen point.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::sdl {

class Pixels {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4

    bool Empty() const { return width <= 0 || height <= 0; }
    // The colour at output pixel (x, y), origin top left; transparent black outside.
    Color At(int x, int y) const;
    // The colour at a point of the 1080 x 1920 logical screen (origin bottom left, Y up).
    Color AtScreen(Vec2 screen) const;
    // Writes a PNG file; false with `error` set when it cannot.
    bool SavePng(const std::filesystem::path& file, std::string& error) const;
};

} // namespace engine::sdl
