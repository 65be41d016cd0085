#pragma once
// The engine log: levels, sinks (stderr, a file, memory for tests) and C#-style "{0}" formatting,
// because the game's messages are written with numbered placeholders.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
enum class LogLevel
{
    Debug,
    Info,
    Warning,
    Error
};

const char* ToString(LogLevel level);

namespace detail
{
template <class T> std::string ToText(const T& value)
{
    if constexpr (std::is_convertible_v<T, std::string_view>)
        return std::string(std::string_view(value));
    else
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
std::string FormatImpl(std::string_view pattern, const std::vector<std::string>& args);
} // namespace detail

// Format("No such component {0}", name): numbered placeholders, "{{" and "}}" escape braces.
template <class... Args> std::string Format(std::string_view pattern, const Args&... args)
{
    return detail::FormatImpl(pattern, std::vector<std::string>{detail::ToText(args)...});
}

struct LogRecord
{
    LogLevel Level;
    std::string Message;
};

class Log
{
public:
    using Sink = std::function<void(const LogRecord&)>;

    static void Write(LogLevel level, std::string message);
    static void Debug(std::string message) { Write(LogLevel::Debug, std::move(message)); }
    static void Info(std::string message) { Write(LogLevel::Info, std::move(message)); }
    static void Warning(std::string message) { Write(LogLevel::Warning, std::move(message)); }
    static void Error(std::string message) { Write(LogLevel::Error, std::move(message)); }

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderrLevel(LogLevel level);
    static void SetStderrEnabled(bool enabled);
    // Opens (truncates) a log file that receives every record; empty path closes it.
    static bool OpenFile(const std::string& path);
};

// Collects log records while alive; tests assert on what was logged.
class LogCapture
{
public:
    explicit LogCapture(bool silenceStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Records() const { return _records; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    int CountAtLeast(LogLevel level) const;
    void Clear() { _records.clear(); }

private:
    std::vector<LogRecord> _records;
    int _sink = -1;
    bool _silenced = false;
};
} // namespace engine
