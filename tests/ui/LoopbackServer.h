#pragma once
// An HTTP server on 127.0.0.1 (a free port) for download tests, answering every GET from
// one handler on its own thread. Kept apart from the panel headers: the HTTP library's TLS
// headers declare a global type named like the panels' namespace.
#include <functional>
#include <memory>
#include <string>

namespace TestSupport {

struct LoopbackAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    int delayMilliseconds = 0;
};

class LoopbackServer {
public:
    using Handler = std::function<LoopbackAnswer(const std::string& path)>;
    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const;
    std::string Url(const std::string& path) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace TestSupport
