/*
 * Shows one side of a fight and topples its figures one by one. SetActiveArmy switches figures on;
 * Animate picks the ones that fall and hands them to the routine Falls, which reports the end
 * through the callback. For a winner SetArmyData must come before Animate, since the losses decide
 * who falls.
 */
#include "screens/cutscenes/FightVisual.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

#include <algorithm>

ENGINE_REGISTER(FightVisual, "FightVisual")

namespace
{
// A fallen figure lies on its side.
constexpr float FALLEN_TILT = 85.f;
} // namespace

void FightVisual::ArmyData::BindFields(engine::FieldReader& r)
{
    r.Field("Army", Army);
    r.Field("ArmyObjects", ArmyObjects);
}

void FightVisual::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_armies", _armies);
    r.Field("_globkinPlace", _globkinPlace);
    r.Field("_whiteFlag", _whiteFlag);
}

const FightVisual::ArmyData* FightVisual::Entry(const std::string& key) const
{
    for (auto& entry : _armies)
        if (entry.Army == key) return &entry;
    return nullptr;
}

void FightVisual::SetActiveArmy(const std::string& key, int count)
{
    const ArmyData* entry = Entry(key);
    if (!entry) return;
    // Capped by the figures there are: a count of 12 with 5 figures shows 5.
    const int shown = std::min(count, int(entry->ArmyObjects.size()));
    for (int i = 0; i < shown; ++i)
        if (auto* figure = entry->ArmyObjects[size_t(i)].Get()) figure->Owner().SetActive(true);
}

void FightVisual::Animate(float time, bool isWin, std::function<void()> callback)
{
    engine::Random& random = GetEngine().GetRandom();
    std::vector<engine::render::Animator*> units;
    for (auto& entry : _armies)
        for (auto& figure : entry.ArmyObjects)
            if (figure && figure->Owner().ActiveSelf()) units.push_back(figure.Get());
    // A side without shown figures reports its end within this call, before Animate returns.
    if (units.empty())
    {
        if (callback) callback();
        if (_whiteFlag) _whiteFlag->SetActive(true);
        return;
    }
    // Shuffles from the back so that a loser's figures fall in random order; a winner's list is
    // rebuilt below in the order of its losses.
    for (size_t i = units.size(); i >= 2; --i)
        std::swap(units[size_t(random.Range(0, int(i)))], units[i - 1]);
    if (isWin)
    {
        units.clear();
        for (auto& [key, n] : _leftArmyData)
            if (const ArmyData* entry = Entry(key))
                for (int i = 0; i < std::min(n, int(entry->ArmyObjects.size())); ++i)
                    if (auto* figure = entry->ArmyObjects[size_t(i)].Get()) units.push_back(figure);
    }
    _falling = units;
    // A winner whose losses select no figure has nothing to show; the cutscene ends by its time.
    if (units.empty()) return;
    StartRoutine(Falls(time, std::move(callback)));
}

engine::Routine FightVisual::Falls(float time, std::function<void()> callback)
{
    const std::vector<engine::render::Animator*> units = _falling;
    // The list is not empty here, as Animate returns early otherwise. With 6 seconds and 3 figures
    // the step is 2, and they fall after 1, 3 and 5 seconds.
    const float step = time / float(units.size());
    co_await engine::WaitSeconds(step * 0.5f);
    for (engine::render::Animator* figure : units)
    {
        figure->SetTrigger(DESTROY);
        // The tilt is added to the current angles, so the figure keeps its own yaw.
        figure->Transform().SetLocalEulerAngles(figure->Transform().LocalEulerAngles() +
                                                glm::vec3(FALLEN_TILT, 0, 0));
        co_await engine::WaitSeconds(step);
    }
    if (callback) callback();
}
