#pragma once
// The battle result panel: the win or the lose part, and in every result label the units the player
// lost, in red, followed on a win by a green "+1" region mark.
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ui/WinLosePanelBase.h"

namespace Tavrin::UI
{
class WinLosePanel : public WinLosePanelBase
{
    ENGINE_TYPE(WinLosePanel, WinLosePanelBase)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void OnDisable() override { Hide(); }

    // Switches the shown part on and the other off.
    void Show(const std::vector<UIUnitData>* lostUnits, bool isWin) override;
    void Hide() override;
    static std::string ResultText(const std::vector<UIUnitData>* lostUnits, bool isWin);

    engine::Ref<engine::GameObject> _losePanel;
    engine::Ref<engine::GameObject> _winPanel;
    std::vector<engine::Ref<engine::ui::Text>> _resultTexts;
    // Closes the panel; optional.
    engine::Ref<engine::ui::Button> _closeButton;

private:
    bool _hiding = false;
    engine::ScopedConnection _close;
};
} // namespace Tavrin::UI
