/*
 * Works out day counts from two saved dates, the install time and the last start, and sends the
 * retention events. LogTime runs the three reporters, which compare today with the last start, and
 * then stores today as the new last start.
 */
#include "services/counters/DayEventHelper.h"

#include "framework/save/SavedDateTime.h"
#include "services/counters/CounterSave.h"

#include <algorithm>

ENGINE_REGISTER(DayEventHelper, "DayEventHelper")

using services::counters::CounterSave;

namespace
{
engine::DateTime Now()
{
    return Tavrin::Gameplay::SaveLoad::LocalNow();
}

// Counts full 24-hour spans and drops the rest: 47 hours give 1.
int WholeDaysSince(const engine::DateTime& then)
{
    return int((Now() - then).count() / engine::DateTime::TicksPerDay);
}

template <std::size_t N> bool IsIn(const std::array<int, N>& days, int n)
{
    return std::find(days.begin(), days.end(), n) != days.end();
}
} // namespace

engine::DateTime DayEventHelper::InstallDay()
{
    if (auto stored = CounterSave::GetDate(INSTALL_DATE)) return *stored;
    const engine::DateTime now = Now();
    CounterSave::Set(INSTALL_DATE, now);
    return now;
}

// With no stored start this is the current time, so IsNewDay is false on the very first start and
// no day counter moves.
engine::DateTime DayEventHelper::LastStartupDay()
{
    if (auto stored = CounterSave::GetDate(LAST_STARTUP_DATE)) return *stored;
    return Now();
}

void DayEventHelper::SetLastStartupDay(const engine::DateTime& day)
{
    CounterSave::Set(LAST_STARTUP_DATE, day);
}

bool DayEventHelper::IsInstallDate()
{
    return DaysScineInstall() == 0;
}

int DayEventHelper::DaysScineInstall()
{
    return WholeDaysSince(InstallDay());
}

int DayEventHelper::DaysScinceLastStartup()
{
    return WholeDaysSince(LastStartupDay());
}

bool DayEventHelper::IsNewDay()
{
    // The whole date: the same day number of a later month is another day.
    const engine::DateTime last = LastStartupDay();
    const engine::DateTime today = Now();
    return last.Year() != today.Year() || last.Month() != today.Month() || last.Day() != today.Day();
}

// The date is stored last: stored earlier, it would make IsNewDay false for the reporters and
// nothing would be sent.
void DayEventHelper::LogTime()
{
    RetentionEvent().ReportEvent();
    DaySpendEvent().ReportEvent();
    DayRowEvent().ReportEvent();
    const engine::DateTime now = Now();
    // The whole-number division cuts the time of day, so days since the last start count from
    // midnight. After a start on Monday at 21:00, Tuesday 23:00 is 47 hours on, one day; Wednesday
    // 08:00 is 56 hours, two days.
    const auto midnight = engine::DateTime::FromTicks(now.GetTicks() / engine::DateTime::TicksPerDay *
                                                          engine::DateTime::TicksPerDay,
                                                      now.Kind(), now.OffsetMinutes());
    SetLastStartupDay(midnight ? *midnight : now);
}

// The install time keeps its hour: installed Monday at 21:00, a start on Tuesday at 20:00 is still
// day 0 and sends nothing.
void RetentionEvent::ReportEvent()
{
    const int days = DayEventHelper::DaysScineInstall();
    if (DayEventHelper::IsNewDay() && IsIn(ImportantDays, days)) SendEvent("RR" + std::to_string(days), days);
}

// The fallback of 1 stands for the install day, so the second day played is counted as 2.
int DaySpendEvent::Count()
{
    return CounterSave::GetInt(KEY, 1);
}

void DaySpendEvent::ReportEvent()
{
    if (!DayEventHelper::IsNewDay()) return;
    const int n = Count() + 1;
    CounterSave::Set(KEY, n);
    if (IsIn(ImportantDays, n)) SendEvent("Day_spend" + std::to_string(n), n);
}

int DayRowEvent::DaysInRow()
{
    return CounterSave::GetInt(KEY, 0);
}

// A missed day resets the row to 0, not 1, so the next start on the following day makes it 1.
// Above MaxReported the row is still counted but not sent.
void DayRowEvent::ReportEvent()
{
    if (!DayEventHelper::IsNewDay()) return;
    if (DayEventHelper::DaysScinceLastStartup() < 2)
    {
        const int n = DaysInRow() + 1;
        CounterSave::Set(KEY, n);
        if (n <= MaxReported) SendEvent("Day_row" + std::to_string(n), n);
    }
    else
        CounterSave::Set(KEY, 0);
}
