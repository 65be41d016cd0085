#pragma once
// The region card of the attack menu: the owner's flag and name and one row per army and building kind.
#include "framework/ui/AttackMenuBase.h"

namespace Tavrin::UI
{
class RegionInfo : public RegionInfoBase
{
    ENGINE_TYPE(RegionInfo, RegionInfoBase)
public:
    void BindFields(engine::FieldReader& r) override;
    void SetInfo(const std::string& flag, const std::string& name,
                 const std::vector<UnitData>& unitDatas) override;
    // Hides every row, then shows the first row of each entry's key, for as many entries as there are rows.
    void SetInfo(const std::vector<UnitData>& unitDatas) override;
    std::vector<UnitInfoBase*> UnitInfos() const override;

    engine::Ref<engine::ui::Image> countryFlag;
    engine::Ref<engine::ui::Text> countryName;
    std::vector<engine::Ref<UnitInfoBase>> unitInfos;
};
} // namespace Tavrin::UI
