/*
 * Runs scene scripts on objects in a test engine and checks what they leave behind after a known
 * number of frames or seconds. The scripts turn an object, lay out spawned pets, bend text, take
 * screenshots, hold references read from JSON and copy one camera to another. Screenshot tests use
 * either a headless renderer, whose image file is read back, or a recording backend that only
 * notes the requests. The work under test is mostly done in the frame update, so results are read
 * after the engine has advanced.
 */
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/IRenderBackend.h"
#include "engine/render/WorldText.h"
#include "engine/testing/TestEngine.h"
#include "framework/scripts/BendText.h"
#include "framework/scripts/CameraScripts.h"
#include "framework/scripts/FightAnimation.h"
#include "framework/scripts/PetSpawnTest.h"
#include "framework/scripts/ScreenshotHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

using namespace engine;

namespace
{
TEST(AutoRotateTest, OnlyYTurnsAboutTheLocalUpAtFiveDegreesASecond)
{
    engine::testing::TestEngine engine;
    GameObject* o = engine->CreateObject("Spinner");
    o->Transform().SetLocalEulerAngles({90, 0, 0}); // tilted, so its local up is not the world's
    auto* r = o->AddComponent<AutoRotate>();
    // Leaves Y as the only axis that turns.
    r->RotateOnX = r->RotateOnZ = false;
    const glm::vec3 up = o->Transform().Up();
    // 2 seconds at 5 degrees a second gives the 10 degrees expected below.
    engine.Seconds(2);
    // Turning about its own up leaves the up where it was and turns the forward by 10 degrees.
    EXPECT_LT(glm::distance(o->Transform().Up(), up), 1e-4f);
    // Removing the starting tilt leaves only the turn made since. The angle carries no sign, so
    // this checks the amount and not the direction.
    const glm::quat turn = glm::inverse(engine::EulerToQuat({90, 0, 0})) * o->Transform().LocalRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 10, 0.05f);
}

TEST(PetSpawnTestTest, FiveTemplatesInTwoColumnsMakeRowsOfTwoTwoAndOne)
{
    engine::testing::TestEngine engine(GLOBKINS_TEST_DATA_DIR);
    auto* spawner = engine->CreateObject("Spawner")->AddComponent<PetSpawnTest>();
    spawner->pets.assign(5, "Templates/Pet");
    spawner->columns = 2;
    spawner->size = 0.5f;
    engine.Frames(1);
    std::vector<glm::vec3> at;
    // The spawner is a root too, so roots are picked by name. They are compared by index below,
    // which relies on the roots being listed in the order they were spawned.
    for (auto& root : engine->ActiveScene()->Roots())
        if (root->Name() == "Pet") at.push_back(root->Transform().Position());
    ASSERT_EQ(at.size(), 5u);
    // First at left 0.5 x (2 - 1), up 0.5 x 5 / 2.
    const glm::vec3 first(-0.5f, 1.25f, 0);
    // Neighbours are 1 apart, twice the size of 0.5. The rows sit at y 1.25, 0.25 and -0.75, and
    // the fifth pet stands alone in the left column.
    const glm::vec3 expected[] = {first, first + glm::vec3(1, 0, 0), first - glm::vec3(0, 1, 0),
                                  first + glm::vec3(1, -1, 0), first - glm::vec3(0, 2, 0)};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_LT(glm::distance(at[i], expected[i]), 1e-5f) << i;
    // The size is also the scale of a spawned pet, on all three axes.
    EXPECT_EQ(engine->Find("Pet")->Transform().LocalScale(), glm::vec3(0.5f));
}

TEST(BendTextTest, StraightUntilActiveThenBentOnTheNextFrame)
{
    engine::testing::TestEngine engine;
    GameObject* o = engine->CreateObject("Title");
    auto* text = o->AddComponent<render::WorldText>();
    text->SetText("GLOBKINS");
    auto* bend = o->AddComponent<TweenableObject::BendText>();
    // Starts switched off so that the first frame gives a flat mesh to compare with.
    bend->isActive = false;
    bend->radius = 2;
    bend->spread = 120;
    engine.Frames(1);
    // Depth of the text mesh along z. The bounds start crossed over, so the first vertex sets
    // both; a mesh without vertices would give -2e9, not 0.
    auto depthRange = [&]
    {
        float lo = 1e9f, hi = -1e9f;
        for (auto& p : text->GetMesh().Positions)
        {
            lo = std::min(lo, p.z);
            hi = std::max(hi, p.z);
        }
        return hi - lo;
    };
    ASSERT_FALSE(text->Characters().empty());
    EXPECT_NEAR(depthRange(), 0, 1e-5f);

    bend->isActive = true;
    engine.Frames(1);
    EXPECT_GT(depthRange(), 0.1f);
    // The middle of the text stays at the circle's nearest point, the ends curve away to +z.
    const glm::vec3 mid = bend->CalcPositionFromCircle(0.5f);
    EXPECT_NEAR(mid.x, 0, 1e-5f);
    EXPECT_NEAR(mid.z, 0, 1e-5f);
    EXPECT_GT(bend->CalcPositionFromCircle(0).z, 0.5f);
    // Flipping mirrors the curve: the end that lay beyond +0.5 in z now lies beyond -0.5.
    bend->flip = true;
    engine.Frames(1);
    EXPECT_LT(bend->CalcPositionFromCircle(0).z, -0.5f);

    // No frame runs between this and the check, so disabling has to flatten the mesh by itself.
    bend->SetEnabled(false);
    EXPECT_NEAR(depthRange(), 0, 1e-5f);
    EXPECT_LT(bend->_minY, bend->_maxY);
}

