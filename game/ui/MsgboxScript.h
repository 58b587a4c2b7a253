// A message box: a message and up to two buttons, filled by its owner, which also answers its buttons.
#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace Travane {

class MsgboxScript : public engine::Behaviour {
    ENGINE_COMPONENT(MsgboxScript)
public:
    engine::ObjectHandle ImgBtnOk;     // template data
    engine::ObjectHandle ImgBtnCancel; // template data

    // Message and both captions; the buttons stay as the template has them.
    void Init(const std::string& msg, const std::string& ok, const std::string& cancel);
    // Message only: both buttons hidden.
    void MsgOnlyInit(const std::string& msg);
    // One OK button, moved to the horizontal centre.
    void MsgOkInit(const std::string& msg, const std::string& ok);

    // Template wiring (the texts are private to the box).
    void SetTexts(engine::Handle<engine::Text> msg, engine::Handle<engine::Text> ok,
                  engine::Handle<engine::Text> cancel);

private:
    static void Write(const engine::Handle<engine::Text>& text, const char* field, const std::string& value);
    static void Hide(const engine::ObjectHandle& button, const char* field);

    engine::Handle<engine::Text> TxtMsg;
    engine::Handle<engine::Text> TxtBtnOk;
    engine::Handle<engine::Text> TxtBtnCancel;
};

} // namespace Travane
