/*
 * Adds up play time over all sessions in the save file and records which minute marks the total
 * has passed. Start loads the passed marks and launches a routine that calls LogTime at a fixed
 * period.
 */
#include "services/counters/TimeEventHelper.h"

#include "engine/Engine.h"
#include "services/counters/CounterSave.h"

#include <algorithm>

ENGINE_REGISTER(TimeEventHelper, "TimeEventHelper")

using services::counters::CounterSave;

// A missing or non-list value leaves no marks passed, and items that are not whole numbers are
// skipped.
void TimeSpendEvent::Load()
{
    _spendedTimeData.clear();
    const auto v = CounterSave::Get(KEY);
    if (!v || !v->IsList()) return;
    for (const engine::Value& item : v->AsList())
        if (const auto i = item.TryGet<int>()) _spendedTimeData.push_back(*i);
}

void TimeSpendEvent::Save()
{
    engine::Value::List list;
    for (int m : _spendedTimeData)
        list.emplace_back(m);
    CounterSave::Set(KEY, engine::Value(std::move(list)));
}

// Marks are in minutes, so a mark of 5 is reached at 300 seconds. Each is recorded once, and true
// tells the caller there is something new to save.
bool TimeSpendEvent::Pass(double totalSeconds)
{
    bool grew = false;
    for (int mark : _timeStamps)
        if (totalSeconds >= mark * 60.0 &&
            std::find(_spendedTimeData.begin(), _spendedTimeData.end(), mark) == _spendedTimeData.end())
        {
            _spendedTimeData.push_back(mark);
            grew = true;
        }
    return grew;
}

double TimeEventHelper::AllTimeSpend()
{
    return CounterSave::GetFloat(ALL_TIME_SPEND, 1);
}

void TimeEventHelper::SetAllTimeSpend(double seconds)
{
    CounterSave::Set(ALL_TIME_SPEND, seconds);
}

void TimeEventHelper::Start()
{
    GetEngine().DontDestroyOnLoad(&Owner());
    _sessionStart = GetEngine().Time().Realtime;
    _timeSpendEvent = std::make_unique<TimeSpendEvent>();
    _timeSpendEvent->Load();
    StartRoutine(Logging());
}

engine::Routine TimeEventHelper::Logging()
{
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    while (true)
    {
        LogTime();
        co_await engine::WaitSecondsRealtime(LogPeriodSeconds);
    }
}

void TimeEventHelper::LogTime()
{
    SessionTimeSpend = float(GetEngine().Time().Realtime - _sessionStart);
    // Only the time since the previous call is added: with 10 s logged and the session at 25 s,
    // the total grows by 15.
    const double total = AllTimeSpend() + (SessionTimeSpend - _logged);
    _logged = SessionTimeSpend;
    SetAllTimeSpend(total);
    if (_timeSpendEvent && _timeSpendEvent->Pass(total)) _timeSpendEvent->Save();
}
