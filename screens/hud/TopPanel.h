#pragma once
// The heads-up display's top bar: the running calendar (30-day months, 12-month years), the
// capital's forces, the regions count, the income, the country's name field, the inspection-list
// button and the upgrade hint arrow.
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/ui/TopPanelBase.h"

#include <array>
#include <string>

namespace Tavrin::UI
{
class TopPanel : public TopPanelBase
{
    ENGINE_TYPE(TopPanel, TopPanelBase)
public:
    static constexpr std::array<const char*, 12> Months{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    static constexpr int DAYS_IN_MONTH = 30;

    void BindFields(engine::FieldReader& r) override;

    // One game day; the month and year labels are written only when the month turns.
    void NextDay() override;
    void StatsUpdate(const std::string& forces, int regions, const std::string& income) override;
    void UpdateIncome(const std::string& income) override;
    void SetActiveArrow(bool active) override;

    engine::ui::Button* InspectionListButton() const { return _inspectionListButton.Get(); }
    // The player types the country's name here; its label shows it as typed.
    engine::ui::InputField* PlyerNameTextField() const override { return _playerNameTextField.Get(); }
    engine::GameObject* GlobkinPlace() const override { return _globkinPlace.Get(); }

    engine::Ref<engine::ui::Text> date1, date2, date3;
    engine::Ref<engine::ui::Text> armyCount;
    engine::Ref<engine::ui::Text> regions;
    engine::Ref<engine::ui::Text> income;
    engine::Ref<engine::GameObject> arrow;
    int day = 1, month = 1, year = 2000;

private:
    engine::Ref<engine::ui::Button> _inspectionListButton;
    engine::Ref<engine::ui::InputField> _playerNameTextField;
    engine::Ref<engine::GameObject> _globkinPlace;
};
} // namespace Tavrin::UI
