#pragma once
// The scene component that owns the app's full-screen web view: it holds one
// `Engine::WebViewBackend` (headless by default; the app chooses the back end through
// `SetBackendFactory` before the root scene loads), forwards the view's operations to it
// and delivers the back end's queued callbacks once per frame, on the main thread.
//
// The back end is made in the creation step and released when the component is destroyed.
// Its callbacks are delivered from the component's per-frame step, and only once `Init`
// has been called: before that nothing is polled, so nothing the page queued is lost.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/webview/WebView.h"

namespace Engine {
class TypeRegistry;
}

namespace WebView {

class WebViewComponent : public Engine::Component {
public:
    using BackendFactory = std::function<std::unique_ptr<Engine::WebViewBackend>()>;

    // The factory that components created from now on use; an empty factory restores the
    // default, which makes an `Engine::HeadlessWebView`. Returns the previous factory.
    static BackendFactory SetBackendFactory(BackendFactory factory);

    // The back end, or none before the creation step and after destruction.
    Engine::WebViewBackend* backend() const { return backend_.get(); }
    template <class T>
    T* backendAs() const {
        return dynamic_cast<T*>(backend_.get());
    }

    // Forwarders to the back end (see WebView.h). Without a back end they do nothing and
    // the queries answer false or the empty text.
    void Init(Engine::WebViewCallbacks callbacks);
    bool IsInitialized() const { return initialized_; }
    void LoadURL(const std::string& url);
    void SetVisibility(bool visible);
    bool GetVisibility() const;
    void EvaluateJS(const std::string& script);
    bool CanGoBack() const;
    void GoBack();
    std::string CurrentUrl() const;
    std::string CurrentOrigin() const;

protected:
    void OnCreate() override;
    // Delivers the back end's queued callbacks (once initialised).
    void OnFrame() override;
    void OnDestroy() override;

private:
    std::unique_ptr<Engine::WebViewBackend> backend_;
    bool initialized_ = false;
};

}  // namespace WebView
