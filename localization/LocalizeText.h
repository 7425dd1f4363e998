#pragma once
// Shows the text of one localization key in the UI text element on its own object. The
// text is set once, before the first frame, in the language current then; a later change
// of the language does not change it.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"

namespace UI {

class LocalizeText : public Engine::Component {
public:
    // The localization key to show (set in the scene data).
    std::string key;

    static void DeclareFields(Engine::FieldSet<LocalizeText>& f) { f("key", &LocalizeText::key); }

protected:
    void OnFirstFrame() override;
};

}  // namespace UI

// Registers LocalizeText ("LocalizeText") with its field.
void RegisterLocalizationUiTypes(Engine::TypeRegistry& registry);
