// The loopback server: it serves the demo web application's files, and only the files of
// its folder. Requests go over raw sockets so that the request line is exactly the test's.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/desktop/LocalServer.h"
#include "tests/support/TestFolder.h"

namespace Engine {
namespace {
namespace fs = std::filesystem;

std::string WebAppDir() {
    if (const char* source = std::getenv("VOSPERA_SOURCE_DIR")) {
        return std::string(source) + "/webapp";
    }
    return VOSPERA_WEBAPP_DIR;
}

struct Reply {
    int status = 0;
    std::string headers;  // lower-cased
    std::string body;
    std::string Header(const std::string& name) const {
        std::size_t at = headers.find("\r\n" + name + ":");
        if (at == std::string::npos) return {};
        at += name.size() + 3;
        std::size_t end = headers.find("\r\n", at);
        std::string value = headers.substr(at, end - at);
        return value.substr(value.find_first_not_of(' '));
    }
};

// A connected socket to 127.0.0.1:port whose reads wait at most `timeout`; -1 when the
// connection fails.
int Connect(int port, std::chrono::seconds timeout = std::chrono::seconds(5)) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    timeval limit{static_cast<time_t>(timeout.count()), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, std::string_view bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

// Sends `request` as it is to 127.0.0.1:port and reads the whole reply; nullopt when the
// connection fails or no reply comes within `timeout`.
std::optional<Reply> RawRequest(int port, const std::string& request,
                                std::chrono::seconds timeout = std::chrono::seconds(5)) {
    int fd = Connect(port, timeout);
    if (fd < 0) return std::nullopt;
    if (!SendAll(fd, request)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string raw;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;) {
        raw.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::size_t split = raw.find("\r\n\r\n");
    if (raw.compare(0, 9, "HTTP/1.1 ") != 0 || split == std::string::npos) return std::nullopt;
    Reply reply;
    reply.status = std::stoi(raw.substr(9, 3));
    reply.headers = raw.substr(raw.find("\r\n"), split - raw.find("\r\n") + 2);
    for (char& c : reply.headers)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    reply.body = raw.substr(split + 4);
    return reply;
}

// Sends `method target` with one Host header (the server's own unless given).
std::optional<Reply> Request(int port, const std::string& target, const std::string& method = "GET",
                             std::string host = {}) {
    if (host.empty()) host = "127.0.0.1:" + std::to_string(port);
    return RawRequest(port, method + " " + target + " HTTP/1.1\r\nHost: " + host +
                                "\r\nConnection: close\r\n\r\n");
}

// The demo web application offers only AR scenes that the app has, and starts on one of
// them. (Which of them it offers, those with a way back, the scene flow's tests check.)
TEST(DemoWebAppFilesTest, OffersScenesOfTheScenesFolder) {
    const std::optional<std::string> page = Files::ReadAll(fs::path(WebAppDir()) / "index.html");
    ASSERT_TRUE(page);
    const std::size_t list = page->find("<datalist id=\"scene-names\">");
    const std::size_t listEnd = page->find("</datalist>", list);
    ASSERT_NE(list, std::string::npos);
    std::set<std::string> offered;
    const std::string marker = "<option value=\"";
    for (std::size_t at = page->find(marker, list); at < listEnd; at = page->find(marker, at)) {
        at += marker.size();
        offered.insert(page->substr(at, page->find('"', at) - at));
    }
    std::set<std::string> scenes;
    for (const auto& entry : fs::directory_iterator(fs::path(WebAppDir()) / ".." / "scenes")) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() == ".json" && name.starts_with("AR_")) scenes.insert(name);
    }
    ASSERT_FALSE(offered.empty());
    for (const std::string& name : offered) EXPECT_TRUE(scenes.contains(name)) << name;
    const std::string input = "list=\"scene-names\" value=\"";
    const std::size_t value = page->find(input);
    ASSERT_NE(value, std::string::npos);
    const std::size_t from = value + input.size();
    EXPECT_TRUE(scenes.contains(page->substr(from, page->find('"', from) - from)));
}

// Only requests addressed to this server: exactly one Host header, a loopback name (in any
// case) with its port. Anything else (another site's name, as a rebound DNS name would send;
// another port; none; a second Host header, whichever comes first) is refused.
TEST(LocalServerTest, AnswersOnlyRequestsAddressedToItself) {
    LocalServer server(WebAppDir());
    ASSERT_TRUE(server.Start());
    const std::string port = std::to_string(server.Port());
    const std::string own = "127.0.0.1:" + port;
    struct Case {
        std::vector<std::string> hosts;  // one Host header each
        int status;
    };
    const std::vector<Case> cases = {
        {{own}, 200},
        {{"localhost:" + port}, 200},
        {{"LOCALHOST:" + port}, 200},
        {{"LocalHost:" + port}, 200},
        {{"evil.example:" + port}, 421},
        {{"evil.example"}, 421},
        {{"127.0.0.1"}, 421},
        {{"127.0.0.1:1" + port}, 421},
        {{"127.0.0.1.evil.example:" + port}, 421},
        {{"localhost.evil.example:" + port}, 421},
        {{""}, 400},
        {{}, 400},
        {{own, own}, 400},
        {{own, "evil.example:" + port}, 400},
        {{"evil.example:" + port, own}, 400},
        {{"localhost:" + port, own}, 400},
    };
    for (const Case& c : cases) {
        std::string request = "GET /index.html HTTP/1.1\r\n";
        for (const std::string& host : c.hosts) request += "Host: " + host + "\r\n";
        request += "Connection: close\r\n\r\n";
        SCOPED_TRACE(request);
        auto reply = RawRequest(server.Port(), request);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        if (c.status != 200) {
            EXPECT_EQ(reply->body.find("<html"), std::string::npos);
        }
    }
}

// Only GET and HEAD: other methods are refused at once, before any body they announce is
// read (the body is never sent here, so a server that waited for it would not answer).
TEST(LocalServerTest, RefusesOtherMethodsWithoutReadingTheirBody) {
    LocalServer server(WebAppDir());
    ASSERT_TRUE(server.Start());
    for (const char* method : {"POST", "PUT", "PATCH", "DELETE", "OPTIONS"}) {
        SCOPED_TRACE(method);
        auto reply = RawRequest(server.Port(), std::string(method) +
                                                   " /index.html HTTP/1.1\r\nHost: 127.0.0.1:" +
                                                   std::to_string(server.Port()) +
                                                   "\r\nContent-Length: 1000000000\r\n\r\n");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 405);
        EXPECT_EQ(reply->Header("allow"), "get, head");  // headers are lower-cased
    }
}

// Clients that send their request a byte at a time, each byte well within the read
// time-out, are cut off at the request deadline: more of them than there are workers do not
// keep a real request from being answered, and each of them finds its connection closed.
TEST(LocalServerTest, SlowClientsAreCutOffAndDoNotStarveARequest) {
    LocalServer server(WebAppDir());
    ASSERT_TRUE(server.Start());
    const std::size_t count = LocalServer::kWorkers + 16;
    std::vector<int> slow;
    for (std::size_t i = 0; i < count; ++i) {
        const int fd = Connect(server.Port());
        if (fd < 0) break;
        slow.push_back(fd);
        SendAll(fd, "GET /index.html HTTP/1.1\r\nX-Slow: ");
    }
    ASSERT_EQ(slow.size(), count);
    // The real request waits behind them for a worker: far longer than the request deadline
    // is allowed, but not for ever.
    auto answer = std::async(std::launch::async, [&server] {
        return RawRequest(server.Port(),
                          "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1:" +
                              std::to_string(server.Port()) + "\r\nConnection: close\r\n\r\n",
                          std::chrono::seconds(30));
    });
    // Each slow client sends one more header byte every 100 ms or so until the server closes
    // its connection (a read gives the end or an error, or the send fails), for at most 30 s.
    std::vector<bool> closed(count, false);
    std::size_t open = count;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (open > 0 && std::chrono::steady_clock::now() < giveUp) {
        std::vector<pollfd> waiting;
        for (std::size_t i = 0; i < count; ++i) {
            if (!closed[i]) waiting.push_back({slow[i], POLLIN, 0});
        }
        ::poll(waiting.data(), waiting.size(), 100);  // an answer or a close, or time to send
        for (std::size_t i = 0; i < count; ++i) {
            if (closed[i]) continue;
            char buffer[512];
            ssize_t got = 0;
            while ((got = ::recv(slow[i], buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) {
            }
            const bool ended = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
            if (ended || !SendAll(slow[i], "a")) {
                closed[i] = true;
                --open;
            }
        }
    }
    for (int fd : slow) ::close(fd);
    EXPECT_EQ(open, 0u) << "slow clients still connected";
    std::optional<Reply> reply = answer.get();
    ASSERT_TRUE(reply) << "no answer while slow clients held the workers";
    EXPECT_EQ(reply->status, 200);
}

// Connections that open and send nothing do not hold up a real request for long.
TEST(LocalServerTest, SilentConnectionsDoNotHoldUpARequest) {
    LocalServer server(WebAppDir());
    ASSERT_TRUE(server.Start());
    std::vector<int> silent;
    for (int i = 0; i < 200; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
            silent.push_back(fd);
        else if (fd >= 0)
            ::close(fd);
    }
    ASSERT_EQ(silent.size(), 200u);
    // The request's own receive timeout is 5 s: it must be answered within it.
    auto reply = Request(server.Port(), "/index.html");
    for (int fd : silent) ::close(fd);
    ASSERT_TRUE(reply) << "no answer while 200 connections stayed silent";
    EXPECT_EQ(reply->status, 200);
}

TEST(LocalServerTest, ServesTheDemoWebApplication) {
    LocalServer server(WebAppDir());
    ASSERT_TRUE(server.Start());
    ASSERT_GT(server.Port(), 0);
    EXPECT_EQ(server.Origin(), "http://127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(server.Url("/app.js"), server.Origin() + "/app.js");

    struct Case {
        std::string target;
        std::string file;
        std::string contentType;
    };
    const std::vector<Case> cases = {
        {"/", "index.html", "text/html; charset=utf-8"},
        {"/index.html", "index.html", "text/html; charset=utf-8"},
        {"/index.html?visit=Schloss", "index.html", "text/html; charset=utf-8"},
        {"/app.js", "app.js", "text/javascript; charset=utf-8"},
        {"/app.css", "app.css", "text/css; charset=utf-8"},
        {"/README.md", "README.md", "text/markdown; charset=utf-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto reply = Request(server.Port(), c.target);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->Header("content-type"), c.contentType);
        EXPECT_EQ(reply->Header("cache-control"), "no-cache");
        auto expected = Files::ReadAll(fs::path(WebAppDir()) / c.file);
        ASSERT_TRUE(expected);
        EXPECT_TRUE(reply->body == *expected) << "the body is not the file";
    }
    // HEAD gives the headers without the body.
    auto head = Request(server.Port(), "/app.js", "HEAD");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
}

// A folder to serve with a secret beside it and links in and out of it.
class ServedFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = TestSupport::FreshTestFolder("vospera-server");
        root = base / "site";
        fs::create_directories(root / "sub");
        fs::create_directories(root / "empty");
        fs::create_directories(root / "with space");
        Write(root / "index.html", "<p>home</p>");
        Write(root / "sub" / "index.html", "<p>sub</p>");
        Write(root / "sub" / "page.html", "<p>page</p>");
        Write(root / "with space" / "index.html", "<p>space</p>");
        Write(root / "data.bin", "\x01\x02");
        Write(base / "secret.txt", kSecret);
        fs::create_directories(base / "outside");
        Write(base / "outside" / "index.html", kSecret);
        fs::create_symlink(base / "secret.txt", root / "link-out.txt");
        fs::create_directory_symlink(base / "outside", root / "dir-out");
        fs::create_symlink(root / "sub" / "page.html", root / "link-in.html");
        fs::create_symlink(base / "missing", root / "dangling");
    }
    void TearDown() override { fs::remove_all(base); }
    static void Write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }

    static constexpr const char* kSecret = "top secret";
    fs::path base;
    fs::path root;
};

TEST_F(ServedFolderTest, ServesOnlyFilesInsideTheFolderAndNeverListsFolders) {
    LocalServer server(root);
    ASSERT_TRUE(server.Start());
    struct Case {
        std::string target;
        int status;
        std::string body;  // checked when not empty
    };
    const std::vector<Case> cases = {
        {"/", 200, "<p>home</p>"},
        {"/sub/", 200, "<p>sub</p>"},
        {"/sub/page.html", 200, "<p>page</p>"},
        {"/./sub/./page.html", 200, "<p>page</p>"},
        {"//sub//page.html", 200, "<p>page</p>"},
        {"/with%20space/", 200, "<p>space</p>"},
        {"/link-in.html", 200, "<p>page</p>"},
        {"/data.bin", 200, "\x01\x02"},
        // Folders: never a listing.
        {"/empty/", 404, ""},
        {"/sub", 301, ""},
        // Out of the folder.
        {"/../secret.txt", 403, ""},
        {"/sub/../../secret.txt", 403, ""},
        {"/%2e%2e/secret.txt", 403, ""},
        {"/sub/..%2F..%2Fsecret.txt", 403, ""},
        {"/sub/%2E%2E/index.html", 403, ""},
        {"/..", 403, ""},
        {"/link-out.txt", 403, ""},
        {"/dir-out/", 403, ""},
        {"/dir-out/index.html", 403, ""},
        {"/sub%5C..%5C..%5Csecret.txt", 403, ""},
        {"/index.html%00.txt", 403, ""},
        // Nothing there.
        {"/missing.html", 404, ""},
        {"/dangling", 404, ""},
        {"/sub/page.html/", 404, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto reply = Request(server.Port(), c.target);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        if (!c.body.empty()) {
            EXPECT_EQ(reply->body, c.body);
        }
        EXPECT_EQ(reply->body.find(kSecret), std::string::npos);
        EXPECT_EQ(reply->body.find("page.html"), std::string::npos) << "a listing";
    }
    auto redirect = Request(server.Port(), "/with%20space");
    ASSERT_TRUE(redirect);
    EXPECT_EQ(redirect->status, 301);
    EXPECT_EQ(redirect->Header("location"), "/with%20space/");
}

TEST_F(ServedFolderTest, ListensOnLoopbackOnlyAndStopsCleanly) {
    LocalServer server(root);
    ASSERT_TRUE(server.Start());
    const int port = server.Port();

    // The listening socket's local address, from the kernel's table: 127.0.0.1 only.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::vector<std::string> listening;
    std::getline(table, line);  // header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state != "0A") continue;  // LISTEN
        if (std::stoi(local.substr(local.find(':') + 1), nullptr, 16) == port) {
            listening.push_back(local.substr(0, local.find(':')));
        }
    }
    EXPECT_EQ(listening, std::vector<std::string>{"0100007F"});

    // A file only this test's folder holds, so that another test's server that takes the
    // freed port meanwhile (tests run in parallel) cannot pass for this one.
    const std::string token = "token-" + std::to_string(::getpid()) + ".txt";
    Write(root / token, "mine");
    EXPECT_TRUE(Request(port, "/"));
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_EQ(server.Port(), -1);
    EXPECT_EQ(server.Url(), "");
    auto after = Request(port, "/" + token);
    EXPECT_FALSE(after && after->status == 200 && after->body == "mine")
        << "still answering after Stop()";
    server.Stop();  // again: nothing to do

    // It starts again, on a port of its own.
    ASSERT_TRUE(server.Start());
    auto reply = Request(server.Port(), "/");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

// Every served file carries one Content-Type, from our own table (extensions in any case),
// and one each of the caching and sniffing headers.
TEST_F(ServedFolderTest, ServedFilesCarryOneContentTypeOfTheirExtension) {
    Write(root / "UPPER.HTML", "<p>upper</p>");
    Write(root / "notes.weird", "weird");
    Write(root / "shape.svg", "<svg/>");
    LocalServer server(root);
    ASSERT_TRUE(server.Start());
    auto count = [](const Reply& reply, const std::string& name) {
        std::size_t n = 0;
        for (std::size_t at = reply.headers.find("\r\n" + name + ":"); at != std::string::npos;
             at = reply.headers.find("\r\n" + name + ":", at + 1))
            ++n;
        return n;
    };
    struct Case {
        std::string target, contentType;
    };
    const std::vector<Case> cases = {
        {"/", "text/html; charset=utf-8"},
        {"/sub/", "text/html; charset=utf-8"},
        {"/UPPER.HTML", "text/html; charset=utf-8"},
        {"/shape.svg", "image/svg+xml"},
        {"/data.bin", "application/octet-stream"},
        {"/notes.weird", "application/octet-stream"},
        {"/link-in.html", "text/html; charset=utf-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        for (const char* method : {"GET", "HEAD"}) {
            SCOPED_TRACE(method);
            auto reply = Request(server.Port(), c.target, method);
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->status, 200);
            EXPECT_EQ(count(*reply, "content-type"), 1u);
            EXPECT_EQ(reply->Header("content-type"), c.contentType);
            EXPECT_EQ(count(*reply, "cache-control"), 1u);
            EXPECT_EQ(count(*reply, "x-content-type-options"), 1u);
            EXPECT_EQ(reply->Header("x-content-type-options"), "nosniff");
        }
    }
}

TEST(LocalServerStartTest, AFolderThatIsNotThereIsAnError) {
    Log::ScopedCapture log;
    LocalServer server(fs::temp_directory_path() / "vospera-no-such-folder" / "site");
    EXPECT_FALSE(server.Start());
    EXPECT_FALSE(server.IsRunning());
    EXPECT_EQ(server.Origin(), "");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "no folder at"));
}

}  // namespace
}  // namespace Engine
