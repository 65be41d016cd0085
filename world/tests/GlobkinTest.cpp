/*
 * Checks how globkins are created on the fixture planet, reflagged and moved when territory
 * changes hands, switched by camera band, scaled with the lens and dressed. Most tests build a
 * GlobkinScene, initialise it, drive it through the country handler, the rig or a direct Update
 * call, and then read the globkin objects. Visibility is read as separate condition flags, so a
 * test can tell which cause hides a globkin. The emote test needs no scene, because poses are
 * evaluated from an emotion number and a time alone.
 */
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/globkins/GlobkinAttributeHandler.h"
#include "world/globkins/GlobkinEmote.h"
#include "world/globkins/GlobkinView.h"
#include "world/planet/PlanetChunkSystem.h"
#include "world/tests/GlobeScene.h"

#include <gtest/gtest.h>

using namespace Tavrin::Gameplay::Planet;
using world_test::GlobeScene;

namespace
{
// The enum values serve as indexes into a globkin's ActiveConditions, hence the conversion to int.
constexpr int ZOOM = int(GlobkinActiveCondition::ZOOM_VIEW);
constexpr int DUPLICATE = int(GlobkinActiveCondition::DUPLICATE_VIEW);
constexpr int EXPLORED = int(GlobkinActiveCondition::EXPLORED_VIEW);

// The fixture planet with the chunk system, the globkin handler, its view and the dress handler.
struct GlobkinScene : GlobeScene
{
    GlobkinScene()
    {
        Chunks = Add<PlanetChunkSystem>();
        Globkins = Add<GlobkinHandler>();
        Globkins->_globkinPrefab = "Templates/Globkins/CapitalGlobkin";
        Globkins->_regionGlobkinPrefab = "Templates/Globkins/RegionGlobkin";
        Globkins->_globkinMaterial = "Materials/GlobkinBody";
        Globkins->_scaleMultiplier = 0.05f;
        View = Add<GlobkinView>();
        // The small globkins get CLOSE alone and the capital ones CLOSE and MIDDLE, so MIDDLE is
        // the band that tells the two kinds apart.
        View->_smallGlobkinsLodLevels = {{"CLOSE"}};
        View->_capitalGlobkinsLodLevels = {{"CLOSE"}, {"MIDDLE"}};
        Dress = Add<GlobkinAttributeHandler>();
        Dress->_offset = {0, 0.45f, 0};
        // Only AAA gets an entry, so it is dressed during setup while BBB stays bare; the hat test
        // compares the two.
        auto pack = std::make_shared<GenerationCountryPack>();
        pack->Countries.push_back({});
        pack->Countries.back().Name = "AAA";
        pack->Countries.back().HatPrefab = "Templates/Globkins/Hats/Crown";
        pack->Countries.back().FaceMaterial = "Sprites/Globkins/Faces/Happy";
        Dress->_generationPack = pack;
    }
    // Throws std::out_of_range for a region that has no globkin, so it cannot be used to ask
    // whether one exists.
    SphereObject* Small(const std::string& region) { return Globkins->GetRegionGlobkinTransform(region); }
    SphereObject* Capital(const std::string& country)
    {
        return Globkins->GetCapitalGlobkinTransform(country);
    }
    engine::GameObject* Model(const std::string& country)
    {
        // Relies on the model being the first child below ChildObject; putting anything in front
        // of it would break the tests that read bodies, faces and hats.
        return &Capital(country)->ChildObject->Transform().GetChild(0).Object();
    }

    PlanetChunkSystem* Chunks = nullptr;
    GlobkinHandler* Globkins = nullptr;
    GlobkinView* View = nullptr;
    GlobkinAttributeHandler* Dress = nullptr;
};

// Counts every direct child with the hat's name, so a leftover second hat shows up, where a lookup
// by name could stop at the first.
int Hats(engine::GameObject* model)
{
    int n = 0;
    for (auto& child : model->Children())
        if (child->Name() == GlobkinAttributeHandler::HAT) ++n;
    return n;
}
} // namespace

