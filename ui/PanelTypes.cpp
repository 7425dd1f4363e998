#include "ui/PanelTypes.h"

#include "platform/engine/SceneData.h"
#include "ui/GenericPanel.h"
#include "ui/PlacingPanel.h"
#include "ui/RoundButton.h"
#include "ui/SafeAreaRect.h"
#include "ui/ScanningPanel.h"
#include "ui/ShowingPanel.h"

void RegisterUiPanelTypes(Engine::TypeRegistry& registry) {
    using namespace UI;
    if (registry.Find(typeid(GenericPanel))) return;
    registry.Register<GenericPanel>("GenericPanel");
    registry.Register<PlacingPanel, GenericPanel>("PlacingPanel");
    registry.Register<ScanningPanel, GenericPanel>("ScanningPanel");
    registry.Register<ShowingPanel, GenericPanel>("ShowingPanel");
    registry.Register<RoundButton>("RoundButton");
    registry.Register<SafeAreaRect>("SafeAreaRect");
}
