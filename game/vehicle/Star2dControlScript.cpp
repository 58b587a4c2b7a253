// A still 2D star: the first 2D collider to enter it collects it once, for the level's running stars.
#include "game/vehicle/Star2dControlScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

void Star2dControlScript::Start() {
    GetFlg = false;
    engine::Transform* star = transform().Find("Star2D");
    Star = star != nullptr ? &star->gameObject() : nullptr;
    if (engine::Transform* kira = transform().Find("kirakira")) {
        KiraParticle = kira->gameObject().GetComponent<engine::ParticleSystem>();
        if (KiraParticle) {
            KiraParticle->Stop();
        }
    }
}

void Star2dControlScript::OnTriggerEnter2D(engine::Collider2D& /*other*/) {
    if (GetFlg) {
        return;
    }
    GetFlg = true;
    if (KiraParticle) {
        KiraParticle->Play();
    }
    GlobalDataScript::SetTempStar(GlobalDataScript::TempStar() + 1);
    engine::World& w = gameObject().world();
    w.Destroy(Star.Get(), 0.2f);
    w.Destroy(&gameObject(), 1.0f);
    if (auto* sound = GetComponent<engine::AudioSource>()) {
        sound->Play();
    }
}

} // namespace Travane
