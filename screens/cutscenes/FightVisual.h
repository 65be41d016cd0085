#pragma once
// One side of a fight: unit figures per army kind that fall one after another, a place for the side's
// globkin and a white flag for a side without units.
#include "engine/Routine.h"
#include "engine/render/Animator.h"
#include "framework/utils/SphereObject.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using ArmyCounts = std::vector<std::pair<std::string, int>>;

class FightVisual : public SphereObject
{
    ENGINE_TYPE(FightVisual, SphereObject)
public:
    static constexpr const char* DESTROY = "Destroy";

    struct ArmyData
    {
        void BindFields(engine::FieldReader& r);
        std::string Army;
        std::vector<engine::Ref<engine::render::Animator>> ArmyObjects;
    };

    void BindFields(engine::FieldReader& r) override;
    // Switches on the first min(count, figures) figures of the army.
    void SetActiveArmy(const std::string& key, int count);
    void SetArmyData(ArmyCounts data) { _leftArmyData = std::move(data); }
    const ArmyCounts& LeftArmyData() const { return _leftArmyData; }
    // Makes the figures fall over the time: a winner only its losses, a loser every shown figure.
    void Animate(float time, bool isWin, std::function<void()> callback);
    engine::GameObject* GlobkinPlace() const { return _globkinPlace.Get(); }
    engine::GameObject* WhiteFlag() const { return _whiteFlag.Get(); }
    const std::vector<ArmyData>& Armies() const { return _armies; }
    // The figures made to fall, in order (for the tests and the views).
    const std::vector<engine::render::Animator*>& Falling() const { return _falling; }

private:
    engine::Routine Falls(float time, std::function<void()> callback);
    const ArmyData* Entry(const std::string& key) const;

    std::vector<ArmyData> _armies;
    engine::Ref<engine::GameObject> _globkinPlace;
    engine::Ref<engine::GameObject> _whiteFlag;
    ArmyCounts _leftArmyData;
    std::vector<engine::render::Animator*> _falling;
};
