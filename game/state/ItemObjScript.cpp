// The item record: owned flag loaded at construction and saved when it changes.
#include "game/state/ItemObjScript.h"

#include "engine/platform/KeyValueStore.h"

namespace Travane {

// The name is moved into keyName_ first, because that member is declared before getFlg_; the
// lookup therefore reads the member, not the emptied parameter.
ItemObjScript::ItemObjScript(std::string key_name)
    : keyName_(std::move(key_name)),
      getFlg_(engine::KeyValueStore::Current().GetInt(keyName_, GET_FLG_FALSE)) {}

void ItemObjScript::Init(std::string icon_file, std::string obj_prefab) {
    iconFile_ = std::move(icon_file);
    objPrefab_ = std::move(obj_prefab);
}

void ItemObjScript::OpenItem() {
    // Skips the store write when there is nothing to change, so repeated calls cost nothing.
    if (getFlg_ != GET_FLG_FALSE) {
        return;
    }
    getFlg_ = GET_FLG_TRUE;
    engine::KeyValueStore::Current().SetInt(keyName_, getFlg_);
}

void ItemObjScript::DebugInitGetFlg() {
    getFlg_ = GET_FLG_FALSE;
    engine::KeyValueStore::Current().SetInt(keyName_, getFlg_);
}

} // namespace Travane
