#include "platform/net/HttpDownload.h"

#include <curl/curl.h>

#include <list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Runtime.h"

namespace Engine::Net {

namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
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
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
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
    if (code != CURLE_OK) {
        result.networkError = true;
        result.error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    } else if (status >= 400) {
        result.error = "HTTP status " + std::to_string(status);
    } else if (status < 200) {
        result.networkError = true;
        result.error = "no HTTP answer";
    }
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace

// The runtime's worker threads and the queue of finished transfers.
class Downloader {
public:
    explicit Downloader(Runtime& runtime) {
        InitCurlOnce();
        runtime.AddHook(FramePhase::EarlyFrame, [this] { Deliver(); });
    }
    ~Downloader() {
        for (Worker& w : workers_) w.aborted->store(true);
        workers_.clear();  // joins
    }
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    static Downloader& Of(Runtime& runtime) {
        return runtime.Service<Downloader>(
            [&runtime] { return std::make_shared<Downloader>(runtime); });
    }

    void Start(const std::shared_ptr<HttpRequest>& request, HttpOptions options) {
        Prune();
        Worker& w = workers_.emplace_back();
        w.aborted = request->aborted_;
        w.finished = std::make_shared<std::atomic<bool>>(false);
        std::weak_ptr<HttpRequest> weak = request;
        w.thread = std::jthread(
            [this, weak, url = request->url_, options, aborted = w.aborted, finished = w.finished] {
                HttpResult result = Fetch(url, options, *aborted);
                {
                    std::lock_guard lock(mutex_);
                    if (!aborted->load()) finished_.push_back({weak, std::move(result)});
                }
                finished->store(true);
            });
    }

private:
    struct Worker {
        std::shared_ptr<std::atomic<bool>> aborted;
        std::shared_ptr<std::atomic<bool>> finished;
        std::jthread thread;
    };
    struct Finished {
        std::weak_ptr<HttpRequest> request;
        HttpResult result;
    };

    // Main thread, EarlyFrame.
    void Deliver() {
        std::vector<Finished> ready;
        {
            std::lock_guard lock(mutex_);
            ready.swap(finished_);
        }
        for (Finished& f : ready) {
            std::shared_ptr<HttpRequest> request = f.request.lock();
            if (!request || request->aborted()) continue;
            request->result_ = std::move(f.result);
            request->done_ = true;
        }
        Prune();
    }

    void Prune() {
        workers_.remove_if([](const Worker& w) { return w.finished->load(); });
    }

    std::mutex mutex_;
    std::vector<Finished> finished_;
    std::list<Worker> workers_;
};

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpOptions options) {
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    request->url_ = std::move(url);
    Downloader::Of(Runtime::Current()).Start(request, options);
    return request;
}

HttpRequest::~HttpRequest() {
    Abort();
}

void HttpRequest::Abort() {
    aborted_->store(true);
}

}  // namespace Engine::Net
