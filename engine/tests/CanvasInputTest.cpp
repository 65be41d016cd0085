/*
 * Drives the interface controls with fed mouse, text and key input and checks which object reacts
 * and which events it raises. A press goes to the topmost raycast target under the pointer that no
 * mask or group excludes, and that object keeps the press until the release. The fixture's helpers
 * run a frame after each pointer step, so state can be read straight after them. Direct calls to
 * FeedText or FeedKey need a frame of their own before the result shows. Positions are canvas
 * units, which equal pixels at the screen size used here.
 */
#include "engine/testing/Probe.h"
#include "engine/testing/TestEngine.h"
#include "engine/testing/UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

using namespace engine::ui;

namespace
{
struct CanvasInputFixture : ::testing::Test
{
    engine::testing::TestEngine E{GLOBKINS_TEST_DATA_DIR};
    // Declared after E because its constructor already creates objects in that engine.
    engine::testing::UiFixture Ui{E};

    // A full-screen area that records the presses reaching it.
    std::vector<std::string> AreaEvents;
    // Call this before making other controls: later siblings lie on top, so an area made last
    // would take their presses.
    engine::GameObject* Area()
    {
        engine::GameObject* area = Ui.Panel("Area", {0, 0}, {540, 960});
        auto* t = area->AddComponent<EventTrigger>();
        t->AddEntry(EventTriggerType::PointerDown).Callback +=
            [this](auto&) { AreaEvents.push_back("down"); };
        t->AddEntry(EventTriggerType::PointerUp).Callback += [this](auto&) { AreaEvents.push_back("up"); };
        return area;
    }
    // Panel supplies the image that makes the button hittable. The handler keeps a reference to
    // clicks, so the button must not be clicked once that variable is gone.
    Button* MakeButton(const std::string& name, glm::vec2 pos, glm::vec2 size, int& clicks,
                       engine::GameObject* parent = nullptr)
    {
        auto* b = Ui.Panel(name, pos, size, parent)->AddComponent<Button>();
        b->OnClick += [&clicks] { clicks++; };
        return b;
    }
};
} // namespace

