#pragma once
// Keeps the player's playtime: the run clock, the stored record of earlier runs, playtime milestones
// and a numbered event for every advert. Lives on the advert layer's object.
#include "engine/Event.h"
#include "engine/Object.h"
#include "services/records/PlaytimeData.h"

#include <array>
#include <optional>
#include <string>

namespace Brimlet
{
struct AdInfo;

class PlaytimeDataSaver : public engine::Component
{
    ENGINE_TYPE(PlaytimeDataSaver, engine::Component)
public:
    static constexpr const char* AM_PLAYTIME_DATA = "playtimedata";
    static constexpr std::array<int, 16> m_secondsArray = {
        0, 5, 15, 60, 180, 300, 600, 900, 1800, 3600, 7200, 10800, 18000, 36000, 72000, 108000};

    // The run's playtime clock: unscaled seconds summed frame by frame (double, so hours stay exact).
    static inline double TimeUnscaled = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    double TotalPlaytimeSec() const;
    const PlaytimeData* Data() const { return m_playtimeData ? &*m_playtimeData : nullptr; }
    void SetTutorialComplete(bool complete);
    void UpdateInstallDate(const engine::DateTime& date);
    std::string GetRangeString() const;
    // The upper mark of the current range; -1 past the last mark.
    int GetNextInRange() const;

    // Loads the record unless it is loaded already (a damaged one is logged and replaced by a new one).
    void EnsureRecord();
    // Stores the record with this run's playtime added.
    void StoreRecord();

private:
    void PickNextMark();
    void OnAdWatched(const AdInfo* info);

    std::optional<PlaytimeData> m_playtimeData;
    bool m_skipFrame = false;
    int m_nextSecondsLimit = -1;
    double m_thisSessionGoalNext = 0;
    engine::ScopedConnection _adShown;
};
} // namespace Brimlet
