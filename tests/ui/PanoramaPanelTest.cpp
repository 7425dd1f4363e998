// Panoramas from the override, the cache and downloads from a loopback server the test
// starts (127.0.0.1 only), named by absolute URLs or by URLs relative to the web
// application's address (which the fixture points at the server's "/app/").
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include "LoopbackServer.h"
#include "PanelTestUtil.h"
#include "ar_items/InteractionPoint.h"
#include "ar_session/ARCameraPanoramaSwitch.h"
#include "bridge/VosperaWebView.h"
#include "localization/Localization.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/device/ShareSheet.h"
#include "platform/net/HttpDownload.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageDecodeTask.h"
#include "platform/render/PngEncode.h"
#include "platform/render/Renderer.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture.h"
#include "tests/support/HeldDecode.h"
#include "tests/support/TestImages.h"
#include "ui/PanoramaPanel.h"

using namespace Engine;

namespace {

// Makes an 8 x 4 image of one colour. The buffer holds 8 * 4 * 4 = 128 bytes set to 255, and every
// fourth byte, starting with the first, is then the given red, so MakePng(200) has pixels of 200,
// 255, 255, 255. The result is a string so that it can serve as an answer's body and be compared
// with a file's contents.
std::string MakePng(std::uint8_t red) {
    std::vector<std::uint8_t> rgba(8 * 4 * 4, 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
    const std::vector<std::uint8_t> png = Png::Encode(8, 4, rgba);
    return std::string(png.begin(), png.end());
}

// Sets up a panel, a point of interest, a camera with a skybox and the panorama switch, and a
// local server. A test names an image with ShowUrl, steps frames until the work it waits for has
// ended, then looks at the panel's texts, the skybox, the cache folder and the number of requests.
class PanoramaPanelTest : public PanelTest::PanelFixture {
protected:
    PanoramaPanelTest()
        : png(MakePng(200)),
          otherPng(MakePng(10)),
          server([this](const std::string& path) { return Answer(path); }) {
        RegisterRenderTypes(runtime.types());
        // Set anew for every test, so a base that an earlier test changed does not carry over. The
        // page name is not part of the folder: "panoramas/church.jpg" is fetched as
        // "/app/panoramas/church.jpg".
        WebView::VosperaWebView::SetBaseUrl(server.Url("/app/index.html"));
        SceneObject* cam = SceneObject::Create("ARCamera");
        // The camera object stays inactive until it has all its components, so that the switch
        // finds the camera and the skybox beside it when the object becomes active.
        cam->SetActive(false);
        cam->AddComponent<Camera>();
        sky = cam->AddComponent<Skybox>();
        panoramaSwitch = cam->AddComponent<Panorama::ARCameraPanoramaSwitch>();
        cam->SetActive(true);

        point = SceneObject::Create("Poi")->AddComponent<AugmentedReality::Poi::InteractionPoint>();
        point->titleTextKey = "morvel_duduv_library";

        panel = MakePanel<UI::PanoramaPanel>(
            "PanoramaPanel", [&](UI::PanoramaPanel& p, RectTransform* r) {
                p.closeButton.Reset(MakeButton("CloseButton", r));
                p.backgroundImage.Reset(
                    MakeRect("Background", r)->sceneObject()->AddComponent<Image>());
                p.titleText.Reset(MakeRect("Title", r)->sceneObject()->AddComponent<Text>());
                p.infoText.Reset(MakeRect("Info", r)->sceneObject()->AddComponent<Text>());
            });
        // One frame passes before the test body, so the panel has already started when a test puts
        // files into the cache folder.
        runtime.Step();
    }
    // Runs on the server's thread.
    TestSupport::LoopbackAnswer Answer(const std::string& path) {
        // Counts requests of every kind, failed ones included. Tests use it to tell a cached image
        // from a downloaded one.
        ++hits;
        {
            // The lock covers only the assignment, so a test reading the last path does not wait
            // while an answer is being built.
            std::lock_guard lock(pathMutex);
            lastPath = path;
        }
        if (path == "/missing.jpg") return {404, "not here"};
        if (path == "/broken.jpg") return {500, ""};
        if (path == "/text.jpg") return {200, "hello", "image/jpeg"};
        // The header claims a size that would take 16384 * 16384 * 4 bytes, or 1 GiB, once
        // decoded, while the data is that of the small image.
        if (path == "/huge.png") return {200, TestSupport::WithPngSize(png, 16384, 16384)};
        if (path.starts_with("/missing/")) return {404, "not here"};
        if (path == "/slow.jpg") return {200, png, "image/png", 300};
        // Same last segment as "/panos/hall.jpg" but another picture, with red 10 instead of 200.
        if (path == "/other/hall.jpg") return {200, otherPng, "image/png"};
        // Any other path succeeds with the standard image. A request for a wrong address therefore
        // does not fail by itself, and tests have to check LastPath or the hit count.
        return {200, png, "image/png"};
    }
    // Returns a copy made under the lock, since the server's thread may replace the string at any
    // time. The path comes without its query.
    std::string LastPath() {
        std::lock_guard lock(pathMutex);
        return lastPath;
    }
    std::string Url(const std::string& path) const { return server.Url(path); }
    // Steps until the panel's loading ends (at most 10 s of real time).
    bool StepUntilLoaded() {
        // The limit is in real time because transfers and decodes run on other threads, while each
        // Step moves the engine's clock by 0.02 s however long it took. The short sleep in the
        // loop gives those threads time to get on.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (panel->IsLoading() && std::chrono::steady_clock::now() < limit) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // False means that the time ran out, which callers turn into a test failure with
        // ASSERT_TRUE.
        return !panel->IsLoading();
    }
    // The URL is set on the point before the panel gets the point and is shown. All showings share
    // the one point, so each call replaces the URL of the last.
    void ShowUrl(const std::string& url) {
        point->imageUrl = url;
        panel->CurrentInteractionPoint(point);
        panel->Show();
    }
    // Null both when the skybox has no material and when its material has no main texture.
    std::shared_ptr<Texture> SkyTexture() const {
        return sky->material ? sky->material->mainTexture() : nullptr;
    }
    std::string InfoText() const { return panel->infoText->text; }
    // With an empty name the path ends in a slash, so parent_path() of CacheFile("") is the cache
    // folder itself. Several tests use this to create the folder.
    std::filesystem::path CacheFile(const std::string& name) const {
        return folder / "panoramas" / name;
    }
    // Steps frames until no download or decode is running or waiting for its frame (at most
    // 10 s of real time).
    bool StepUntilSettled() {
        // Looks at the counts of pending requests and decodes instead of the panel's state. After
        // Hide the panel says at once that it is not loading, although work it started may still
        // be running.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto busy = [] {
            return Net::HttpRequest::Pending() > 0 || ImageDecodeTask::Pending() > 0;
        };
        while (busy() && std::chrono::steady_clock::now() < limit) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !busy();
    }
    // Steps frames until the held decode has started (at most 10 s of real time).
    bool StepUntilDecoding() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!held.Started() && std::chrono::steady_clock::now() < limit) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return held.Started();
    }

    std::string png;
    std::string otherPng;
    // Atomic because the server's thread adds to it while the test's thread reads it.
    std::atomic<int> hits{0};
    std::mutex pathMutex;
    std::string lastPath;
    // Declared after the images, the counter, the mutex and the path, all of which Answer uses on
    // the server's thread. They therefore exist before the server starts and are destroyed after
    // it.
    TestSupport::LoopbackServer server;
    Skybox* sky = nullptr;
    Panorama::ARCameraPanoramaSwitch* panoramaSwitch = nullptr;
    AugmentedReality::Poi::InteractionPoint* point = nullptr;
    UI::PanoramaPanel* panel = nullptr;
    // Has no effect until a test installs its Function() as the decode function. From then on a
    // decode waits until Release() or until it is cancelled.
    TestSupport::HeldDecode held;
};

