/*
 * Fills a fixed set of row elements with one page of a region list that can be searched, sorted
 * and switched between two modes. The full rows sit in _inspectionData; ApplySearch derives the
 * filtered, sorted _currentInspectionData from them and returns to the first page, and LayOut
 * shows the current page. New data, search text and the sort buttons run both steps, page turns
 * only LayOut. A row's id is its index in the filtered list, by which PanelClicked finds the
 * country and region keys to report before hiding the panel.
 */
#include "screens/regionlist/InspectionListPanel.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cctype>

namespace Tavrin::UI
{
ENGINE_REGISTER(InspectionListPanelElement, "Tavrin.UI.InspectionListPanelElement")
ENGINE_REGISTER(InspectionListPanel, "Tavrin.UI.InspectionListPanel")

namespace
{
std::string Lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold for non-ASCII text.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

void SetShown(engine::GameObject* object, bool shown)
{
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

// Gives null when the label is missing or has no parent; SetShown accepts that, so LayOut passes
// the result on unchecked.
engine::GameObject* ButtonOf(engine::ui::Text* label)
{
    engine::Transform* parent = label ? label->Transform().Parent() : nullptr;
    return parent ? &parent->Object() : nullptr;
}
} // namespace

void InspectionListPanelElement::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_regionNameText", _regionNameText);
    r.Field("_armyDataText", _armyDataText);
    r.Field("_countryFlag", _countryFlag);
    r.Field("_button", _button);
}

void InspectionListPanelElement::Awake()
{
    // Region names fall back to country names, which players type: never read them as markup.
    if (_regionNameText) _regionNameText->RichText = false;
    if (_button) _click = _button->OnClick.Subscribe([this] { Click(); });
}

void InspectionListPanelElement::UpdateData(int index, const InspectionData& inspectionData)
{
    // This is the place in the filtered list, not the slot on the page: with 6 rows a page, the
    // first slot of the third page gets 12.
    _id = index;
    if (_regionNameText) _regionNameText->SetText(inspectionData.RegionName);
    if (_armyDataText) _armyDataText->SetText(inspectionData.ArmyData + " | " + inspectionData.BuildingsData);
    // Elements are reused from page to page, so a row without a flag has to clear the sprite left
    // by an earlier row.
    if (_countryFlag)
        _countryFlag->SetSprite(
            inspectionData.CountryFlag.empty()
                ? nullptr
                : engine::ui::LoadSprite(GetEngine().GetAssets(), inspectionData.CountryFlag));
}

void InspectionListPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_openButton", _openButton);
    r.Field("_nextPageText", _nextPageText);
    r.Field("_previousPageText", _previousPageText);
    r.Field("_searchField", _searchField);
    r.Field("_playerModeElements", _playerModeElements);
    r.Field("_inspectionModeElements", _inspectionModeElements);
    r.Field("_playerMode", _playerMode);
    r.Field("_inpectionMode", _inpectionMode);
    r.Field("_inspectRandom", _inspectRandom);
    r.Field("_activeColors", _activeColors);
    r.Field("_activeScales", _activeScales);
    r.Field("_alphabetSort", _alphabetSort);
    r.Field("_strengthSort", _strengthSort);
    r.Field("_elements", _elements);
}

// These subscriptions have their own bag, so the Clear in Initialize leaves page turning
// connected.
void InspectionListPanel::Awake()
{
    // The page buttons are the parents of their labels.
    for (auto [label, turn] : {std::pair{_nextPageText.Get(), &InspectionListPanel::NextPage},
                               std::pair{_previousPageText.Get(), &InspectionListPanel::PreviousPage}})
        if (engine::GameObject* object = ButtonOf(label))
            if (auto* button = object->GetComponent<engine::ui::Button>())
                _pageButtons += button->OnClick.Subscribe([this, turn] { (this->*turn)(); });
}

