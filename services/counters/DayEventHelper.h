#pragma once
// Retention counters, reported once per start by the launch just before the main scene loads: days
// since install ("RR{n}"), distinct days played ("Day_spend{n}") and consecutive days ("Day_row{n}").
// They live in the save file under bare keys.
#include "engine/storage/DateTime.h"
#include "framework/runtime/LaunchContracts.h"
#include "services/counters/EventSender.h"

#include <array>

class DayEventHelper : public DayEventLogger
{
    ENGINE_TYPE(DayEventHelper, DayEventLogger)
public:
    static constexpr const char* INSTALL_DATE = "INSTALL_DATE";
    static constexpr const char* LAST_STARTUP_DATE = "LAST_STARTUP_DATE";

    // The install time; the first read stores the current local time.
    static engine::DateTime InstallDay();
    // The date of the last start; now (not stored) when there was none.
    static engine::DateTime LastStartupDay();
    static void SetLastStartupDay(const engine::DateTime& day);
    // Within the first whole day after the install time.
    static bool IsInstallDate();
    static int DaysScineInstall();
    static int DaysScinceLastStartup();
    // The calendar date (year, month, day) of today differs from that of the last start.
    static bool IsNewDay();

    void LogTime() override;
};

class RetentionEvent : public EventSender
{
public:
    static constexpr std::array<int, 9> ImportantDays = {1, 2, 3, 5, 7, 10, 14, 21, 30};
    void ReportEvent() override;
};

class DaySpendEvent : public EventSender
{
public:
    static constexpr const char* KEY = "DAYS_SPEND_COUNT";
    static constexpr std::array<int, 9> ImportantDays = RetentionEvent::ImportantDays;
    static int Count();
    void ReportEvent() override;
};

class DayRowEvent : public EventSender
{
public:
    static constexpr const char* KEY = "DAY_ROW";
    static constexpr int MaxReported = 10;
    static int DaysInRow();
    void ReportEvent() override;
};
