/*
 * Runs an HTTP server on a background thread; the port is bound before the thread starts, so
 * port() and Url() are valid once the constructor returns.
 */
#include "LoopbackServer.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace TestSupport {

struct LoopbackServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

LoopbackServer::LoopbackServer(Handler handler) : state_(std::make_unique<State>()) {
    state_->server.Get(R"(/(.*))", [handler](const httplib::Request& req, httplib::Response& res) {
        const LoopbackAnswer answer = handler(req.path);
        if (answer.delayMilliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMilliseconds));
        res.status = answer.status;
        res.set_content(answer.body, answer.contentType);
    });
    state_->port = state_->server.bind_to_any_port("127.0.0.1");
    state_->thread = std::thread([this] { state_->server.listen_after_bind(); });
    // Waits up to about a second, 500 rounds of 2 ms, so that a first request finds the server
    // listening.
    for (int i = 0; i < 500 && !state_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

LoopbackServer::~LoopbackServer() {
    // Stopping makes listen_after_bind() return, without which the join would wait forever.
    state_->server.stop();
    state_->thread.join();
}

int LoopbackServer::port() const {
    return state_->port;
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(state_->port) + path;
}

}  // namespace TestSupport
