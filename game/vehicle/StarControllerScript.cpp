// A spinning 3D star: the first collider to enter it collects it once, for the level's running stars.
#include "game/vehicle/StarControllerScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "game/state/GlobalDataScript.h"
#include "game/vehicle/PickupSpin.h"

namespace Travane {

// Runs the star through two states, spinning and collected, with GetFlg as the switch. Start finds
// the child "Star" and holds its animator and the particles back; Update turns the child by script
// while the flag is clear. The first contact stops that turning, lets the animator take over,
// raises the running star total by one and leaves the object a second to finish its effects.
void StarControllerScript::Start() {
    GetFlg = false;
    engine::Transform* star = transform().Find("Star");
    Star = star != nullptr ? &star->gameObject() : nullptr;
    if (star != nullptr) {
        StarAnim = star->gameObject().GetComponent<engine::Animator>();
        if (StarAnim) {
            StarAnim->SetEnabled(false);
        }
    }
    if (engine::Transform* kira = transform().Find("kirakira")) {
        KiraParticle = kira->gameObject().GetComponent<engine::ParticleSystem>();
        if (KiraParticle) {
            KiraParticle->Stop();
        }
    }
}

void StarControllerScript::Update() {
    if (GetFlg) {
        return;
    }
    if (engine::GameObject* star = Star.Get()) {
        const float dt = gameObject().world().time().deltaTime;
        // At 0.02 s per frame the step is ROTATE_SPEED * 0.02 degrees about Y. It stays in Euler
        // angles only while the child's X and Z are zero; otherwise the helper goes through
        // quaternions.
        vehicle_detail::RotateAboutOwnAxes(star->transform(), {0, ROTATE_SPEED * dt, 0});
    }
}

void StarControllerScript::OnTriggerEnter(engine::Collider& /*other*/) {
    if (GetFlg) {
        return;
    }
    GetFlg = true;
    if (KiraParticle) {
        KiraParticle->Play();
    }
    if (StarAnim) {
        StarAnim->SetEnabled(true);
    }
    GlobalDataScript::SetTempStar(GlobalDataScript::TempStar() + 1);
    gameObject().world().Destroy(&gameObject(), 1.0f);
    if (auto* sound = GetComponent<engine::AudioSource>()) {
        sound->Play();
    }
}

} // namespace Travane
