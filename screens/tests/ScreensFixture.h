#pragma once
// Test worlds for the interface: the game's main scene as committed, or a bare canvas for one view.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/storage/SaveFile.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Canvas.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/ui/UIService.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace screenstest
{
// A save in which the player chose a country: the main scene starts in play, not in the country choice.
inline void SavePlayerCountry(const std::filesystem::path& dataDir, const std::string& countryKey = "IND")
{
    engine::SaveFile::Open(dataDir / "save.json")
        ->Set("Slot0_Player", engine::Value(engine::Value::Map{{"CountryKey", countryKey}}));
}

struct MainScene : ::testing::Test
{
    // In play by default; a scene still choosing the country has no driver turning the calendar.
    explicit MainScene(bool inPlay = true)
    {
        if (inPlay) SavePlayerCountry(E.Data.Path());
        E->LoadScene("Main");
        E.Frames(2);
        Service = E->FindFirstObjectOfType<Tavrin::UI::UIService>(true);
        if (!Service) throw std::runtime_error("The main scene has no UIService");
    }
    engine::GameObject& Object(const std::string& path)
    {
        engine::GameObject* o = E->Find(path);
        if (!o) throw std::runtime_error("No object " + path);
        return *o;
    }
    template <class T> T& Get(const std::string& path)
    {
        T* c = Object(path).GetComponent<T>();
        if (!c) throw std::runtime_error("No such component on " + path);
        return *c;
    }
    // A restart: a new engine on the same data folder loads the main scene again (no frame run yet).
    void Restart()
    {
        engine::EngineOptions o;
        o.AssetsRoot = E->GetAssets().Root();
        o.DataDir = E.Data.Path();
        o.Clock = E.Clock;
        E.Instance.reset();
        E.Instance = std::make_unique<engine::Engine>(o);
        E->LoadScene("Main");
    }
    // Where the canvas puts an object now, in canvas units.
    engine::ui::Rect RectOf(const std::string& path)
    {
        auto& canvas = Get<engine::ui::Canvas>("MainContainer");
        canvas.Layout();
        engine::GameObject* target = &Object(path);
        for (const auto& node : canvas.Nodes())
            if (node.Object == target) return node.Area;
        throw std::runtime_error(path + " is not laid out (switched off?)");
    }

    engine::testing::TestEngine E;
    Tavrin::UI::UIService* Service = nullptr;
};
} // namespace screenstest