// Two showings with different folders and queries but the same last segment, "hall.jpg". The first
// fills the cache and the second has to be served from it, so the server sees one request in all.
TEST_F(PanoramaPanelTest, ADownloadIsShownAndCachedThenTheCacheIsUsed) {
    ShowUrl(Url("/panos/hall.jpg?v=1"));
    // Checked before any frame has run: Show itself puts up the loading text and the background.
    EXPECT_EQ(InfoText(), Localization::GetText("morvel_load_panorama_image"));
    EXPECT_TRUE(panel->backgroundImage->enabled());
    ASSERT_TRUE(StepUntilLoaded());
    EXPECT_EQ(LastPath(), "/panos/hall.jpg");
    EXPECT_TRUE(panoramaSwitch->InPanoramaMode());
    ASSERT_TRUE(SkyTexture());
    EXPECT_EQ(SkyTexture()->width(), 8);
    EXPECT_EQ(InfoText(), "");
    EXPECT_EQ(Files::ReadAll(CacheFile("hall.jpg")), png);  // exactly the downloaded bytes
    // The background may take up to 0.3 s, or 15 frames, to go once the image is there, so it is
    // checked only after that time.
    runtime.StepSeconds(0.3);
    EXPECT_FALSE(panel->backgroundImage->enabled());

    // Hiding gives the camera back and destroys the texture made for the showing.
    std::shared_ptr<Texture2D> made = panel->RuntimeTexture();
    ASSERT_TRUE(made);
    panel->Hide();
    EXPECT_FALSE(panoramaSwitch->InPanoramaMode());
    EXPECT_TRUE(made->IsDestroyed());

    // Another URL ending in the same segment (and another query) shows the cached image,
    // decoded on a worker without the loading display.
    ShowUrl(Url("/other/hall.jpg?v=2"));
    EXPECT_EQ(InfoText(), "");
    EXPECT_FALSE(panel->backgroundImage->enabled());
    ASSERT_TRUE(StepUntilLoaded());
    // Still the one request from the first showing. A download would have raised the count and
    // brought the server's other picture.
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(panoramaSwitch->InPanoramaMode());
    EXPECT_EQ(InfoText(), "");
    auto shown = std::dynamic_pointer_cast<Texture2D>(SkyTexture());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 8);
}

