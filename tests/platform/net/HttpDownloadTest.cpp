// Downloads from a loopback server started by the test (127.0.0.1 only).
#include <gtest/gtest.h>
#include <httplib.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/net/HttpDownload.h"
#include "platform/render/PngEncode.h"

namespace {

using Engine::Net::HttpRequest;

// Returns the encoded image as a string because httplib sends strings and the tests compare the
// downloaded body with it directly.
std::string MakePng() {
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
    // Each fourth byte, the last of its pixel, keeps 255. The others get i * 5 cut to eight bits,
    // so i = 10 gives 50 and i = 62 gives 310 - 256 = 54, and the pixels differ from each other.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (i % 4 != 3) pixels[i] = static_cast<std::uint8_t>(i * 5);
    const std::vector<std::uint8_t> png = Engine::Png::Encode(4, 4, pixels);
    return {png.begin(), png.end()};
}

// A loopback port nobody listens on: bound by the system, then closed again.
int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to choose a free port; getsockname below reads which one it chose.
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // getsockname reads this as the size of the buffer, so it has to be set before the call.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The socket address holds the port in network byte order, while the URL needs the host's
    // number.
    return ntohs(address.sin_port);
}

// Runs the HTTP server on its own thread for the length of one test. The handlers run on the
// server's threads and share png and stopSlow with the test; the test thread alone steps the
// runtime.
class HttpDownloadTest : public ::testing::Test {
protected:
    // The image is built and the routes are registered before the listening thread starts, so no
    // handler can run while they are still being set up.
    HttpDownloadTest() : png(MakePng()) {
        server.Get("/pano.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        // The image is reached only by a second request, to the path named in this answer.
        server.Get("/old.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/pano.png");
        });
        // An HTTP error that carries a body, unlike the 500 below, which is sent without one.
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
                                         // The provider is called again with the offset reached so
                                         // far. At offset 10 it returns false, which ends the
                                         // transfer with 990 of the promised bytes unsent.
                                         if (offset > 0) return false;
                                         sink.write("0123456789", 10);
                                         return true;
                                     });
        });
        // Sends one byte about every 20 ms and has no end of its own, so a request for it is still
        // running whenever a test aborts or drops it. The flag is tested before each byte, which
        // lets the handler return when the fixture shuts down.
        server.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("image/png", [this](size_t, httplib::DataSink& sink) {
                if (stopSlow.load()) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                sink.write("x", 1);
                return true;
            });
        });
        // Any status, with a short body.
        server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The route's pattern lets only digits through, so stoi has a number to parse.
            res.status = std::stoi(req.matches[1]);
            res.set_content("answer", "text/plain");
        });
        // Declares 1 GB, sends 10 bytes and then nothing more until the test ends.
        server.Get("/declared-huge.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                std::size_t{1} << 30, "image/png",
                [this](size_t offset, size_t, httplib::DataSink& sink) {
                    // Handing back the result of the write ends the handler at once if the client
                    // has already gone.
                    if (offset == 0) return sink.write("0123456789", 10);
                    // The handler occupies a server thread while it waits. Without the flag, the
                    // join in the destructor would wait for it without end.
                    while (!stopSlow.load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    return false;
                });
        });
        // Streams without a length, 64 KB at a time, for as long as it is read.
        server.Get("/endless.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("image/png", [this](size_t, httplib::DataSink& sink) {
                if (stopSlow.load()) return false;
                const std::string block(65536, 'x');
                // The write fails once the client closes the connection, and the false result ends
                // the stream. This is how the loop stops when the download is refused for its
                // size.
                return sink.write(block.data(), block.size());
            });
        });
        // Sends one chunk and then nothing until the test ends.
        server.Get("/stalled.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "image/png", [this](size_t offset, httplib::DataSink& sink) {
                    // One byte gets the transfer going, so that it is the stall limit and not the
                    // connection limit that has to end the request.
                    if (offset == 0) return sink.write("x", 1);
                    while (!stopSlow.load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    return false;
                });
        });
        // Binding happens here and not on the thread, so the port is known before Url is first
        // used.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits at most 500 * 2 ms = 1 s for the listening loop, so that the requests and the stop
        // in the destructor meet a running server.
        for (int i = 0; i < 500 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~HttpDownloadTest() override {
        // The order matters: the flag releases the handlers that loop on it, stop ends the
        // listening loop, and only then can the join return.
        stopSlow = true;
        server.stop();
        thread.join();
    }

    // The path has to begin with a slash, as it follows the port directly.
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Steps frames until the request is done or 10 s of real time have passed.
    bool StepUntilDone(const std::shared_ptr<HttpRequest>& request) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Sleeping alone would not finish a request, because results are handed over in a frame.
        // The short pause leaves time for the transfer and the server threads between frames.
        while (!request->isDone() && std::chrono::steady_clock::now() < limit) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // False means that the time ran out. The tests assert on it before they read result().
        return request->isDone();
    }

    // Members are destroyed in reverse order after the destructor's body, so the runtime goes
    // last, when the server thread has already been joined.
    Engine::Runtime runtime;
    httplib::Server server;
    // Written once in the constructor and only read afterwards, by the handlers and the tests, so
    // it needs no lock.
    std::string png;
    int port = 0;
    std::thread thread;
    // Atomic because the test thread sets it while handlers on server threads poll it.
    std::atomic<bool> stopSlow{false};
};

