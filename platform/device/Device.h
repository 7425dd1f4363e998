#pragma once
// The device as a whole: moving the app to the background, and the one reset of all
// device state (screen, permissions, share history, background requests) for tests.
#include "platform/engine/Event.h"

namespace Engine {

class Device {
public:
    Device() = delete;

    // Moves the app's task to the background, as the home button would. The desktop
    // build records the request, logs "Move app to background" at info and raises
    // MovedToBackground() (the window iconifies on it).
    static void MoveAppToBackground();
    static int BackgroundRequestCount();
    static Event<>& MovedToBackground();

    // Puts every device service back to its defaults and drops all event listeners.
    static void ResetForTests();
};

}  // namespace Engine