TEST_F(PanoramaPanelTest, AnOverrideNeverTouchesTheCacheOrTheNetwork) {
    // Its size of 16 x 8 differs from the server's 8 x 4 images, and the point also has a valid
    // URL, so the override has to win over a source that would work.
    point->imageOverride = std::make_shared<Texture2D>(16, 8);
    ShowUrl(Url("/panos/hall.jpg"));
    EXPECT_FALSE(panel->IsLoading());
    EXPECT_TRUE(panoramaSwitch->InPanoramaMode());
    EXPECT_EQ(SkyTexture(), point->imageOverride);
    EXPECT_EQ(InfoText(), "");
    EXPECT_FALSE(panel->backgroundImage->enabled());
    // Gives a request started by mistake a few frames to show up in the hit count.
    runtime.StepFrames(5);
    panel->Hide();
    EXPECT_FALSE(point->imageOverride->IsDestroyed());  // not the panel's to destroy
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(std::filesystem::exists(CacheFile("hall.jpg")));
}

// All failures have to look the same to the user, whatever the stage they happen at: the error
// text over the background, with the camera left out of panorama mode.
TEST_F(PanoramaPanelTest, BrokenAnswersAndHostileUrlsShowTheErrorAndCacheNothing) {
    const std::string error = Localization::GetText("morvel_error_load_panorama_image");
    // The cases fail at different stages: some by the answer's status, some when the bytes are
    // decoded, one when connecting, and the rest before any request because the URL gives no file
    // name.
    const std::string cases[] = {
        Url("/missing.jpg"),
        Url("/broken.jpg"),
        Url("/text.jpg"),  // not an image
        Url("/huge.png"),  // declares 16384 x 16384
        "http://127.0.0.1:1/closed.jpg",
        Url("/panos/"),  // ends in no file name
        Url("/panos/..%2F..%2Fescape.jpg"),
        Url("/panos/%2E%2E"),
        Url("/panos/a%00.jpg"),
        "",
    };
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        ShowUrl(url);
        // Returns at once for the URLs that are refused before a download, and waits for the
        // others.
        ASSERT_TRUE(StepUntilLoaded());
        EXPECT_EQ(InfoText(), error);
        EXPECT_EQ(panel->infoText->color.a, 1.0f);  // fully readable at once
        EXPECT_TRUE(panel->backgroundImage->enabled());
        EXPECT_FALSE(panoramaSwitch->InPanoramaMode());
        // Hides the panel between cases, so each one starts from a new showing and cannot pass on
        // the error text left by the one before.
        panel->Hide();
    }
    // Nothing was written where the hostile name points, nor anything cached.
    EXPECT_FALSE(std::filesystem::exists(folder / ".." / ".." / "escape.jpg"));
    EXPECT_FALSE(std::filesystem::exists(folder / "..%2F..%2Fescape.jpg"));
    // These files were answered with status 200, so a successful transfer alone is not enough to
    // be cached.
    EXPECT_FALSE(std::filesystem::exists(CacheFile("text.jpg")));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("huge.png")));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("missing.jpg")));
}

