// The main scene's camera as a player meets it: the zoom buttons, the wheel and pinch, a slow drag,
// and keys typed into the country-name field.
#include "app/Game.h"
#include "app/tests/PlayerSave.h"
#include "engine/Input.h"
#include "engine/InputScript.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/camera/CameraController.h"
#include "framework/camera/CameraMovementComponent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace
{
using Tavrin::Gameplay::CameraSystem::CameraController;
using Tavrin::Gameplay::CameraSystem::CameraMovementComponent;

constexpr const char* NAME_FIELD = "MainContainer/TopPanel/PlayerName";

// Each test gets a new engine with the Main scene already loaded. Input is only queued by the Feed
// calls, so a test has to advance E before it looks at what the camera did.
struct ScenarioCameraInput : ::testing::Test
{
    ScenarioCameraInput()
    {
        E->SetBuildScenes(app::ReadBuildScenes(E->GetAssets()));
        // In play: while a country is being chosen the zoom buttons are hidden and the camera follows picks.
        apptest::SavePlayerCountry(E.Data.Path());
        // The save has to be on disk before this load, because the scene must start with the
        // country already chosen.
        E->LoadScene("Main");
        E.Frames(2);
        Rig = Need("CameraRig").GetComponent<CameraController>();
        Movement = Rig->GetEntityComponent<CameraMovementComponent>();
    }

    // Throws instead of returning null: ASSERT macros need a function that returns void, so
    // neither this helper nor the constructor could use one.
    engine::GameObject& Need(const std::string& path)
    {
        engine::GameObject* o = E->Find(path);
        if (!o) throw std::runtime_error("No object " + path);
        return *o;
    }
    engine::ui::Canvas& Canvas() { return *Need("MainContainer").GetComponent<engine::ui::Canvas>(); }
    // Where the canvas puts an object now, in screen pixels.
    engine::ui::Rect ScreenRectOf(const std::string& path)
    {
        engine::ui::Canvas& canvas = Canvas();
        // The layout is run on every call, so the rectangle is right even if the scene changed
        // since the last one.
        canvas.Layout();
        for (const auto& node : canvas.Nodes())
            if (node.Object == &Need(path)) return node.Area.Scaled(canvas.ScaleFactor());
        throw std::runtime_error(path + " is not laid out");
    }
    engine::Input& In() { return engine::Input::Of(*E); }
    void Tap(glm::vec2 at)
    {
        // Press and release are separated by frames so that the game sees both states, and both
        // are at one point so that the tap is no drag.
        In().FeedMouseButton(engine::MouseButton::Left, true, at);
        E.Frames(2);
        In().FeedMouseButton(engine::MouseButton::Left, false, at);
        E.Frames(1);
    }
    // Plays a script whose times count from now.
    void Play(const std::string& script)
    {
        nlohmann::json actions = nlohmann::json::parse(script);
        // Script times are moved onto the engine's clock: an action at 0.2, played when the clock
        // stands at 5, becomes 5.2.
        for (auto& a : actions)
            a["at"] = a["at"].get<double>() + E->Time().UnscaledTime;
        engine::InputScript s = engine::InputScript::Parse(actions, "camera");
        s.Attach(*E);
        // Duration is on the shifted clock too, so the time already passed is taken off: 5.2 - 5 +
        // 0.1 plays 0.3 seconds. The tenth lets the last action be handled.
        E.Seconds(s.Duration() - E->Time().UnscaledTime + 0.1);
        ASSERT_TRUE(s.Finished());
    }
    // The planet's surface under a screen point, if the globe is there.
    std::optional<glm::vec3> SurfaceUnder(glm::vec2 screen)
    {
        // Intersects the screen ray with a sphere around the planet. With a unit direction the
        // distance t solves t² + 2bt + (o·o - r²) = 0. From 3 units away, looking straight at a
        // globe of radius 1, b is -3 and disc is 1, so the near surface is at 3 - 1 = 2.
        const engine::Transform& planet = Movement->Target();
        const auto ray = Rig->Camera().ScreenPointToRay(screen);
        const glm::vec3 o = ray.Origin - planet.Position();
        const glm::vec3 d = glm::normalize(ray.Direction);
        // One axis stands for the radius, which holds for a uniformly scaled globe whose mesh has
        // radius 1.
        const float r = planet.LossyScale().x;
        const float b = glm::dot(o, d);
        const float disc = b * b - (glm::dot(o, o) - r * r);
        if (disc < 0) return std::nullopt;
        // The smaller root is the side facing the camera; the larger one would be the far side of
        // the globe.
        return ray.Origin + d * (-b - std::sqrt(disc));
    }
    float AngleBetween(glm::vec3 a, glm::vec3 b)
    {
        const glm::vec3 c = Movement->Target().Position();
        const float cosine = glm::dot(glm::normalize(a - c), glm::normalize(b - c));
        // Rounding can push the cosine of two equal directions just past 1, where acos gives NaN
        // and every comparison with it fails.
        return glm::degrees(std::acos(std::clamp(cosine, -1.f, 1.f)));
    }

    engine::testing::TestEngine E;
    CameraController* Rig = nullptr;
    CameraMovementComponent* Movement = nullptr;
};
} // namespace

