#pragma once
// The upgrade menu as its driver in the gameplay layer sees it: an economics page of building rows and
// a military page of army rows, captioned for attack (the capital) or defence. The screens layer
// derives the real menu and rows.
#include "engine/Object.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/IUIElementType.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Tavrin::UI
{
// One row's content. The icon is a sprite asset path.
class UpgradeData
{
public:
    using Action = std::function<void(int index, bool byAd)>;
    UpgradeData(int index, std::string icon, std::string name, int level, int maxLevel, std::string income,
                Action buttonAction, std::string buttonCaption, std::string price, bool canBuy)
        : Index(index), Icon(std::move(icon)), Name(std::move(name)), Level(level), MaxLevel(maxLevel),
          Income(std::move(income)), ButtonAction(std::move(buttonAction)),
          ButtonCaption(std::move(buttonCaption)), Price(std::move(price)), CanBuy(canBuy)
    {
    }
    // The unit's position in the driver's list, handed back on a click.
    int Index;
    std::string Icon;
    std::string Name;
    int Level;
    int MaxLevel;
    std::string Income;
    Action ButtonAction;
    std::string ButtonCaption;
    std::string Price;
    // The next level can be paid for; also true at the maximum level.
    bool CanBuy;
};

class UpgradeItemBase : public engine::Component
{
    ENGINE_TYPE(UpgradeItemBase, engine::Component)
public:
    ~UpgradeItemBase() override = 0;
    virtual void Set(const UpgradeData& upgradeData) = 0;
    // Where the tutorial's hand points: the buy button.
    virtual engine::ui::RectTransform* ButtonTransform() const = 0;
};

class UpgradeMenuBase : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(UpgradeMenuBase, engine::Component)
public:
    static constexpr const char* MILITARY = "military";

    ~UpgradeMenuBase() override = 0;
    // 0: the economics page; anything else the military page.
    virtual void SelectTab(int tab) = 0;
    virtual void SetItems(const std::vector<UpgradeData>& buildings,
                          const std::vector<UpgradeData>& army) = 0;
    virtual void SetAttackMode() = 0;
    virtual void SetDefendMode() = 0;
    // The row of that page, its first row past the end; null for a page without rows.
    virtual UpgradeItemBase* GetItem(const std::string& type, int index) const = 0;
};
} // namespace Tavrin::UI
