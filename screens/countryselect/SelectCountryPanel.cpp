/*
 * Builds a paged list of countries and tracks which row is highlighted. GeneratePanels makes the
 * page nodes by cloning the first one, fills them with rows from a template and shows the first
 * page; all pages exist at once, and turning a page only changes which node is active. A tapped
 * row passes its key to the outside callback, and SelectElementByKey does the highlighting when
 * called back with a key. Fonts, colours and page size come from BindFields, which has to run
 * before the list is built.
 */
#include "screens/countryselect/SelectCountryPanel.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <stdexcept>

ENGINE_REGISTER(SelectCountryPanelElement, "SelectCountryPanelElement")

void SelectCountryPanelElement::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_difficultyImage", _difficultyImage);
    r.Field("_flagImage", _flagImage);
    r.Field("_countryNameText", _countryNameText);
    r.Field("_underline", _underline);
    r.Field("_button", _button);
    r.Field("_key", _key);
}

void SelectCountryPanelElement::Awake()
{
    // Country names may be typed by a player: never read as markup.
    if (_countryNameText) _countryNameText->RichText = false;
    // The handler goes through Click, which looks up the callback at the time of the tap, so the
    // callback may be set or replaced after this subscription.
    if (_button) _click = _button->OnClick.Subscribe([this] { Click(); });
}

void SelectCountryPanelElement::UpdateParameters(std::shared_ptr<const engine::ui::Sprite> difficulty,
                                                 std::shared_ptr<const engine::ui::Sprite> flag,
                                                 const std::string& name)
{
    if (_difficultyImage) _difficultyImage->SetSprite(std::move(difficulty));
    if (_flagImage) _flagImage->SetSprite(std::move(flag));
    if (_countryNameText) _countryNameText->SetText(name);
}

// A null font leaves the label with the font it has; the colour is still applied.
void SelectCountryPanelElement::UpdateState(const std::shared_ptr<engine::render::Font>& font,
                                            const engine::Color& color, bool hasU)
{
    if (_countryNameText)
    {
        _countryNameText->TextColor = color;
        if (font) _countryNameText->Font = font;
    }
    if (_underline) _underline->SetActive(hasU);
}

bool SelectCountryPanelElement::Underlined() const
{
    return _underline && _underline->ActiveSelf();
}

void SelectCountryPanelElement::Click()
{
    if (_elementSelectedCallback) _elementSelectedCallback(_key);
}

namespace Tavrin::UI
{
ENGINE_REGISTER(SelectCountryPanel, "Tavrin.UI.SelectCountryPanel")

void SelectCountryPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    std::string selectedFont, normalFont;
    r.Field("_selectedFont", selectedFont);
    r.Field("_normalFont", normalFont);
    // The fonts are bound as names and can be loaded only when the reader offers an asset store.
    // Otherwise the font members keep their values.
    if (r.Context() && r.Context()->AssetStore)
    {
        if (!selectedFont.empty())
            _selectedFont = engine::ui::Text::LoadFont(*r.Context()->AssetStore, selectedFont);
        if (!normalFont.empty())
            _normalFont = engine::ui::Text::LoadFont(*r.Context()->AssetStore, normalFont);
    }
    r.Field("_selectedColor", _selectedColor);
    r.Field("_normalColor", _normalColor);
    r.Field("_mainPanel", _mainPanel);
    r.Field("_pageText", _pageText);
    r.Field("_approveButton", _approveButton);
    r.Field("_nextButton", _nextButton);
    r.Field("_previousButton", _previousButton);
    r.Field("_maxForPage", _maxForPage);
    // GeneratePanels divides by this number and takes remainders with it, so zero must not get
    // through.
    if (_maxForPage < 1)
        throw std::invalid_argument("SelectCountryPanel: _maxForPage is " + std::to_string(_maxForPage) +
                                    "; a page holds at least one row");
    r.Field("_rowHeight", _rowHeight);
    r.Field("_elementPrefab", _elementPrefab);
    r.Field("_baseContent", _baseContent);
    r.Field("_difficultySprites", _difficultySprites);
}

void SelectCountryPanel::Awake()
{
    // Dropping the earlier connections keeps a repeated Awake from handling each click twice.
    _buttons.Clear();
    if (_nextButton) _buttons += _nextButton->OnClick.Subscribe([this] { Next(); });
    if (_previousButton) _buttons += _previousButton->OnClick.Subscribe([this] { Previous(); });
    if (_approveButton)
        if (auto* button = _approveButton->GetComponent<engine::ui::Button>())
            _buttons += button->OnClick.Subscribe([this] { ApproveSelection(); });
}

