#pragma once
// HTTP GET downloads on libcurl, run off the main thread and reported back on it.
//
//   auto request = Engine::Net::HttpRequest::Get("https://example.org/pano.jpg");
//   co_await Engine::WaitUntil([request] { return request->isDone(); });
//   if (request->result().Succeeded()) Use(request->result().body);
//
// Each request runs its transfer on a worker thread of the runtime's downloader (a
// per-runtime service). The worker never touches engine state: when the transfer ends it
// queues the result, and the runtime's EarlyFrame phase (see platform/engine/Runtime.h)
// hands it to the request on the main thread, so `isDone()` and `result()` change only
// there, between frames' component steps. Abort() (or dropping the last reference)
// cancels a transfer that is still running; its result is never delivered.
//
// Only http and https are fetched (redirects too, at most 10 of them). By default a body
// (also that of an error status) is at most kMaxBodyBytes: an answer that declares a longer
// one is refused as soon as its headers arrive, and one that passes the cap while it
// streams is stopped there. A connection must be made within kConnectTimeoutSeconds, and a
// transfer that receives nothing for kStallSeconds is ended. There is no limit on the whole
// transfer's time unless the options set one.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Engine::Net {

inline constexpr std::int64_t kMaxBodyBytes = std::int64_t{64} * 1024 * 1024;  // 64 MiB
inline constexpr double kConnectTimeoutSeconds = 15.0;
inline constexpr double kStallSeconds = 30.0;

struct HttpResult {
    // The transfer failed below HTTP (no connection, a broken answer, an aborted or
    // timed-out transfer, a refused URL): `error` says why and `status` may be 0.
    bool networkError = false;
    long status = 0;    // the final HTTP status, 0 when none arrived
    std::string body;   // the bytes of the answer's body (also of an error status)
    std::string error;  // empty on success

    // Answered with a status of 400 or above.
    bool IsHttpError() const { return !networkError && status >= 400; }
    bool Succeeded() const { return !networkError && status >= 200 && status < 400; }
};

struct HttpOptions {
    // Whole-transfer limit in seconds; 0: none.
    double timeoutSeconds = 0.0;
    // The largest body taken, in bytes.
    std::int64_t maxBodyBytes = kMaxBodyBytes;
    // Time to make the connection, and time without a received byte that ends a transfer.
    double connectTimeoutSeconds = kConnectTimeoutSeconds;
    double stallSeconds = kStallSeconds;
};

class HttpRequest {
public:
    // Starts the download at once (the request must be made on the main thread of a live
    // runtime). Never null.
    static std::shared_ptr<HttpRequest> Get(std::string url, HttpOptions options = {});

    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return url_; }
    // Set on the main thread when the result has been delivered.
    bool isDone() const { return done_; }
    // Meaningful once done; the body may be moved out.
    const HttpResult& result() const { return result_; }
    HttpResult& result() { return result_; }
    // Cancels a running transfer, or one that has ended and waits for its frame; the
    // request then never becomes done.
    void Abort();
    bool aborted() const { return aborted_->load(); }
    // True (on any thread) once the transfer has ended on its worker: its result is then
    // delivered in the next frame's EarlyFrame unless the request is aborted first.
    bool transferEnded() const { return transferEnded_->load(); }

    // Requests of the current runtime whose transfer runs or whose result waits for its
    // frame.
    static int Pending();

private:
    HttpRequest() = default;

    std::string url_;
    bool done_ = false;
    HttpResult result_;
    std::shared_ptr<std::atomic<bool>> aborted_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> transferEnded_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace Engine::Net
