#pragma once
// A log handler that passes every entry on to the handler it wraps and keeps a text copy
// of all messages: formatted messages (LogFormat, and engine log entries below the
// exception level) are appended as they are, with no line break; exceptions
// (LogException, and engine log entries at the exception level) with a line break.
//
//   auto copier = std::make_shared<Engine::MyLogHandler>(Engine::Log::Handler());
//   Engine::Log::SetHandler(copier);
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace Engine {

class Object;

class MyLogHandler : public LogHandler {
public:
    explicit MyLogHandler(std::shared_ptr<LogHandler> childLogHandler);

    // Entries arriving through the engine log.
    void Write(const LogEntry& entry) override;

    // A message formatted from `format` and `args` (composite formatting).
    template <class... Args>
    void LogFormat(LogLevel logType, const Object* context, std::string_view format,
                   const Args&... args) {
        LogFormatted(logType, context, Format(format, args...));
    }
    void LogException(const std::exception& exception, const Object* context);

    // Everything copied so far.
    std::string GetLog() const { return _builder; }

private:
    void LogFormatted(LogLevel logType, const Object* context, std::string message);

    std::string _builder;
    std::shared_ptr<LogHandler> _childLogHandler;
};

}  // namespace Engine
