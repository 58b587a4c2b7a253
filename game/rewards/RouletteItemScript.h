// One slot of the star roulette: a skin or a coin amount, its picture, count and selection frame.
#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

class RouletteItemScript : public engine::Behaviour {
    ENGINE_COMPONENT(RouletteItemScript)
public:
    engine::ObjectHandle ImgFrame;         // selection frame
    engine::Handle<engine::Image> ImgItem; // picture of the prize
    engine::Handle<engine::Text> TxtNum;   // "x" and the count
    GlobalDataScript::ItemPtr ItemObj;     // the skin, or none for coins
    int Num = 0;                           // 1 for a skin, otherwise the coin amount

    void Start() override;

    // Makes the slot a skin slot (item, 1) or a coin slot (none, amount).
    void Init(GlobalDataScript::ItemPtr item, int num);
    // Shows the frame and plays the slot's tick.
    void SelectItem();
    void NoSelectItem();
    // Grants the slot: coins into the coin count, or the skin marked owned.
    void OpenItem();
    std::string GetIconFile() const;
    int GetNum() const { return Num; }
};

} // namespace Travane
