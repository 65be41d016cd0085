/*
 * Fills the region card by switching prebuilt rows on and off; no row is created here. The full
 * SetInfo sets the flag and name, then hands the units to the shorter one, which matches rows to
 * entries by key. References that are not bound are skipped.
 */
#include "screens/attack/RegionInfo.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/ui/Sprite.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(RegionInfo, "Tavrin.UI.RegionInfo")

void RegionInfo::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("countryFlag", countryFlag);
    r.Field("countryName", countryName);
    r.Field("unitInfos", unitInfos);
}

void RegionInfo::SetInfo(const std::string& flag, const std::string& name,
                         const std::vector<UnitData>& unitDatas)
{
    if (countryFlag)
        countryFlag->SetSprite(flag.empty() ? nullptr
                                            : engine::ui::LoadSprite(GetEngine().GetAssets(), flag));
    if (countryName) countryName->SetText(name);
    SetInfo(unitDatas);
}

void RegionInfo::SetInfo(const std::vector<UnitData>& unitDatas)
{
    for (auto& row : unitInfos)
        if (row) row->Owner().SetActive(false);
    // Null rows count towards the limit too. Two entries with one key reach the same row, so the
    // later one's data stays.
    for (size_t i = 0; i < unitDatas.size() && i < unitInfos.size(); ++i)
        for (auto& row : unitInfos)
            if (row && row->Key() == unitDatas[i].Key)
            {
                row->Owner().SetActive(true);
                row->Set(unitDatas[i]);
                break;
            }
}

std::vector<UnitInfoBase*> RegionInfo::UnitInfos() const
{
    std::vector<UnitInfoBase*> out;
    for (auto& row : unitInfos)
        if (row) out.push_back(row.Get());
    return out;
}
} // namespace Tavrin::UI
