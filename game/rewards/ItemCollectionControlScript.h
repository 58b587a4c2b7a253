// The collection screen's buttons: which gacha is offered, and the testers' entry.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Travane {

class ItemCollectionControlScript : public engine::Behaviour {
    ENGINE_COMPONENT(ItemCollectionControlScript)
public:
    engine::ObjectHandle ImgGachaRe; // the advertisement gacha button
    engine::ObjectHandle ImgGacha;   // the coin gacha button
    engine::ObjectHandle ImgDebug;   // entry to the debug panel
    engine::ObjectHandle PnlDebugBG; // debug background, hidden at start

    void Start() override;
};

} // namespace Travane
