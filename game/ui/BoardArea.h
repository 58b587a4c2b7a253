// The part of the game screen the board may use: between the HUD at the top (stars, level, coins,
// the present box and the menu buttons) and the piece buttons, or the Play button in a stage that
// offers no pieces. Canvas design units, origin at the centre, Y up. The stage framing keeps the
// board and its bubbles inside, and the tap popup and the long-press selector stay inside too.
#pragma once

namespace Travane::board_area {

inline constexpr float kLeft = -530.0f;
inline constexpr float kRight = 530.0f;
// 10 units under the HUD's lowest edge (the menu buttons and the present box end at y = 555).
inline constexpr float kTop = 545.0f;
// 10 units over the piece buttons (their tops are at y = -460) ...
inline constexpr float kBottomWithPieces = -450.0f;
// ... or over the Play button (its top is at y = -705) when there are none.
inline constexpr float kBottomWithoutPieces = -695.0f;

inline float Bottom(bool offersPieces) {
    return offersPieces ? kBottomWithPieces : kBottomWithoutPieces;
}

} // namespace Travane::board_area
