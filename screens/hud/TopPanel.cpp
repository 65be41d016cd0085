/*
 * Runs the calendar and writes the top bar's labels. NextDay advances the day, month and year
 * counters and prints them; the other methods put the values they are given straight into the bar
 * and keep no copy.
 */
#include "screens/hud/TopPanel.h"

#include "engine/Fields.h"

#include <cstdio>

namespace Tavrin::UI
{
ENGINE_REGISTER(TopPanel, "Tavrin.UI.TopPanel")

void TopPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("date1", date1);
    r.Field("date2", date2);
    r.Field("date3", date3);
    r.Field("armyCount", armyCount);
    r.Field("regions", regions);
    r.Field("income", income);
    r.Field("arrow", arrow);
    r.Field("_inspectionListButton", _inspectionListButton);
    r.Field("_playerNameTextField", _playerNameTextField);
    r.Field("_globkinPlace", _globkinPlace);
}

void TopPanel::NextDay()
{
    ++day;
    if (day > DAYS_IN_MONTH)
    {
        // The year can turn only when a month does, so its test sits inside: day 30 of month 12 in
        // 2000 becomes day 1 of month 1 in 2001.
        day = 1;
        ++month;
        if (month > int(Months.size()))
        {
            month = 1;
            ++year;
        }
        // Months count from 1 and the array from 0, hence the shift.
        date2->SetText(Months[size_t(month - 1)]);
        date3->SetText(std::to_string(year));
    }
    char text[12];
    // Pads to two digits, so day 5 reads 05.
    std::snprintf(text, sizeof text, "%02d", day);
    date1->SetText(text);
}

void TopPanel::StatsUpdate(const std::string& forces, int regionCount, const std::string& incomeText)
{
    regions->SetText(std::to_string(regionCount));
    armyCount->SetText(forces);
    income->SetText(incomeText);
}

void TopPanel::UpdateIncome(const std::string& incomeText)
{
    income->SetText(incomeText);
}

void TopPanel::SetActiveArrow(bool active)
{
    // The arrow may be missing, in which case the request is ignored.
    if (arrow) arrow->SetActive(active);
}
} // namespace Tavrin::UI
