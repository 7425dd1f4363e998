#include "platform/desktop/LocalServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Text.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

// Whether `path` is `root` or lies below it (both absolute and without links).
bool IsInside(const fs::path& root, const fs::path& path) {
    auto [rootEnd, pathEnd] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    (void)pathEnd;
    return rootEnd == root.end();
}

bool IsRegularFileInside(const fs::path& root, const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return false;
    fs::path resolved = fs::canonical(file, error);
    return !error && IsInside(root, resolved);
}

// Percent-escapes what a Location header path may not hold as it is.
std::string EscapePath(std::string_view path) {
    std::string out;
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) ||
            std::string_view("/-._~!$&'()*+,;=:@").find(c) != std::string_view::npos) {
            out += c;
        } else {
            Text::AppendPercentEscaped(out, byte);
        }
    }
    return out;
}

}  // namespace

ServedPath ResolveServedPath(const fs::path& root, std::string_view requestPath) {
    ServedPath out;
    if (requestPath.empty() || requestPath.front() != '/' ||
        requestPath.find('\0') != std::string_view::npos ||
        requestPath.find('\\') != std::string_view::npos) {
        out.kind = ServedPath::Kind::Refused;
        return out;
    }
    fs::path relative;
    std::size_t start = 1;
    while (start <= requestPath.size()) {
        std::size_t end = requestPath.find('/', start);
        if (end == std::string_view::npos) end = requestPath.size();
        std::string_view segment = requestPath.substr(start, end - start);
        if (segment == "..") {
            out.kind = ServedPath::Kind::Refused;
            return out;
        }
        if (!segment.empty() && segment != ".") relative /= fs::path(std::string(segment));
        start = end + 1;
    }

    std::error_code error;
    fs::path candidate = fs::canonical(root / relative, error);
    if (error) return out;  // missing, or a dangling link
    if (!IsInside(root, candidate)) {
        out.kind = ServedPath::Kind::Refused;
        return out;
    }
    if (fs::is_directory(candidate, error)) {
        if (requestPath.back() != '/') {
            out.kind = ServedPath::Kind::Redirect;
            out.location = EscapePath(std::string(requestPath) + "/");
            return out;
        }
        fs::path index = candidate / "index.html";
        if (IsRegularFileInside(root, index)) {
            out.kind = ServedPath::Kind::File;
            out.file = fs::canonical(index, error);
        }
        return out;
    }
    // A file asked for as a folder ("/page.html/") is not there.
    if (requestPath.back() != '/' && fs::is_regular_file(candidate, error)) {
        out.kind = ServedPath::Kind::File;
        out.file = candidate;
    }
    return out;
}

std::string_view ContentTypeFor(const fs::path& file) {
    struct Type {
        std::string_view extension;
        std::string_view contentType;
    };
    static constexpr Type kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain; charset=utf-8"},
        {".md", "text/markdown; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".wasm", "application/wasm"},
    };
    std::string extension = Text::ToLowerAscii(file.extension().string());
    for (const Type& type : kTypes) {
        if (type.extension == extension) return type.contentType;
    }
    return "application/octet-stream";
}

