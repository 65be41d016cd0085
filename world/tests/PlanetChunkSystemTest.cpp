/*
 * Checks that border groups report only real changes of state, and that the chunk system shows and
 * hides region objects along with their borders. A stub component raises the generated and
 * replaced events by hand, the chunk system files each object under its region key, and switching
 * a border group then switches the objects of its region. The border groups are taken from the
 * planet after it has been initialised.
 */
#include "world/planet/PlanetChunkSystem.h"

#include "world/borders/CountryBorderGroup.h"
#include "world/planet/IChunkHandle.h"
#include "world/tests/PlanetScene.h"

#include <gtest/gtest.h>

using namespace Tavrin::Gameplay::Planet;
using world_test::PlanetScene;

namespace
{
// Owns both events and exposes them as public fields, so a test can announce or move a region
// object without anything being generated.
class Placer : public IPlanetComponent, public IChunkHandle
{
    ENGINE_TYPE_INLINE(Placer, engine::Reflected, "WorldTest.Placer")
public:
    GeneratedEvent& OnRegionObjectGenerated() override { return Generated; }
    ReplacedEvent& OnRegionObjectReplaced() override { return Replaced; }
    GeneratedEvent Generated;
    ReplacedEvent Replaced;
};
} // namespace

TEST(BorderGroupTest, SetActiveSwitchesRenderersAndReportsOnlyChanges)
{
    PlanetScene scene;
    auto* group = scene.Object->AddComponent<CountryBorderGroup>();
    group->REGION_KEY = "R";
    auto* renderer = scene.Object->AddComponent<engine::Component>();
    group->SubloadInit({renderer});
    std::vector<std::pair<std::string, bool>> heard;
    group->OnActiveChanged.Subscribe([&](const std::string& k, bool a) { heard.emplace_back(k, a); });
    group->SetActive(false);
    EXPECT_TRUE(heard.empty()) << "starts inactive";
    EXPECT_FALSE(renderer->Enabled());
    group->SetActive(true);
    // The group is already active, so this call must raise nothing; a repeated report would make
    // three entries instead of two.
    group->SetActive(true);
    EXPECT_TRUE(renderer->Enabled());
    group->SetActive(false);
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{"R", true}, {"R", false}}));
}

TEST(PlanetChunkSystemTest, ObjectsFollowTheirRegionsBorder)
{
    PlanetScene scene;
    scene.AddImporter();
    auto* chunks = scene.Add<PlanetChunkSystem>();
    auto* placer = scene.Add<Placer>();
    scene.Initialize();
    auto* a = scene.Engine->CreateObject("a");
    auto* b = scene.Engine->CreateObject("b");
    placer->Generated.Raise(std::string("R_AAA-1"), a);
    placer->Generated.Raise(std::string("R_AAA-2"), b);

    CountryBorderGroup* first = scene.Planet->CountryBorders[0];
    CountryBorderGroup* second = scene.Planet->CountryBorders[1];
    first->SetActive(true);
    // Activating twice must not enter the chunk twice, or the size checked below would be 2.
    first->SetActive(true);
    second->SetActive(false);
    EXPECT_TRUE(a->ActiveSelf());
    ASSERT_EQ(chunks->ActiveChunks().size(), 1u) << "listed once";
    EXPECT_EQ(chunks->ActiveChunks()[0]->Border, first);

    second->SetActive(true);
    second->SetActive(false);
    EXPECT_FALSE(b->ActiveSelf());
    first->SetActive(false);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(chunks->ActiveChunks().empty());

    // moved without naming its old region: it leaves whichever chunk holds it
    placer->Replaced.Raise(std::optional<std::string>(), std::string("R_BBB-1"), a);
    EXPECT_TRUE(chunks->Chunk("R_AAA-1")->ChunkObjects.empty());
    ASSERT_EQ(chunks->Chunk("R_BBB-1")->ChunkObjects.size(), 1u);
    // This time the old region is named, and the object must leave that chunk and join the new one
    // just the same.
    placer->Replaced.Raise(std::optional<std::string>("R_BBB-1"), std::string("R_CCC-1"), a);
    EXPECT_TRUE(chunks->Chunk("R_BBB-1")->ChunkObjects.empty());
    EXPECT_EQ(chunks->Chunk("R_CCC-1")->ChunkObjects[0].Get(), a);
}
