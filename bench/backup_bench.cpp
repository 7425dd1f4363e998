// A 50 MB database backup sent by the page, through the host's page-message path to the
// backup file: the headless web view queues the message, the host decodes it and raises
// "backupDatabase", and the listener stores it as the shell's handler does. Reports the
// memory the path added at its peak over the database text's size ("peak/text"); the
// escaped message itself is the page's and is made before the count starts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "bridge/DatabaseService.h"
#include "bridge/VosperaWebView.h"
#include "bridge/WebViewComponent.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/webview/HeadlessWebView.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PageEscaping.h"

namespace {

constexpr std::size_t kTextSize = 50 * 1024 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Database JSON as the web application keeps it, with some non-ASCII text.
std::string DatabaseText(bool withByteOrderMark) {
    std::string out(withByteOrderMark ? kByteOrderMark : std::string_view());
    out.reserve(kTextSize + 256);
    for (int i = 0; out.size() < kTextSize; ++i) {
        out += R"({"id":)" + std::to_string(i) +
               R"(,"station":"AR_I01_Duduv_Schloss","visited":true,"note":")";
        out += i % 4 == 0 ? "Br\xC3\xBC"
                            "cke \xE2\x80\x93 alt"
                          : "plain note on the section";
        out += "\"},\n";
    }
    return out;
}

// `text` as window.vospera.send hands it on: encodeURIComponent of "backupDatabase TEXT".
std::string PageMessage(std::string_view text) {
    return TestSupport::EncodeUriComponent(text, "backupDatabase%20");
}

// Arg 0: a plain text; 1: a text that starts with a byte-order mark (stored after one more).
void BM_BackupLargeMessage(benchmark::State& state) {
    const bool marked = state.range(0) != 0;
    const std::string text = DatabaseText(marked);
    const std::string message = PageMessage(text);

    const auto folder =
        std::filesystem::temp_directory_path() / ("backup_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    WebView::DatabaseService service(folder);

    Engine::Runtime runtime(std::make_unique<Engine::SteppedClock>(0.1));
    RegisterBridgeHostTypes(runtime.types());
    runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("PWA_Root"));
    Engine::SceneObject* shell = Engine::SceneObject::Create("Shell");
    auto* component = shell->AddComponent<WebView::WebViewComponent>();
    auto* host = shell->AddComponent<WebView::VosperaWebView>();
    Engine::Connection backup = host->OnBackupDatabaseRequest.AddListener(
        [&service](const std::string& data) { service.BackupDatabase(data); });
    runtime.Step();  // the host starts and the web application's page loads
    auto* view = component->backendAs<Engine::HeadlessWebView>();

    std::size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string page = message;  // the page's message, as the web view hands it over
        state.ResumeTiming();
        const TestSupport::PeakAllocationScope scope;
        view->PostPageMessage(std::move(page));
        runtime.Step();
        peak = std::max(peak, scope.PeakAdded());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["peak/text"] = static_cast<double>(peak) / static_cast<double>(text.size());
    state.counters["message/text"] =
        static_cast<double>(message.size()) / static_cast<double>(text.size());
    // As if the web view's own copy of the message were added too (the real web view reads
    // the message out of the script engine into a string of its own).
    state.counters["peak+message/text"] =
        static_cast<double>(peak + message.size()) / static_cast<double>(text.size());
    if (service.RestoreDatabase() != text) state.SkipWithError("backup does not read back");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BackupLargeMessage)
    ->ArgName("bom")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
