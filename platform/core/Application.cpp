#include "platform/core/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"

#ifndef VOSPERA_VERSION
#error "VOSPERA_VERSION must be defined by the build (the project version)"
#endif

namespace Engine {
namespace {

constexpr const char* kDefaultIdentifier = "de.quillmar.vospera";
constexpr const char* kDataFolderName = "vospera";

struct AppState {
    std::string dataPath;  // empty: not worked out yet
    bool dataPathWarned = false;
    std::string identifier = kDefaultIdentifier;
    std::string version = VOSPERA_VERSION;
    RuntimePlatform platform = RuntimePlatform::DesktopEditor;
    std::vector<std::string> openedUrls;
    bool quitting = false;
    bool paused = false;
};

// One per run (see Services.h).
AppState& State() {
    return CurrentService<AppState>();
}

std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

std::filesystem::path HomeFolder() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return std::filesystem::temp_directory_path();
}

std::string DefaultDataPath() {
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    const std::filesystem::path xdg = EnvOrEmpty("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return (xdg / kDataFolderName).string();
    return (HomeFolder() / ".local" / "share" / kDataFolderName).string();
}

}  // namespace

std::string Application::PersistentDataPath() {
    AppState& s = State();
    if (s.dataPath.empty()) {
        s.dataPath = DefaultDataPath();
        s.dataPathWarned = false;
    }
    // Made again should it have gone; a folder that cannot be made is reported once.
    if (!Files::CreateDirectories(s.dataPath) && !s.dataPathWarned) {
        s.dataPathWarned = true;
        Log::Warning("Cannot create the data folder " + s.dataPath);
    }
    return s.dataPath;
}

void Application::SetPersistentDataPath(std::string path) {
    AppState& s = State();
    s.dataPath = std::move(path);
    s.dataPathWarned = false;
}

const std::string& Application::Identifier() {
    return State().identifier;
}
void Application::SetIdentifier(std::string identifier) {
    State().identifier = std::move(identifier);
}

const std::string& Application::Version() {
    return State().version;
}
void Application::SetVersion(std::string version) {
    State().version = std::move(version);
}

RuntimePlatform Application::Platform() {
    return State().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    State().platform = platform;
}

void Application::OpenURL(std::string_view url) {
    State().openedUrls.emplace_back(url);
    Log::Info("OpenURL: " + std::string(url));
}

const std::vector<std::string>& Application::OpenedUrls() {
    return State().openedUrls;
}

bool Application::IsQuitting() {
    return State().quitting;
}
void Application::SetQuitting(bool quitting) {
    State().quitting = quitting;
}

bool Application::IsPaused() {
    return State().paused;
}
void Application::SetPaused(bool paused) {
    State().paused = paused;
}

void Application::ResetForTests() {
    State() = AppState{};
}

}  // namespace Engine
