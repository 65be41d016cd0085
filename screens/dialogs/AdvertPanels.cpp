/*
 * Hands clicks on two buttons to the callbacks given to Initialize, and registers both dialog
 * types with the engine.
 */
#include "screens/dialogs/AdvertPanels.h"

#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(ADSkipPanel, "Tavrin.UI.ADSkipPanel")
ENGINE_REGISTER(RewardLoadingPanel, "Tavrin.UI.RewardLoadingPanel")

void ADSkipPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_useSkipButton", _useSkipButton);
    r.Field("_watchADButton", _watchADButton);
}

void ADSkipPanel::Initialize(std::function<void()> useCallback, std::function<void()> watchADCallback)
{
    auto wire = [this](engine::ui::Button& button, std::function<void()> callback)
    {
        // The callback is moved into the listener, so it outlives this call. An empty one leaves
        // its button clickable but without effect.
        _listeners += button.OnClick.Subscribe(
            [callback = std::move(callback)]
            {
                if (callback) callback();
            });
    };
    wire(*_useSkipButton, std::move(useCallback));
    wire(*_watchADButton, std::move(watchADCallback));
}
} // namespace Tavrin::UI
