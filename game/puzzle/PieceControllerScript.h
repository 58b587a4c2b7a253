// A piece button: set up for one direction, dragged onto a piece tile, taken back by a tap or a press.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

class RoadScript;

class PieceControllerScript : public engine::Behaviour {
    ENGINE_COMPONENT(PieceControllerScript)
public:
    engine::TemplateRef MyArrow; // the drag arrow, loaded by Init
    engine::ObjectHandle TempMyArrow;
    std::shared_ptr<engine::Material> MyMaterial;
    bool BeRay = false;
    std::string MyName;
    engine::ObjectHandle RoadObject;
    engine::Handle<RoadScript> Road;
    bool IsArrow = false;
    int DirectionType = -1;

    static constexpr int ARROW_IMGAE_OFF = 0;
    static constexpr int ARROW_IMGAE_ON = 1;
    static constexpr int ARROW_IMGAE_TRANSPARENT = 2;

    bool IsUsed() const { return _isUsed; }
    void SetIsUsed(bool used) { _isUsed = used; }

    // Sets the button up for direction `arg`.
    void Init(int arg);
    // Back to the free state.
    void PieceInit();
    void HideMyImage(int arg);
    void DeleteArrow();
    void RayCheck();

    void Update() override;

private:
    bool _isUsed = false;
};
