#pragma once
// What the app knows about itself and its host: the persistent data folder,
// identifier, version, the platform it runs on, opening addresses, and the
// quitting and paused flags. The state is one per run (a service of the current
// runtime, see Services.h): the host sets it up at start, and each runtime starts
// from the defaults.
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class RuntimePlatform {
    DesktopEditor,  // the desktop build: editor-like, simulated device services
    DesktopPlayer,
    Android,
    IPhonePlayer,
};

class Application {
public:
    Application() = delete;

    // The folder for the app's own files. Desktop default: "$XDG_DATA_HOME/vospera",
    // else "$HOME/.local/share/vospera". Created when asked for (a warning is logged
    // once when it cannot be).
    static std::string PersistentDataPath();
    // Replaces the folder (the app's data-dir setting).
    static void SetPersistentDataPath(std::string path);

    // The app's identifier, "de.quillmar.vospera" unless set.
    static const std::string& Identifier();
    static void SetIdentifier(std::string identifier);

    // The app's version, the project version of the build unless set.
    static const std::string& Version();
    static void SetVersion(std::string version);

    // DesktopEditor unless set.
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool IsEditor() { return Platform() == RuntimePlatform::DesktopEditor; }
    static bool IsMobilePlatform() {
        return Platform() == RuntimePlatform::Android ||
               Platform() == RuntimePlatform::IPhonePlayer;
    }

    // Hands the address to the system. The desktop build records it (OpenedUrls)
    // and logs "OpenURL: <url>" at info.
    static void OpenURL(std::string_view url);
    static const std::vector<std::string>& OpenedUrls();

    // Set once the app has been asked to quit; the host ends its loop.
    static bool IsQuitting();
    static void SetQuitting(bool quitting);
    static void Quit() { SetQuitting(true); }

    // True while the app is in the background (the host's pause notification).
    static bool IsPaused();
    static void SetPaused(bool paused);

    // Back to the defaults above; the data folder is worked out again from the
    // environment on next use.
    static void ResetForTests();
};

}  // namespace Engine
