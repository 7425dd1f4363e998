#pragma once
// A headless renderer for tests: an EGL context on Mesa's software rasteriser, the GLES
// back end and a frame renderer, drawing pictures of a given size; and the comparison of
// a picture with a reference PNG kept in tests/platform/render/golden/.
//
// Tolerance: a pixel matches when each of its channels is within 16 of the reference's
// (of 255); a picture matches when at most 0.5 % of its pixels do not. That absorbs the
// rounding differences between rasteriser versions and nothing a person would see as
// another picture. A picture that does not match is written next to the test's scratch
// folder ("<name>.actual.png") for a look. With VOSPERA_UPDATE_GOLDENS=1 the references
// are (re)written instead; look at each one before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/Screen.h"
#include "platform/render/EglContext.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GlesBackend.h"
#include "platform/render/ImageDecode.h"
#include "platform/render/PngEncode.h"
#include "platform/render/ScreenCapture.h"

namespace TestSupport {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the bottom
    std::array<int, 4> At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

class HeadlessRenderer {
public:
    HeadlessRenderer() {
        std::string error;
        context_ = Engine::EglContext::Create(&error);
        if (!context_) {
            error_ = "no EGL context: " + error;
            return;
        }
        backend_ = Engine::GlesBackend::Create(&error);
        if (!backend_) error_ = "no GLES back end: " + error;
    }
    bool ok() const { return backend_ != nullptr; }
    const std::string& error() const { return error_; }
    Engine::FrameRenderer& frame() { return frame_; }
    Engine::GlesBackend& backend() { return *backend_; }

    // Draws one frame at width x height (the screen takes that size, so cameras have its
    // aspect) and reads it back.
    Picture Draw(int width, int height) {
        Engine::Screen::SetSize(width, height);
        context_->MakeCurrent();
        frame_.Render(*backend_, width, height);
        Picture p{width, height, backend_->ReadSurfacePixels()};
        Engine::ScreenCapture::ServePending(width, height, [&] { return p.rgba; });
        return p;
    }

private:
    std::unique_ptr<Engine::EglContext> context_;
    std::unique_ptr<Engine::GlesBackend> backend_;
    Engine::FrameRenderer frame_;
    std::string error_;
};

inline std::filesystem::path GoldenFolder() {
    const char* source = std::getenv("VOSPERA_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "platform" / "render" /
           "golden";
}

inline bool WritePng(const std::filesystem::path& path, const Picture& p) {
    const auto png = Engine::Png::Encode(p.width, p.height, p.rgba);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

inline bool ReadPng(const std::filesystem::path& path, Picture& p) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    Engine::DecodedImage image;
    if (!Engine::DecodeImage(bytes, image)) return false;
    p = {image.width, image.height, std::move(image.rgba)};
    return true;
}

inline constexpr int kChannelTolerance = 16;
inline constexpr double kMismatchShare = 0.005;

// Compares with golden/<name>.png (see the top of this file).
inline ::testing::AssertionResult MatchesGolden(const Picture& actual, const std::string& name) {
    const auto reference = GoldenFolder() / (name + ".png");
    const char* update = std::getenv("VOSPERA_UPDATE_GOLDENS");
    if (update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(GoldenFolder());
        if (!WritePng(reference, actual))
            return ::testing::AssertionFailure() << "cannot write " << reference;
        return ::testing::AssertionSuccess() << "wrote " << reference;
    }
    Picture expected;
    if (!ReadPng(reference, expected))
        return ::testing::AssertionFailure() << "no reference picture " << reference;
    const auto dump = std::filesystem::temp_directory_path() / (name + ".actual.png");
    if (expected.width != actual.width || expected.height != actual.height) {
        WritePng(dump, actual);
        return ::testing::AssertionFailure()
               << name << ": size " << actual.width << "x" << actual.height << ", reference "
               << expected.width << "x" << expected.height << " (actual in " << dump << ")";
    }
    std::size_t bad = 0;
    int worst = 0;
    for (std::size_t i = 0; i < actual.rgba.size(); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 4; ++c)
            d = std::max(d, std::abs(int(actual.rgba[i + c]) - int(expected.rgba[i + c])));
        worst = std::max(worst, d);
        if (d > kChannelTolerance) ++bad;
    }
    const double share = double(bad) / double(actual.rgba.size() / 4);
    if (share > kMismatchShare) {
        WritePng(dump, actual);
        return ::testing::AssertionFailure()
               << name << ": " << share * 100.0 << " % of the pixels differ by more than "
               << kChannelTolerance << " (worst " << worst << "); actual in " << dump;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace TestSupport