TEST_F(PanoramaPanelTest, ARelativeUrlIsDownloadedFromTheWebApplicationsAddress) {
    // Capturing starts before the first showing and covers both, so the messages about the
    // download and about the cache are found in the same log.
    Log::ScopedCapture log;
    ShowUrl("panoramas/church.jpg?v=3");
    EXPECT_TRUE(panel->IsLoading());
    EXPECT_EQ(InfoText(), Localization::GetText("morvel_load_panorama_image"));
    ASSERT_TRUE(StepUntilLoaded());
    EXPECT_EQ(LastPath(), "/app/panoramas/church.jpg");
    EXPECT_TRUE(panoramaSwitch->InPanoramaMode());
    ASSERT_TRUE(SkyTexture());
    EXPECT_EQ(SkyTexture()->width(), 8);
    EXPECT_EQ(Files::ReadAll(CacheFile("church.jpg")), png);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "downloaded " + Url("/app/panoramas/church.jpg")));
    panel->Hide();

    // The next showing takes the cached file, whatever the base is by then.
    WebView::VosperaWebView::SetBaseUrl(Url("/elsewhere/"));
    ShowUrl("panoramas/church.jpg");
    ASSERT_TRUE(StepUntilLoaded());
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(panoramaSwitch->InPanoramaMode());
    EXPECT_TRUE(log->Contains(LogLevel::Info, "from the cache"));
}

