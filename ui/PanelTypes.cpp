/*
 * Registers the overlay panels and their parts in one pass, with one check guarding the whole set.
 * Parents come before the types that name them: GenericPanel first, then ShowingPanel, then its
 * variants.
 */
#include "ui/PanelTypes.h"

#include "platform/engine/SceneData.h"
#include "ui/AimMark.h"
#include "ui/GenericPanel.h"
#include "ui/PanoramaPanel.h"
#include "ui/PlacingPanel.h"
#include "ui/RoundButton.h"
#include "ui/SafeAreaRect.h"
#include "ui/ScanningPanel.h"
#include "ui/ShowingPanel.h"
#include "ui/ShowingPanelBuilder.h"
#include "ui/ShowingPanelDebug.h"
#include "ui/ShowingPanelInteractionPoint.h"
#include "ui/ShowingPanelJustice.h"
#include "ui/ShowingPanelRiroza.h"
#include "ui/ShowingPanelRurodur.h"
#include "ui/ShowingPanelStory.h"

void RegisterUiPanelTypes(Engine::TypeRegistry& registry) {
    using namespace UI;
    // GenericPanel stands for the whole set. If it is already registered, nothing below runs, so
    // registering it alone elsewhere beforehand would leave the other types out.
    if (registry.Find(typeid(GenericPanel))) return;
    registry.Register<GenericPanel>("GenericPanel");
    registry.Register<PlacingPanel, GenericPanel>("PlacingPanel");
    registry.Register<ScanningPanel, GenericPanel>("ScanningPanel");
    registry.Register<ShowingPanel, GenericPanel>("ShowingPanel");
    registry.Register<ShowingPanelDebug, ShowingPanel>("ShowingPanelDebug");
    registry.Register<ShowingPanelRurodur, ShowingPanel>("ShowingPanelRurodur");
    registry.Register<ShowingPanelBuilder, ShowingPanel>("ShowingPanelBuilder");
    registry.Register<ShowingPanelRiroza, ShowingPanel>("ShowingPanelRiroza");
    registry.Register<ShowingPanelInteractionPoint, ShowingPanel>("ShowingPanelInteractionPoint");
    registry.Register<ShowingPanelStory, ShowingPanel>("ShowingPanelStory");
    // This one's parent is the story panel rather than ShowingPanel, so it follows that line.
    registry.Register<ShowingPanelJustice, ShowingPanelStory>("ShowingPanelJustice");
    registry.Register<PanoramaPanel, GenericPanel>("PanoramaPanel");
    // The last three are registered without a parent type, being parts and not panels.
    registry.Register<RoundButton>("RoundButton");
    registry.Register<SafeAreaRect>("SafeAreaRect");
    registry.Register<AimMark>("AimMark");
}
