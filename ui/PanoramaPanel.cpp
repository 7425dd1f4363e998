/*
 * Carries one panorama showing from Show to Hide. Show puts up the point's override texture at
 * once, or starts the LoadSkyboxTexture routine, which runs on over several frames and ends in
 * ShowTexture or ShowLoadingError. The members tie the steps together: _runtimeTexture holds what
 * the routine made, _loading is the routine's handle, and the two tween members hold the running
 * fades, which are killed before new ones start. Hide undoes all of this, so the panel can be
 * shown again for another point.
 */
#include "ui/PanoramaPanel.h"

#include <optional>
#include <string>
#include <system_error>

#include "ar_items/InteractionPoint.h"
#include "ar_session/ARCameraPanoramaSwitch.h"
#include "bridge/VosperaWebView.h"
#include "localization/Localization.h"
#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/HttpDownload.h"
#include "platform/render/ImageDecodeTask.h"
#include "platform/ui/UiTweens.h"
#include "ui/PanoramaCache.h"

namespace UI {

namespace {

// Length of the loading layer's fades and of the title's early fade-out in HideTitleText(false);
// the title's normal timing stands in ShowTitleText.
constexpr float kFadeSeconds = 0.25f;

// The texture of a decoded image (its pixels dropped once uploaded), or none.
std::shared_ptr<Engine::Texture2D> MakeTexture(Engine::DecodedImage& image) {
    auto texture = std::make_shared<Engine::Texture2D>(2, 2, Engine::TextureFormat::RGB24, false);
    // The image is moved from here, so callers must treat `image` as used up, also when the result
    // is none.
    if (!texture->SetImage(std::move(image), true)) return nullptr;
    return texture;
}

std::filesystem::path CacheFolder() {
    return PanoramaCache::FolderIn(Engine::Application::PersistentDataPath());
}

void SetAlpha(Engine::Graphic& g, float alpha) {
    g.color.a = alpha;
}

}  // namespace

PanoramaPanel::PanoramaPanel() = default;

PanoramaPanel::~PanoramaPanel() {
    // Without a current tween manager the kills are skipped. While there is one they matter,
    // because the completion callback set in HideLoading captures `this`.
    if (Tween::Manager::CurrentOrNull() != nullptr) {
        KillLoadingAnimation();
        _titleTextAnimation.Kill();
    }
    if (_runtimeTexture) _runtimeTexture->Destroy();
}

AugmentedReality::Poi::InteractionPoint* PanoramaPanel::CurrentInteractionPoint() const {
    return _currentInteractionPoint.get();
}

void PanoramaPanel::CurrentInteractionPoint(AugmentedReality::Poi::InteractionPoint* point) {
    _currentInteractionPoint.Reset(point);
}

void PanoramaPanel::OnFirstFrame() {
    // Nothing writes the cache now: cache writes run on the main thread, start to end.
    if (const int removed = PanoramaCache::RemoveLeftovers(CacheFolder()); removed > 0) {
        Engine::Log::Info("PanoramaPanel: removed " + std::to_string(removed) +
                              " unfinished cache file(s) from " + CacheFolder().string(),
                          this);
    }
    // Brings the displays into their hidden state. The panorama switch is looked up only after
    // this, so the call leaves the camera alone.
    Hide();
    _arCameraPanoramaSwitch.Reset(Engine::FindObjectOfType<Panorama::ARCameraPanoramaSwitch>());
    if (Engine::Text* info = infoText.get()) info->text.clear();
}

// The point must be set through CurrentInteractionPoint beforehand; without one only the error
// layer comes up, and neither title nor image is touched.
void PanoramaPanel::Show() {
    GenericPanel::Show();
    AugmentedReality::Poi::InteractionPoint* point = _currentInteractionPoint.get();
    if (point == nullptr) {
        Engine::Log::Warning("PanoramaPanel: shown without a point of interest", this);
        ShowLoadingError();
        return;
    }
    if (Engine::Text* title = titleText.get())
        title->text = Localization::GetText(point->titleTextKey);
    ShowTitleText();
    // An override needs no URL, cache or loading layer. It is not stored in _runtimeTexture, so
    // Hide takes it off the sky but does not destroy it.
    if (point->imageOverride) {
        ShowTexture(point->imageOverride);
        return;
    }
    _loading = StartRoutine(LoadSkyboxTexture(point->imageUrl));
}

void PanoramaPanel::Hide() {
    GenericPanel::Hide();  // ends a running download: it is never applied
    _loading = {};
    // The switch lets go of the texture before it is destroyed below, so the sky is not left with
    // a destroyed texture.
    if (Panorama::ARCameraPanoramaSwitch* sw = _arCameraPanoramaSwitch.get()) {
        sw->RemoveSkyboxTexture();
    }
    if (_runtimeTexture) {
        _runtimeTexture->Destroy();
        _runtimeTexture.reset();
    }
    // Both are hidden without a fade, so the next Show starts with the layer disabled and the
    // title transparent.
    HideLoading(true);
    HideTitleText(true);
}

void PanoramaPanel::ShowTexture(std::shared_ptr<Engine::Texture> texture) {
    Panorama::ARCameraPanoramaSwitch* sw = _arCameraPanoramaSwitch.get();
    if (sw == nullptr) {
        Engine::Log::Warning("PanoramaPanel: no panorama camera switch in the scene", this);
        return;
    }
    sw->SetSkyboxTexture(std::move(texture));
}

// Takes the URL by value, so the suspended routine keeps its own copy. A cached file that decodes
// costs one wait, no cached file two (download, decode), and a cached file that does not decode
// three. Hide can end the routine at each wait, so _runtimeTexture is set only once no further
// wait follows.
Engine::Routine PanoramaPanel::LoadSkyboxTexture(std::string imageUrl) {
    std::string why;
    const std::optional<std::string> resolved =
        PanoramaCache::ResolveImageUrl(imageUrl, WebView::VosperaWebView::BaseUrl(), &why);
    // PathFor is skipped when nothing was resolved, so `why` keeps the first step's reason for the
    // log. A URL ending in "panoramas/a%20b.jpg?v=2" gives the file "a%20b.jpg" in the cache
    // folder.
    const std::optional<std::filesystem::path> cachePath =
        resolved ? PanoramaCache::PathFor(CacheFolder(), *resolved, &why) : std::nullopt;
    if (!cachePath) {
        Engine::Log::Info("PanoramaPanel: no panorama for \"" + imageUrl + "\": " + why, this);
        ShowLoadingError();
        co_return;
    }
    const std::string url = *resolved;

    // The cache: used when it decodes, deleted when it does not. Decodes run on a worker;
    // the routine's raw pointers in the conditions: GCC 12 may destroy a temporary of a
    // co_await expression twice, which must not drop a reference to the task or request.
    if (Engine::Files::Exists(*cachePath)) {
        if (std::optional<std::string> bytes = Engine::Files::ReadAll(*cachePath)) {
            std::shared_ptr<Engine::ImageDecodeTask> decode =
                Engine::ImageDecodeTask::Start(std::move(*bytes));
            // The raw pointer stays valid through the wait because `decode` is a local of the
            // suspended routine and keeps the task alive.
            const Engine::ImageDecodeTask* decoding = decode.get();
            co_await Engine::WaitUntil([decoding] { return decoding->isDone(); });
            std::shared_ptr<Engine::Texture2D> texture =
                decode->succeeded() ? MakeTexture(decode->image()) : nullptr;
            if (texture) {
                Engine::Log::Info(
                    "PanoramaPanel: " + url + " from the cache " + cachePath->string(), this);
                // This path needs no HideLoading, because the loading layer has not been put up
                // yet.
                _runtimeTexture = texture;
                ShowTexture(texture);
                co_return;
            }
            Engine::Log::Info("PanoramaPanel: the cached image " + cachePath->string() +
                                  " does not decode (" + decode->error() +
                                  "); it is deleted and downloaded again",
                              this);
            // With the error code a failed deletion does not throw; the routine goes on to the
            // download, which replaces the file if it is still there.
            std::error_code ec;
            std::filesystem::remove(*cachePath, ec);
        } else {
            // An unreadable file is left in place, and the routine falls through to the download.
            Engine::Log::Info("PanoramaPanel: cannot read the cached image " + cachePath->string(),
                              this);
        }
    }

    ShowLoading();
    std::shared_ptr<Engine::Net::HttpRequest> request = Engine::Net::HttpRequest::Get(url);
    const Engine::Net::HttpRequest* downloading = request.get();
    co_await Engine::WaitUntil([downloading] { return downloading->isDone(); });
    if (!request->result().Succeeded()) {
        Engine::Log::Info(
            "PanoramaPanel: download of " + url + " failed: " + request->result().error, this);
        ShowLoadingError();
        co_return;
    }
    // The body is moved into the task instead of copied; the task hands the same encoded bytes
    // back below for the cache write.
    std::shared_ptr<Engine::ImageDecodeTask> decode =
        Engine::ImageDecodeTask::Start(std::move(request->result().body));
    // Lets go of the finished request before the decode wait. `downloading` must not be used from
    // here on.
    request.reset();
    const Engine::ImageDecodeTask* decoding = decode.get();
    co_await Engine::WaitUntil([decoding] { return decoding->isDone(); });
    std::shared_ptr<Engine::Texture2D> texture =
        decode->succeeded() ? MakeTexture(decode->image()) : nullptr;
    if (!texture) {
        Engine::Log::Info("PanoramaPanel: the download of " + url +
                              " is not an image that can be shown: " + decode->error(),
                          this);
        ShowLoadingError();
        co_return;
    }

    // These are the encoded bytes as downloaded, not the pixels, which MakeTexture has already
    // taken.
    const std::string& body = decode->bytes();
    std::string error;
    // The folder may not exist before the first download, and the write is tried only once it
    // does. No wait stands between here and the end of the write, which is what lets OnFirstFrame
    // clear leftovers without a lock. A failure only skips the caching; the image is still shown.
    if (!Engine::Files::CreateDirectories(cachePath->parent_path()) ||
        !Engine::Files::ReplaceAtomically(*cachePath, body, &error)) {
        Engine::Log::Info("PanoramaPanel: cannot cache " + cachePath->string() + ": " + error,
                          this);
    } else {
        Engine::Log::Info("PanoramaPanel: downloaded " + url + " (" + std::to_string(body.size()) +
                              " bytes), cached as " + cachePath->string(),
                          this);
    }

    if (Engine::Text* info = infoText.get()) info->text.clear();
    // Stored before it is shown, so that Hide finds the texture and destroys it.
    _runtimeTexture = texture;
    ShowTexture(texture);
    // Comes after ShowTexture, so the fading layer uncovers the panorama and not the camera view.
    HideLoading(false);
}

// ---- displays ------------------------------------------------------------------------

void PanoramaPanel::ShowTitleText() {
    _titleTextAnimation.Kill();
    Engine::Text* title = titleText.get();
    if (title == nullptr) return;
    Tween::Sequence s = Tween::Manager::Current().CreateSequence();
    // The first argument is the start time within the sequence: the fade-in runs from 0.5 to 2.0
    // s, the fade-out from 4.0 to 5.5 s.
    s.Insert(0.5f, Tween::Fade(*title, 1.0f, 1.5f));
    s.Insert(4.0f, Tween::Fade(*title, 0.0f, 1.5f));
    _titleTextAnimation = s;
}

void PanoramaPanel::HideTitleText(bool immediately) {
    _titleTextAnimation.Kill();
    Engine::Text* title = titleText.get();
    if (title == nullptr) return;
    if (immediately) {
        title->color = Engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
    } else {
        _titleTextAnimation = Tween::Fade(*title, 0.0f, kFadeSeconds);
    }
}

// Runs before every change of the loading layer. A fade-out left running would end in
// ApplyLoadingHidden and blank the layer that ShowLoading or ShowLoadingError had just put up.
void PanoramaPanel::KillLoadingAnimation() {
    if (_loadingAnimation.IsActive()) _loadingAnimation.Kill();
    _loadingAnimation = {};
}

void PanoramaPanel::ShowLoading() {
    KillLoadingAnimation();
    Engine::Image* background = backgroundImage.get();
    Engine::Text* info = infoText.get();
    if (background) {
        // Opaque at once, so the view is covered before the text has faded in.
        background->color = Engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
        background->SetEnabled(true);
    }
    if (info) {
        info->text = Localization::GetText("morvel_load_panorama_image");
        info->SetEnabled(true);
    }
    _loadingAnimation = Tween::Manager::Current().CreateSequence();
    if (background) _loadingAnimation.Insert(0.0f, Tween::Fade(*background, 1.0f, kFadeSeconds));
    if (info) _loadingAnimation.Insert(0.0f, Tween::Fade(*info, 1.0f, kFadeSeconds));
    _loadingAnimation.SetEase(Tween::Ease::InCubic);
}

// Sets the whole layer up by itself, so it works after ShowLoading and also when no loading
// display came first, as for a URL without a cache path. It starts no animation.
void PanoramaPanel::ShowLoadingError() {
    KillLoadingAnimation();
    if (Engine::Image* background = backgroundImage.get()) {
        background->color = Engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
        background->SetEnabled(true);
    }
    if (Engine::Text* info = infoText.get()) {
        info->text = Localization::GetText("morvel_error_load_panorama_image");
        SetAlpha(*info, 1.0f);  // readable even when the loading fade had only begun
        info->SetEnabled(true);
    }
}

// The end state of hiding, shared by the immediate way and by the completed fade.
void PanoramaPanel::ApplyLoadingHidden() {
    if (Engine::Image* background = backgroundImage.get()) {
        background->color = Engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
        background->SetEnabled(false);
    }
    if (Engine::Text* info = infoText.get()) {
        info->text.clear();
        info->SetEnabled(false);
    }
}

void PanoramaPanel::HideLoading(bool immediately) {
    KillLoadingAnimation();
    if (immediately) {
        ApplyLoadingHidden();
        return;
    }
    _loadingAnimation = Tween::Manager::Current().CreateSequence();
    if (Engine::Image* background = backgroundImage.get())
        _loadingAnimation.Insert(0.0f, Tween::Fade(*background, 0.0f, kFadeSeconds));
    if (Engine::Text* info = infoText.get())
        _loadingAnimation.Insert(0.0f, Tween::Fade(*info, 0.0f, kFadeSeconds));
    _loadingAnimation.SetEase(Tween::Ease::InCubic);
    // The components are disabled only when the fade is over; disabling them sooner would cut it
    // short.
    _loadingAnimation.OnComplete([this] { ApplyLoadingHidden(); });
}

}  // namespace UI