// These URLs have to be refused inside Show, without a request. The fixture's server would answer
// most of the joined addresses with a valid image, so a missing check would show up as a picture.
TEST_F(PanoramaPanelTest, ARelativeUrlWithoutABaseOrLeavingItGoesStraightToTheError) {
    const std::string error = Localization::GetText("morvel_error_load_panorama_image");
    struct Case {
        std::string base;
        std::string url;
    };
    // "/app/church.jpg" is refused although it points into the base's own folder, because a path
    // starting at the root is not accepted whatever it names.
    const Case cases[] = {
        {"", "panoramas/church.jpg"},
        {"file:///srv/webapp/", "panoramas/church.jpg"},
        {Url("/app/"), "../church.jpg"},
        {Url("/app/"), "%2e%2e/church.jpg"},
        {Url("/app/"), "a/../../church.jpg"},
        {Url("/app/"), "/app/church.jpg"},
        {Url("/app/"), "//127.0.0.1/church.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " against " + c.base);
        WebView::VosperaWebView::SetBaseUrl(c.base);
        ShowUrl(c.url);
        // No frame is stepped before this check, so the refusal has to be complete when Show
        // returns.
        EXPECT_FALSE(panel->IsLoading());  // no download was started
        EXPECT_EQ(InfoText(), error);
        EXPECT_TRUE(panel->backgroundImage->enabled());
        EXPECT_FALSE(panoramaSwitch->InPanoramaMode());
        panel->Hide();
    }
    // A few frames let any request that was started after all reach the server before the hits are
    // compared with 0.
    runtime.StepFrames(3);
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(std::filesystem::exists(CacheFile("church.jpg")));
}

// A cached file is a shortcut and not the last word: if it does not decode, the panel falls back
// to the URL and overwrites the file with the good bytes.
TEST_F(PanoramaPanelTest, ACachedFileThatDoesNotDecodeIsReplacedByADownload) {
    // The data folder is new for each test and WriteAll is given a path inside the cache folder,
    // so that folder is created first.
    ASSERT_TRUE(Files::CreateDirectories(CacheFile("").parent_path()));
    ASSERT_TRUE(Files::WriteAll(CacheFile("hall.jpg"), "not an image"));
    ShowUrl(Url("/panos/hall.jpg"));
    ASSERT_TRUE(StepUntilLoaded());
    // Exactly one request: the damaged file led to a single download and not to repeated tries.
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(panoramaSwitch->InPanoramaMode());
    EXPECT_EQ(Files::ReadAll(CacheFile("hall.jpg")), png);
}

TEST_F(PanoramaPanelTest, HidingDuringADownloadAbandonsIt) {
    ShowUrl(Url("/slow.jpg"));
    runtime.StepFrames(2);
    // Makes sure that the transfer is really under way. Otherwise hiding would have nothing to
    // abandon and the checks below would prove nothing.
    ASSERT_EQ(Net::HttpRequest::Pending(), 1);  // the server answers after 300 ms
    panel->Hide();
    EXPECT_FALSE(panel->IsLoading());
    // Until the transfer (and any decode after it) has ended and had its frame.
    ASSERT_TRUE(StepUntilSettled());
    // Two more frames after everything has ended, so that a late result which still reached the
    // panel would show in the checks below.
    runtime.StepFrames(2);
    EXPECT_FALSE(panoramaSwitch->InPanoramaMode());
    EXPECT_FALSE(panel->RuntimeTexture());
    EXPECT_FALSE(std::filesystem::exists(CacheFile("slow.jpg")));
}

// Loading covers the transfer and the decode after it. Holding the decode makes the time between
// the two long enough to look at.
TEST_F(PanoramaPanelTest, TheLoadingTextStaysWhileTheImageDecodesThenTheImageOrTheErrorFollows) {
    // Installed before the panel is shown, so the decode that follows the download is the one that
    // is held.
    ImageDecodeTask::SetDecodeFunction(held.Function());
    ShowUrl(Url("/panos/hall.jpg"));
    EXPECT_EQ(InfoText(), Localization::GetText("morvel_load_panorama_image"));
    ASSERT_TRUE(StepUntilDecoding());  // downloaded; the decode runs on its worker
    // Frames go on while the decode is held, which shows that it does not block the main loop and
    // that the panel does not give up its loading state early.
    runtime.StepFrames(3);
    EXPECT_TRUE(panel->IsLoading());
    EXPECT_EQ(InfoText(), Localization::GetText("morvel_load_panorama_image"));
    EXPECT_TRUE(panel->backgroundImage->enabled());
    EXPECT_FALSE(panoramaSwitch->InPanoramaMode());
    EXPECT_FALSE(std::filesystem::exists(CacheFile("hall.jpg")));  // cached once it decodes

    held.Release();
    ASSERT_TRUE(StepUntilLoaded());
    EXPECT_TRUE(panoramaSwitch->InPanoramaMode());
    EXPECT_EQ(InfoText(), "");
    EXPECT_EQ(Files::ReadAll(CacheFile("hall.jpg")), png);
    panel->Hide();

    // Bytes that do not decode: the loading text until the decode ends, then the error.
    TestSupport::HeldDecode second;
    ImageDecodeTask::SetDecodeFunction(second.Function());
    // The server sends this with status 200 and an image type, so only the decode can find out
    // that it is no image.
    ShowUrl(Url("/text.jpg"));
    // StepUntilDecoding watches the fixture's own held decode, so the wait for this second one is
    // written out here.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!second.Started() && std::chrono::steady_clock::now() < limit) runtime.Step();
    ASSERT_TRUE(second.Started());
    runtime.StepFrames(3);
    EXPECT_EQ(InfoText(), Localization::GetText("morvel_load_panorama_image"));
    second.Release();
    ASSERT_TRUE(StepUntilLoaded());
    EXPECT_EQ(InfoText(), Localization::GetText("morvel_error_load_panorama_image"));
    EXPECT_FALSE(panoramaSwitch->InPanoramaMode());
    EXPECT_FALSE(std::filesystem::exists(CacheFile("text.jpg")));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("huge.png")));
}

