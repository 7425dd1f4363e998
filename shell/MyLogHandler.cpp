/*
 * Hands each entry to the wrapped handler, if there is one, then appends its text to a growing
 * string; LogException goes through Write, while LogFormatted does both steps itself.
 */
#include "shell/MyLogHandler.h"

#include <utility>

#include "platform/engine/Object.h"

namespace Engine {
namespace {

LogEntry MakeEntry(LogLevel level, const Object* context, std::string text) {
    LogEntry entry;
    entry.level = level;
    entry.text = std::move(text);
    if (context != nullptr) entry.contextName = context->name();
    return entry;
}

}  // namespace

MyLogHandler::MyLogHandler(std::shared_ptr<LogHandler> childLogHandler)
    : _childLogHandler(std::move(childLogHandler)) {}

void MyLogHandler::Write(const LogEntry& entry) {
    if (_childLogHandler) _childLogHandler->Write(entry);
    _builder += entry.text;
    if (entry.level == LogLevel::Exception) _builder += '\n';
}

// Does not go through Write, so no line break is added even when logType is LogLevel::Exception.
void MyLogHandler::LogFormatted(LogLevel logType, const Object* context, std::string message) {
    const LogEntry entry = MakeEntry(logType, context, std::move(message));
    if (_childLogHandler) _childLogHandler->Write(entry);
    _builder += entry.text;
}

void MyLogHandler::LogException(const std::exception& exception, const Object* context) {
    Write(MakeEntry(LogLevel::Exception, context, exception.what()));
}

}  // namespace Engine