// Old connections go first, so a repeated call does not make one click count twice. Sorting falls
// back to strength, and the row count set here is only a start, as LayOut works it out again.
void InspectionListPanel::Initialize()
{
    _connections.Clear();
    _maxElementsCount = std::max(1, _playerModeElements);
    _sortByName = false;
    if (_searchField)
        _connections += _searchField->OnValueChanged.Subscribe([this](const std::string& text)
                                                               { SearchFieldChanged(text); });
    for (auto& element : _elements)
        if (element) _connections += element->OnClicked.Subscribe([this](int id) { PanelClicked(id); });
    if (_inspectRandom)
        _connections += _inspectRandom->OnClick.Subscribe([this] { OnInspectRandomClicked.Raise(); });
    if (_playerMode) _connections += _playerMode->OnClick.Subscribe([this] { UpdateModeButtons(true); });
    if (_inpectionMode)
        _connections += _inpectionMode->OnClick.Subscribe([this] { UpdateModeButtons(false); });
    if (_alphabetSort)
        _connections += _alphabetSort->OnClick.Subscribe(
            [this]
            {
                _sortByName = true;
                UpdateSortButtons(true);
                UpdateData(&_inspectionData);
            });
    if (_strengthSort)
        _connections += _strengthSort->OnClick.Subscribe(
            [this]
            {
                _sortByName = false;
                UpdateSortButtons(false);
                UpdateData(&_inspectionData);
            });
}

// These callbacks are held apart from the connections of Initialize, which switch the mode on the
// same buttons, so either set can be replaced without losing the other.
void InspectionListPanel::SetupModeButtons(std::function<void()> playerCallback,
                                           std::function<void()> inspectionCallback)
{
    _modeCallbacks.Clear();
    if (_playerMode && playerCallback)
        _modeCallbacks += _playerMode->OnClick.Subscribe(std::move(playerCallback));
    if (_inpectionMode && inspectionCallback)
        _modeCallbacks += _inpectionMode->OnClick.Subscribe(std::move(inspectionCallback));
}

// Null keeps the stored rows, the search and the page and just lays them out again.
void InspectionListPanel::UpdateData(const std::vector<InspectionData>* data)
{
    if (data)
    {
        // A copy first: the sort buttons pass the stored rows themselves.
        std::vector<InspectionData> rows = *data;
        _inspectionData = std::move(rows);
        ApplySearch();
    }
    LayOut();
}

void InspectionListPanel::SearchFieldChanged(const std::string& text)
{
    _search = text;
    ApplySearch();
    LayOut();
}

void InspectionListPanel::ApplySearch()
{
    const std::string wanted = Lower(_search);
    _currentInspectionData.clear();
    // The search ignores case and matches anywhere in the name: "coast" finds "North Coast". An
    // empty search keeps every row.
    for (const auto& row : _inspectionData)
        if (wanted.empty() || Lower(row.RegionName).find(wanted) != std::string::npos)
            _currentInspectionData.push_back(row);
    // A stable sort keeps rows with equal keys in the order they came in. Strength runs from
    // lowest to highest.
    if (_sortByName)
        std::stable_sort(_currentInspectionData.begin(), _currentInspectionData.end(),
                         [](const InspectionData& a, const InspectionData& b)
                         { return a.RegionName < b.RegionName; });
    else
        std::stable_sort(_currentInspectionData.begin(), _currentInspectionData.end(),
                         [](const InspectionData& a, const InspectionData& b)
                         { return a.Strength < b.Strength; });
    _currentPage = 0;
}

