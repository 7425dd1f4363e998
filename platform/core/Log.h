#pragma once
// The engine log: four levels, an optional context object, text passed verbatim
// (colour mark-up such as "<color=yellow>" included). One replaceable handler
// receives every entry; the default writes to standard output.
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Format.h"

namespace Engine {

class Object;

enum class LogLevel { Info, Warning, Error, Exception };

// "info", "warning", "error", "exception".
std::string_view LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
    std::string contextName;  // name of the context object, empty when none
};

class LogHandler {
public:
    virtual ~LogHandler() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Writes "[info] text" (and so on) lines to a stream; the default handler (stdout). The
// further lines of a text of several lines are indented under the first line's text.
class ConsoleLogHandler final : public LogHandler {
public:
    explicit ConsoleLogHandler(std::FILE* stream = stdout) : stream_(stream) {}
    void Write(const LogEntry& entry) override;

private:
    std::FILE* stream_;
};

// Keeps every entry; for tests.
class CaptureLogHandler final : public LogHandler {
public:
    void Write(const LogEntry& entry) override { entries.push_back(entry); }
    bool Contains(std::string_view text) const;  // any entry's text contains it
    bool Contains(LogLevel level, std::string_view text) const;
    std::size_t Count(std::string_view text) const;  // entries whose text contains it
    std::vector<LogEntry> entries;
};

// Appends lines to a file, flushed per entry.
class FileLogHandler final : public LogHandler {
public:
    explicit FileLogHandler(const std::string& path);
    ~FileLogHandler() override;
    FileLogHandler(const FileLogHandler&) = delete;
    FileLogHandler& operator=(const FileLogHandler&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(const LogEntry& entry) override;

private:
    std::FILE* file_ = nullptr;
};

namespace Log {
void Info(std::string_view text, const Object* context = nullptr);
void Warning(std::string_view text, const Object* context = nullptr);
void Error(std::string_view text, const Object* context = nullptr);
// Logs the exception's message (what()) at the exception level.
void Exception(const std::exception& e, const Object* context = nullptr);
void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

// How an entry's contextName is found: the engine installs a function that returns
// the object's name. Without one (nullptr, the default) contextName stays empty.
using ContextNameResolver = std::string (*)(const Object* context);
void SetContextNameResolver(ContextNameResolver resolver);

// Composite formatting shortcuts: Log::InfoFormat("{0}: {1:F1}", a, b).
template <class... Args>
void InfoFormat(std::string_view format, const Args&... args) {
    Info(Engine::Format(format, args...));
}
template <class... Args>
void WarningFormat(std::string_view format, const Args&... args) {
    Warning(Engine::Format(format, args...));
}
template <class... Args>
void ErrorFormat(std::string_view format, const Args&... args) {
    Error(Engine::Format(format, args...));
}

// Replaces the handler; returns the previous one. nullptr restores the console handler.
std::shared_ptr<LogHandler> SetHandler(std::shared_ptr<LogHandler> handler);
std::shared_ptr<LogHandler> Handler();

// Installs a capture handler for the lifetime of the scope (tests).
class ScopedCapture {
public:
    ScopedCapture();
    ~ScopedCapture();
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;
    CaptureLogHandler& operator*() { return *capture_; }
    CaptureLogHandler* operator->() { return capture_.get(); }

private:
    std::shared_ptr<CaptureLogHandler> capture_;
    std::shared_ptr<LogHandler> previous_;
};
}  // namespace Log
}  // namespace Engine
