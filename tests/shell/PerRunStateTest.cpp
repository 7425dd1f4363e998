// What the app keeps for a run (application settings, device, simulated AR device, web view
// factory and address, language, physics settings) belongs to the runtime: a new runtime
// starts from the defaults, whatever the one before changed, with no reset in between.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bridge/VosperaWebView.h"
#include "bridge/WebViewComponent.h"
#include "localization/Localization.h"
#include "platform/ar/ArSystem.h"
#include "platform/core/Application.h"
#include "platform/device/Device.h"
#include "platform/device/Permissions.h"
#include "platform/device/Screen.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/webview/HeadlessWebView.h"

namespace {

using namespace Engine;

TEST(PerRunStateTest, EachRuntimeStartsFromTheDefaults) {
    const std::string defaultUrl = [] {
        Runtime probe;
        return WebView::VosperaWebView::BaseUrl();
    }();
    for (int run = 0; run < 2; ++run) {
        Runtime runtime;
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        EXPECT_EQ(Application::Identifier(), "de.quillmar.vospera");
        EXPECT_FALSE(Application::IsQuitting());
        EXPECT_TRUE(Application::OpenedUrls().empty());
        EXPECT_EQ(Device::BackgroundRequestCount(), 0);
        EXPECT_EQ(Screen::CurrentOrientation(), ScreenOrientation::Portrait);
        EXPECT_EQ(AR::Device::Settings().support, AR::DeviceSupport::Supported);
        EXPECT_EQ(WebView::VosperaWebView::BaseUrl(), defaultUrl);
        EXPECT_FALSE(WebView::WebViewComponent::SetBackendFactory(nullptr));
        EXPECT_TRUE(Localization::IsGerman);
        EXPECT_TRUE(Physics::QueriesHitTriggers());

        // Everything changed; the next run must not see any of it.
        Application::SetIdentifier("changed");
        Application::Quit();
        Application::OpenURL("https://example.org/");
        Device::MoveAppToBackground();
        Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
        ASSERT_TRUE(AR::Device::Configure("unsupported"));
        WebView::VosperaWebView::SetBaseUrl("http://127.0.0.1:9/");
        WebView::WebViewComponent::SetBackendFactory(
            [] { return std::make_unique<HeadlessWebView>(); });
        Localization::IsGerman = false;
        Physics::SetQueriesHitTriggers(false);
    }
}

}  // namespace
