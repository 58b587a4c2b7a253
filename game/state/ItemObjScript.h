// One collectible vehicle skin ("item"): its key, icon, vehicle template and whether the player owns it.
#pragma once

#include <string>

namespace Travane {

class ItemObjScript {
public:
    static constexpr int GET_FLG_TRUE = 1;
    static constexpr int GET_FLG_FALSE = 0;

    // Loads the owned flag stored under `key_name` (0 when absent); icon and template stay empty.
    explicit ItemObjScript(std::string key_name);

    const std::string& KeyName() const { return keyName_; }
    const std::string& IconFile() const { return iconFile_; }
    const std::string& ObjPrefab() const { return objPrefab_; }
    int GetFlg() const { return getFlg_; }

    void Init(std::string icon_file, std::string obj_prefab);
    // Marks the item owned and saves 1 under its key; an owned item is left as it is.
    void OpenItem();
    // Testers' reset: not owned, 0 saved under its key.
    void DebugInitGetFlg();

private:
    std::string keyName_;
    std::string iconFile_;
    std::string objPrefab_;
    int getFlg_ = GET_FLG_FALSE;
};

} // namespace Travane
