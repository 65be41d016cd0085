#pragma once
// The reward summary missions, offers and daily rewards open after a claim. Callers generate the
// rows first, then Show().
#include "framework/ui/UIPanel.h"
#include "screens/dialogs/RewardElement.h"

#include <string>
#include <vector>

namespace Tavrin::UI
{
class RewardListPanel : public UIPanel
{
    ENGINE_TYPE(RewardListPanel, UIPanel)
public:
    static constexpr const char* MENU_NAME = "reward_list";
    // A strong yellow for the rows' glow.
    static constexpr engine::Color GLOW_COLOR{1.f, 0.92156863f, 0.015686275f, 1.f};

    void BindFields(engine::FieldReader& r) override;
    void Show() override { ShowMenu(MENU_NAME); }
    void Hide() override { HideMenu(MENU_NAME); }

    // Replaces the rows; fewer rows are drawn larger (2.0 for one or none, 1.5 for two, 1.0 for more).
    void GenerateRewards(const std::vector<RewardData>& rewards);
    static float ContentScale(std::size_t rows);

    engine::Ref<engine::GameObject> _rewardContent;
    // Template path of the row.
    std::string _prefab = "Templates/UI/RewardElement";
};
} // namespace Tavrin::UI