TEST(ScreenshotHandlerTest, RendersTheCameraIntoATargetAndWritesUnderScreens)
{
    engine::testing::TestEngine engine;
    // Declared after the engine it refers to, so it is destroyed before it.
    render::HeadlessRenderer headless(*engine);
    LogCapture log;
    GameObject* cam = engine->CreateObject("Main Camera");
    auto* camera = cam->AddComponent<render::Camera>();
    // The scene holds nothing else to draw, so a pixel of the written image must have this green.
    camera->BackgroundColor = Color(0, 1, 0, 1);
    auto* shots = cam->AddComponent<XAL::Utility::ScreenshotHandler>();
    EXPECT_EQ(XAL::Utility::ScreenshotHandler::instance, shots);

    // The call only sets a flag; the picture is taken during the next frame, which clears the flag
    // again.
    shots->TakeScreenshot(64, 32);
    EXPECT_TRUE(shots->takeScreenshotOnNextFrame);
    engine.Frames(1);
    EXPECT_FALSE(shots->takeScreenshotOnNextFrame);
    // The camera is lent a target for the shot. If it were not taken back, later frames would go
    // on drawing into it and not to the screen.
    EXPECT_EQ(camera->TargetTexture, nullptr);
    EXPECT_TRUE(log.Contains("Saved CameraScreenshot.png"));
    const auto folder = engine.Data.Path() / "Screens";
    std::vector<std::filesystem::path> files;
    for (auto& f : std::filesystem::directory_iterator(folder))
        files.push_back(f.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_EQ(name.rfind("CameraScreenshot", 0), 0u);
    // The requested width and height end the file name, here 64_32.
    EXPECT_NE(name.find("64_32.png"), std::string::npos);
    const render::Texture image = render::Texture::LoadPng(files[0].string());
    EXPECT_EQ(image.Width(), 64);
    EXPECT_EQ(image.GetPixel(3, 3), Color(0, 1, 0, 1));
}

namespace
{
// Stands for the window's renderer: notes every screen capture and whether the camera was drawing to the
// screen then (a capture of the camera alone would have given it a target of its own).
struct ScreenRecorder : render::IRenderBackend
{
    // Installs itself as the engine's renderer and takes itself out again when destroyed, so it
    // must not outlive the engine. Declare it after the engine and the camera.
    ScreenRecorder(engine::Engine& e, render::Camera& c) : Engine(e), Camera(c) { e.SetRenderer(this); }
    ~ScreenRecorder() override { Engine.SetRenderer(nullptr); }
    // Reports success without writing, so a test compares the names and frame numbers asked for
    // and finds no image on disk.
    bool SaveScreenshot(const std::string& file) override
    {
        Files.push_back(std::filesystem::path(file).filename().string());
        // Once one capture finds the camera with a target, this stays false for the rest of the
        // test.
        CameraOnScreen = CameraOnScreen && !Camera.TargetTexture;
        Frames.push_back(Engine.Time().FrameCount);
        return true;
    }
    engine::Engine& Engine;
    render::Camera& Camera;
    std::vector<std::string> Files;
    std::vector<long long> Frames;
    bool CameraOnScreen = true;
};
} // namespace

TEST(ScreenshotHandlerTest, KeyKCapturesTheWholeScreenAndEveryStoreSizeWithoutLosingOne)
{
    engine::testing::TestEngine engine;
    render::HeadlessRenderer headless(*engine);
    LogCapture log;
    GameObject* cam = engine->CreateObject("Main Camera");
    auto* camera = cam->AddComponent<render::Camera>();
    cam->AddComponent<XAL::Utility::ScreenshotHandler>();
    // Built after the headless renderer so that this is the backend in place when the captures are
    // made.
    ScreenRecorder screen(*engine, *camera);

    // The key is down for one frame only, then released, so there is a single press. The eight
    // frames after it leave room for the queued sizes and would show extra captures.
    engine::Input::Of(*engine).FeedKey(engine::KeyCode::K, true);
    engine.Frames(1);
    engine::Input::Of(*engine).FeedKey(engine::KeyCode::K, false);
    engine.Frames(8);

    std::vector<std::string> names = screen.Files;
    // One capture for the key itself and one for each of the four store sizes.
    ASSERT_EQ(names.size(), 5u) << ::testing::PrintToString(names);
    EXPECT_TRUE(screen.CameraOnScreen) << "the screen is captured, not the camera alone";
    // A screen capture goes through the renderer and must not use the folder of the camera's own
    // shots.
    EXPECT_FALSE(std::filesystem::exists(engine.Data.Path() / "Screens"));
    // Sorting puts the name without a size first, because the dot of .png comes before the digits.
    // Cutting those last 4 characters then leaves the stamp that the other names share.
    std::sort(names.begin(), names.end());
    // The stamp alone is the screen capture; the store sizes only name their files.
    const std::string stamp = names[0].substr(0, names[0].size() - 4);
    EXPECT_EQ(names[0], stamp + ".png");
    EXPECT_EQ(names[0].rfind("CameraScreenshot", 0), 0u);
    for (const char* size : {"1242_2208", "1284_2778", "1290_2796", "2048_2732"})
        EXPECT_NE(std::find(names.begin(), names.end(), stamp + size + ".png"), names.end()) << size;
    // The key's own shot and the first size on the frame of the key, then one a frame.
    EXPECT_EQ(screen.Frames, (std::vector<long long>{1, 1, 2, 3, 4}));

    // Emptied so that the next capture is the only entry, at index 0.
    screen.Files.clear();
    XAL::Utility::ScreenshotHandler::TakeScreenshot_Static(10, 20);
    EXPECT_TRUE(screen.Files.empty()) << "the frame is written once it is drawn";
    engine.Frames(1);
    ASSERT_EQ(screen.Files.size(), 1u);
    EXPECT_NE(screen.Files[0].find("10_20.png"), std::string::npos);
}

TEST(ScreenshotHandlerTest, WithoutARendererAScreenCaptureIsReported)
{
    engine::testing::TestEngine engine;
    LogCapture log;
    // No renderer is set on this engine, so the request can only end in a logged error, and the
    // frame must still complete.
    engine->CreateObject("Main Camera")->AddComponent<XAL::Utility::ScreenshotHandler>();
    XAL::Utility::ScreenshotHandler::TakeScreenshot_Static(10, 20);
    engine.Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No renderer to capture the screen"));
}

TEST(FightAnimationTest, IsAGlobeObjectThatListsItsAnimatorsAndRenderers)
{
    engine::testing::TestEngine engine;
    // The component refers to the ids of children listed after it, so references have to be
    // resolved once the children exist. The same id, left, must give an animator in one list and a
    // mesh renderer in the other, according to the type of the field.
    const nlohmann::json fight = nlohmann::json::parse(R"({
        "name": "Fight",
        "components": [{"type": "FightAnimation", "ActiveConditions": [true],
                        "_animators": [{"ref": "left"}, {"ref": "right"}],
                        "_meshrenderers": [{"ref": "left"}]}],
        "children": [
            {"name": "Left", "id": "left", "components": [{"type": "engine.Animator"}, {"type": "engine.MeshRenderer"}]},
            {"name": "Right", "id": "right", "components": [{"type": "engine.Animator"}]}
        ]})");
    GameObject* o = engine->InstantiateJson(fight, nullptr, "test");
    auto* f = o->GetComponent<FightAnimation>();
    ASSERT_NE(f, nullptr);
    // A lookup by the base type must find this same component.
    EXPECT_EQ(o->GetComponent<SphereObject>(), f);
    ASSERT_EQ(f->_animators.size(), 2u);
    EXPECT_EQ(f->_animators[1].Get(),
              o->Transform().Find("Right")->Object().GetComponent<render::Animator>());
    ASSERT_EQ(f->_meshrenderers.size(), 1u);
    EXPECT_NE(f->_meshrenderers[0].Get(), nullptr);
    EXPECT_EQ(f->ActiveConditions, std::vector<bool>{true});
}

