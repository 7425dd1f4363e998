/*
 * Wraps one web view back end in a scene component and guards each forwarded call, so callers need
 * not test for a back end. The back end comes from a per-run factory setting at creation, is
 * polled each frame once initialised, and is released at destruction.
 */
#include "bridge/WebViewComponent.h"

#include <utility>

#include "platform/core/Services.h"
#include "platform/webview/HeadlessWebView.h"

namespace WebView {
namespace {

// One per run (see platform/core/Services.h).
struct FactorySetting {
    WebViewComponent::BackendFactory factory;
};
WebViewComponent::BackendFactory& Factory() {
    return Engine::CurrentService<FactorySetting>().factory;
}

}  // namespace

WebViewComponent::BackendFactory WebViewComponent::SetBackendFactory(BackendFactory factory) {
    // Components that already have a back end keep it; the returned factory lets the caller put
    // the earlier setting back.
    return std::exchange(Factory(), std::move(factory));
}

void WebViewComponent::OnCreate() {
    if (backend_) return;
    if (const BackendFactory& factory = Factory()) backend_ = factory();
    // Also covers a factory that returns null, so a back end exists after this step.
    if (!backend_) backend_ = std::make_unique<Engine::HeadlessWebView>();
}

void WebViewComponent::OnFrame() {
    if (backend_ && initialized_) backend_->Poll();
}

void WebViewComponent::OnDestroy() {
    backend_.reset();
    // Cleared with the back end, so that one made later is not polled before its own `Init`.
    initialized_ = false;
}

void WebViewComponent::Init(Engine::WebViewCallbacks callbacks) {
    if (!backend_) return;
    backend_->Init(std::move(callbacks));
    initialized_ = true;
}

void WebViewComponent::LoadURL(const std::string& url) {
    if (backend_) backend_->LoadURL(url);
}

void WebViewComponent::SetVisibility(bool visible) {
    if (backend_) backend_->SetVisibility(visible);
}

bool WebViewComponent::GetVisibility() const {
    return backend_ && backend_->GetVisibility();
}

void WebViewComponent::EvaluateJS(const std::string& script) {
    if (backend_) backend_->EvaluateJS(script);
}

bool WebViewComponent::CanGoBack() const {
    return backend_ && backend_->CanGoBack();
}

void WebViewComponent::GoBack() {
    if (backend_) backend_->GoBack();
}

std::string WebViewComponent::CurrentUrl() const {
    return backend_ ? backend_->CurrentUrl() : std::string();
}

std::string WebViewComponent::CurrentOrigin() const {
    return backend_ ? backend_->CurrentOrigin() : std::string();
}

}  // namespace WebView
