#pragma once
// Saving the engine's view (every camera and the UI, as the frame shows them) as a PNG.
//
// A request is served after the next frame has been drawn (the frame's Render phase), by
// the renderer that draws the engine's view: the frame only reads its pixels back; a
// worker thread encodes them (libpng, PngEncode.h) and writes the file under a temporary
// name in the same folder ("<name>.part-<pid>-<n>"), then renames it to its final name, so
// a file under the final name is always whole and a write that fails or is cut off leaves
// an earlier file there untouched. Before it writes a file the worker removes what cut-off
// writes of that name left behind (RemoveLeftovers). The completion callback runs once, on
// the main thread, once the file is in place (true) or the capture failed (false): at the
// start of a later frame (EarlyFrame) or in WaitForWrites. With a stepped clock (tests,
// scripted runs) the frame after the capture waits for the file, so the capture completes
// at the start of that frame however fast the machine runs frames.
//
// A request is served only while a renderer is registered (ServerRegistration). One that
// finds none asks the starter, if the host set one, to start a renderer (a headless run
// draws only once something asks for a picture); when there is still none, the request
// fails at once: its completion runs before CaptureToFile returns.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class Runtime;

namespace ScreenCapture {

using Completion = std::function<void(bool ok, const std::filesystem::path& path)>;

// zlib's level for captures (with the Up row filter, and RGB for an opaque frame): at
// 1080x1920 it takes about zlib's own time on the raw rows at the same level and gives a
// smaller file than zlib's level 6 on them; levels 2 and 3 cost about as much for a few
// per cent less, level 6 twice the time, and libpng's per-row filter choice three times
// (bench/capture_bench.cpp, BM_PngEncode).
inline constexpr int kPngLevel = 1;

// `fileName` is a bare name: the file goes to the persistent data folder.
void CaptureScreenshot(const std::string& fileName);
// A full path; the folder must exist.
void CaptureToFile(std::filesystem::path path, Completion onComplete = {});

// Requests not served yet (the frame that reads them back has not come).
int PendingCount();

// Held by a renderer that serves captures (calls ServePending after each frame it draws,
// or FailPending) in the current runtime, for as long as it does. Must not outlive the
// runtime.
class ServerRegistration {
public:
    ServerRegistration();
    ~ServerRegistration();
    ServerRegistration(const ServerRegistration&) = delete;
    ServerRegistration& operator=(const ServerRegistration&) = delete;

private:
    Runtime* runtime_;
};

// Called (once) on the first request that finds no renderer registered; it may start one.
void SetServerStarter(std::function<void()> start);

// For the renderer: serves every pending request with the frame just drawn. `readPixels`
// returns RGBA8 pixels, rows from the bottom, of `width` x `height`; it is called only
// when a request is pending, and the encoding and writing happen on the worker.
void ServePending(int width, int height,
                  const std::function<std::vector<std::uint8_t>()>& readPixels);
// The same with pixels already read back (copied for the worker).
void ServePending(int width, int height, std::span<const std::uint8_t> rgba);
// Fails every pending request (no renderer can serve them).
void FailPending();
// Blocks until every served request's file is written (or has failed), then runs the
// completions that are due. Main thread.
void WaitForWrites();

// Writes RGBA8 pixels (rows from the bottom) as a PNG at `path` in the calling thread,
// through a temporary file and a rename. False when encoding or writing failed: the
// temporary is removed and a file already at `path` is left as it was; `error` says why.
bool WritePngAtomically(const std::filesystem::path& path, int width, int height,
                        std::span<const std::uint8_t> rgba, std::string* error = nullptr);
// Removes the temporary files that writes to `path` left when they were cut off (the
// process killed mid-write); returns how many. Only "<name>.part-*" files beside `path`.
// Main thread: waits for the writes in flight first, so it never takes a live one's.
int RemoveLeftovers(const std::filesystem::path& path);

}  // namespace ScreenCapture
}  // namespace Engine