namespace {

// The Host header of a request meant for this server: a loopback name (in any case) with the
// server's port.
bool IsOwnHost(const std::string& host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    if (!host.ends_with(suffix)) return false;
    const std::string name = Text::ToLowerAscii(host.substr(0, host.size() - suffix.size()));
    return name == "127.0.0.1" || name == "localhost";
}

const char* const kPlainText = "text/plain; charset=utf-8";

// Checks a GET or HEAD request before the mount point serves it (runs on the server's
// threads). Only a regular file inside `root`, links resolved, is left to the mount point;
// folders without their slash are redirected, and everything else is answered here, so
// that no listing, no path out of the folder and no link leading out of it is ever served.
bool AnswerUnlessServable(const fs::path& root, const httplib::Request& request,
                          httplib::Response& response) {
    ServedPath served = ResolveServedPath(root, request.path);
    if (served.kind == ServedPath::Kind::File) return false;
    response.set_header("Cache-Control", "no-cache");
    response.set_header("X-Content-Type-Options", "nosniff");
    switch (served.kind) {
        case ServedPath::Kind::Redirect:
            response.set_redirect(served.location, 301);
            return true;
        case ServedPath::Kind::Refused:
            response.status = 403;
            response.set_content("Forbidden\n", kPlainText);
            return true;
        case ServedPath::Kind::File:
        case ServedPath::Kind::NotFound:
            break;
    }
    response.status = 404;
    response.set_content("Not found\n", kPlainText);
    return true;
}

// The file the mount point serves for `requestPath` (a folder's "index.html").
fs::path MountedFile(const std::string& requestPath) {
    return !requestPath.empty() && requestPath.back() == '/' ? fs::path("index.html")
                                                             : fs::path(requestPath);
}

using Clock = std::chrono::steady_clock;

// Waits until the socket is ready for `events` or `limit` has passed; false on time-out,
// error or a limit already passed.
bool WaitFor(int fd, short events, Clock::duration limit) {
    const Clock::time_point until = Clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0) return (entry.revents & (events | POLLHUP | POLLERR)) != 0;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

// One connection's socket as the HTTP library reads and writes it. Every read ends at the
// request's deadline, so that a client that sends its request a byte at a time (each byte
// within the per-read time-out) cannot keep its worker past it.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(int fd, Clock::time_point readDeadline) : fd_(fd), readDeadline_(readDeadline) {}

    bool is_readable() const override {
        const Clock::duration left = readDeadline_ - Clock::now();
        return WaitFor(fd_, POLLIN, std::min<Clock::duration>(left, LocalServer::kReadTimeout));
    }
    bool is_writable() const override { return WaitFor(fd_, POLLOUT, LocalServer::kWriteTimeout); }
    ssize_t read(char* ptr, std::size_t size) override {
        if (bufferedFrom_ < bufferedTo_) {
            const std::size_t n = std::min(size, bufferedTo_ - bufferedFrom_);
            std::copy_n(buffer_ + bufferedFrom_, n, ptr);
            bufferedFrom_ += n;
            return static_cast<ssize_t>(n);
        }
        if (!is_readable()) return -1;
        // The request line and headers are read a byte at a time: read ahead into the buffer.
        if (size < sizeof(buffer_)) {
            const ssize_t got = Receive(buffer_, sizeof(buffer_));
            if (got <= 0) return got;
            bufferedFrom_ = 0;
            bufferedTo_ = static_cast<std::size_t>(got);
            return read(ptr, size);
        }
        return Receive(ptr, size);
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        if (!is_writable()) return -1;
        for (;;) {
            const ssize_t sent = ::send(fd_, ptr, size, MSG_NOSIGNAL);
            if (sent >= 0 || errno != EINTR) return sent;
        }
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        Address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        Address(::getsockname, ip, port);
    }
    int socket() const override { return fd_; }

private:
    ssize_t Receive(char* into, std::size_t size) {
        for (;;) {
            const ssize_t got = ::recv(fd_, into, size, 0);
            if (got >= 0 || errno != EINTR) return got;
        }
    }
    template <class Query>
    void Address(Query query, std::string& ip, int& port) const {
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        ip.clear();
        port = 0;
        if (query(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            address.sin_family != AF_INET)
            return;
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text)) != nullptr) ip = text;
        port = ntohs(address.sin_port);
    }

    int fd_;
    Clock::time_point readDeadline_;
    char buffer_[4096];
    std::size_t bufferedFrom_ = 0;
    std::size_t bufferedTo_ = 0;
};

// The HTTP library's server with one request per connection, read against a deadline.
class DeadlineServer final : public httplib::Server {
public:
    // The library listens with a backlog of 5: connections beyond it while the accepting
    // thread is busy have their handshake dropped and retried a second or more later. Call
    // after binding.
    bool WidenBacklog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }

private:
    bool process_and_close_socket(int fd) override {
        const Clock::time_point deadline = Clock::now() + LocalServer::kRequestDeadline;
        bool answered = false;
        // A connection that sends nothing is dropped without an answer.
        if (svr_sock_ != INVALID_SOCKET && WaitFor(fd, POLLIN, LocalServer::kFirstByteWait)) {
            DeadlineStream stream(fd, deadline);
            bool closed = false;
            answered = process_request(stream, true, closed, nullptr);
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        return answered;
    }
};

}  // namespace

struct LocalServer::Impl {
    DeadlineServer server;
    std::thread thread;
    fs::path root;  // resolved
    int port = -1;
};

