#pragma once
// The overlay of the panorama state. When a point of interest asks for its 360-degree
// panorama, the panel shows the point's title for a few seconds, gets the image (the
// point's override texture, the cached file, or a download that it then caches) and has
// the AR camera's panorama switch show it as the sky. While an image downloads a black
// layer with a loading text covers the view; a failed download replaces the text with the
// error text until the panel hides. Hiding returns the camera to the AR view, abandons a
// running download and destroys the texture the panel made for the showing.
//
// Title: 0.5 s wait, 1.5 s fade in, 2 s hold, 1.5 s fade out (5.5 s), restarted by every
// Show(). Loading layer: 0.25 s fades with a cubic ease-in.
//
// The point's image URL is absolute or relative to the web application: a relative one is
// resolved against the web application's address (WebView::VosperaWebView::BaseUrl(), the
// loopback server's in the desktop app), see PanoramaCache::ResolveImageUrl. A URL that
// resolves to nothing (a relative one without an http or https base, or one that is not
// plainly below the base's folder) goes straight to the loading error.
//
// Cache (see PanoramaCache.h): the files live in `panoramas/` of the persistent data folder.
// A URL that gives no safe cache file (a last path segment that is empty, "." or "..", or
// holds a separator or NUL) goes straight to the loading error. Using the cache and a
// download that was cached are logged (information level). Downloaded bytes are decoded
// before they are cached; bytes that are not an image, or an image above the size limits
// of platform/render/ImageDecode.h, are an error and are not cached. A cached file that
// does not decode is deleted and downloaded again. Reading and writing errors are logged
// (information level) and the image is shown all the same. At its first frame the panel
// removes the temporaries of cache writes that were cut off.
//
// Decoding runs on a worker thread (ImageDecodeTask), the one departure from doing
// everything on the main thread: the routine waits for the decoded pixels and makes the
// texture on the main thread, so the order of events stays: the loading text while the
// image downloads and decodes, then the image or the error. Hiding during a decode ends it
// as hiding during a download does: nothing is shown or cached. A cached image is decoded
// the same way, without the loading display.
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneData.h"
#include "platform/render/Texture.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/GenericPanel.h"

namespace AugmentedReality::Poi {
class InteractionPoint;
}
namespace Panorama {
class ARCameraPanoramaSwitch;
}

namespace UI {

class PanoramaPanel : public GenericPanel {
public:
    Engine::Ref<Engine::Image> backgroundImage;
    Engine::Ref<Engine::Text> titleText;
    Engine::Ref<Engine::Text> infoText;

    static void DeclareFields(Engine::FieldSet<PanoramaPanel>& f) {
        f("backgroundImage", &PanoramaPanel::backgroundImage)("titleText",
                                                              &PanoramaPanel::titleText);
        f("infoText", &PanoramaPanel::infoText);
    }

    PanoramaPanel();
    ~PanoramaPanel() override;

    AugmentedReality::Poi::InteractionPoint* CurrentInteractionPoint() const;
    void CurrentInteractionPoint(AugmentedReality::Poi::InteractionPoint* point);

    void Show() override;
    void Hide() override;

    void ShowTitleText();
    void HideTitleText(bool immediately);
    void ShowLoading();
    void ShowLoadingError();
    void HideLoading(bool immediately);

    // The texture the panel made for the current showing (decoded from the cache or the
    // download), or none.
    const std::shared_ptr<Engine::Texture2D>& RuntimeTexture() const { return _runtimeTexture; }
    bool IsLoading() const { return _loading.IsRunning(); }

protected:
    void OnFirstFrame() override;

private:
    Engine::Routine LoadSkyboxTexture(std::string imageUrl);
    void ShowTexture(std::shared_ptr<Engine::Texture> texture);
    void KillLoadingAnimation();
    void ApplyLoadingHidden();

    Engine::Ref<AugmentedReality::Poi::InteractionPoint> _currentInteractionPoint;
    Engine::Ref<Panorama::ARCameraPanoramaSwitch> _arCameraPanoramaSwitch;
    Tween::Sequence _loadingAnimation;
    Tween::Handle _titleTextAnimation;
    std::shared_ptr<Engine::Texture2D> _runtimeTexture;
    Engine::RoutineHandle _loading;
};

}  // namespace UI