TEST(GlobkinHandlerTest, CreatesFlaggedGlobkinsAndHidesTheSmallOneUnderTheCapital)
{
    GlobkinScene scene;
    scene.Initialize();
    auto& small = scene.Globkins->SmallGlobkins();
    // AAA and BBB hold two regions each, which makes four small globkins, and two capital ones on
    // the next line.
    EXPECT_EQ(small.size(), 4u) << "CCC is void-listed";
    EXPECT_EQ(scene.Globkins->CapitalGlobkins().size(), 2u);
    EXPECT_THROW(scene.Small("R_CCC-1"), std::out_of_range);

    auto* flag = scene.Small("R_AAA-1")->Owner().GetComponentInChildren<engine::render::SpriteRenderer>(true);
    // Comparing with a second load works because loading the same path again gives the same
    // texture.
    EXPECT_EQ(flag->Sprite,
              scene.Engine->System<engine::render::RenderSystem>().LoadTexture("Planets/Fixture/Flags/AAA"));
    auto* body = scene.Model("BBB")->GetComponent<engine::render::MeshRenderer>();
    EXPECT_EQ(body->SharedMaterial()->MainTexture(),
              scene.Engine->System<engine::render::RenderSystem>().LoadTexture("Planets/Fixture/Flags/BBB"));

    // AAA's capital is R_AAA-2: its small globkin steps aside, the other one stays.
    EXPECT_FALSE(scene.Small("R_AAA-2")->ActiveConditions[DUPLICATE]);
    EXPECT_TRUE(scene.Small("R_AAA-1")->ActiveConditions[DUPLICATE]);
    // The rig has not been started in this test, so no band notice has switched the zoom condition
    // on.
    EXPECT_FALSE(scene.Small("R_AAA-1")->ActiveConditions[ZOOM]);

    // A void-listed region has no globkin; the handlers skip it instead of failing.
    auto* gamma = scene.Handler->GetCountry("CCC");
    EXPECT_NO_THROW(scene.Globkins->SetActiveGlobkin("R_CCC-1", EXPLORED, true));
    EXPECT_NO_THROW(scene.Handler->OnRegionStatusChanged.Raise(gamma, gamma->Regions().front().get()));
    EXPECT_NO_THROW(scene.Handler->OnRegionTerritoryChanged.Raise(gamma, gamma->Regions().front().get()));
}

TEST(GlobkinHandlerTest, TerritoryChangesRepaintAndMoveTheCapitalGlobkin)
{
    GlobkinScene scene;
    scene.Initialize();
    auto* alpha = scene.Handler->GetCountry("AAA");
    auto* beta = scene.Handler->GetCountry("BBB");
    // Keeps its own hold on the region, so the pointer stays valid while SwitchRegion moves it
    // from one country to the other.
    auto lost = alpha->GetRegion("R_AAA-2");
    const glm::vec3 before = scene.Capital("AAA")->Transform().LocalPosition();

    // A lost attack names the defender with a region it does not hold: nothing changes.
    scene.Handler->OnRegionTerritoryChanged.Raise(beta, lost.get());
    EXPECT_FALSE(scene.Small("R_AAA-2")->ActiveConditions[DUPLICATE]);

    // Unlike the bare notice above, this really changes the owner, so the small globkin must take
    // BBB's flag and the capital globkin must leave.
    scene.Handler->SwitchRegion(alpha, lost.get(), beta, true);
    auto* flag = scene.Small("R_AAA-2")->Owner().GetComponentInChildren<engine::render::SpriteRenderer>(true);
    EXPECT_TRUE(scene.Small("R_AAA-2")->ActiveConditions[DUPLICATE]) << "no capital stands there now";
    EXPECT_EQ(flag->Sprite,
              scene.Engine->System<engine::render::RenderSystem>().LoadTexture("Planets/Fixture/Flags/BBB"));
    // The capital globkin follows AAA's new capital, its first remaining region.
    const auto remaining = alpha->Capital();
    ASSERT_TRUE(remaining);
    // The exact comparison requires the globkin to take the region's middle position unchanged.
    EXPECT_EQ(scene.Capital("AAA")->Transform().LocalPosition(), remaining->MiddlePosition());
    EXPECT_NE(scene.Capital("AAA")->Transform().LocalPosition(), before);
    // The hiding rule moves with the capital: R_AAA-1 was free to show before and now steps aside
    // in its turn.
    EXPECT_FALSE(scene.Small(remaining->Key())->ActiveConditions[DUPLICATE]);

    // With no region left it is parked at the globe's centre.
    scene.Handler->SwitchRegion(alpha, remaining.get(), beta, true);
    EXPECT_EQ(scene.Capital("AAA")->Transform().LocalPosition(), glm::vec3(0));
}

