// A still 2D coin: the first 2D collider to enter it collects it once, for the level's running coins.
#include "game/vehicle/Coin2dControlScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

void Coin2dControlScript::Start() {
    GetFlg = false;
    engine::Transform* coin = transform().Find("Coin2D");
    Coin = coin != nullptr ? &coin->gameObject() : nullptr;
    if (engine::Transform* kira = transform().Find("kirakira")) {
        KiraParticle = kira->gameObject().GetComponent<engine::ParticleSystem>();
        if (KiraParticle) {
            KiraParticle->Stop();
        }
    }
}

void Coin2dControlScript::OnTriggerEnter2D(engine::Collider2D& /*other*/) {
    if (GetFlg) {
        return;
    }
    GetFlg = true;
    if (KiraParticle) {
        KiraParticle->Play();
    }
    GlobalDataScript::SetTempCoin(GlobalDataScript::TempCoin() + 1);
    engine::World& w = gameObject().world();
    w.Destroy(Coin.Get(), 0.2f);
    w.Destroy(&gameObject(), 1.0f);
    if (auto* sound = GetComponent<engine::AudioSource>()) {
        sound->Play();
    }
}

} // namespace Travane