void InspectionListPanel::LayOut()
{
    // Each view pages by its own row count, so no row ever hides behind the random button.
    const int wanted = _isPlayerMode ? _playerModeElements : _inspectionModeElements;
    _maxElementsCount = std::clamp(wanted, 1, std::max(1, int(_elements.size())));
    const int rows = int(_currentInspectionData.size());
    // Rounds up: 13 rows at 6 a page give (13 + 5) / 6 = 3 pages. No rows still give one page, so
    // the clamp below has a valid range.
    _currentPages = std::max(1, (rows + _maxElementsCount - 1) / _maxElementsCount);
    // The page count can shrink when the mode changes: if 13 rows go from 6 to 7 a page, 3 pages
    // become 2 and page index 2 is pulled back to 1.
    _currentPage = std::clamp(_currentPage, 0, _currentPages - 1);
    // Walks all elements, also those past the page size, so rows left from the other mode or a
    // fuller page are hidden.
    for (int i = 0; i < int(_elements.size()); ++i)
    {
        InspectionListPanelElement* element = _elements[size_t(i)].Get();
        if (!element) continue;
        const int index = _currentPage * _maxElementsCount + i;
        const bool shown = i < _maxElementsCount && index < rows;
        SetShown(&element->Owner(), shown);
        if (shown) element->UpdateData(index, _currentInspectionData[size_t(index)]);
    }
    if (!_isPlayerMode && !_elements.empty())
        if (auto* last = _elements.back().Get()) SetShown(&last->Owner(), false);

    engine::GameObject* next = ButtonOf(_nextPageText.Get());
    engine::GameObject* previous = ButtonOf(_previousPageText.Get());
    SetShown(next, _currentPage < _currentPages - 1);
    SetShown(previous, _currentPage > 0);
    const int last = _currentPages - 1;
    // Labels count from 1 and name the page the button leads to, wrapping as NextPage and
    // PreviousPage do. At index 1 of 3 pages they read 3 and 1; at the last index the next label
    // reads 1.
    if (_nextPageText) _nextPageText->SetText(std::to_string(_currentPage == last ? 1 : _currentPage + 2));
    if (_previousPageText)
        _previousPageText->SetText(std::to_string(_currentPage == 0 ? _currentPages : _currentPage));
}

void InspectionListPanel::NextPage()
{
    _currentPage = _currentPage >= _currentPages - 1 ? 0 : _currentPage + 1;
    LayOut();
}

void InspectionListPanel::PreviousPage()
{
    _currentPage = _currentPage <= 0 ? _currentPages - 1 : _currentPage - 1;
    LayOut();
}

void InspectionListPanel::PanelClicked(int id)
{
    if (id < 0 || size_t(id) >= _currentInspectionData.size()) return;
    // Copies: a listener may hand the list new rows.
    const InspectionData row = _currentInspectionData[size_t(id)];
    OnElementSelected.Raise(row.CountryKey, row.RegionKey);
    Hide();
}

// Gives one button of a pair the active look and the other the inactive one. A colour or scale
// list too short for the index leaves that property as it was.
void InspectionListPanel::TintPair(engine::ui::Button* first, engine::ui::Button* second, bool firstActive)
{
    // Index 0 is the inactive look, 1 the active one.
    auto tint = [this](engine::ui::Button* button, bool active)
    {
        if (!button) return;
        const size_t i = active ? 1 : 0;
        if (auto* image = button->GetComponent<engine::ui::Image>(); image && i < _activeColors.size())
            image->ImageColor = _activeColors[i];
        if (i < _activeScales.size()) button->Transform().SetLocalScale(glm::vec3(_activeScales[i]));
    };
    tint(first, firstActive);
    tint(second, !firstActive);
}

// Changes only the buttons and the last element. The rows are paged for the new mode at the next
// LayOut, which UpdateData runs even when given null.
void InspectionListPanel::UpdateModeButtons(bool isPlayerMode)
{
    _isPlayerMode = isPlayerMode;
    TintPair(_playerMode.Get(), _inpectionMode.Get(), isPlayerMode);
    if (_inspectRandom) SetShown(&_inspectRandom->Owner(), !isPlayerMode);
    if (!_elements.empty())
        if (auto* last = _elements.back().Get(); last && last->Owner().ActiveSelf() && !isPlayerMode)
            SetShown(&last->Owner(), false);
}

void InspectionListPanel::UpdateSortButtons(bool isAlphabet)
{
    TintPair(_alphabetSort.Get(), _strengthSort.Get(), isAlphabet);
}
} // namespace Tavrin::UI