// Zoom 0 is near: the plus button lowers it and the camera's view narrows onto the globe.
TEST_F(ScenarioCameraInput, ThePlusButtonBringsTheGlobeCloserAndTheMinusButtonTakesItAway)
{
    const float zoom = Movement->TargetZoom();
    const float fov = Rig->Camera().FieldOfView;
    Tap(ScreenRectOf("MainContainer/MainPanel/ZoomPanel/PlusButton").Center());
    // The target zoom jumps at the tap, while the field of view gets this second to follow it.
    E.Seconds(1);
    EXPECT_NEAR(Movement->TargetZoom(), zoom - 0.1f, 1e-4);
    EXPECT_LT(Rig->Camera().FieldOfView, fov - 1);

    // Two taps, because the first only undoes the plus button: zoom - 0.1 + 0.2 ends at zoom +
    // 0.1.
    Tap(ScreenRectOf("MainContainer/MainPanel/ZoomPanel/MinusButton").Center());
    Tap(ScreenRectOf("MainContainer/MainPanel/ZoomPanel/MinusButton").Center());
    E.Seconds(1);
    EXPECT_NEAR(Movement->TargetZoom(), zoom + 0.1f, 1e-4);
    EXPECT_GT(Rig->Camera().FieldOfView, fov + 1);
}

TEST_F(ScenarioCameraInput, AWheelNotchIsATenthOfTheRangeAndAPinchFollowsTheFingers)
{
    const float zoom = Movement->TargetZoom();
    Play(R"([{"at": 0.2, "wheel": {"at": [270, 560], "notches": 1}}])");
    E.Seconds(1);
    // Zooming in lowers the value, so old minus new is positive when the wheel goes the right way.
    const float notch = zoom - Movement->TargetZoom();
    EXPECT_GT(notch, 0.07f);
    EXPECT_LT(notch, 0.13f);

    // Fingers 100 px further apart: a quarter of the range, nowhere near its end.
    const float before = Movement->TargetZoom();
    Play(R"([{"at": 0.2, "pinch": {"center": [270, 560], "from": 150, "to": 250, "seconds": 0.4}}])");
    E.Seconds(1);
    const float pinch = before - Movement->TargetZoom();
    EXPECT_GT(pinch, 0.15f);
    EXPECT_LT(pinch, 0.35f);
}

// The surface point under the finger stays under it while the finger moves slowly.
TEST_F(ScenarioCameraInput, ASlowDragKeepsTheSurfaceUnderThePointer)
{
    struct Case
    {
        glm::vec2 From, To;
    };
    // Near the middle of the globe's face, at the start zoom and far out.
    for (float zoom : {0.7f, 1.f})
    {
        Movement->SetTargetZoom(zoom);
        E.Seconds(1);
        for (const Case& c :
             {Case{{230, 520}, {320, 520}}, Case{{270, 470}, {270, 580}}, Case{{300, 600}, {230, 530}}})
        {
            In().FeedMouseButton(engine::MouseButton::Left, true, c.From);
            E.Frames(2);
            // Both points are taken before the pointer moves: the one to be held, and the one that
            // lies at the drag's end while nothing has turned. The angle between them is how far a
            // perfect drag has to turn the view.
            const std::optional<glm::vec3> grabbed = SurfaceUnder(c.From);
            const std::optional<glm::vec3> unturned = SurfaceUnder(c.To);
            ASSERT_TRUE(grabbed && unturned);
            constexpr int FRAMES = 60;
            for (int i = 1; i <= FRAMES; ++i)
            {
                // Sixty small steps keep the drag slow: 90 pixels become 1.5 a frame.
                In().FeedMouseMove(c.From + (c.To - c.From) * (float(i) / FRAMES));
                E.Frames(1);
            }
            E.Frames(2);
            // The points are in world space, so this comparison works while the planet stands
            // still and the camera goes round it.
            const std::optional<glm::vec3> held = SurfaceUnder(c.To);
            ASSERT_TRUE(held);
            const float travelled = AngleBetween(*grabbed, *unturned);
            const float slip = AngleBetween(*grabbed, *held);
            // The slip is judged against the length of the drag: if it spans 20 degrees, the held
            // point may be off by less than 3.
            EXPECT_LT(slip, travelled * 0.15f)
                << "from " << c.From.x << "," << c.From.y << " at zoom " << zoom;
            In().FeedMouseButton(engine::MouseButton::Left, false, c.To);
            E.Frames(1);
            Movement->ResetMovement(); // no inertia into the next case
            E.Frames(1);
        }
    }
}

