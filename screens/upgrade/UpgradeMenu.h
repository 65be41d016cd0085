#pragma once
// The upgrade menu of one of the player's regions: an economics page of building rows and a military
// page of army rows, the latter captioned and tinted for attack (the capital) or defence.
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/ui/UpgradeMenuBase.h"
#include "screens/upgrade/UpgradeItem.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::UI
{
class UpgradeMenu : public UpgradeMenuBase
{
    ENGINE_TYPE(UpgradeMenu, UpgradeMenuBase)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;

    void SelectTab(int tab) override;
    // Rows beyond the data are switched off; data beyond the rows are not shown.
    void SetItems(const std::vector<UpgradeData>& buildings, const std::vector<UpgradeData>& army) override;
    void SetAttackMode() override;
    void SetDefendMode() override;
    UpgradeItemBase* GetItem(const std::string& type, int index) const override;

    std::string _attackText = "ATTACK";
    std::string _defendText = "DEFENCE";
    // Sprite asset paths of the military page's background in the two modes.
    std::string _attackPanel, _defendPanel;
    std::vector<engine::Ref<engine::ui::Text>> _militaryTexts;
    engine::Ref<engine::ui::Image> _militaryPanel;
    engine::Ref<engine::GameObject> economics;
    std::vector<engine::Ref<UpgradeItem>> economicsItems;
    engine::Ref<engine::GameObject> military;
    std::vector<engine::Ref<UpgradeItem>> militaryItems;
    // The player switches pages with these.
    engine::Ref<engine::ui::Button> _economicsTab, _militaryTab;

private:
    engine::ScopedConnection _economicsClick, _militaryClick;
    void SetMode(const std::string& text, const std::string& panel);
};
} // namespace Tavrin::UI
