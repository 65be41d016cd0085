#pragma once
// The attack menu as the gameplay drivers see it: the region card with its unit rows, the attack and
// cancel buttons and the rebellion block. The screens layer derives the real menu, card and rows.
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/IUIElementType.h"

#include <string>
#include <vector>

namespace Tavrin::UI
{
// One row's content: the army or building kind and its level.
struct UnitData
{
    UnitData(std::string key, int level) : Key(std::move(key)), Level(level) {}
    std::string Key;
    int Level = 0;
};

// A row of level stars for one army or building kind.
class UnitInfoBase : public engine::Component
{
    ENGINE_TYPE(UnitInfoBase, engine::Component)
public:
    ~UnitInfoBase() override = 0;
    virtual const std::string& Key() const = 0;
    virtual void Set(const UnitData& unitData) = 0;
    // Resets the tint and stops the pulse; with true, and only while the row is shown, pulses red.
    virtual void AnimateLosses(bool animate) = 0;
};

// The region card: the owner's flag and name and the unit rows.
class RegionInfoBase : public engine::Component
{
    ENGINE_TYPE(RegionInfoBase, engine::Component)
public:
    ~RegionInfoBase() override = 0;
    // The flag is a sprite asset path.
    virtual void SetInfo(const std::string& flag, const std::string& name,
                         const std::vector<UnitData>& unitDatas) = 0;
    virtual void SetInfo(const std::vector<UnitData>& unitDatas) = 0;
    virtual std::vector<UnitInfoBase*> UnitInfos() const = 0;
};

class AttackMenuBase : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(AttackMenuBase, engine::Component)
public:
    ~AttackMenuBase() override = 0;
    virtual engine::ui::Button* AttackButton() const = 0;
    virtual engine::ui::Button* CancelButton() const = 0;
    virtual RegionInfoBase* RegionInfo() const = 0;
    virtual engine::ui::Image* RebelFill() const = 0;
    virtual engine::ui::Text* RebelPercents() const = 0;
    virtual engine::ui::Button* StartRebellion() const = 0;
    virtual engine::ui::Text* RebelPrice() const = 0;
};
} // namespace Tavrin::UI
