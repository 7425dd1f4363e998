/*
 * Fills a label once from its key; the lookup waits for the first frame, so a later language
 * change leaves the old text standing.
 */
#include "localization/LocalizeText.h"

#include "localization/Localization.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace UI {

void LocalizeText::OnFirstFrame() {
    Engine::Text* label = GetComponent<Engine::Text>();
    if (label == nullptr) {
        // Without a label, only this warning results.
        Engine::Log::Warning("LocalizeText: no Text on '" + objectName() + "' for key " + key,
                             this);
        return;
    }
    label->text = Localization::GetText(key);
}

}  // namespace UI

void RegisterLocalizationUiTypes(Engine::TypeRegistry& registry) {
    registry.Register<UI::LocalizeText>("LocalizeText");
}
