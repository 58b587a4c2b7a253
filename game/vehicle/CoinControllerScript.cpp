// A spinning 3D coin: the first collider to enter it collects it once, for the level's running coins.
#include "game/vehicle/CoinControllerScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "game/state/GlobalDataScript.h"
#include "game/vehicle/PickupSpin.h"

namespace Travane {

// Prepares the coin at rest, spins its child "Coin" frame by frame, and ends everything at the
// first trigger contact. Start caches the handles and silences the particles and the animator;
// Update turns the child until GetFlg is set; OnTriggerEnter sets that flag, wakes both effects,
// adds one to the running total and schedules removal. GetFlg is the one state shared by the
// three, and a missing child or component just drops its own effect.
void CoinControllerScript::Start() {
    GetFlg = false;
    engine::Transform* coin = transform().Find("Coin");
    Coin = coin != nullptr ? &coin->gameObject() : nullptr;
    if (coin != nullptr) {
        CoinAnim = coin->gameObject().GetComponent<engine::Animator>();
        if (CoinAnim) {
            CoinAnim->SetEnabled(false);
        }
    }
    if (engine::Transform* kira = transform().Find("kirakira")) {
        KiraParticle = kira->gameObject().GetComponent<engine::ParticleSystem>();
        if (KiraParticle) {
            KiraParticle->Stop();
        }
    }
}

void CoinControllerScript::Update() {
    if (GetFlg) {
        return;
    }
    if (engine::GameObject* coin = Coin.Get()) {
        const float dt = gameObject().world().time().deltaTime;
        // With X and Y zero only the Z angle advances: a 0.02 s frame adds 50 * 0.02 = 1 degree.
        vehicle_detail::RotateAboutOwnAxes(coin->transform(), {0, 0, ROTATE_SPEED * dt});
    }
}

void CoinControllerScript::OnTriggerEnter(engine::Collider& /*other*/) {
    if (GetFlg) {
        return;
    }
    GetFlg = true;
    if (KiraParticle) {
        KiraParticle->Play();
    }
    if (CoinAnim) {
        CoinAnim->SetEnabled(true);
    }
    GlobalDataScript::SetTempCoin(GlobalDataScript::TempCoin() + 1);
    // The one-second delay keeps the object alive while the particles and sound play; GetFlg
    // blocks a second count meanwhile.
    gameObject().world().Destroy(&gameObject(), 1.0f);
    if (auto* sound = GetComponent<engine::AudioSource>()) {
        sound->Play();
    }
}

} // namespace Travane
