// The message box's three ways of being filled.
#include "game/ui/MsgboxScript.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Travane {

void MsgboxScript::SetTexts(engine::Handle<engine::Text> msg, engine::Handle<engine::Text> ok,
                            engine::Handle<engine::Text> cancel) {
    TxtMsg = std::move(msg);
    TxtBtnOk = std::move(ok);
    TxtBtnCancel = std::move(cancel);
}

void MsgboxScript::Write(const engine::Handle<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) {
        t->SetText(value);
    }
}

void MsgboxScript::Init(const std::string& msg, const std::string& ok, const std::string& cancel) {
    Write(TxtMsg, msg);
    Write(TxtBtnOk, ok);
    Write(TxtBtnCancel, cancel);
}

void MsgboxScript::MsgOnlyInit(const std::string& msg) {
    Write(TxtMsg, msg);
    if (engine::GameObject* ok = ImgBtnOk.Get()) {
        ok->SetActive(false);
    }
    if (engine::GameObject* cancel = ImgBtnCancel.Get()) {
        cancel->SetActive(false);
    }
}

void MsgboxScript::MsgOkInit(const std::string& msg, const std::string& ok) {
    if (engine::GameObject* cancel = ImgBtnCancel.Get()) {
        cancel->SetActive(false);
    }
    if (engine::GameObject* okButton = ImgBtnOk.Get()) {
        if (auto* rect = okButton->GetComponent<engine::RectTransform>()) {
            rect->SetAnchoredPosition({0.0f, rect->AnchoredPosition().y});
        } else {
            engine::Vec3 p = okButton->transform().LocalPosition();
            okButton->transform().SetLocalPosition({0.0f, p.y, p.z});
        }
    }
    Write(TxtMsg, msg);
    Write(TxtBtnOk, ok);
}

} // namespace Travane