TEST(GlobkinViewTest, TheRigsFirstNoticeShowsTheGlobkinsOfItsBand)
{
    GlobkinScene scene;
    // Has to come before Start, since the first notice reports the band of the zoom set by then.
    scene.Rig->SetZoom(0.5f); // MIDDLE: capital globkins only
    scene.Initialize();
    scene.Rig->Start();
    EXPECT_TRUE(scene.Capital("AAA")->ActiveConditions[ZOOM]);
    EXPECT_FALSE(scene.Small("R_AAA-1")->ActiveConditions[ZOOM]);
    scene.Rig->Enter("CLOSE");
    EXPECT_TRUE(scene.Small("R_AAA-1")->ActiveConditions[ZOOM]);
    // Disabling the view must clear the zoom condition for both kinds, although the rig is still
    // in CLOSE.
    scene.View->SetEnabled(false);
    EXPECT_FALSE(scene.Small("R_AAA-1")->ActiveConditions[ZOOM]);
    EXPECT_FALSE(scene.Capital("BBB")->ActiveConditions[ZOOM]);
    // No new notice is raised here, so the view has to restore the globkins from the band it is
    // already in.
    scene.View->SetEnabled(true);
    EXPECT_TRUE(scene.Capital("BBB")->ActiveConditions[ZOOM]);
}

TEST(GlobkinViewTest, ScalesWithTheLensAndOnlyComputerCapitalsEmote)
{
    GlobkinScene scene;
    scene.Initialize();
    // Leaves only R_AAA-1 drawn, so that R_BBB-1 can come into view later while the lens is at
    // rest.
    for (auto* border : scene.Planet->CountryBorders)
        border->SetActive(border->REGION_KEY == "R_AAA-1");
    // Makes BBB the player's country, which leaves AAA as the computer's and so the one whose
    // animator is watched.
    scene.Handler->PlayerCountrySelected(scene.Handler->GetCountry("BBB"));
    auto* animator = scene.Capital("AAA")->Owner().GetComponentInChildren<engine::render::Animator>(true);
    ASSERT_NE(animator, nullptr);

    // Table: field of view -> capital scale (clamped to [0.02, 0.1]) and small scale (unclamped).
    struct Case
    {
        float Fov, CapitalScale, SmallScale;
    };
    // Small scales grow by 0.002 per degree: 4 gives 0.008, 20 gives 0.04 and 60 gives 0.12. The
    // middle row puts capitals at 0.0025 per degree, so 4 would give 0.01 and is raised to 0.02,
    // while 60 would give 0.15 and is cut to 0.1.
    for (const Case& c : {Case{4, 0.02f, 0.008f}, Case{20, 0.05f, 0.04f}, Case{60, 0.1f, 0.12f}})
    {
        scene.Camera->FieldOfView = c.Fov;
        scene.Rig->Controller->Step(0); // the rig's step tells the views that the lens changed
        scene.View->Update(0.1f, scene.Planet);
        EXPECT_FLOAT_EQ(scene.Capital("AAA")->Transform().LocalScale().x, c.CapitalScale) << c.Fov;
        EXPECT_FLOAT_EQ(scene.Small("R_AAA-1")->Transform().LocalScale().x, c.SmallScale) << c.Fov;
    }
    // A region coming into view is scaled at once, though the lens rests.
    for (auto* border : scene.Planet->CountryBorders)
        if (border->REGION_KEY == "R_BBB-1") border->SetActive(true);
    scene.View->Update(0.1f, scene.Planet);
    // The lens still has the last case's 60 degrees, so the newly drawn region must get that row's
    // scale without another rig step.
    EXPECT_FLOAT_EQ(scene.Small("R_BBB-1")->Transform().LocalScale().x, 0.12f);
    EXPECT_FLOAT_EQ(scene.Capital("BBB")->Transform().LocalScale().x, 0.1f);
    // The first step emoted (the timer starts at 0); the next one waits the animation time.
    ASSERT_EQ(animator->History().size(), 2u);
    // Only the range is checked, because the test does not fix which emotion is picked.
    EXPECT_GE(animator->GetInteger("Emotion"), 1);
    EXPECT_LE(animator->GetInteger("Emotion"), 5);
    // Three steps of 0.1 have followed the first emote, so this one brings the wait to 3.8
    // seconds, still too short for another.
    scene.View->Update(3.5f, scene.Planet);
    EXPECT_EQ(animator->History().size(), 2u);

    // The player's own capital never emotes by itself.
    scene.Handler->PlayerCountrySelected(scene.Handler->GetCountry("AAA"));
    // AAA's animator is the one being watched, which is why AAA had to become the player's country
    // before this step.
    scene.View->Update(1, scene.Planet);
    EXPECT_EQ(animator->History().size(), 2u);
}