TEST_F(CanvasInputFixture, TopmostRaycastTargetTakesThePress)
{
    Area();
    int clicks = 0;
    Button* button = MakeButton("Button", {100, 100}, {100, 50}, clicks);
    // The button covers x 100 to 200 and the overlay 150 to 250, so x = 120 meets only the button
    // and x = 170 meets both.
    engine::GameObject* overlay = Ui.Panel("Overlay", {150, 100}, {100, 50}); // over the button's right half

    Ui.Tap({120, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(AreaEvents.empty());

    // A raycast target with no handler still shields what lies below it.
    Ui.Tap({170, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(AreaEvents.empty());

    // Not a raycast target: the press goes through to the button.
    overlay->GetComponent<Image>()->RaycastTarget = false;
    Ui.Tap({170, 120});
    EXPECT_EQ(clicks, 2);

    // A group that does not block lets presses fall through to the area below.
    button->Owner().AddComponent<CanvasGroup>()->BlocksRaycasts = false;
    Ui.Tap({120, 120});
    EXPECT_EQ(clicks, 2);
    // Only the last tap is recorded here, since the button or the overlay stopped the earlier
    // ones.
    EXPECT_EQ(AreaEvents, (std::vector<std::string>{"down", "up"}));
}

TEST_F(CanvasInputFixture, ClickNeedsTheReleaseOverThePressedObject)
{
    Area();
    int clicks = 0;
    Button* b = MakeButton("Button", {100, 100}, {100, 50}, clicks);
    Ui.Press({120, 120});
    EXPECT_TRUE(b->IsPressed());
    // The release ends the press on the button although the pointer is over the area, and the area
    // gets no "up" without having had the "down".
    Ui.Release({400, 400}); // slid off
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->IsPressed());
    EXPECT_TRUE(AreaEvents.empty()) << "the area never saw the press";
}

TEST_F(CanvasInputFixture, InteractableStatesAndGroupsStopClicksAndTint)
{
    int clicks = 0;
    // A Box has no image, so it takes no presses itself; it is here to carry the group above the
    // button.
    engine::GameObject* panel = Ui.Box("Panel", {0, 0}, {540, 960});
    Button* b = MakeButton("Button", {100, 100}, {100, 50}, clicks, panel);
    Ui.Press({120, 120});
    EXPECT_EQ(b->TargetGraphic->Tint, b->PressedColor);
    Ui.Release({120, 120});
    EXPECT_EQ(b->TargetGraphic->Tint, b->NormalColor);
    EXPECT_EQ(clicks, 1);

    auto* group = panel->AddComponent<CanvasGroup>();
    group->Interactable = false;
    Ui.Tap({120, 120});
    // A click made from code obeys the group as well, so neither this nor the tap before it
    // counts.
    b->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->TargetGraphic->Tint, b->DisabledColor);

    group->Interactable = true;
    // With the group enabled again, the button's own flag is enough to stop the click.
    b->Interactable = false;
    Ui.Tap({120, 120});
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasInputFixture, MaskedChildrenAreNotHitOutsideTheMask)
{
    engine::GameObject* viewport = Ui.Box("Viewport", {0, 0}, {200, 200});
    viewport->AddComponent<RectMask>();
    int clicks = 0;
    // The button is 400 tall inside a 200 tall mask, so y = 300 is within its own rectangle but
    // outside the visible part.
    MakeButton("Tall", {0, 0}, {200, 400}, clicks, viewport);
    Ui.Tap({100, 300}); // drawn there, but cut off
    EXPECT_EQ(clicks, 0);
    Ui.Tap({100, 100});
    EXPECT_EQ(clicks, 1);
    engine::ui::DrawList list;
    CanvasSystem::Of(*E).BuildDrawList(list);
    // The viewport has no image, so the button is the only item, and it carries the viewport's
    // rectangle as its clip.
    ASSERT_EQ(list.Items.size(), 1u);
    EXPECT_EQ(list.Items[0].Clip, glm::vec4(0, 0, 200, 200));
}

TEST_F(CanvasInputFixture, ToggleRaisesOnlyOnChange)
{
    auto* toggle = Ui.Panel("Toggle", {0, 0}, {100, 100})->AddComponent<Toggle>();
    auto* check = Ui.Panel("Check", {0, 0}, {10, 10}, &toggle->Owner())->GetComponent<Image>();
    toggle->Checkmark = check;
    std::vector<bool> changes;
    toggle->OnValueChanged += [&](bool on) { changes.push_back(on); };
    // The checkmark takes on the initial off state during a frame, without any change event.
    E.Frames(1);
    EXPECT_FALSE(check->Enabled());

    Ui.Tap({50, 50});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->Enabled());
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    Ui.Tap({50, 50});
    // The first tap records true. SetIsOn(true) changes nothing, and the silent reset to false is
    // not recorded, so the second tap turns the toggle on again and records another true.
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
}

TEST_F(CanvasInputFixture, SliderFollowsPressAndDrag)
{
    engine::GameObject* o = Ui.Panel("Slider", {20, 100}, {200, 20});
    auto* fill = Ui.Box("Fill", {0, 0}, {0, 0}, o)->GetComponent<RectTransform>();
    auto* slider = o->AddComponent<Slider>();
    slider->MaxValue = 10;
    slider->WholeNumbers = true;
    slider->FillRect = fill;
    std::vector<float> values;
    slider->OnValueChanged += [&](float v) { values.push_back(v); };

    // The slider runs from x = 20 to 220: (60 - 20) / 200 = 0.2, times the maximum of 10, gives 2.
    Ui.Press({60, 110}); // a fifth along
    EXPECT_EQ(slider->Value(), 2.f);
    // The drag goes on although the pointer has left the slider's rectangle.
    Ui.MoveTo({500, 110}); // past the end clamps
    EXPECT_EQ(slider->Value(), 10.f);
    Ui.MoveTo({505, 110}); // no change, no event
    Ui.Release({505, 110});
    EXPECT_EQ(values, (std::vector<float>{2, 10}));
    EXPECT_EQ(fill->AnchorMax, glm::vec2(1, 1));

    slider->Direction = SliderDirection::RightToLeft;
    // The same spot now counts from the right: 1 - 0.2 = 0.8, so the value is 8 and the fill
    // covers the part from 0.2 to the right edge.
    Ui.Tap({60, 110});
    EXPECT_EQ(slider->Value(), 8.f);
    EXPECT_NEAR(fill->AnchorMin.x, 0.2f, 1e-6f);

    slider->SetValue(-3);
    EXPECT_EQ(slider->Value(), 0.f);
}

TEST_F(CanvasInputFixture, InputFieldTypingAndCodeRaiseTheSameEvent)
{
    engine::GameObject* o = Ui.Panel("Field", {0, 0}, {300, 50});
    auto* label = Ui.Box("Text", {0, 0}, {300, 50}, o)->AddComponent<Text>();
    auto* field = o->AddComponent<InputField>();
    field->TextComponent = label;
    field->CharacterLimit = 6;
    std::vector<std::string> changes, ends;
    field->OnValueChanged += [&](const std::string& s) { changes.push_back(s); };
    field->OnEndEdit += [&](const std::string& s) { ends.push_back(s); };

    field->SetText("ab");
    // Setting the same text again raises no event.
    field->SetText("ab");
    EXPECT_EQ(changes, std::vector<std::string>{"ab"});

    // Typing reaches the field only while it is focused.
    Ui.In().FeedText("zz");
    E.Frames(1);
    EXPECT_EQ(field->GetText(), "ab");
    Ui.Tap({10, 10});
    ASSERT_TRUE(field->IsFocused());
    // The limit counts code points, not bytes: "ab" plus these four makes six, although é takes
    // two bytes in UTF-8.
    Ui.In().FeedText("<i>é");
    E.Frames(1);
    EXPECT_EQ(field->GetText(), "ab<i>é"); // six code points: the limit
    // Backspace removes é as a whole; taking a single byte would leave broken UTF-8.
    Ui.In().FeedKey(engine::KeyCode::Backspace, true);
    E.Frames(1);
    EXPECT_EQ(field->GetText(), "ab<i>");
    EXPECT_FALSE(label->RichText) << "typed text is shown as typed";
    EXPECT_EQ(label->GetText(), "ab<i>");
    // One event for the SetText that changed something, one for the whole typed chunk and one for
    // the Backspace.
    EXPECT_EQ(changes.size(), 3u);

    // A press elsewhere ends the edit.
    Ui.Tap({400, 400});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"ab<i>"});
}

