/*
 * Runs the price dialog of one selected region and the list of running inspections. The dialog is
 * active only while two flags are set: Show and Hide drive one, SetVisible the other, and Refresh
 * applies the pair to the game object. UpdateData brings the list in line with its rows, creating,
 * filling and removing elements by region key before stacking them. A tap passes from an element's
 * button through its OnClicked to the list's OnClicked, carrying the key.
 */
#include "screens/inspection/InspectionPanel.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <stdexcept>

namespace Tavrin::UI
{
ENGINE_REGISTER(InspectionPanel, "Tavrin.UI.InspectionPanel")
ENGINE_REGISTER(InspectionElement, "Tavrin.UI.InspectionElement")
ENGINE_REGISTER(CurrentInspectionsPanel, "Tavrin.UI.CurrentInspectionsPanel")

void InspectionPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_coinSymbol", _coinSymbol);
    r.Field("_closeButton", _closeButton);
    r.Field("_inspectButton", _inspectButton);
    r.Field("_ADinspectButton", _ADinspectButton);
    r.Field("_inspectionCostText", _inspectionCostText);
}

// True enables the pay button and hides the advert one; false disables paying and offers the
// advert. Calling it again while the dialog is open just updates price and buttons. Nothing
// appears until SetVisible(true) has come too, since that flag starts false.
void InspectionPanel::Show(const std::string& inspectionCost, bool buttonInteractible)
{
    _showState = true;
    for (auto& label : _inspectionCostText)
        if (label) label->SetText(inspectionCost + _coinSymbol);
    if (_inspectButton) _inspectButton->Interactable = buttonInteractible;
    if (_ADinspectButton) _ADinspectButton->Owner().SetActive(!buttonInteractible);
    Refresh();
}

void InspectionPanel::Hide()
{
    _showState = false;
    Refresh();
}

void InspectionPanel::SetVisible(bool visible)
{
    _visibleState = visible;
    Refresh();
}

void InspectionPanel::Refresh()
{
    if (Owner().ActiveSelf() != Active()) Owner().SetActive(Active());
}

// The bool tells the receiver which button was pressed: false for paying, true for the advert.
// Clearing first makes a new callback replace the old one instead of both firing; an empty one
// just disconnects.
void InspectionPanel::SetInspectionCallback(std::function<void(bool)> callback)
{
    _inspectListeners.Clear();
    if (!callback) return;
    if (_inspectButton)
        _inspectListeners += _inspectButton->OnClick.Subscribe([callback] { callback(false); });
    if (_ADinspectButton)
        _inspectListeners += _ADinspectButton->OnClick.Subscribe([callback] { callback(true); });
}

void InspectionPanel::SetCloseCallback(std::function<void()> callback)
{
    _closeListener.Disconnect();
    if (callback && _closeButton) _closeListener = _closeButton->OnClick.Subscribe(std::move(callback));
}

void InspectionPanel::SetScreenPosition(glm::vec2 screenPosition)
{
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    auto* canvas = Owner().GetComponentInParent<engine::ui::Canvas>();
    // Pixels are divided by the canvas scale to get canvas units: x 960 at scale 2 becomes 480.
    // With no canvas, or a scale of zero or less, they are used as they are.
    const float scale = canvas ? canvas->ScaleFactor() : 1.f;
    rect->AnchoredPosition = screenPosition / (scale > 0 ? scale : 1.f);
}

void InspectionElement::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_fillImage", _fillImage);
    r.Field("_button", _button);
}

void InspectionElement::Awake()
{
    if (_button) _click = _button->OnClick.Subscribe([this] { Click(); });
}

void InspectionElement::UpdateValue(float value, const std::string& key)
{
    _key = key;
    if (_fillImage) _fillImage->FillAmount = std::clamp(value, 0.f, 1.f);
}

void CurrentInspectionsPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_prefab", _prefab);
    r.Field("_content", _content);
    r.Field("_elementSpacing", _elementSpacing);
}

// The rows are the whole list each time: a key that is absent loses its element.
void CurrentInspectionsPanel::UpdateData(const std::vector<InpectionUIData>& datas)
{
    engine::Engine& engine = GetEngine();
    for (const auto& row : datas)
    {
        // A key can still be listed after its element was destroyed elsewhere; the null reference
        // then counts as missing and a new element is made.
        auto it = _elements.find(row.Key);
        if (it == _elements.end() || !it->second)
        {
            engine::GameObject* object = engine.Instantiate(_prefab, _content ? _content.Get() : &Owner());
            auto* element = object->GetComponent<InspectionElement>();
            if (!element)
                throw std::runtime_error("Element template " + _prefab + " has no InspectionElement");
            _clicks += element->OnClicked.Subscribe([this](const std::string& key) { OnClicked.Raise(key); });
            _elements[row.Key] = element;
            // Drops the old place of a recreated element, so its key stands once in the order, at
            // the end.
            std::erase(_order, row.Key);
            _order.push_back(row.Key);
            it = _elements.find(row.Key);
        }
        it->second->UpdateValue(row.Value, row.Key);
    }
    // Keys are gathered first because erasing from the map inside the loop over it would
    // invalidate the iterator in use.
    std::vector<std::string> gone;
    for (auto& [key, element] : _elements)
        if (std::none_of(datas.begin(), datas.end(), [&](const InpectionUIData& d) { return d.Key == key; }))
            gone.push_back(key);
    for (const std::string& key : gone)
    {
        if (InspectionElement* element = _elements[key].Get()) engine.Destroy(&element->Owner());
        _elements.erase(key);
        std::erase(_order, key);
    }
    // No layout groups here: the elements stand one under the other in their order.
    const std::vector<InspectionElement*> shown = Elements();
    for (size_t i = 0; i < shown.size(); ++i)
        if (auto* rect = shown[i]->GetComponent<engine::ui::RectTransform>())
            rect->AnchoredPosition = glm::vec2(0, float(i) * _elementSpacing);
}

std::vector<InspectionElement*> CurrentInspectionsPanel::Elements() const
{
    std::vector<InspectionElement*> out;
    for (const std::string& key : _order)
        if (auto it = _elements.find(key); it != _elements.end() && it->second)
            out.push_back(it->second.Get());
    return out;
}
} // namespace Tavrin::UI