void SelectCountryPanel::GeneratePanels(const std::vector<UICountryData>& countries)
{
    if (_mainPanel) _mainPanel->SetActive(false);
    engine::Engine& engine = GetEngine();
    // A second build starts from the first page node alone.
    for (size_t i = 1; i < _contents.size(); ++i)
        engine.Destroy(_contents[i]);
    if (_baseContent)
    {
        // The children are collected first, so that destroying them does not disturb the loop over
        // Children().
        std::vector<engine::GameObject*> rows;
        for (auto& child : _baseContent->Children())
            rows.push_back(child.get());
        for (engine::GameObject* row : rows)
            engine.Destroy(row);
    }
    // These lists hold plain pointers to the nodes and rows just destroyed, so they are emptied
    // before anything can use them, the highlighted row included.
    _contents.clear();
    _elements.clear();
    _lastElement = nullptr;
    _currentPage = 0;

    // No empty trailing page, and one page even for an empty list.
    const int n = int(countries.size());
    // Division rounded up: with 10 rows a page, 20 countries give 29 / 10 = 2 pages and 21 give 30
    // / 10 = 3. An empty list gives 0, which max raises to 1.
    _pages = std::max(1, (n + _maxForPage - 1) / _maxForPage);
    if (_baseContent)
    {
        _contents.push_back(_baseContent.Get());
        // The clones are made before the new rows are added, so none of those rows is copied onto
        // another page.
        for (int p = 1; p < _pages; ++p)
            _contents.push_back(engine.Clone(*_baseContent.Get(), _baseContent->Parent()));
    }

    int largest = 0;
    for (auto& c : countries)
        largest = std::max(largest, c.RegionsCount);
    std::vector<std::shared_ptr<const engine::ui::Sprite>> difficulty;
    for (auto& path : _difficultySprites)
        difficulty.push_back(engine::ui::LoadSprite(engine.GetAssets(), path));

    for (auto& country : countries)
    {
        // Without a base node there are no pages to hold rows, and none are built.
        if (_contents.empty()) break;
        engine::GameObject* page = _contents[size_t(PageOf(_elements.size()))];
        // The count of rows built so far is the index of this one: with 10 a page, index 12 sits
        // at position 2, offset by twice the row height.
        const int onPage = int(_elements.size()) % _maxForPage;
        engine::GameObject* row = engine.Instantiate(_elementPrefab, page);
        if (auto* rect = row->GetComponent<engine::ui::RectTransform>())
            rect->AnchoredPosition.y = float(onPage) * _rowHeight;
        auto* element = row->GetComponent<SelectCountryPanelElement>();
        if (!element)
            throw std::runtime_error("Row template " + _elementPrefab + " has no SelectCountryPanelElement");
        element->Initialize(country.Key);
        std::shared_ptr<const engine::ui::Sprite> picture;
        // The picture follows the region count as a share of the largest. With three sprites and a
        // largest count of 10, 4 regions give 1.2 and so index 1; 10 regions give 3, which min
        // cuts to the last index, 2. If no country has regions, the division is avoided and the
        // picture stays null.
        if (!difficulty.empty() && largest > 0)
        {
            const size_t index =
                std::min(difficulty.size() - 1,
                         size_t(float(country.RegionsCount) / float(largest) * float(difficulty.size())));
            picture = difficulty[index];
        }
        element->UpdateParameters(picture, engine::ui::LoadSprite(engine.GetAssets(), country.Flag),
                                  country.Name);
        element->UpdateState(_normalFont, _normalColor, false);
        if (_elementSelectedCallback) element->SetElementSelectedCallback(_elementSelectedCallback);
        _elements.push_back(element);
    }
    ShowCurrentPage();
}

void SelectCountryPanel::SetElementSelectedCallback(std::function<void(const std::string&)> callback)
{
    _elementSelectedCallback = std::move(callback);
    // Rows already built get the callback here and later ones get it in GeneratePanels, so the two
    // calls may come in either order.
    for (auto* element : _elements)
        element->SetElementSelectedCallback(_elementSelectedCallback);
}

// An unknown key changes neither the highlight nor the page. A known one also turns to the page
// that holds its row.
void SelectCountryPanel::SelectElementByKey(const std::string& key)
{
    auto it = std::find_if(_elements.begin(), _elements.end(), [&](auto* e) { return e->Key() == key; });
    if (it == _elements.end()) return;
    // The old row is reset before the new one is styled, so picking the same row again leaves it
    // highlighted.
    if (_lastElement) _lastElement->UpdateState(_normalFont, _normalColor, false);
    _lastElement = *it;
    _lastElement->UpdateState(_selectedFont, _selectedColor, true);
    _currentPage = PageOf(size_t(it - _elements.begin()));
    ShowCurrentPage();
}

void SelectCountryPanel::ActivateButton()
{
    if (_approveButton) _approveButton->SetActive(true);
}

void SelectCountryPanel::ApproveSelection()
{
    // Brings back the node that GeneratePanels hid, before the callback runs.
    if (_mainPanel) _mainPanel->SetActive(true);
    if (_approveSelectionCallback) _approveSelectionCallback();
}

void SelectCountryPanel::Next()
{
    _currentPage = (_currentPage + 1) % _pages;
    ShowCurrentPage();
}

void SelectCountryPanel::Previous()
{
    // Adding the page count keeps the left side from going negative: from page 0 of 3 it gives 2 %
    // 3 = 2, the last page, where -1 % 3 would stay -1.
    _currentPage = (_currentPage + _pages - 1) % _pages;
    ShowCurrentPage();
}

void SelectCountryPanel::ShowCurrentPage()
{
    for (size_t i = 0; i < _contents.size(); ++i)
        _contents[i]->SetActive(int(i) == _currentPage);
    // Pages count from zero inside and from one in the label, so the first of three reads 1/3.
    if (_pageText) _pageText->SetText(std::to_string(_currentPage + 1) + "/" + std::to_string(_pages));
}
} // namespace Tavrin::UI
