#pragma once
// The main scene in play with a country approved as the player's: by default its largest, the dearest
// country to recompute, outline and save.
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/CountryExceptor.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <string>
#include <vector>

namespace bench
{
struct MainScenePlaying
{
    enum class Pick
    {
        Largest,
        // The first country of two regions or more: a small player beside the computer's wars.
        FirstOfTwoRegions,
    };

    explicit MainScenePlaying(Pick pick = Pick::Largest)
    {
        using namespace Tavrin::Gameplay;
        engine::Log::SetStderrEnabled(false);
        E->SetBuildScenes(
            E->GetAssets().LoadJson("Scenes/BuildSettings").at("scenes").get<std::vector<std::string>>());
        E->LoadScene("Main");
        E.Frames(2);
        Entities = E->Find("EntitySystem")->GetComponent<EntitySystem>();
        Registry = E->Find("Planet")
                       ->GetComponent<Planet::PlanetSystem>()
                       ->GetEntityComponent<Planet::CountryHandler>();
        for (auto* c : Registry->Countries())
        {
            if (Countries::CountryExceptor::IsBlacklisted(*c)) continue;
            if (pick == Pick::FirstOfTwoRegions && c->Regions().size() >= 2)
            {
                Country = c;
                break;
            }
            if (pick == Pick::Largest && (!Country || c->Regions().size() > Country->Regions().size()))
                Country = c;
        }
        auto* handler = Entities->GetEntityComponent<Controllers::PlayerCountryHandler>();
        handler->SelectCountryByKey(Country->Key());
        handler->ApprovePlayerCountry();
        engine::Log::SetStderrEnabled(true);
    }
    engine::testing::TestEngine E{GLOBKINS_ASSETS_DIR};
    EntitySystem* Entities = nullptr;
    Tavrin::Gameplay::Planet::CountryHandler* Registry = nullptr;
    Tavrin::Gameplay::Countries::ICountry* Country = nullptr;
};
} // namespace bench
