/*
 * Checks how textures decode and give up their pixels, how temporary render textures are pooled,
 * how blits are recorded, and how screen captures reach disk. Most of the image cases share one 2
 * x 2 picture whose four pixels all differ, so a swapped row, column or channel shows up in a
 * single pixel check. The pool, blit and capture tests create a Runtime first. A capture goes
 * through three calls in order: request it, serve it with pixels, then wait for the write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/Runtime.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/PngEncode.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Texture.h"
#include "tests/support/TestFolder.h"

using namespace Engine;

namespace {

// A file that cannot be opened gives an empty vector, which LoadImage refuses, so a missing
// capture fails the caller's ASSERT.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 2 x 2 image: red, green (bottom row), blue, half-transparent white (top row).
std::vector<std::uint8_t> Checker() {
    // Four bytes per pixel, RGBA: 2 * 2 * 4 = 16 bytes. GetPixel(0, 1) is therefore the third
    // group, blue.
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
}

TEST(TextureTest, LoadImageDecodesAndTakesTheImageSize) {
    const auto png = Png::Encode(2, 2, Checker());
    ASSERT_FALSE(png.empty());
    Texture2D t(2, 2, TextureFormat::RGB24);
    // Kept from before the load, because the size is 2 x 2 both before and after and only the
    // version tells that the content changed.
    const auto version = t.version();
    ASSERT_TRUE(t.LoadImage(png));
    EXPECT_EQ(t.width(), 2);
    EXPECT_GT(t.version(), version);
    EXPECT_EQ(t.GetPixel(1, 0), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(t.GetPixel(0, 1), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(t.GetPixel(1, 1), (Color32{255, 255, 255, 255}));  // RGB24 drops the alpha

    // Starts at 1 x 1, so reading pixel (1, 1) also proves that the texture grew to the image's
    // size.
    Texture2D rgba(1, 1);
    ASSERT_TRUE(rgba.LoadImage(png));
    EXPECT_EQ(rgba.GetPixel(1, 1).a, 128);
}

TEST(TextureTest, UndecodableBytesLeaveTheTextureAsItWas) {
    Texture2D t(3, 5);
    t.Fill({9, 9, 9, 9});
    // The 20 bytes kept of this PNG are the 8-byte signature, the 8-byte chunk header and the
    // 4-byte width, so the data starts out valid and breaks off inside the image header.
    auto png = Png::Encode(2, 2, Checker());
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'<', 'h', 't', 'm', 'l', '>'},
          std::vector<std::uint8_t>(png.begin(), png.begin() + 20)}) {
        EXPECT_FALSE(t.LoadImage(bytes));
        EXPECT_EQ(t.width(), 3);
        EXPECT_EQ(t.height(), 5);
        // The far corner of the 3 x 5 texture, which a 2 x 2 image would not have.
        EXPECT_EQ(t.GetPixel(2, 4), (Color32{9, 9, 9, 9}));
    }
}

TEST(TextureTest, NonReadablePixelsGoAfterUploadAndDestroyFreesEverything) {
    auto releases = std::make_shared<GpuReleaseQueue>();
    Texture2D t(1, 1);
    // The second argument gives up CPU access, but the pixels must stay until Uploaded, since the
    // upload still needs them.
    ASSERT_TRUE(t.LoadImage(Png::Encode(2, 2, Checker()), true));
    EXPECT_FALSE(t.pixels().empty());
    t.Uploaded(releases);
    EXPECT_TRUE(t.pixels().empty());
    EXPECT_FALSE(t.readable());
    EXPECT_EQ(t.width(), 2);  // the size stays

    t.Destroy();
    EXPECT_TRUE(t.IsDestroyed());
    EXPECT_EQ(t.width(), 0);
    EXPECT_EQ(releases->textures, std::vector<std::uint64_t>{t.id()});
    // Emptied so that a second entry from the repeated Destroy would be seen.
    releases->textures.clear();
    t.Destroy();
    EXPECT_TRUE(releases->textures.empty()) << "released once";
    {
        Texture2D never(4, 4);  // never uploaded: nothing for the back end to free
    }
    EXPECT_TRUE(releases->textures.empty());
}

TEST(TextureTest, TemporaryPoolReusesBySizeAndForgetsOldTextures) {
    Runtime runtime;
    // In use: 2 after these two calls, 1 after a is released, 2 when a is handed out again, 3 with
    // the 32 x 64 one, and 1 once a and b are back.
    RenderTexture* a = RenderTexture::GetTemporary(64, 32);
    RenderTexture* b = RenderTexture::GetTemporary(64, 32);
    EXPECT_NE(a, b);  // both in use
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 2);
    RenderTexture::ReleaseTemporary(a);
    EXPECT_EQ(RenderTexture::GetTemporary(64, 32), a);
    // The pointer is not kept, so this texture is never released and is the one that survives the
    // frames below.
    EXPECT_NE(RenderTexture::GetTemporary(32, 64), a);  // another size
    EXPECT_TRUE(a->IsCreated());
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(b);
    RenderTexture::ReleaseTemporary(nullptr);
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 1);
    for (int i = 0; i < 30; ++i) RenderTexture::EndFrameForPool();
    EXPECT_EQ(RenderTexture::TemporaryCount(), 1);  // only the one still handed out
}

TEST(TextureTest, BlitsAreRecordedAndHandedToTheBackEnd) {
    Runtime runtime;
    int handled = 0;
    // The handler comes with the screen size, 540 x 960, which a blit to a null destination
    // reports as its own destination size.
    Graphics::SetBlitHandler([&](Texture*, RenderTexture*, Material*, int) { ++handled; }, 540,
                             960);
    RenderTexture* src = RenderTexture::GetTemporary(540, 960);
    RenderTexture* small = RenderTexture::GetTemporary(27, 48);
    Material blur("Blur", Color::White(), "Hidden/Blur");
    Graphics::Blit(src, small, &blur, 0);
    Graphics::Blit(small, nullptr, &blur, 1);
    ASSERT_EQ(Graphics::Blits().size(), 2u);
    const BlitRecord& first = Graphics::Blits()[0];
    EXPECT_EQ(first.sourceWidth, 540);
    EXPECT_EQ(first.destinationWidth, 27);
    EXPECT_EQ(first.materialName, "Blur");
    EXPECT_EQ(first.pass, 0);
    const BlitRecord& second = Graphics::Blits()[1];
    EXPECT_TRUE(second.toScreen);
    EXPECT_EQ(second.destinationHeight, 960);
    EXPECT_EQ(second.pass, 1);
    EXPECT_EQ(handled, 2);
    Graphics::ClearBlits();
    EXPECT_TRUE(Graphics::Blits().empty());
}

TEST(TextureTest, CaptureWritesAWholePngOrNothing) {
    Runtime runtime;
    // A local, so the registration lasts for the whole test.
    ScreenCapture::ServerRegistration serving;  // this test serves the captures
    const auto folder = TestSupport::FreshTestFolder("vospera-capture");
    const auto path = folder / "shot.png";
    bool done = false, ok = false;
    ScreenCapture::CaptureToFile(path, [&](bool success, const std::filesystem::path& p) {
        done = true;
        ok = success;
        EXPECT_EQ(p, path);
        // The callback runs once the file is in place.
        EXPECT_TRUE(std::filesystem::exists(p));
    });
    EXPECT_EQ(ScreenCapture::PendingCount(), 1);
    // The pixels come from a callback, and the request stays pending until this call.
    // WaitForWrites must follow before done and ok are read.
    ScreenCapture::ServePending(2, 2, [] { return Checker(); });
    ScreenCapture::WaitForWrites();
    EXPECT_TRUE(done);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ScreenCapture::PendingCount(), 0);

    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(ReadAll(path)));
    EXPECT_EQ(back.GetPixel(0, 0), (Color32{255, 0, 0, 255}));  // bottom row stays the bottom
    EXPECT_EQ(back.GetPixel(0, 1), (Color32{0, 0, 255, 255}));

    // Into a folder that does not exist: reported, and no file of any name is left.
    ok = true;
    // ok was set to true first, so a false afterwards can only come from this callback.
    ScreenCapture::CaptureToFile(folder / "missing" / "x.png",
                                 [&](bool success, const std::filesystem::path&) { ok = success; });
    ScreenCapture::ServePending(2, 2, [] { return Checker(); });
    ScreenCapture::WaitForWrites();
    EXPECT_FALSE(ok);
    // Pixels that do not fill the picture are not written either.
    EXPECT_FALSE(ScreenCapture::WritePngAtomically(folder / "short.png", 4, 4, Checker()));
    // Listing the whole folder also catches partial files left under another name by the two
    // failed writes. The last one offered 16 bytes where 4 x 4 pixels take 64.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"shot.png"});
}

}  // namespace
