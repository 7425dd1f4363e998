#pragma once
// A loopback HTTP server that serves the files of one folder, so that a web view can load a
// web application from disk with an ordinary http origin (page storage and the bridge's
// origin check need one; file: pages have an opaque origin).
//
// It listens on 127.0.0.1 only, on a free port the system picks, and answers from a
// background thread of its own. Only GET (and HEAD) requests for regular files inside the
// folder are served (any other method gets 405 before a body it announces is read):
// - a path with a ".." segment, a backslash or a NUL byte (also when percent-escaped), or
//   one that leads outside the folder through a symbolic link, is refused with 403;
// - a folder is never listed: "/dir/" serves "dir/index.html" when there is one and 404
//   otherwise; "/dir" redirects to "/dir/" (301);
// - anything else that is not a regular file (also a file asked for as "/file/") gives 404.
// Requests must name the server in exactly one Host header (a loopback name in any case,
// with the server's port): two are refused with 400, another name or port with 421.
// Responses carry a content type from the file name's extension and "Cache-Control:
// no-cache", so that edited pages show up on the next load. Every request is checked against
// these rules (ResolveServedPath) before the HTTP library's mount point sends the file.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class LocalServer {
public:
    // Worker threads: requests from this many connections are answered at the same time.
    static constexpr std::size_t kWorkers = 128;
    // A connection that sends nothing this long after it was taken up is closed unanswered.
    static constexpr std::chrono::seconds kFirstByteWait{1};
    // The whole request (request line, headers and any body) must arrive within this time of
    // the connection being taken up, however steadily it trickles in; a request still
    // incomplete then is answered 400 and its connection closed. So no client holds a
    // worker for longer, whatever it sends.
    static constexpr std::chrono::seconds kRequestDeadline{5};
    // Each read of the request and each write of the answer waits at most this long.
    static constexpr std::chrono::seconds kReadTimeout{2};
    static constexpr std::chrono::seconds kWriteTimeout{2};

    // Serves `root` once started. The folder is resolved (made absolute, links followed)
    // when the server starts.
    explicit LocalServer(std::filesystem::path root);
    // Stops the server.
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Binds 127.0.0.1 on a free port and starts serving. Returns false, with an error in the
    // engine log, when the folder does not exist or no port can be bound; true when it is
    // already running. Call from the main thread.
    bool Start();
    // Stops accepting, finishes the requests in progress and joins the server thread. Does
    // nothing when not running.
    void Stop();
    bool IsRunning() const;

    // The bound port, or -1 when not running.
    int Port() const;
    // "http://127.0.0.1:<port>", or empty when not running.
    std::string Origin() const;
    // `Origin()` followed by `path` (which should start with "/"); empty when not running.
    std::string Url(std::string_view path = "/") const;
    const std::filesystem::path& Root() const { return root_; }

private:
    struct Impl;
    std::filesystem::path root_;
    std::unique_ptr<Impl> impl_;
};

// How a request path (percent-decoded, query removed) maps to the folder `root` (absolute,
// links resolved).
struct ServedPath {
    enum class Kind {
        File,      // `file` is a regular file inside the folder
        Redirect,  // a folder asked for without the closing "/": `location` is the path with it
        Refused,   // escapes the folder or holds a forbidden character (403)
        NotFound,  // nothing servable there (404)
    };
    Kind kind = Kind::NotFound;
    std::filesystem::path file;
    std::string location;
};
ServedPath ResolveServedPath(const std::filesystem::path& root, std::string_view requestPath);

// The content type for a file name's extension (case-insensitive), e.g. "text/html;
// charset=utf-8" for ".html"; "application/octet-stream" for unknown extensions.
std::string_view ContentTypeFor(const std::filesystem::path& file);

}  // namespace Engine