TEST_F(HttpDownloadTest, DeliversTheImageBytesOnAFrameOfTheMainThread) {
    auto request = HttpRequest::Get(Url("/pano.png"));
    // The result arrives only in a frame, never inside Get.
    EXPECT_FALSE(request->isDone());
    // 200 ms is ample for a few bytes over loopback. The request must still be open afterwards,
    // which shows that elapsed time without a frame does not complete it.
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
    // The body is the image itself and not the body of the redirect answer.
    EXPECT_EQ(request->result().body, png);
}

TEST_F(HttpDownloadTest, ReportsBrokenAnswers) {
    struct Case {
        std::string url;
        bool networkError;
        // Compared only in the rows without a network error. The 200 of the truncated download and
        // the zeros of the last three rows are not checked.
        long status;
    };
    // Taken once before the table is built, so that one row can address a port where the
    // connection is refused.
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
        // Every row fails in exactly one of two ways: the server answered with an error status, or
        // no complete answer arrived.
        EXPECT_EQ(result.IsHttpError(), !c.networkError);
        EXPECT_FALSE(result.error.empty());
        if (!c.networkError) {
            EXPECT_EQ(result.status, c.status);
        }
    }
}

TEST_F(HttpDownloadTest, StatusesDecideSuccessAtTheirEdges) {
    // Only 2xx and 3xx answers are a success; 4xx and 5xx are HTTP errors.
    struct Case {
        long status;
        bool succeeded;
    };
    // The 3xx rows are answered without a Location header, so there is nothing to follow and the
    // status itself reaches the result. The rows sit on both sides of the edge, 399 and 400.
    const Case cases[] = {
        {200, true},  {204, true},  {299, true},  {300, true},  {304, true},
        {399, true},  {400, false}, {401, false}, {404, false}, {499, false},
        {500, false}, {503, false}, {599, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        auto request = HttpRequest::Get(Url("/status/" + std::to_string(c.status)));
        ASSERT_TRUE(StepUntilDone(request));
        const auto& result = request->result();
        EXPECT_FALSE(result.networkError) << result.error;
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.Succeeded(), c.succeeded);
        EXPECT_EQ(result.IsHttpError(), !c.succeeded);
        // The error text is empty exactly when the request succeeded, so an HTTP error has to
        // bring a text as well.
        EXPECT_EQ(result.error.empty(), c.succeeded) << result.error;
    }
}

// Fills the result by hand and needs no server, which also allows values that no route here
// produces, such as status 0 or a network error together with a 404.
TEST(HttpResultTest, SuccessAndHttpErrorFollowTheStatusAndTheNetwork) {
    struct Case {
        bool networkError;
        long status;
        bool succeeded, httpError;
    };
    // A network error outweighs the status: with it, 200 is no success and 404 no HTTP error.
    // Below 200 an answer is neither, so the two methods are not opposites of each other.
    const Case cases[] = {
        {false, 0, false, false},  {false, 100, false, false}, {false, 199, false, false},
        {false, 200, true, false}, {false, 299, true, false},  {false, 300, true, false},
        {false, 399, true, false}, {false, 400, false, true},  {false, 499, false, true},
        {false, 500, false, true}, {false, 599, false, true},  {true, 0, false, false},
        {true, 200, false, false}, {true, 404, false, false},
    };
    for (const Case& c : cases) {
        Engine::Net::HttpResult result;
        result.networkError = c.networkError;
        result.status = c.status;
        EXPECT_EQ(result.Succeeded(), c.succeeded) << c.status << " " << c.networkError;
        EXPECT_EQ(result.IsHttpError(), c.httpError) << c.status << " " << c.networkError;
    }
}

