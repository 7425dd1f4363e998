/*
 * Shows the app's version on an object's text label.
 */
#include "shell/VersionNumber.h"

#include "platform/ui/Text.h"

#ifndef VOSPERA_CODE_VERSION
#error "VOSPERA_CODE_VERSION must be defined by the build (major.minor.build.revision)"
#endif

const std::string& VersionNumber::Version() {
    // Empty means not yet set; a value already in the public field is kept.
    if (version.empty()) version = VOSPERA_CODE_VERSION;
    return version;
}

void VersionNumber::OnFirstFrame() {
    if (Engine::Text* label = GetComponent<Engine::Text>()) label->text = "v" + Version();
}
