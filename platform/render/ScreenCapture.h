#pragma once
// Saving the engine's view (every camera and the UI, as the frame shows them) as a PNG.
//
// A request is served after the next frame has been drawn (the frame's Render phase),
// by the renderer that draws the engine's view. The file is written under a temporary
// name in the same folder ("<name>.part-<n>") and then renamed to its final name, so a
// file that exists under the final name is always whole; a failed write leaves nothing
// under either name. The completion callback runs on the main thread once the file is
// in place (true) or the capture failed (false).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

namespace ScreenCapture {

using Completion = std::function<void(bool ok, const std::filesystem::path& path)>;

// `fileName` is a bare name: the file goes to the persistent data folder.
void CaptureScreenshot(const std::string& fileName);
// A full path; the folder must exist.
void CaptureToFile(std::filesystem::path path, Completion onComplete = {});

// Requests not served yet.
int PendingCount();

// For the renderer: serves every pending request with the frame just drawn. `readPixels`
// returns RGBA8 pixels, rows from the bottom, of `width` x `height`.
void ServePending(int width, int height,
                  const std::function<std::vector<std::uint8_t>()>& readPixels);
// Fails every pending request (no renderer can serve them).
void FailPending();

// Writes RGBA8 pixels (rows from the bottom) as a PNG at `path`, through a temporary
// file and a rename. False when encoding or writing failed (nothing is left behind).
bool WritePngAtomically(const std::filesystem::path& path, int width, int height,
                        std::span<const std::uint8_t> rgba);

}  // namespace ScreenCapture
}  // namespace Engine