TEST_F(ScenarioCameraInput, KeysTypedIntoTheNameFieldGoToTheFieldOnly)
{
    using engine::KeyCode;
    auto* field = Need(NAME_FIELD).GetComponent<engine::ui::InputField>();
    ASSERT_NE(field, nullptr);
    Tap(ScreenRectOf(NAME_FIELD).Center());
    ASSERT_TRUE(field->IsFocused());
    // The pose is recorded only after a quiet second, so that movement left from the tap is not
    // blamed on the keys.
    E.Seconds(1);
    const glm::vec2 angle = Movement->CurrentAngle();
    const float zoom = Movement->TargetZoom();
    const bool ortho = Rig->Camera().Orthographic;
    // The field holds the player country's name; typing goes on after it.
    const std::string name = field->GetText();

    const KeyCode keys[] = {KeyCode::W,         KeyCode::A,          KeyCode::S,       KeyCode::D,
                            KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow,
                            KeyCode::Space,     KeyCode::LeftShift,  KeyCode::V};
    for (KeyCode key : keys)
    {
        In().FeedKey(key, true);
        // Keys and text are separate inputs, and only letters are given text here. The sum relies
        // on KeyCode running from A to Z without gaps: W is 22 after A and gives 'w'.
        if (key >= KeyCode::A && key <= KeyCode::Z)
            In().FeedText(std::string(1, char('a' + int(key) - int(KeyCode::A))));
        // Each key is held for several frames, so a camera that reads held keys would visibly
        // move.
        E.Seconds(0.15);
        In().FeedKey(key, false);
        E.Frames(1);
    }
    E.Seconds(0.5);
    // V is typed after the arrow keys and must still land at the end of the text.
    EXPECT_EQ(field->GetText(), name + "wasdv");
    EXPECT_FLOAT_EQ(Movement->CurrentAngle().x, angle.x);
    EXPECT_FLOAT_EQ(Movement->CurrentAngle().y, angle.y);
    EXPECT_FLOAT_EQ(Movement->TargetZoom(), zoom);
    EXPECT_EQ(Rig->Camera().Orthographic, ortho);

    // Return ends the edit, and the keys turn the globe again.
    In().FeedKey(KeyCode::Return, true);
    E.Frames(2);
    In().FeedKey(KeyCode::Return, false);
    EXPECT_FALSE(field->IsFocused());
    In().FeedKey(KeyCode::RightArrow, true);
    E.Seconds(0.5);
    In().FeedKey(KeyCode::RightArrow, false);
    // The same kind of key that did nothing during the edit must now turn the view, which shows
    // that the equal angles above were not due to dead input.
    EXPECT_GT(std::fabs(Movement->CurrentAngle().y - angle.y), 5.f);
    EXPECT_FLOAT_EQ(Movement->TargetZoom(), zoom);
    EXPECT_EQ(Rig->Camera().Orthographic, ortho) << "the V typed into the field reached the camera later";
}

TEST_F(ScenarioCameraInput, ALongCountryNameStaysInsideItsField)
{
    auto* field = Need(NAME_FIELD).GetComponent<engine::ui::InputField>();
    ASSERT_GT(field->CharacterLimit, 0);
    field->SetText(std::string(80, 'W'));
    // Bytes equal characters here because W takes one byte. The accented name below would not
    // allow this comparison, so only its width is checked.
    EXPECT_EQ(field->GetText().size(), std::size_t(field->CharacterLimit));
    for (const std::string& name :
         {std::string(80, 'W'), std::string("Democratic Republic of São Tomé and Príncipe")})
    {
        field->SetText(name);
        E.Frames(1);
        engine::ui::DrawList list;
        // The list itself is not examined; the canvas is populated so that LastLayout is read
        // after the new name was drawn.
        Canvas().Populate(list);
        const engine::ui::Rect box = ScreenRectOf(NAME_FIELD);
        const auto& glyphs = field->TextComponent->LastLayout().Glyphs;
        // Without glyphs the loop below would pass without checking anything.
        ASSERT_FALSE(glyphs.empty());
        for (const auto& g : glyphs)
        {
            EXPECT_GE(g.Position.x, box.X) << name;
            EXPECT_LE(g.Position.x + g.Size.x, box.X + box.Width) << name;
        }
    }
}