TEST(GlobkinAttributeHandlerTest, WearsOneHatAndThePacksFace)
{
    GlobkinScene scene;
    scene.Initialize();
    engine::GameObject* model = scene.Model("AAA");
    EXPECT_EQ(Hats(model), 1);
    EXPECT_EQ(Hats(scene.Model("BBB")), 0);
    auto* face = model->FindChild("Face")->GetComponent<engine::render::MeshRenderer>();
    EXPECT_EQ(
        face->SharedMaterial()->MainTexture(),
        scene.Engine->System<engine::render::RenderSystem>().LoadTexture("Sprites/Globkins/Faces/Happy"));

    int changes = 0;
    // Subscribed after Initialize, so the dressing done during setup is not counted.
    scene.Dress->OnGlobkinAttributeChanged += [&](SphereObject*, const std::string&) { ++changes; };
    scene.Dress->SetHatToCapitalGlobkin("Templates/Globkins/Hats/Crown", "AAA");
    scene.Dress->SetHatToCapitalGlobkin("Templates/Globkins/Hats/Crown", "AAA");
    EXPECT_EQ(Hats(model), 1) << "a second hat in the same frame replaces the first";
    scene.Dress->SetHatToCapitalGlobkin("", "AAA");
    EXPECT_EQ(Hats(model), 0);
    // Reaches further than the capital globkin: the country's own flag changes too, and its small
    // globkins follow.
    scene.Dress->SetFlagToCapitalGlobkin("Planets/Fixture/Flags/CCC", "AAA");
    EXPECT_EQ(scene.Handler->GetCountry("AAA")->Flag(), "Planets/Fixture/Flags/CCC");
    auto* flag = scene.Small("R_AAA-1")->Owner().GetComponentInChildren<engine::render::SpriteRenderer>(true);
    EXPECT_EQ(flag->Sprite,
              scene.Engine->System<engine::render::RenderSystem>().LoadTexture("Planets/Fixture/Flags/CCC"));
    // Three hat calls and one flag call make four; putting on the same hat again still counts as a
    // change.
    EXPECT_EQ(changes, 4);
}

TEST(GlobkinEmoteTest, EveryEmoteStartsAndEndsAtRest)
{
    for (int emotion = 1; emotion <= GlobkinEmote::EMOTION_COUNT; ++emotion)
        for (float t : {0.0f, 1.0f})
        {
            const auto pose = GlobkinEmote::Evaluate(emotion, t);
            EXPECT_NEAR(glm::length(pose.Offset), 0, 1e-4f) << emotion;
            EXPECT_NEAR(glm::length(pose.Scale - glm::vec3(1)), 0, 1e-4f) << emotion;
            // A whole turn about y counts as rest, since 360 leaves a remainder of 0.
            EXPECT_NEAR(std::fmod(pose.Euler.y, 360.0f) + pose.Euler.z, 0, 1e-3f) << emotion;
        }
    // Halfway, each one is visibly away from rest.
    for (int emotion = 1; emotion <= GlobkinEmote::EMOTION_COUNT; ++emotion)
    {
        const auto pose = GlobkinEmote::Evaluate(emotion, emotion == 4 || emotion == 5 ? 0.37f : 0.5f);
        // The three distances are added up, so an emote that only moves, only scales or only turns
        // can pass.
        EXPECT_GT(glm::length(pose.Offset) + glm::length(pose.Scale - glm::vec3(1)) + glm::length(pose.Euler),
                  0.01f)
            << emotion;
    }
}
