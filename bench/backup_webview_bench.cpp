// A 50 MB backup message through the real web view: the page sends it with
// window.vospera.send, the view's relay hands it to the host and `Poll()` delivers it.
// Reports the process's peak resident memory while it crossed, over the message's size
// ("peak/message"): what the script engine's copy and the view's own string cost together.
// Needs a display (run under xvfb-run -a).
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/webview/GtkWebView.h"

namespace {

constexpr std::size_t kTextSize = 50 * 1024 * 1024;
constexpr std::string_view kCommand = "backupDatabase ";
constexpr std::string_view kEscapedCommand = "backupDatabase%20";  // as the page sends it

// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:").
std::size_t StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(key)) return std::stoul(line.substr(std::strlen(key)));
    }
    return 0;
}

// Runs the GTK main loop and Poll() until `done` holds or `limit` has passed.
bool PumpUntil(Engine::GtkWebView& view, const std::function<bool()>& done,
               std::chrono::seconds limit) {
    const guint tick = g_timeout_add(
        5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool met = done();
    while (!met && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, TRUE);
        view.Poll();
        met = done();
    }
    g_source_remove(tick);
    return met;
}

void BM_GtkWebViewLargeMessage(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr)) {
        state.SkipWithError("needs a display (run under xvfb-run -a)");
        return;
    }
    const auto folder = std::filesystem::temp_directory_path() /
                        ("backup_webview_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The database text is plain letters, which encodeURIComponent leaves as they are.
    std::ofstream(folder / "page.html")
        << "<!doctype html><script>document.addEventListener('backup', function () {"
           " window.vospera.send('"
        << kCommand << "' + 'x'.repeat(" << kTextSize << ")); });</script>";

    GtkWidget* window = gtk_offscreen_window_new();
    Engine::GtkWebViewOptions options;
    options.ephemeral = true;
    auto view = std::make_unique<Engine::GtkWebView>(options);
    gtk_container_add(reinterpret_cast<GtkContainer*>(window), view->Widget());
    gtk_widget_show_all(window);

    std::size_t received = 0;
    bool loaded = false;
    Engine::WebViewCallbacks callbacks;
    callbacks.onPageMessage = [&received](std::string message, const std::string&) {
        received = message.size();
    };
    callbacks.onPageLoaded = [&loaded](const std::string&) { loaded = true; };
    view->Init(std::move(callbacks));
    view->LoadURL("file://" + (folder / "page.html").string());
    if (!PumpUntil(
            *view, [&] { return loaded; }, std::chrono::seconds(30))) {
        state.SkipWithError("the page did not load");
    }

    const std::size_t messageSize = kEscapedCommand.size() + kTextSize;
    double peakKb = 0;
    for (auto _ : state) {
        if (!loaded) break;
        received = 0;
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again here
        const std::size_t before = StatusKb("VmRSS:");
        view->EvaluateJS("document.dispatchEvent(new CustomEvent('backup'));");
        if (!PumpUntil(
                *view, [&] { return received > 0; }, std::chrono::seconds(60)) ||
            received != messageSize) {
            state.SkipWithError("the message did not arrive whole");
            break;
        }
        const std::size_t peak = StatusKb("VmHWM:");
        peakKb = std::max(peakKb, static_cast<double>(peak > before ? peak - before : 0));
    }
    state.counters["peak/message"] = peakKb * 1024.0 / static_cast<double>(messageSize);

    view.reset();
    gtk_widget_destroy(window);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GtkWebViewLargeMessage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
