// The message box's three ways of being filled.
#include "game/ui/MsgboxScript.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Travane {

// Fills a message box built from a template. SetTexts stores the handles of the three texts and
// has to come before any of the init methods, which write through them. Those methods differ in
// which buttons they leave visible, and share Write and Hide, which log a missing part by its
// field name and carry on.
void MsgboxScript::SetTexts(engine::Handle<engine::Text> msg, engine::Handle<engine::Text> ok,
                            engine::Handle<engine::Text> cancel) {
    TxtMsg = std::move(msg);
    TxtBtnOk = std::move(ok);
    TxtBtnCancel = std::move(cancel);
}

// A box whose template lacks a part still shows what it has; the gap goes to the error log.
void MsgboxScript::Write(const engine::Handle<engine::Text>& text, const char* field,
                         const std::string& value) {
    if (engine::Text* t = text.Get()) {
        t->SetText(value);
    } else {
        engine::log::Error(std::string("MsgboxScript: ") + field + " is not set");
    }
}

void MsgboxScript::Hide(const engine::ObjectHandle& button, const char* field) {
    if (engine::GameObject* b = button.Get()) {
        b->SetActive(false);
    } else {
        engine::log::Error(std::string("MsgboxScript: ") + field + " is not set");
    }
}

void MsgboxScript::Init(const std::string& msg, const std::string& ok, const std::string& cancel) {
    Write(TxtMsg, "TxtMsg", msg);
    Write(TxtBtnOk, "TxtBtnOk", ok);
    Write(TxtBtnCancel, "TxtBtnCancel", cancel);
}

void MsgboxScript::MsgOnlyInit(const std::string& msg) {
    Write(TxtMsg, "TxtMsg", msg);
    // The captions are not written here, since both buttons disappear.
    Hide(ImgBtnOk, "ImgBtnOk");
    Hide(ImgBtnCancel, "ImgBtnCancel");
}

void MsgboxScript::MsgOkInit(const std::string& msg, const std::string& ok) {
    Hide(ImgBtnCancel, "ImgBtnCancel");
    // A missing OK button is passed over here without a log entry, unlike the parts handled by
    // Hide and Write.
    if (engine::GameObject* okButton = ImgBtnOk.Get()) {
        if (auto* rect = okButton->GetComponent<engine::RectTransform>()) {
            // Only x changes, so the button keeps its row; without a RectTransform the plain local
            // position is treated the same way.
            rect->SetAnchoredPosition({0.0f, rect->AnchoredPosition().y});
        } else {
            engine::Vec3 p = okButton->transform().LocalPosition();
            okButton->transform().SetLocalPosition({0.0f, p.y, p.z});
        }
    }
    Write(TxtMsg, "TxtMsg", msg);
    Write(TxtBtnOk, "TxtBtnOk", ok);
}

} // namespace Travane
