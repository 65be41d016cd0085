#pragma once
// The full-screen region list the top bar's list button opens: one row per region with the owner's
// flag, the region's name and its army and building summary; paged, searchable by name, sorted by name
// or strength, in two modes: the player's regions, and the explored foreign regions with a button that
// picks a random one to inspect. Choosing a row reports its country and region keys and closes the list.
#include "engine/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIPanel.h"

#include <functional>
#include <string>
#include <vector>

namespace Tavrin::UI
{
// One row. The flag is a sprite asset path.
struct InspectionData
{
    std::string CountryFlag;
    std::string ArmyData;
    std::string BuildingsData;
    std::string RegionName;
    std::string RegionKey;
    std::string CountryKey;
    int Strength = 0;
};

class InspectionListPanelElement : public engine::Component
{
    ENGINE_TYPE(InspectionListPanelElement, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void UpdateData(int index, const InspectionData& inspectionData);
    void Click() { OnClicked.Raise(_id); }
    int Id() const { return _id; }
    engine::ui::Text* NameText() const { return _regionNameText.Get(); }
    engine::ui::Text* ArmyText() const { return _armyDataText.Get(); }

    engine::Event<int> OnClicked;

private:
    engine::Ref<engine::ui::Text> _regionNameText, _armyDataText;
    engine::Ref<engine::ui::Image> _countryFlag;
    engine::Ref<engine::ui::Button> _button;
    int _id = 0;
    engine::ScopedConnection _click;
};

class InspectionListPanel : public UIPanel
{
    ENGINE_TYPE(InspectionListPanel, UIPanel)
public:
    static constexpr const char* MENU_NAME = "inspection_list_panel";

    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void Initialize();
    void SetupModeButtons(std::function<void()> playerCallback, std::function<void()> inspectionCallback);
    // With a list: all rows of the mode, searched and sorted again; then the current page is laid out.
    void UpdateData(const std::vector<InspectionData>* data);
    void NextPage();
    void PreviousPage();
    void Show() override { ShowMenu(MENU_NAME); }
    void Hide() override { HideMenu(MENU_NAME); }
    void PanelClicked(int id);
    void UpdateModeButtons(bool isPlayerMode);
    void UpdateSortButtons(bool isAlphabet);
    void SearchFieldChanged(const std::string& text);

    engine::ui::Button* OpenButton() const { return _openButton.Get(); }
    engine::ui::Button* InspectRandomButton() const { return _inspectRandom.Get(); }
    engine::ui::Button* PlayerModeButton() const { return _playerMode.Get(); }
    engine::ui::Button* InspectionModeButton() const { return _inpectionMode.Get(); }
    engine::ui::Button* AlphabetSortButton() const { return _alphabetSort.Get(); }
    engine::ui::Button* StrengthSortButton() const { return _strengthSort.Get(); }
    engine::ui::InputField* SearchField() const { return _searchField.Get(); }
    engine::ui::Text* NextPageText() const { return _nextPageText.Get(); }
    engine::ui::Text* PreviousPageText() const { return _previousPageText.Get(); }
    const std::vector<engine::Ref<InspectionListPanelElement>>& Elements() const { return _elements; }
    const std::vector<InspectionData>& CurrentRows() const { return _currentInspectionData; }
    int Pages() const { return _currentPages; }
    int CurrentPage() const { return _currentPage; }
    int PageSize() const { return _maxElementsCount; }
    bool IsPlayerMode() const { return _isPlayerMode; }

    engine::Event<const std::string&, const std::string&> OnElementSelected;
    engine::Event<> OnInspectRandomClicked;

    int _playerModeElements = 7;
    int _inspectionModeElements = 6;

private:
    void ApplySearch();
    void LayOut();
    void TintPair(engine::ui::Button* first, engine::ui::Button* second, bool firstActive);

    engine::Ref<engine::ui::Button> _openButton;
    engine::Ref<engine::ui::Text> _nextPageText, _previousPageText;
    engine::Ref<engine::ui::InputField> _searchField;
    engine::Ref<engine::ui::Button> _playerMode, _inpectionMode, _inspectRandom;
    std::vector<engine::Color> _activeColors{engine::Color(1, 1, 1, 0.6f), engine::Color(1, 1, 1, 1)};
    std::vector<float> _activeScales{0.9f, 1.f};
    engine::Ref<engine::ui::Button> _alphabetSort, _strengthSort;
    std::vector<engine::Ref<InspectionListPanelElement>> _elements;
    int _maxElementsCount = 7;
    bool _sortByName = false;
    int _currentPages = 1;
    int _currentPage = 0;
    bool _isPlayerMode = true;
    std::string _search;
    std::vector<InspectionData> _inspectionData;
    std::vector<InspectionData> _currentInspectionData;
    engine::ConnectionBag _connections;
    engine::ConnectionBag _modeCallbacks;
    engine::ConnectionBag _pageButtons;
};
} // namespace Tavrin::UI
