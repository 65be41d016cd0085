#pragma once
// Keeps each region's fill in its owner's colour (the owner's index in uv2) and outlines the selected
// region, or every region of the selected country while the player picks one.
#include "engine/Math.h"
#include "world/model/Interfaces.h"
#include "world/planet/CountrySelectionType.h"
#include "world/planet/PlanetComponents.h"

#include <string>
#include <unordered_map>

class CountryBorderGroup;

namespace Tavrin::Gameplay::Planet
{
class CountryBorderPainter : public IPlanetComponentInit
{
    ENGINE_TYPE(CountryBorderPainter, engine::Reflected)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;

    void SetPaintType(CountrySelectionType paintType);
    CountrySelectionType PaintType() const { return _paintType; }
    void RegionSelected(Country* country, Region* region, float distanceFromPlayer);
    void RegionDeselected(Country* country, Region* region);
    void RegionTerritoryChanged(Country* country, Region* region);

    static void CreateOutline(CountryBorderGroup& border, const engine::Color& color);
    static void RemoveOutline(CountryBorderGroup& border);
    // Writes (index / count, 0) into every uv2 entry of every mesh of the border.
    static void PaintBorder(CountryBorderGroup& border, int index, int count);

    engine::Color _unExploredColor{0.5f, 0.5f, 0.5f, 1.0f};

private:
    CountryBorderGroup& Border(const std::string& regionKey) const;
    void Repaint(CountryBorderGroup& border, const Country& owner);

    CountrySelectionType _paintType = CountrySelectionType::ONLY_REGION;
    std::unordered_map<std::string, CountryBorderGroup*> _countryBorders;
    Country* _lastCountry = nullptr;
    PlanetSystem* _planet = nullptr;
};
} // namespace Tavrin::Gameplay::Planet