TEST_F(CanvasInputFixture, ScrollViewTakesDragsFromItsButtonsAndStaysInBounds)
{
    engine::GameObject* view = Ui.Panel("View", {0, 0}, {200, 200});
    view->AddComponent<RectMask>();
    engine::GameObject* content = Ui.Box("Content", {0, 0}, {200, 600}, view);
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->Content = content->GetComponent<RectTransform>();
    int clicks = 0;
    MakeButton("Item", {0, 0}, {200, 100}, clicks, content);

    // Once the press turns into a drag the scroll view takes it over, so the button gets no click.
    // The content moves by the full 20 - 80 = -60, with no distance lost at the start.
    Ui.Drag({100, 80}, {100, 20}, 3); // starts on the button
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(scroll->Content->AnchoredPosition.y, -60.f);
    Ui.Drag({100, 150}, {100, -900}, 3); // far past the end
    // The content can move up by no more than its overhang: 200 - 600 = -400. That end is
    // normalized position 1.
    EXPECT_FLOAT_EQ(scroll->Content->AnchoredPosition.y, -400.f);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 1.f);
    Ui.Drag({100, 20}, {100, 900}, 3);
    EXPECT_FLOAT_EQ(scroll->Content->AnchoredPosition.y, 0.f);

    // A tap on the item is still a click.
    Ui.Tap({100, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasInputFixture, AFocusedFieldTakesTheKeysFromTheGame)
{
    using engine::KeyCode;
    engine::GameObject* o = Ui.Panel("Field", {0, 0}, {300, 50});
    auto* field = o->AddComponent<InputField>();
    engine::Input& in = Ui.In();
    // Gives each key change its own frame, so the checks that follow see it processed.
    auto press = [&](KeyCode key, bool down)
    {
        in.FeedKey(key, down);
        E.Frames(1);
    };
    // The camera reads its view key in fixed steps, where a press waits to be read.
    int fixedV = 0;
    // Counts each V press that a fixed step gets to read, which would also catch one delivered
    // late.
    E->CreateObject("Probe")->AddComponent<engine::testing::Probe>()->OnFixedUpdate = [&]
    { fixedV += in.GetKeyDown(KeyCode::V) ? 1 : 0; };

    press(KeyCode::W, true);
    ASSERT_TRUE(in.GetKey(KeyCode::W));
    Ui.Tap({10, 10});
    ASSERT_TRUE(field->IsFocused());
    // Held from before, but the field has the keys now.
    EXPECT_FALSE(in.GetKey(KeyCode::W));
    EXPECT_EQ(in.GetAxis("Vertical"), 0.f);
    // W is let go while the field still has the keys, so it is no longer held when the edit ends.
    press(KeyCode::W, false);

    press(KeyCode::D, true);
    press(KeyCode::V, true);
    EXPECT_FALSE(in.GetKeyDown(KeyCode::V));
    EXPECT_FALSE(in.GetKey(KeyCode::D));
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.f);
    press(KeyCode::V, false);

    // Return ends the edit without reaching the game; D, pressed while typing, stays the field's
    // until it is let go.
    in.FeedKey(KeyCode::Return, true);
    E.Frames(1);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Return));
    EXPECT_FALSE(in.GetKey(KeyCode::Return));
    EXPECT_FALSE(in.GetKey(KeyCode::D));
    // Only a release followed by a new press gives D back to the game, and the axis follows the
    // key.
    press(KeyCode::D, false);
    press(KeyCode::D, true);
    EXPECT_TRUE(in.GetKey(KeyCode::D));
    EXPECT_EQ(in.GetAxis("Horizontal"), 1.f);
    // Extra frames let fixed steps run, so a V still waiting from the typing would be counted now.
    E.Frames(3);
    EXPECT_EQ(fixedV, 0) << "the V typed into the field reached the game later";

    // A field switched off mid-edit hands the keys back too.
    press(KeyCode::Return, false);
    Ui.Tap({10, 10});
    ASSERT_TRUE(field->IsFocused());
    // Deactivating the object ends the focus with no Return and no press elsewhere; the next V is
    // read by the game, and the fixed step counts it exactly once.
    o->SetActive(false);
    press(KeyCode::V, true);
    EXPECT_TRUE(in.GetKey(KeyCode::V));
    EXPECT_EQ(fixedV, 1);
}
