#pragma once
// Quick interfaces for tests: a canvas over the whole screen and rectangles placed by their top-left
// corner, plus taps and drags fed through the real input path.
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace engine::testing
{
class UiFixture
{
public:
    explicit UiFixture(TestEngine& engine) : _e(engine)
    {
        Root = engine->CreateObject("Canvas");
        Root->AddComponent<ui::RectTransform>();
        Canvas = Root->AddComponent<ui::Canvas>();
    }

    // A rectangle at `pos` (canvas units, top-left corner) of `size` under `parent` (the canvas when null).
    GameObject* Box(const std::string& name, glm::vec2 pos, glm::vec2 size, GameObject* parent = nullptr)
    {
        GameObject* o = _e->CreateObject(name, parent ? parent : Root);
        auto* rt = o->AddComponent<ui::RectTransform>();
        rt->AnchorMin = rt->AnchorMax = rt->Pivot = {0, 0};
        rt->AnchoredPosition = pos;
        rt->SizeDelta = size;
        return o;
    }
    // A box with a plain image that takes presses.
    GameObject* Panel(const std::string& name, glm::vec2 pos, glm::vec2 size, GameObject* parent = nullptr)
    {
        GameObject* o = Box(name, pos, size, parent);
        o->AddComponent<ui::Image>();
        return o;
    }

    Input& In() { return Input::Of(*_e); }
    void Press(glm::vec2 at)
    {
        In().FeedMouseButton(MouseButton::Left, true, at);
        _e.Frames(1);
    }
    void MoveTo(glm::vec2 at)
    {
        In().FeedMouseMove(at);
        _e.Frames(1);
    }
    void Release(glm::vec2 at)
    {
        In().FeedMouseButton(MouseButton::Left, false, at);
        _e.Frames(1);
    }
    void Tap(glm::vec2 at)
    {
        Press(at);
        Release(at);
    }
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 5)
    {
        Press(from);
        for (int i = 1; i <= steps; ++i)
            MoveTo(from + (to - from) * (float(i) / float(steps)));
        Release(to);
    }

    GameObject* Root = nullptr;
    ui::Canvas* Canvas = nullptr;

private:
    TestEngine& _e;
};
} // namespace engine::testing
