#pragma once
// The heads-up display's top bar as its drivers in the gameplay layers see it: the calendar, the
// statistics, the income and the country's name field. The screens layer derives the real bar.
#include "engine/Object.h"
#include "engine/ui/InputField.h"
#include "framework/ui/IUIElementType.h"

#include <string>

namespace Tavrin::UI
{
class TopPanelBase : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(TopPanelBase, engine::Component)
public:
    ~TopPanelBase() override = 0;
    virtual void NextDay() = 0;
    virtual void StatsUpdate(const std::string& forces, int regions, const std::string& income) = 0;
    virtual void UpdateIncome(const std::string& income) = 0;
    // The hint that some unit of the capital can be upgraded.
    virtual void SetActiveArrow(bool active) = 0;
    // The player types the country's name here.
    virtual engine::ui::InputField* PlyerNameTextField() const = 0;
    // Where the live copy of the capital globkin stands; null when the bar has no place for it.
    virtual engine::GameObject* GlobkinPlace() const = 0;
};
} // namespace Tavrin::UI
