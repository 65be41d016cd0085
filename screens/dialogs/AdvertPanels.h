#pragma once
// The two dialogs of rewarded adverts: the choice between a skip ticket and an advert, and the
// waiting screen while an advert loads.
#include "engine/ui/Button.h"
#include "framework/ui/UIPanel.h"

#include <functional>

namespace Tavrin::UI
{
class ADSkipPanel : public UIPanel
{
    ENGINE_TYPE(ADSkipPanel, UIPanel)
public:
    static constexpr const char* MENU_NAME = "ad_skip_panel";

    void BindFields(engine::FieldReader& r) override;
    void Show() override { ShowMenu(MENU_NAME); }
    void Hide() override { HideMenu(MENU_NAME); }
    // Every call adds one more listener to each button; the driver calls it once.
    void Initialize(std::function<void()> useCallback, std::function<void()> watchADCallback);

    engine::Ref<engine::ui::Button> _useSkipButton;
    engine::Ref<engine::ui::Button> _watchADButton;

private:
    engine::ConnectionBag _listeners;
};

class RewardLoadingPanel : public UIPanel
{
    ENGINE_TYPE(RewardLoadingPanel, UIPanel)
public:
    static constexpr const char* MENU_NAME = "reward_loading_panel";
    void Show() override { ShowMenu(MENU_NAME); }
    void Hide() override { HideMenu(MENU_NAME); }
};
} // namespace Tavrin::UI
