/*
 * Routes each log record to stderr, an optional file and the registered sinks, and fills numbered
 * placeholders in message patterns. One process-wide state, reached through State() and guarded by
 * its mutex, holds the settings, the file and the sinks. Write handles stderr and the file under
 * that lock, then calls a copy of the sinks after releasing it, so a sink can call back into Log
 * without deadlocking. LogCapture is built on the same parts: while alive it keeps one sink
 * registered and may hold stderr muted.
 */
#include "engine/Log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

namespace engine
{
const char* ToString(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

// One pass from left to right. Argument text is appended without being scanned again, so braces
// inside an argument stay as they are. With the single argument "x", "{0}" gives "x", while "{1}",
// "{}" and "{name}" are copied unchanged.
std::string detail::FormatImpl(std::string_view pattern, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        char c = pattern[i];
        // Escapes are tested before placeholders, so "{{0}}" comes out as the literal text "{0}".
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{')
        {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}')
        {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{')
        {
            size_t close = pattern.find('}', i);
            if (close != std::string_view::npos)
            {
                std::string_view inner = pattern.substr(i + 1, close - i - 1);
                // An empty "{}" must not pass for index 0, so it starts out as not a number.
                bool digits = !inner.empty();
                size_t index = 0;
                for (char d : inner)
                {
                    if (d < '0' || d > '9')
                    {
                        digits = false;
                        break;
                    }
                    index = index * 10 + size_t(d - '0');
                }
                if (digits && index < args.size())
                {
                    out += args[index];
                    // Lands on the closing brace; the loop's own ++i then steps past it.
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

namespace
{
struct LogState
{
    std::mutex Mutex;
    // Ids only grow, so the map's key order calls sinks in the order they were added.
    std::map<int, Log::Sink> Sinks;
    int NextId = 1;
    LogLevel StderrLevel = LogLevel::Info;
    // A count, not a flag: with nested captures, stderr stays quiet until the last one that muted
    // it is gone.
    int StderrMuted = 0;
    bool StderrEnabled = true;
    std::ofstream File;
};

LogState& State()
{
    static LogState* state = new LogState(); // never destroyed: logging works during static teardown
    return *state;
}
} // namespace

void Log::Write(LogLevel level, std::string message)
{
    LogState& s = State();
    LogRecord record{level, std::move(message)};
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.Mutex);
        if (s.StderrEnabled && s.StderrMuted == 0 && level >= s.StderrLevel)
            std::fprintf(stderr, "[%s] %s\n", ToString(level), record.Message.c_str());
        if (s.File.is_open())
        {
            s.File << '[' << ToString(level) << "] " << record.Message << '\n';
            // Flushed per record, so the latest lines have left the stream's buffer if the process
            // ends abruptly.
            s.File.flush();
        }
        sinks = s.Sinks;
    }
    for (auto& [id, sink] : sinks)
        sink(record);
}

int Log::AddSink(Sink sink)
{
    LogState& s = State();
    std::lock_guard lock(s.Mutex);
    int id = s.NextId++;
    s.Sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id)
{
    LogState& s = State();
    std::lock_guard lock(s.Mutex);
    s.Sinks.erase(id);
}

void Log::SetStderrLevel(LogLevel level)
{
    LogState& s = State();
    std::lock_guard lock(s.Mutex);
    s.StderrLevel = level;
}

void Log::SetStderrEnabled(bool enabled)
{
    LogState& s = State();
    std::lock_guard lock(s.Mutex);
    s.StderrEnabled = enabled;
}

bool Log::OpenFile(const std::string& path)
{
    LogState& s = State();
    std::lock_guard lock(s.Mutex);
    // The old file is closed before anything else, so a failed open leaves no log file in use and
    // returns false.
    if (s.File.is_open())
        s.File.close();
    if (path.empty())
        return true;
    s.File.open(path, std::ios::out | std::ios::trunc);
    return s.File.is_open();
}

LogCapture::LogCapture(bool silenceStderr) : _silenced(silenceStderr)
{
    // The sink holds this object's address, which is why a capture cannot be copied.
    _sink = Log::AddSink([this](const LogRecord& r) { _records.push_back(r); });
    if (_silenced)
    {
        std::lock_guard lock(State().Mutex);
        State().StderrMuted++;
    }
}

LogCapture::~LogCapture()
{
    Log::RemoveSink(_sink);
    if (_silenced)
    {
        std::lock_guard lock(State().Mutex);
        State().StderrMuted--;
    }
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const
{
    for (auto& r : _records)
        if (r.Level == level && r.Message.find(text) != std::string::npos)
            return true;
    return false;
}

// Counts records, not occurrences: a message holding the text twice adds one, and an empty text
// matches every record.
int LogCapture::Count(std::string_view text) const
{
    int n = 0;
    for (auto& r : _records)
        if (r.Message.find(text) != std::string::npos)
            ++n;
    return n;
}

// Relies on the order of the LogLevel enumerators, from Debug up to Error.
int LogCapture::CountAtLeast(LogLevel level) const
{
    int n = 0;
    for (auto& r : _records)
        if (r.Level >= level)
            ++n;
    return n;
}
} // namespace engine
