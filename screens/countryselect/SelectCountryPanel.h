#pragma once
// The paged country list of the first start: one row per country with a difficulty picture, the flag
// and the name; the chosen row is highlighted and the page turns to it; the approve button shows once
// a country is chosen. While it is up, the heads-up display's main panel is hidden.
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/IUIElementType.h"
#include "world/model/CountryDataTranslator.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::render
{
class Font;
}

// One row of the list.
class SelectCountryPanelElement : public engine::Component
{
    ENGINE_TYPE(SelectCountryPanelElement, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;

    void Initialize(const std::string& key) { _key = key; }
    const std::string& Key() const { return _key; }
    void UpdateParameters(std::shared_ptr<const engine::ui::Sprite> difficulty,
                          std::shared_ptr<const engine::ui::Sprite> flag, const std::string& name);
    void UpdateState(const std::shared_ptr<engine::render::Font>& font, const engine::Color& color,
                     bool hasU);
    void SetElementSelectedCallback(std::function<void(const std::string&)> callback)
    {
        _elementSelectedCallback = std::move(callback);
    }
    void Click();

    bool Underlined() const;
    engine::ui::Text* NameText() const { return _countryNameText.Get(); }
    engine::ui::Image* FlagImage() const { return _flagImage.Get(); }
    engine::ui::Image* DifficultyImage() const { return _difficultyImage.Get(); }

private:
    engine::Ref<engine::ui::Image> _difficultyImage, _flagImage;
    engine::Ref<engine::ui::Text> _countryNameText;
    // The text library draws no underline: a thin line under the name stands in for it.
    engine::Ref<engine::GameObject> _underline;
    engine::Ref<engine::ui::Button> _button;
    std::string _key;
    std::function<void(const std::string&)> _elementSelectedCallback;
    engine::ScopedConnection _click;
};

namespace Tavrin::UI
{
class SelectCountryPanel : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(SelectCountryPanel, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;

    void GeneratePanels(const std::vector<UICountryData>& countries);
    void SetElementSelectedCallback(std::function<void(const std::string&)> callback);
    void SetApproveSelectionCallback(std::function<void()> callback)
    {
        _approveSelectionCallback = std::move(callback);
    }
    // A key that is not listed changes nothing.
    void SelectElementByKey(const std::string& key);
    void ActivateButton();
    void ApproveSelection();
    void Next();
    void Previous();

    int CurrentPage() const { return _currentPage; }
    int Pages() const { return _pages; }
    const std::vector<SelectCountryPanelElement*>& Elements() const { return _elements; }
    SelectCountryPanelElement* Highlighted() const { return _lastElement; }
    // The page that holds row i.
    int PageOf(size_t i) const { return int(i) / _maxForPage; }
    engine::GameObject* ApproveButton() const { return _approveButton.Get(); }

private:
    void ShowCurrentPage();

    std::shared_ptr<engine::render::Font> _selectedFont, _normalFont;
    engine::Color _selectedColor = engine::Color::White(), _normalColor = engine::Color::White();
    engine::Ref<engine::GameObject> _mainPanel;
    engine::Ref<engine::ui::Text> _pageText;
    engine::Ref<engine::GameObject> _approveButton;
    engine::Ref<engine::ui::Button> _nextButton, _previousButton;
    int _maxForPage = 10;
    // Rows stand one under the other, this far apart (canvas units).
    float _rowHeight = 56;
    std::string _elementPrefab;
    engine::Ref<engine::GameObject> _baseContent;
    std::vector<std::string> _difficultySprites;

    std::vector<SelectCountryPanelElement*> _elements;
    SelectCountryPanelElement* _lastElement = nullptr;
    std::vector<engine::GameObject*> _contents;
    int _currentPage = 0;
    int _pages = 1;
    std::function<void(const std::string&)> _elementSelectedCallback;
    std::function<void()> _approveSelectionCallback;
    engine::ConnectionBag _buttons;
};
} // namespace Tavrin::UI
