// Grid placement of a scroll view's cells.
#include "game/rewards/GridLayoutScript.h"

#include "engine/ui/RectTransform.h"

namespace Travane {

// Computes positions from the centre of its own rect, centring the full row width and stepping
// right and down by cell size plus spacing. Columns of zero or less place nothing, which also
// keeps the division by columns valid.
void GridLayoutScript::Layout() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (rect == nullptr || columns <= 0) {
        return;
    }
    const float rowWidth = columns * cellSize.x + (columns - 1) * spacing.x;
    // With the default sizes a row is 920 wide, so the columns sit at -320, 0 and 320.
    const float left = -rowWidth / 2.0f + cellSize.x / 2.0f;
    const float top = rect->size.y / 2.0f - paddingTop - cellSize.y / 2.0f;
    int index = 0;
    for (engine::Transform* child : transform().Children()) {
        const int col = index % columns;
        const int row = index / columns;
        child->SetLocalPosition(
            {left + col * (cellSize.x + spacing.x), top - row * (cellSize.y + spacing.y), 0.0f});
        ++index;
    }
}

} // namespace Travane
