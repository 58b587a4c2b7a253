// Where text sits in its box: shared by 3D text and UI text.
#pragma once

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The anchor's column (0 left, 1 centre, 2 right) and row (0 upper, 1 middle, 2 lower), from the
// order above.
constexpr int AnchorColumn(TextAnchor anchor) {
    return static_cast<int>(anchor) % 3;
}
constexpr int AnchorRow(TextAnchor anchor) {
    return static_cast<int>(anchor) / 3;
}

} // namespace engine
