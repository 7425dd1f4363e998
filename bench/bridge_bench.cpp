// Throughput of the bridge codec and the database backup on a 10 MB database text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bridge/BridgeProtocol.h"
#include "bridge/DatabaseService.h"
#include "tests/support/PageEscaping.h"

namespace {

constexpr std::size_t kTextSize = 10 * 1024 * 1024;

// A database text as the web application keeps it: mostly plain ASCII JSON, with now and
// then a quote, backslash, line break, non-ASCII letter or line separator.
const std::string& DatabaseText() {
    // Built on the first call and shared afterwards. The benchmarks fetch it before their timing
    // loops, so building it is not measured.
    static const std::string text = [] {
        std::string out;
        // The loop tests the size before it appends a row, so the last row can run past kTextSize.
        // A row stays below 256 bytes, so the text never outgrows this reservation.
        out.reserve(kTextSize + 256);
        for (int i = 0; out.size() < kTextSize; ++i) {
            out += R"({"id":)" + std::to_string(i) +
                   R"(,"station":"AR_I01_Duduv_Schloss","visited":true,"rating":4,)"
                   R"("tags":["castle","view","family"],"note":")";
            // Of every eight rows, five carry something that may need escaping and three
            // (remainders 5, 6 and 7) are plain.
            switch (i % 8) {
                case 0:
                    out += "Anna's favourite";
                    break;
                case 1:
                    // The literal is split because a hex escape takes in every hex digit that
                    // follows: an "e" right after \x9F would become part of the escape.
                    out +=
                        "K\xC3\xB6ln \xE2\x80\x93 Stra\xC3\x9F"
                        "e";
                    break;
                case 2:
                    // A real line-break byte goes into the text here, not a backslash and an "n";
                    // likewise the path below holds single backslashes.
                    out += "line one\nline two";
                    break;
                case 3:
                    out += "C:\\photos\\castle.png";
                    break;
                case 4:
                    // U+2028 takes three bytes in UTF-8, and the character after the space takes
                    // four, which is a surrogate pair in a JavaScript string.
                    out += "para\xE2\x80\xA8next \xF0\x9F\xA5\xBE";
                    break;
                default:
                    out += "plain text note about the trail section";
                    break;
            }
            out += "\"},\n";
        }
        return out;
    }();
    return text;
}

// The same text as the page sends it: "%" and "+" escaped, some non-ASCII as "%XY", spaces
// partly as "+".
const std::string& EscapedMessage() {
    static const std::string message = [] {
        std::string out = "backupDatabase ";
        // An escaped byte grows from one to three. Eight rows hold 14 non-ASCII bytes and so gain
        // 28, well within the extra eighth reserved here.
        out.reserve(DatabaseText().size() + DatabaseText().size() / 8);
        // Counts spaces alone, because the test for a space comes before the increment: the
        // fourth, eighth and so on become "+", the others stay as they are.
        int spaces = 0;
        for (const char c : DatabaseText()) {
            // Where char is signed, a non-ASCII byte is negative: it would fail the 0x80 test and
            // give a wrong index into kHex.
            const auto byte = static_cast<unsigned char>(c);
            if (c == '%' || c == '+' || byte >= 0x80) {
                static constexpr char kHex[] = "0123456789ABCDEF";
                out += '%';
                // High half first: 0xC3 gives "C", then "3", so "%C3".
                out += kHex[byte >> 4];
                out += kHex[byte & 0x0F];
            } else if (c == ' ' && ++spaces % 4 == 0) {
                out += '+';
            } else {
                out += c;
            }
        }
        return out;
    }();
    return message;
}

// The text as the page really sends it: window.vospera.send escapes with
// encodeURIComponent, so every byte but A-Z a-z 0-9 - _ . ! ~ * ' ( ) becomes "%XY" (quotes,
// colons, commas, braces and spaces: a "%" every few bytes).
const std::string& PageEscapedMessage() {
    static const std::string message =
        TestSupport::EncodeUriComponent(DatabaseText(), "backupDatabase%20");
    return message;
}

void BM_BridgeEscape(benchmark::State& state) {
    const std::string& text = DatabaseText();
    for (auto _ : state) {
        // The result is a new string in each pass, so its allocation and release are part of the
        // measured time.
        std::string escaped = WebView::EscapeJsString(text);
        benchmark::DoNotOptimize(escaped.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BridgeEscape)->Unit(benchmark::kMillisecond);

void BM_BridgeUnescape(benchmark::State& state) {
    // Escapes are sparse in this message, so the time is mostly that of passing plain bytes
    // through; BM_BridgeUnescapePage has the dense case.
    const std::string& message = EscapedMessage();
    for (auto _ : state) {
        std::string text = WebView::Unescape(message);
        benchmark::DoNotOptimize(text.data());
    }
    // The rate counts the escaped bytes read, not the shorter text that comes out.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(message.size()));
}
BENCHMARK(BM_BridgeUnescape)->Unit(benchmark::kMillisecond);

// Bytes per second here are of the escaped message (about 1.4 times the text).
void BM_BridgeUnescapePage(benchmark::State& state) {
    const std::string& message = PageEscapedMessage();
    for (auto _ : state) {
        std::string text = WebView::Unescape(message);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(message.size()));
}
BENCHMARK(BM_BridgeUnescapePage)->Unit(benchmark::kMillisecond);

// The process id keeps simultaneous runs apart. Within one run both database benchmarks get the
// same path, so each removes the folder when it is done.
std::filesystem::path BenchFolder() {
    const auto folder =
        std::filesystem::temp_directory_path() / ("bridge_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_DatabaseBackup(benchmark::State& state) {
    const auto folder = BenchFolder();
    WebView::DatabaseService service(folder);
    const std::string& text = DatabaseText();
    for (auto _ : state) service.BackupDatabase(text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    // Checked after the loop, so the reading and comparing are not timed; a mismatch marks the run
    // as failed.
    if (service.RestoreDatabase() != text) state.SkipWithError("backup does not read back");
    std::filesystem::remove_all(folder);
}
// Wall-clock time, since waiting for the disk does not show up in CPU time.
BENCHMARK(BM_DatabaseBackup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DatabaseRestore(benchmark::State& state) {
    const auto folder = BenchFolder();
    WebView::DatabaseService service(folder);
    const std::string& text = DatabaseText();
    // One backup before the loop gives the passes something to read and keeps the writing out of
    // the measurement.
    service.BackupDatabase(text);
    for (auto _ : state) {
        std::string restored = service.RestoreDatabase();
        benchmark::DoNotOptimize(restored.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    if (service.RestoreDatabase() != text) state.SkipWithError("backup does not read back");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DatabaseRestore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
