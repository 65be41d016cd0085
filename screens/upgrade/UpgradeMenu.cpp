/*
 * Spreads upgrade records over two fixed sets of rows, one per page, and switches between the
 * pages. Awake ties the tab buttons to SelectTab, while SetItems refills both pages at once,
 * whichever is showing. The attack and defend modes differ only in the caption and background that
 * SetMode puts on the military page.
 */
#include "screens/upgrade/UpgradeMenu.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(UpgradeMenu, "Tavrin.UI.UpgradeMenu")

namespace
{
void Fill(const std::vector<engine::Ref<UpgradeItem>>& rows, const std::vector<UpgradeData>& data)
{
    // Rows and records pair up by position: with five rows and three records, rows 0 to 2 are
    // filled and rows 3 and 4 are switched off.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        UpgradeItem* row = rows[i].Get();
        if (!row) continue;
        row->Owner().SetActive(i < data.size());
        if (i < data.size()) row->Set(data[i]);
    }
}
} // namespace

void UpgradeMenu::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_attackText", _attackText);
    r.Field("_defendText", _defendText);
    r.Field("_attackPanel", _attackPanel);
    r.Field("_defendPanel", _defendPanel);
    r.Field("_militaryTexts", _militaryTexts);
    r.Field("_militaryPanel", _militaryPanel);
    r.Field("economics", economics);
    r.Field("economicsItems", economicsItems);
    r.Field("military", military);
    r.Field("militaryItems", militaryItems);
    r.Field("_economicsTab", _economicsTab);
    r.Field("_militaryTab", _militaryTab);
}

void UpgradeMenu::Awake()
{
    if (_economicsTab) _economicsClick = _economicsTab->OnClick.Subscribe([this] { SelectTab(0); });
    if (_militaryTab) _militaryClick = _militaryTab->OnClick.Subscribe([this] { SelectTab(1); });
}

void UpgradeMenu::SelectTab(int tab)
{
    // Tab 0 is economics and every other number is military, so exactly one page is asked to be
    // active.
    if (economics) economics->SetActive(tab == 0);
    if (military) military->SetActive(tab != 0);
}

void UpgradeMenu::SetItems(const std::vector<UpgradeData>& buildings, const std::vector<UpgradeData>& army)
{
    Fill(economicsItems, buildings);
    Fill(militaryItems, army);
}

void UpgradeMenu::SetMode(const std::string& text, const std::string& panel)
{
    for (auto& label : _militaryTexts)
        if (label) label->SetText(text);
    // An empty path leaves the background as it was instead of clearing it.
    if (_militaryPanel && !panel.empty())
        _militaryPanel->SetSprite(engine::ui::LoadSprite(GetEngine().GetAssets(), panel));
}

void UpgradeMenu::SetAttackMode()
{
    SetMode(_attackText, _attackPanel);
}

void UpgradeMenu::SetDefendMode()
{
    SetMode(_defendText, _defendPanel);
}

UpgradeItemBase* UpgradeMenu::GetItem(const std::string& type, int index) const
{
    // A type other than MILITARY is looked up among the economics rows.
    const auto& rows = type == MILITARY ? militaryItems : economicsItems;
    if (rows.empty()) return nullptr;
    // An index outside the list, such as -1, gives the first row. The sign is tested before the
    // cast, which would turn -1 into a huge size. The result can still be null if that row's
    // reference is empty.
    return (index >= 0 && size_t(index) < rows.size() ? rows[size_t(index)] : rows[0]).Get();
}
} // namespace Tavrin::UI
