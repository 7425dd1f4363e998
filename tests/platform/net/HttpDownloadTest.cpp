// Downloads from a loopback server started by the test (127.0.0.1 only).
#include <gtest/gtest.h>
#include <httplib.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/Runtime.h"
#include "platform/net/HttpDownload.h"

namespace {

using Engine::Net::HttpRequest;

std::string MakePng() {
    unsigned char pixels[4 * 4 * 3];
    for (int i = 0; i < 4 * 4 * 3; ++i) pixels[i] = static_cast<unsigned char>(i * 5);
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &out, 4, 4, 3, pixels, 4 * 3);
    return out;
}

// A loopback port nobody listens on: bound by the system, then closed again.
int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class HttpDownloadTest : public ::testing::Test {
protected:
    HttpDownloadTest() : png(MakePng()) {
        server.Get("/pano.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        server.Get("/old.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/pano.png");
        });
        server.Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server.Get("/broken.png",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // Promises 1000 bytes and closes the connection after 10.
        server.Get("/truncated.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "image/png",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;
                                         sink.write("0123456789", 10);
                                         return true;
                                     });
        });
        server.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("image/png", [this](size_t, httplib::DataSink& sink) {
                if (stopSlow.load()) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                sink.write("x", 1);
                return true;
            });
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 500 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~HttpDownloadTest() override {
        stopSlow = true;
        server.stop();
        thread.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Steps frames until the request is done or 10 s of real time have passed.
    bool StepUntilDone(const std::shared_ptr<HttpRequest>& request) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request->isDone() && std::chrono::steady_clock::now() < limit) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return request->isDone();
    }

    Engine::Runtime runtime;
    httplib::Server server;
    std::string png;
    int port = 0;
    std::thread thread;
    std::atomic<bool> stopSlow{false};
};

TEST_F(HttpDownloadTest, DeliversTheImageBytesOnAFrameOfTheMainThread) {
    auto request = HttpRequest::Get(Url("/pano.png"));
    // The result arrives only in a frame, never inside Get.
    EXPECT_FALSE(request->isDone());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(request->isDone());

    ASSERT_TRUE(StepUntilDone(request));
    const auto& result = request->result();
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, png);
    EXPECT_TRUE(result.error.empty());
}

TEST_F(HttpDownloadTest, FollowsRedirects) {
    auto request = HttpRequest::Get(Url("/old.png"));
    ASSERT_TRUE(StepUntilDone(request));
    EXPECT_TRUE(request->result().Succeeded());
    EXPECT_EQ(request->result().body, png);
}

TEST_F(HttpDownloadTest, ReportsBrokenAnswers) {
    struct Case {
        std::string url;
        bool networkError;
        long status;
    };
    const int closedPort = UnusedPort();
    const Case cases[] = {
        {Url("/missing.png"), false, 404},
        {Url("/broken.png"), false, 500},
        {Url("/truncated.png"), true, 200},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/pano.png", true, 0},
        {"file:///etc/hostname", true, 0},
        {"not a url", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = HttpRequest::Get(c.url);
        ASSERT_TRUE(StepUntilDone(request));
        const auto& result = request->result();
        EXPECT_FALSE(result.Succeeded());
        EXPECT_EQ(result.networkError, c.networkError);
        EXPECT_EQ(result.IsHttpError(), !c.networkError);
        EXPECT_FALSE(result.error.empty());
        if (!c.networkError) {
            EXPECT_EQ(result.status, c.status);
        }
    }
}

TEST_F(HttpDownloadTest, AnAbortedRequestIsNeverDelivered) {
    auto request = HttpRequest::Get(Url("/slow.png"));
    for (int i = 0; i < 10; ++i) {
        runtime.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    request->Abort();
    for (int i = 0; i < 50; ++i) {
        runtime.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(request->isDone());
    EXPECT_TRUE(request->aborted());
}

TEST_F(HttpDownloadTest, DroppingRequestsAndTheRuntimeMidTransferIsSafe) {
    auto kept = HttpRequest::Get(Url("/slow.png"));
    HttpRequest::Get(Url("/slow.png"));  // dropped at once
    runtime.Step();
    // The runtime (and its downloader) go at the end of the test with a transfer running;
    // the downloader cancels and joins it.
    EXPECT_FALSE(kept->isDone());
}

}  // namespace