TEST_F(PanoramaPanelTest, HidingDuringADecodeEndsItAndNothingIsShownOrCached) {
    ImageDecodeTask::SetDecodeFunction(held.Function());
    ShowUrl(Url("/panos/hall.jpg"));
    ASSERT_TRUE(StepUntilDecoding());
    panel->Hide();
    EXPECT_FALSE(panel->IsLoading());
    // The held decode is not released in this test, so the work can settle only if hiding
    // cancelled it. Without the cancel this wait would run into its limit of 10 s.
    ASSERT_TRUE(StepUntilSettled());  // the decode saw the abort and ended
    runtime.StepFrames(2);
    EXPECT_TRUE(held.SawCancel());
    EXPECT_FALSE(panoramaSwitch->InPanoramaMode());
    EXPECT_FALSE(panel->RuntimeTexture());
    EXPECT_FALSE(panel->backgroundImage->enabled());
    EXPECT_FALSE(std::filesystem::exists(CacheFile("hall.jpg")));

    // Hiding during the decode of a cached file keeps the file.
    ASSERT_TRUE(Files::CreateDirectories(CacheFile("").parent_path()));
    // Puts a valid file in place, so that the second showing decodes from the cache and not from a
    // download.
    ASSERT_TRUE(Files::WriteAll(CacheFile("hall.jpg"), png));
    TestSupport::HeldDecode second;
    ImageDecodeTask::SetDecodeFunction(second.Function());
    ShowUrl(Url("/panos/hall.jpg"));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!second.Started() && std::chrono::steady_clock::now() < limit) runtime.Step();
    ASSERT_TRUE(second.Started());
    // Hidden while the cached file is being decoded. A cancelled decode must not be taken for a
    // damaged file, which would bring a new download and replace it.
    panel->Hide();
    ASSERT_TRUE(StepUntilSettled());
    runtime.StepFrames(2);
    EXPECT_FALSE(panoramaSwitch->InPanoramaMode());
    EXPECT_EQ(Files::ReadAll(CacheFile("hall.jpg")), png);
    EXPECT_EQ(hits, 1);  // only the first showing downloaded
}

// The file name comes from the URL, so an image may be called the same as a file that the app
// keeps in its data folder. Such names have to be read and written only inside the cache folder.
TEST_F(PanoramaPanelTest, ImageUrlsNamedLikeTheAppsFilesLeaveThemIntact) {
    // What the data folder holds beside the cache.
    const std::string backup = "{\"points\":[1,2,3]}";
    ASSERT_TRUE(Files::WriteAll(folder / "db.json", backup));
    // Uses the picture with red 10, so it can be told from the server's image with red 200 if the
    // panel should pick up the wrong file.
    ASSERT_TRUE(Files::WriteAll(folder / "vospera_screenshot.png", otherPng));  // the photo
    struct Case {
        std::string url;
        std::string name;
    };
    const Case cases[] = {
        {Url("/panos/db.json"), "db.json"},
        {Url("/missing/db.json"), "db.json"},  // a failed download deletes nothing either
        {Url("/panos/share"), "share"},
        {Url("/panos/vospera_screenshot.png"), "vospera_screenshot.png"},
        {Url("/panos/db.json.tmp-0123456789ab"), "db.json.tmp-0123456789ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The count is taken for each case because the hits add up over the whole loop.
        const int before = hits;
        ShowUrl(c.url);
        ASSERT_TRUE(StepUntilLoaded());
        EXPECT_EQ(hits, before + 1);  // downloaded: nothing outside the cache was taken for it
        // Paths under "/missing/" are answered with 404, so in that case there is neither a
        // texture nor a cached file to look at.
        if (c.url.find("/missing/") == std::string::npos) {
            ASSERT_TRUE(panel->RuntimeTexture());
            EXPECT_EQ(panel->RuntimeTexture()->GetPixel(0, 0).r, 200);  // the server's image
            EXPECT_EQ(Files::ReadAll(CacheFile(c.name)), png);
        }
        panel->Hide();
        // The first two cases share the name "db.json". If the first one's file stayed, the second
        // would be served from the cache and would not reach the failing download. Removing a file
        // that is not there is no error, which covers the failed case.
        std::filesystem::remove(CacheFile(c.name));
    }
    EXPECT_EQ(Files::ReadAll(folder / "db.json"), backup);
    EXPECT_EQ(Files::ReadAll(folder / "vospera_screenshot.png"), otherPng);
    // The image named "share" must not have become a file in the data folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "share"));
    const ShareRecord shared = ShareSheet::Share({"subject", "text", {}});
    EXPECT_FALSE(shared.folder.empty());  // sharing still makes its folder
    EXPECT_TRUE(std::filesystem::is_directory(ShareSheet::ShareFolder()));
}

// An unfinished write is known by its name, the cache file's name followed by ".tmp-" and a
// suffix. The finished image in the same folder has to stay, and so does a file named in the same
// way outside it.
TEST_F(PanoramaPanelTest, APanelStartingRemovesTheCachesUnfinishedWritesOnly) {
    const std::filesystem::path cache = CacheFile("").parent_path();
    ASSERT_TRUE(Files::CreateDirectories(cache));
    ASSERT_TRUE(Files::WriteAll(cache / "hall.jpg", png));
    ASSERT_TRUE(Files::WriteAll(cache / "hall.jpg.tmp-0123456789ab", "half"));
    ASSERT_TRUE(Files::WriteAll(cache / "church%20b.jpg.tmp-a1b2c3d4e5f6", "half"));
    ASSERT_TRUE(Files::WriteAll(folder / "db.json.tmp-0123456789ab", "not the cache's"));
    // The fixture's own panel started before these files existed, so the message and its count of
    // 2 come from the second panel.
    Log::ScopedCapture log;
    MakePanel<UI::PanoramaPanel>("SecondPanel", [](UI::PanoramaPanel&, RectTransform*) {});
    runtime.Step();  // its first frame
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(cache))
        left.push_back(e.path().filename().string());
    // The order in which a folder is listed is not fixed, which does no harm here because one
    // entry is expected. Comparing the whole list also shows what was left over if the check
    // fails.
    EXPECT_EQ(left, std::vector<std::string>{"hall.jpg"});
    EXPECT_TRUE(std::filesystem::exists(folder / "db.json.tmp-0123456789ab"));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "removed 2 unfinished cache file(s)"));
}

