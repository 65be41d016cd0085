/*
 * Stores ownership in the border meshes: uv2 carries the owner's place in the planet's country
 * list, which the border shader turns into a palette colour. Init maps region keys to borders and
 * paints them from the model; afterwards the country handler's events drive the work. Territory
 * changes go to the fill, while selection and deselection add and remove outline components, so
 * neither disturbs the other.
 */
#include "world/borders/CountryBorderPainter.h"

#include "engine/Fields.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/MeshImporterComponent.h"
#include "world/planet/PlanetSystem.h"

#include <stdexcept>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(CountryBorderPainter, "Tavrin.Gameplay.Planet.CountryBorderPainter")

void CountryBorderPainter::BindFields(engine::FieldReader& r)
{
    r.Field("_unExploredColor", _unExploredColor);
    r.Field("_paintType", _paintType);
}

void CountryBorderPainter::Init(PlanetSystem* planet)
{
    _planet = planet;
    planet->GetEntityComponent<MeshImporterComponent>();
    CountryHandler* handler = nullptr;
    if (planet->TryGetEntityComponent(handler))
    {
        handler->OnRegionDeselected.Subscribe([this](Country* c, Region* r) { RegionDeselected(c, r); });
        handler->OnRegionSelected.Subscribe([this](Country* c, Region* r, float d)
                                            { RegionSelected(c, r, d); });
        handler->OnRegionTerritoryChanged.Subscribe([this](Country* c, Region* r)
                                                    { RegionTerritoryChanged(c, r); });
    }
    _countryBorders.clear();
    for (CountryBorderGroup* border : planet->CountryBorders)
        if (!_countryBorders.emplace(border->REGION_KEY, border).second)
            throw std::runtime_error("Border " + border->REGION_KEY + " is listed twice");

    // A restored save may have moved regions before this component subscribed: paint what the live
    // model says now, whatever the component order.
    for (auto& country : planet->Countries)
        for (auto& region : country->Regions())
            if (auto it = _countryBorders.find(region->Key()); it != _countryBorders.end())
                Repaint(*it->second, *country);
}

CountryBorderGroup& CountryBorderPainter::Border(const std::string& regionKey) const
{
    // Throws std::out_of_range for a region without a border, whereas the first painting in Init
    // skips such a region.
    return *_countryBorders.at(regionKey);
}

void CountryBorderPainter::SetPaintType(CountrySelectionType paintType)
{
    _paintType = paintType;
    // Clears the whole country while its regions are still known: after a switch from COUNTRY to
    // ONLY_REGION, a deselection would remove just one region's outline and leave the others.
    if (!_lastCountry) return;
    for (auto& region : _lastCountry->Regions())
        RemoveOutline(Border(region->Key()));
}

void CountryBorderPainter::RegionSelected(Country* country, Region* region, float)
{
    if (!country || !region) return;
    if (_paintType == CountrySelectionType::COUNTRY)
        for (auto& r : country->Regions())
            CreateOutline(Border(r->Key()), country->Color());
    else
        CreateOutline(Border(region->Key()), region->Explored() ? country->Color() : _unExploredColor);
    // Kept after deselection too, so SetPaintType may visit borders that have no outline left;
    // RemoveOutline then finds nothing to destroy.
    _lastCountry = country;
}

void CountryBorderPainter::RegionDeselected(Country* country, Region* region)
{
    if (!country || !region) return;
    if (_paintType == CountrySelectionType::COUNTRY)
        for (auto& r : country->Regions())
            RemoveOutline(Border(r->Key()));
    else
        RemoveOutline(Border(region->Key()));
}

void CountryBorderPainter::RegionTerritoryChanged(Country* country, Region* region)
{
    // The country must hold the region by now. An event naming a country that doesn't is ignored,
    // so it can't repaint the border in that country's colour.
    if (!country || !region || !country->GetRegion(region->Key())) return;
    Repaint(Border(region->Key()), *country);
}

void CountryBorderPainter::Repaint(CountryBorderGroup& border, const Country& owner)
{
    border.COUNTRY_KEY = owner.Key();
    const auto& countries = _planet->Countries;
    // The position in this list is the palette index, so reordering the countries after painting
    // would leave the borders with wrong colours until they are repainted.
    for (size_t i = 0; i < countries.size(); ++i)
        if (countries[i]->Key() == owner.Key())
        {
            PaintBorder(border, int(i), int(countries.size()));
            return;
        }
    throw std::runtime_error("Country " + owner.Key() + " is not on the planet");
}

void CountryBorderPainter::PaintBorder(CountryBorderGroup& border, int index, int count)
{
    // Country 2 of 8 gives 0.25. Both numbers are cast first, since integer division would give 0
    // for each index below count. The shader multiplies by the palette width, so count has to
    // equal that width.
    const glm::vec2 uv{float(index) / float(count), 0.0f};
    for (auto& mesh : border.Meshes())
    {
        if (!mesh) continue;
        // One entry for each vertex, all equal, so every triangle gets the same index whichever
        // vertex supplies the flat value.
        mesh->Uv2.assign(mesh->Positions.size(), uv);
        mesh->MarkChanged();
    }
}

void CountryBorderPainter::CreateOutline(CountryBorderGroup& border, const engine::Color& color)
{
    // One being removed this frame is disabled already: make a fresh one.
    engine::render::Outline* outline = nullptr;
    for (auto* existing : border.Owner().GetComponents<engine::render::Outline>())
        if (existing->Enabled()) outline = existing;
    // Added only when no enabled outline exists, so selecting the same border twice updates one
    // effect instead of stacking two.
    if (!outline) outline = border.Owner().AddComponent<engine::render::Outline>();
    // The caller's alpha is replaced by 0.5; only its red, green and blue are used.
    outline->SetOutlineColor(engine::Color(color.r, color.g, color.b, 0.5f));
    outline->SetOutlineWidth(0.1f);
    outline->SetOutlineMode(engine::render::Outline::Mode::OutlineVisible);
    outline->NeedsRefresh = true;
    outline->SetFillRenderQueue(3000);
}

void CountryBorderPainter::RemoveOutline(CountryBorderGroup& border)
{
    for (auto* outline : border.Owner().GetComponents<engine::render::Outline>())
    {
        // Takes the effect's materials off at once, so the renderer is left with its own one.
        outline->SetEnabled(false);
        border.GetEngine().Destroy(outline);
    }
    // Drops whatever is left beyond the first slot, so the border's own material has to be the
    // first in the list. With one material or none, nothing changes.
    if (auto* renderer = border.GetComponent<engine::render::MeshRenderer>())
        if (renderer->Materials.size() > 1) renderer->Materials.resize(1);
}
} // namespace Tavrin::Gameplay::Planet