TEST_F(HttpDownloadTest, BodiesAboveTheCapAreRefusedAndStalledTransfersEnd) {
    EXPECT_EQ(Engine::Net::kMaxBodyBytes, 64 * 1024 * 1024);
    EXPECT_EQ(Engine::Net::HttpOptions{}.maxBodyBytes, Engine::Net::kMaxBodyBytes);
    EXPECT_GT(Engine::Net::HttpOptions{}.connectTimeoutSeconds, 0.0);
    EXPECT_GT(Engine::Net::HttpOptions{}.stallSeconds, 0.0);

    Engine::Net::HttpOptions options;
    // The cap lies between one and two blocks of the endless route: 65536 bytes still fit, 131072
    // do not, so that body is refused while it streams.
    options.maxBodyBytes = 100000;
    // Far below the 10 s of StepUntilDone, so that the stall limit ends the request before the
    // test gives up.
    options.stallSeconds = 1;
    struct Case {
        std::string path;
        std::string error;  // a part of the error
    };
    const Case cases[] = {
        // Refused from its Content-Length: the 10 bytes it sends would never pass the cap,
        // and it never ends by itself.
        {"/declared-huge.png", "larger than 100000 bytes"},
        // Stopped once the streamed body passes the cap.
        {"/endless.png", "larger than 100000 bytes"},
        // Nothing more arrives.
        {"/stalled.png", "nothing was received for 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = HttpRequest::Get(Url(c.path), options);
        ASSERT_TRUE(StepUntilDone(request));
        const auto& result = request->result();
        EXPECT_TRUE(result.networkError);
        EXPECT_FALSE(result.Succeeded());
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        // Even a refused download must not have kept more than the cap.
        EXPECT_LE(result.body.size(), 100000u);
    }
    // The default cap takes a body of the cap's size.
    options.maxBodyBytes = static_cast<std::int64_t>(png.size());
    auto exact = HttpRequest::Get(Url("/pano.png"), options);
    ASSERT_TRUE(StepUntilDone(exact));
    EXPECT_TRUE(exact->result().Succeeded()) << exact->result().error;
    // One byte less than the image needs. Together with the request above, this fixes the limit as
    // "more than the cap" and not "the cap or more".
    options.maxBodyBytes = static_cast<std::int64_t>(png.size()) - 1;
    auto over = HttpRequest::Get(Url("/pano.png"), options);
    ASSERT_TRUE(StepUntilDone(over));
    EXPECT_FALSE(over->result().Succeeded());
}

TEST_F(HttpDownloadTest, AConnectionThatIsNeverAcceptedTimesOut) {
    // A listening socket that accepts nothing, its one-place queue filled: the system drops
    // the next connection attempts instead of answering them.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The port was left at 0, so the system chose one; getsockname below fetches it for the
    // fillers and the URL.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because connect would otherwise hold the test as soon as the queue is
        // full.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    Engine::Net::HttpOptions options;
    options.connectTimeoutSeconds = 0.5;
    auto request = HttpRequest::Get(
        "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/pano.png", options);
    // The outcome is kept and asserted only after the sockets are closed: a failing ASSERT_TRUE
    // leaves the test at once and would skip the closing.
    const bool done = StepUntilDone(request);
    for (int fd : fillers) ::close(fd);
    ::close(listener);
    ASSERT_TRUE(done);
    EXPECT_TRUE(request->result().networkError);
    EXPECT_NE(request->result().error.find("no connection within 0.5 s"), std::string::npos)
        << request->result().error;
}

TEST_F(HttpDownloadTest, ATransferThatEndedIsHeldUntilAFrameAndAnAbortThenDropsIt) {
    // Without a frame, an ended transfer waits.
    auto kept = HttpRequest::Get(Url("/pano.png"));
    auto dropped = HttpRequest::Get(Url("/pano.png"));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls without stepping the runtime, since a frame would deliver both results and leave
    // nothing to abort.
    while ((!kept->transferEnded() || !dropped->transferEnded()) &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(kept->transferEnded());
    ASSERT_TRUE(dropped->transferEnded());
    EXPECT_FALSE(kept->isDone());
    // A request counts as pending until it is delivered or dropped, even though its transfer has
    // ended.
    EXPECT_EQ(HttpRequest::Pending(), 2);

    dropped->Abort();  // after its transfer, before its delivery
    runtime.Step();
    EXPECT_TRUE(kept->isDone());
    EXPECT_EQ(kept->result().body, png);
    // More frames give a wrongly kept result the chance to arrive.
    runtime.StepFrames(3);
    EXPECT_FALSE(dropped->isDone());
    EXPECT_EQ(HttpRequest::Pending(), 0);
}

TEST_F(HttpDownloadTest, AnAbortedRequestIsNeverDelivered) {
    auto request = HttpRequest::Get(Url("/slow.png"));
    // Ten frames over about 100 ms let the transfer get under way before it is aborted.
    for (int i = 0; i < 10; ++i) {
        runtime.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    request->Abort();
    // About half a second of further frames, in which a late delivery would show.
    for (int i = 0; i < 50; ++i) {
        runtime.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(request->isDone());
    EXPECT_TRUE(request->aborted());
}

TEST_F(HttpDownloadTest, DroppingRequestsAndTheRuntimeMidTransferIsSafe) {
    auto kept = HttpRequest::Get(Url("/slow.png"));
    // No handle to this request is left, while its transfer may still be starting.
    HttpRequest::Get(Url("/slow.png"));  // dropped at once
    runtime.Step();
    // The runtime (and its downloader) go at the end of the test with a transfer running;
    // the downloader cancels and joins it.
    EXPECT_FALSE(kept->isDone());
}

}  // namespace