TEST_F(PanoramaPanelTest, TheTitleFadesInAndOutAndRestartsOnEveryShow) {
    // The title does not depend on the image: the times below are counted from Show, without
    // waiting for the download.
    ShowUrl(Url("/panos/hall.jpg"));
    Text* title = panel->titleText.get();
    EXPECT_EQ(title->text, Localization::GetText("morvel_duduv_library"));
    // At 0.02 s a frame this is 20 frames, and the title must still be fully transparent, hence
    // the exact comparison with 0.
    runtime.StepSeconds(0.4);
    EXPECT_EQ(title->color.a, 0.0f);
    runtime.StepSeconds(1.7);  // 2.1 s: faded in, holding
    EXPECT_NEAR(title->color.a, 1.0f, 1e-4f);
    runtime.StepSeconds(1.5);  // 3.6 s: still holding
    EXPECT_NEAR(title->color.a, 1.0f, 1e-4f);
    panel->Hide();
    // The first run is 3.6 s old at this point. If it went on, the check 0.4 s later would see it
    // at 4.0 s instead of at the start of a new run.
    ShowUrl(Url("/panos/hall.jpg"));  // within 5.5 s: starts over
    runtime.StepSeconds(0.4);
    EXPECT_EQ(title->color.a, 0.0f);
    // 0.4 s and 5.3 s make 5.7 s since the second Show, which is past the end of the fade at 5.5
    // s.
    runtime.StepSeconds(5.3);  // 5.7 s: gone again
    EXPECT_EQ(title->color.a, 0.0f);
}

TEST_F(PanoramaPanelTest, WithoutASwitchOrAPointThePanelWarnsInsteadOfFailing) {
    Log::ScopedCapture log;
    // The fixture creates a point but does not hand it to the panel; only ShowUrl does that, and
    // this test does not call it.
    panel->Show();  // no point set
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "without a point of interest"));
    panel->Hide();
    // Removes the whole camera object, with its skybox and switch. The fixture's pointers to both
    // are dangling from here on, so SkyTexture and the switch must not be used in the rest of this
    // test.
    Destroy(panoramaSwitch->sceneObject());
    runtime.Step();
    // Created after the step that completes the removal, so there is no switch for it to find. Its
    // setup fills in nothing, so it also has to work without a button, a background or texts.
    auto* lone =
        MakePanel<UI::PanoramaPanel>("LonePanel", [](UI::PanoramaPanel&, RectTransform*) {});
    runtime.Step();
    lone->CurrentInteractionPoint(point);
    point->imageUrl = Url("/panos/hall.jpg");
    lone->Show();
    // StepUntilLoaded watches the fixture's panel, so the wait for this one is written out, with
    // the same limit of 10 s.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lone->IsLoading() && std::chrono::steady_clock::now() < limit) runtime.Step();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no panorama camera switch"));
}

}  // namespace
