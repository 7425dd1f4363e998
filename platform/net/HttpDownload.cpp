/*
 * Runs HTTP GETs as background jobs and hands each outcome back through a shared request object.
 * Get starts a job that calls Fetch, which blocks in one libcurl transfer and turns its outcome
 * into an HttpResult. The job returns a delivery that moves this result into the request if
 * someone still holds it. Control flows the other way through the abort flag: Abort and the
 * destructor set it, and curl polls it through CheckAbort during the transfer.
 */
#include "platform/net/HttpDownload.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Runtime.h"

namespace Engine::Net {

namespace {

void InitCurlOnce() {
    static std::once_flag once;
    // libcurl's global setup has to finish before handles are used; call_once makes concurrent
    // first callers wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
    std::string bytes;
    std::int64_t limit = 0;
    // Tells a stop at the limit from other write failures, which curl reports with the same code.
    bool overLimit = false;
};

// Returning less than given makes curl end the transfer (a write error).
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const size_t n = size * count;
    // Checked before appending, so the body never grows past the limit, even when no
    // Content-Length announced its size. With a limit of 100 and 90 bytes held, a chunk of 10 fits
    // and one of 11 ends the transfer.
    if (static_cast<std::int64_t>(body->bytes.size() + n) > body->limit) {
        body->overLimit = true;
        return 0;
    }
    body->bytes.append(data, n);
    return n;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

// Which of the time limits ended the transfer.
std::string TimeoutText(CURL* curl, long status, const HttpOptions& options) {
    curl_off_t connected = 0;
    curl_off_t total = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
    curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &total);
    if (connected == 0 && status == 0)
        return "no connection within " + Seconds(options.connectTimeoutSeconds);
    // curl counts in microseconds. The 0.999 absorbs small timing differences: with a limit of 10
    // s, a total from 9.99 s counts as reached.
    if (options.timeoutSeconds > 0.0 &&
        static_cast<double>(total) / 1e6 >= options.timeoutSeconds * 0.999)
        return "the transfer took longer than " + Seconds(options.timeoutSeconds);
    return "nothing was received for " + Seconds(options.stallSeconds);
}

std::string TooLarge(std::int64_t limit) {
    return "the answer is larger than " + std::to_string(limit) + " bytes";
}

// A non-zero return makes curl abort the transfer.
int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

HttpResult Fetch(const std::string& url, const HttpOptions& options, std::atomic<bool>& aborted) {
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.networkError = true;
        result.error = "the HTTP client could not be started";
        return result;
    }
    // Starts empty so that Fetch can tell whether curl wrote a message; curl keeps the pointer, so
    // it must outlive the transfer.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The setting above covers the given URL; this one covers redirect targets.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Keeps curl from using signals for timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    Body body;
    body.limit = options.maxBodyBytes;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // Refuses an answer whose Content-Length is above the limit before its body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options.connectTimeoutSeconds * 1000.0));
    // Below 1 byte a second for the whole stall time: nothing is coming.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // curl takes whole seconds here and 0 would switch the check off, so 0.5 becomes 1 and 2.9
    // becomes 2.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, static_cast<long>(options.stallSeconds)));
    // Progress callbacks are off by default; without this CheckAbort would never run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CheckAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &aborted);
    if (options.timeoutSeconds > 0.0) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(options.timeoutSeconds * 1000.0));
    }
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    // Comes before the general failure branch, which would otherwise report a plain write error.
    // The partial body is dropped.
    if (body.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
        result.networkError = true;
        result.error = TooLarge(options.maxBodyBytes);
        body.bytes.clear();
    } else if (code != CURLE_OK) {
        result.networkError = true;
        result.error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
        if (code == CURLE_OPERATION_TIMEDOUT)
            result.error = TimeoutText(curl, status, options) + " (" + result.error + ")";
    } else if (status >= 400) {
        // The server did answer, so networkError stays unset and the body is kept.
        result.error = "HTTP status " + std::to_string(status);
    } else if (status < 200) {
        result.networkError = true;
        result.error = "no HTTP answer";
    }
    curl_easy_cleanup(curl);
    result.body = std::move(body.bytes);
    return result;
}

}  // namespace

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpOptions options) {
    InitCurlOnce();
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    request->url_ = std::move(url);
    // The job holds the request weakly, so dropping the last outside reference destroys it and
    // thereby aborts the transfer.
    std::weak_ptr<HttpRequest> weak = request;
    BackgroundWork<HttpRequest>::Of(Runtime::Current())
        .Start(
            request->aborted_,
            [weak, url = request->url_, options, aborted = request->aborted_] {
                HttpResult result = Fetch(url, options, *aborted);
                return BackgroundWorkQueue::Delivery([weak, result = std::move(result)]() mutable {
                    if (std::shared_ptr<HttpRequest> done = weak.lock()) {
                        // Moving empties the captured result, so a delivery is good for one run.
                        done->result_ = std::move(result);
                        done->done_ = true;
                    }
                });
            },
            request->transferEnded_);
    return request;
}

int HttpRequest::Pending() {
    return BackgroundWork<HttpRequest>::Of(Runtime::Current()).Pending();
}

HttpRequest::~HttpRequest() {
    Abort();
}

void HttpRequest::Abort() {
    // Does not wait: the transfer ends when curl next calls CheckAbort, and Fetch then reports a
    // network error.
    aborted_->store(true);
}

}  // namespace Engine::Net
