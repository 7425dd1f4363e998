#include "platform/core/Log.h"

#include <mutex>
#include <utility>

namespace Engine {
namespace {

// The handler and the context resolver, guarded together. The mutex is recursive
// and held while the handler runs: entries from background threads reach the
// handler one at a time, and a handler may itself log or swap the handler.
struct LogState {
    std::recursive_mutex mutex;
    std::shared_ptr<LogHandler> handler;
    Log::ContextNameResolver resolver = nullptr;
};

LogState& State() {
    static LogState state;
    return state;
}

std::shared_ptr<LogHandler> DefaultHandler() {
    return std::make_shared<ConsoleLogHandler>(stdout);
}

// "[level] text\n", the line format of the console and file handlers. A text of several
// lines keeps its line breaks; each further line that is not empty is indented by the width
// of "[level] ", so it stands under the first line's text and no line of an entry can be
// taken for an entry of its own or for another line of the program's output.
std::string FormatLine(const LogEntry& entry) {
    const std::string_view name = LogLevelName(entry.level);
    const std::size_t indent = name.size() + 3;
    const std::string_view text = entry.text;
    std::string line;
    line.reserve(indent + text.size() + 1);
    line += '[';
    line += name;
    line += "] ";
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         end = text.find('\n', start)) {
        line.append(text, start, end + 1 - start);
        start = end + 1;
        if (start < text.size() && text[start] != '\n') line.append(indent, ' ');
    }
    line.append(text, start);
    line += '\n';
    return line;
}

void WriteLine(std::FILE* stream, const LogEntry& entry) {
    if (stream == nullptr) return;
    const std::string line = FormatLine(entry);
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "info";
}

void ConsoleLogHandler::Write(const LogEntry& entry) {
    WriteLine(stream_, entry);
}

bool CaptureLogHandler::Contains(std::string_view text) const {
    for (const LogEntry& e : entries) {
        if (e.text.find(text) != std::string::npos) return true;
    }
    return false;
}

bool CaptureLogHandler::Contains(LogLevel level, std::string_view text) const {
    for (const LogEntry& e : entries) {
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    }
    return false;
}

std::size_t CaptureLogHandler::Count(std::string_view text) const {
    std::size_t n = 0;
    for (const LogEntry& e : entries) {
        if (e.text.find(text) != std::string::npos) ++n;
    }
    return n;
}

FileLogHandler::FileLogHandler(const std::string& path) : file_(std::fopen(path.c_str(), "ab")) {}

FileLogHandler::~FileLogHandler() {
    if (file_ != nullptr) std::fclose(file_);
}

void FileLogHandler::Write(const LogEntry& entry) {
    WriteLine(file_, entry);
}

namespace Log {

void Write(LogLevel level, std::string_view text, const Object* context) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    LogEntry entry;
    entry.level = level;
    entry.text = std::string(text);
    if (context != nullptr && state.resolver != nullptr)
        entry.contextName = state.resolver(context);
    if (!state.handler) state.handler = DefaultHandler();
    // Keep the handler alive even if it replaces itself while writing.
    const std::shared_ptr<LogHandler> handler = state.handler;
    handler->Write(entry);
}

void Info(std::string_view text, const Object* context) {
    Write(LogLevel::Info, text, context);
}

void Warning(std::string_view text, const Object* context) {
    Write(LogLevel::Warning, text, context);
}

void Error(std::string_view text, const Object* context) {
    Write(LogLevel::Error, text, context);
}

void Exception(const std::exception& e, const Object* context) {
    Write(LogLevel::Exception, e.what(), context);
}

void SetContextNameResolver(ContextNameResolver resolver) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.resolver = resolver;
}

std::shared_ptr<LogHandler> SetHandler(std::shared_ptr<LogHandler> handler) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::shared_ptr<LogHandler> previous = std::move(state.handler);
    if (!previous) previous = DefaultHandler();
    state.handler = handler ? std::move(handler) : DefaultHandler();
    return previous;
}

std::shared_ptr<LogHandler> Handler() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.handler) state.handler = DefaultHandler();
    return state.handler;
}

ScopedCapture::ScopedCapture()
    : capture_(std::make_shared<CaptureLogHandler>()), previous_(SetHandler(capture_)) {}

ScopedCapture::~ScopedCapture() {
    SetHandler(previous_);
}

}  // namespace Log
}  // namespace Engine
