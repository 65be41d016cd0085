/*
 * Mirrors the log into a bounded queue of text lines, through a sink that Awake registers and
 * OnDestroy removes.
 */
#include "engine/LogConsole.h"

#include "engine/Fields.h"
#include "engine/Log.h"

namespace engine
{
ENGINE_REGISTER(LogConsole, "engine.LogConsole")

void LogConsole::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("MaxLines", MaxLines);
}

void LogConsole::Awake()
{
    _sink = Log::AddSink([this](const LogRecord& rec) {
        _lines.push_back(std::string("[") + engine::ToString(rec.Level) + "] " + rec.Message);
        // MaxLines is read again for each record, so lowering it trims the backlog when the next
        // one arrives.
        while (int(_lines.size()) > MaxLines)
            _lines.pop_front();
    });
}

void LogConsole::OnDestroy()
{
    if (_sink >= 0)
        Log::RemoveSink(_sink);
    _sink = -1;
}
} // namespace engine
