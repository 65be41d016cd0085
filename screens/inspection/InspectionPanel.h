#pragma once
// The inspection dialogs of the heads-up display: the small dialog floating over the selected
// unexplored region (its price, the pay button, the advert button offered when the player cannot pay,
// the close button) and the list of running inspections, one element with a progress fill per region.
#include "conquest/inspections/InspectionSystem.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/IUIElementType.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tavrin::UI
{
class InspectionPanel : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(InspectionPanel, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;

    void Show(const std::string& inspectionCost, bool buttonInteractible);
    void Hide();
    void SetVisible(bool visible);
    bool Active() const { return _showState && _visibleState; }
    void SetInspectionCallback(std::function<void(bool)> callback);
    void SetCloseCallback(std::function<void()> callback);
    // Screen pixels from the top-left, as the camera gives them.
    void SetScreenPosition(glm::vec2 screenPosition);

    engine::ui::Button* InspectButton() const { return _inspectButton.Get(); }
    engine::ui::Button* AdvertButton() const { return _ADinspectButton.Get(); }
    engine::ui::Button* CloseButton() const { return _closeButton.Get(); }

    std::string _coinSymbol = "<sprite=0>";

private:
    void Refresh();

    engine::Ref<engine::ui::Button> _closeButton, _inspectButton, _ADinspectButton;
    std::vector<engine::Ref<engine::ui::Text>> _inspectionCostText;
    bool _showState = false;
    bool _visibleState = false;
    engine::ConnectionBag _inspectListeners;
    engine::ScopedConnection _closeListener;
};

class InspectionElement : public engine::Component
{
    ENGINE_TYPE(InspectionElement, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void UpdateValue(float value, const std::string& key);
    void Click() { OnClicked.Raise(_key); }
    const std::string& Key() const { return _key; }
    float Fill() const { return _fillImage ? _fillImage->FillAmount : 0.f; }

    engine::Event<const std::string&> OnClicked;

private:
    engine::Ref<engine::ui::Image> _fillImage;
    engine::Ref<engine::ui::Button> _button;
    std::string _key;
    engine::ScopedConnection _click;
};

class CurrentInspectionsPanel : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(CurrentInspectionsPanel, engine::Component)
public:
    using InpectionUIData = Tavrin::UI::InpectionUIData;

    void BindFields(engine::FieldReader& r) override;
    void UpdateData(const std::vector<InpectionUIData>& datas);
    // In the order they were made.
    std::vector<InspectionElement*> Elements() const;

    engine::Event<const std::string&> OnClicked;

private:
    std::string _prefab;
    float _elementSpacing = 64;
    engine::Ref<engine::GameObject> _content;
    // Region key to its element, with the order of creation kept beside it.
    std::map<std::string, engine::Ref<InspectionElement>> _elements;
    std::vector<std::string> _order;
    engine::ConnectionBag _clicks;
};
} // namespace Tavrin::UI