TEST(CameraConstraintTest, CopiesTheLensAndPositionItIsAskedTo)
{
    engine::testing::TestEngine engine;
    GameObject* mainObject = engine->CreateObject("Main");
    auto* main = mainObject->AddComponent<render::Camera>();
    main->FieldOfView = 35;
    main->OrthographicSize = 9;
    main->Orthographic = true;
    mainObject->Transform().SetPosition({1, 2, 3});
    GameObject* followerObject = engine->CreateObject("Overlay");
    auto* follower = followerObject->AddComponent<render::Camera>();
    auto* constraint = followerObject->AddComponent<CameraConstraint>();
    // From here the overlay follows the main camera, but lens and position are copied only where
    // the matching switch is on.
    constraint->_followingCamera = main;
    constraint->SaveFOV = true;
    engine.Frames(1);
    EXPECT_EQ(follower->FieldOfView, 35);
    // The main camera has 9, so 5 shows that the follower kept its own size.
    EXPECT_EQ(follower->OrthographicSize, 5); // not asked
    EXPECT_TRUE(follower->Orthographic);      // always
    EXPECT_EQ(followerObject->Transform().Position(), glm::vec3(0));
    // Switched on after a frame without it, so the jump from the origin to (1, 2, 3) comes from
    // this switch alone.
    constraint->UpdatePos = true;
    engine.Frames(1);
    EXPECT_EQ(followerObject->Transform().Position(), glm::vec3(1, 2, 3));
}
} // namespace
