// A piece button: set up for one direction, dragged onto a piece tile, taken back by a tap or a press.
//
// The button is a UI image named "ImgArrow_0".."ImgArrow_3" under the screen canvas: its object carries
// a RectTransform, an engine::Image (the button's picture, raycastTarget on) and this behaviour, which
// takes the drag, drop and pointer-down events itself. Init(direction) loads the button's resources:
// the sprite "ArrowSprite/<n>", the drag-arrow image template "Arrow/<n>" (a UI element with a
// RectTransform and an Image) and the tile material "RoadMaterial/<n>".
//
// Frame order matters here: UI events (OnDrag, OnDrop, OnPointerDown) arrive in step 4 of the frame,
// before this frame's Update, so a drag released over the button itself is cancelled by OnDrop before
// the release check (RayCheck, in Update) can see a piece tile behind the button.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Image;
}

class RoadScript;

class PieceControllerScript : public engine::Behaviour,
                              public engine::IDragHandler,
                              public engine::IDropHandler,
                              public engine::IPointerDownHandler {
    ENGINE_COMPONENT(PieceControllerScript)
public:
    engine::TemplateRef MyArrow;                  // the drag arrow's template, loaded by Init
    engine::ObjectHandle TempMyArrow;             // the drag arrow on screen
    std::shared_ptr<engine::Material> MyMaterial; // the tile plane's material while the piece lies there
    bool BeRay = false;                           // a drag ended over a piece tile: place it next frame
    std::string MyName;                           // the button's object name; "" before Init
    engine::ObjectHandle RoadObject;              // the tile the piece was dropped on or lies on
    engine::Handle<RoadScript> Road;              // that tile's RoadScript

private:
    bool _isUsed = false;

public:
    bool IsArrow = false;   // a drag arrow is on screen (the button is being dragged)
    int DirectionType = -1; // the piece's direction code; -1 before Init

    static constexpr int ARROW_IMGAE_OFF = 0;
    static constexpr int ARROW_IMGAE_ON = 1;
    static constexpr int ARROW_IMGAE_TRANSPARENT = 2;

    bool IsUsed() const { return _isUsed; }
    void SetIsUsed(bool used) { _isUsed = used; }

    // Sets the button up for direction `arg` (0 up, 1 down, 2 left, 3 right).
    void Init(int arg);
    // Back to the free state.
    void PieceInit();
    // Image modes: ARROW_IMGAE_OFF, ARROW_IMGAE_ON, ARROW_IMGAE_TRANSPARENT; other values do nothing.
    void HideMyImage(int arg);
    void DeleteArrow();
    // Examines a pointer release (every button, every release).
    void RayCheck();

    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnDrop(const engine::PointerEventData& eventData) override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;

    void Update() override;

private:
    engine::Image* MyImage() const;
    RoadScript* RoadOf(engine::GameObject* tile) const;
    // True when the UI ray through `screen` meets an element named MyName.
    bool PointerOverMe(engine::Vec2 screen) const;
    void PlacePiece();

    // The click of every pick-up, drop, cancel and take-back, from the button's own source.
    void PlayClick();
};
