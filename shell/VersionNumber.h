#pragma once
// A label with the version of the app's own code ("v" followed by the version, set before
// the first frame when the object carries a UI text).
#include <string>

#include "platform/engine/Component.h"

class VersionNumber : public Engine::Component {
public:
    // Empty until Version() is first asked.
    std::string version;

    // The code's version as four numbers joined by dots (major.minor.build.revision), a
    // build setting. Worked out on first use and kept in `version`.
    const std::string& Version();

protected:
    void OnFirstFrame() override;
};
