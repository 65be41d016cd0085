#pragma once
// Playtime bookkeeping: the run's playtime and the total over all runs, and which playtime marks
// (1, 5, 10, 20, 40 minutes) have been passed. Kept across scenes; sends nothing.
#include "engine/Object.h"
#include "engine/Routine.h"

#include <array>
#include <memory>
#include <vector>

class TimeSpendEvent
{
public:
    static constexpr const char* KEY = "SPENDED_TIME_LIST";
    static constexpr std::array<int, 5> _timeStamps = {1, 5, 10, 20, 40};

    void Load();
    void Save();
    // Records every mark up to the total playtime; true when the list grew.
    bool Pass(double totalSeconds);
    const std::vector<int>& Passed() const { return _spendedTimeData; }

private:
    std::vector<int> _spendedTimeData;
};

class TimeEventHelper : public engine::Component
{
    ENGINE_TYPE(TimeEventHelper, engine::Component)
public:
    static constexpr const char* ALL_TIME_SPEND = "ALL_TIME_SPEND";
    static constexpr float LogPeriodSeconds = 60;

    void Start() override;

    static inline float SessionTimeSpend = 0;
    static double AllTimeSpend();
    static void SetAllTimeSpend(double seconds);
    void LogTime();

private:
    engine::Routine Logging();
    double _sessionStart = 0;
    double _logged = 0; // of this run, already in the total
    static inline std::unique_ptr<TimeSpendEvent> _timeSpendEvent;
};