LocalServer::LocalServer(fs::path root) : root_(std::move(root)) {}

LocalServer::~LocalServer() {
    Stop();
}

bool LocalServer::Start() {
    if (IsRunning()) return true;
    Stop();  // a server that ended by itself still has a thread to join

    std::error_code error;
    fs::path resolved = fs::canonical(fs::absolute(root_, error), error);
    if (error || !fs::is_directory(resolved, error)) {
        Log::Error("Local server: no folder at " + root_.string());
        return false;
    }

    auto impl = std::make_unique<Impl>();
    impl->root = resolved;
    // One request per connection (DeadlineServer), on a wide pool of workers: a connection
    // holds its worker for at most kFirstByteWait when it sends nothing, and for at most
    // kRequestDeadline to send its whole request.
    impl->server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    // Only requests addressed to this server by a loopback name: a page of another site whose
    // name was pointed at 127.0.0.1 (DNS rebinding) sends its own name and is refused.
    Impl* raw = impl.get();
    const fs::path servedRoot = impl->root;
    impl->server.set_pre_routing_handler(
        [raw, servedRoot](const httplib::Request& request, httplib::Response& response) {
            using Result = httplib::Server::HandlerResponse;
            // Exactly one Host header: with two, the library's choice of one would decide.
            if (request.get_header_value_count("Host") != 1) {
                response.status = 400;
                response.set_content("Bad request: one Host header\n", kPlainText);
                return Result::Handled;
            }
            if (!IsOwnHost(request.get_header_value("Host"), raw->port)) {
                response.status = 421;
                response.set_content("Misdirected request\n", kPlainText);
                return Result::Handled;
            }
            // Nothing else is served: other methods are refused before the library reads
            // their body.
            if (request.method != "GET" && request.method != "HEAD") {
                response.status = 405;
                response.set_header("Allow", "GET, HEAD");
                response.set_content("Method not allowed\n", kPlainText);
                return Result::Handled;
            }
            return AnswerUnlessServable(servedRoot, request, response) ? Result::Handled
                                                                       : Result::Unhandled;
        });
    // Files are served by the library's mount point, with these headers and our content types.
    httplib::Headers headers = {{"Cache-Control", "no-cache"},
                                {"X-Content-Type-Options", "nosniff"}};
    if (!impl->server.set_mount_point("/", impl->root.string(), std::move(headers))) {
        Log::Error("Local server: cannot serve " + impl->root.string());
        return false;
    }
    // The content type from our table, for GET and HEAD alike (the file request handler
    // is not called for HEAD).
    impl->server.set_post_routing_handler([](const httplib::Request& request,
                                             httplib::Response& response) {
        if (response.status != 200 && response.status != 206) return;
        response.headers.erase("Content-Type");
        response.set_header("Content-Type", std::string(ContentTypeFor(MountedFile(request.path))));
    });
    // A file that went away between the check and the mount point's read.
    impl->server.Get(R"(.*)", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_header("Cache-Control", "no-cache");
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_content("Not found\n", kPlainText);
    });

    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0) {
        Log::Error("Local server: cannot bind a port on 127.0.0.1");
        return false;
    }
    if (!impl->server.WidenBacklog()) {
        Log::Warning("Local server: the connection backlog stays the HTTP library's");
    }
    httplib::Server& server = impl->server;
    impl->thread = std::thread([&server] { server.listen_after_bind(); });
    // Stop() only ends a server that has started listening.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!server.is_running()) {
        server.stop();
        impl->thread.join();
        Log::Error("Local server: the server thread did not start");
        return false;
    }
    impl_ = std::move(impl);
    Log::Info("Local server: serving " + impl_->root.string() + " at " + Url("/"));
    return true;
}

void LocalServer::Stop() {
    if (!impl_) return;
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_.reset();
}

bool LocalServer::IsRunning() const {
    return impl_ && impl_->server.is_running();
}

int LocalServer::Port() const {
    return IsRunning() ? impl_->port : -1;
}

std::string LocalServer::Origin() const {
    return IsRunning() ? "http://127.0.0.1:" + std::to_string(impl_->port) : std::string();
}

std::string LocalServer::Url(std::string_view path) const {
    std::string origin = Origin();
    return origin.empty() ? origin : origin + std::string(path);
}

}  // namespace Engine
