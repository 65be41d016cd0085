/*
 * Shows messages as stacked lines that fade in, stay and fade out together. ShowLog adds a line,
 * drops the oldest beyond the limit, places the rest and restarts Fade, so all lines share one
 * alpha and the timer of the newest message. A Fade that runs to its end destroys the lines and
 * switches the panel off; the next ShowLog switches it on again.
 */
#include "screens/log/GameplayLogPanel.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Tavrin::UI
{
ENGINE_REGISTER(GameplayLogElement, "Tavrin.UI.GameplayLogElement")
ENGINE_REGISTER(GameplayLogPanel, "Tavrin.UI.GameplayLogPanel")

void GameplayLogElement::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_text", _text);
}

void GameplayLogElement::Initialize(const std::string& text)
{
    if (engine::ui::Text* label = _text.Get()) label->SetText(text);
}

void GameplayLogPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_maxElements", _maxElements);
    r.Field("_canvasGroup", _canvasGroup);
    r.Field("_content", _content);
    r.Field("_logElementPrefab", _logElementPrefab);
    r.Field("_lineHeight", _lineHeight);
}

std::vector<GameplayLogElement*> GameplayLogPanel::Elements() const
{
    std::vector<GameplayLogElement*> out;
    for (const auto& e : _elements)
        if (GameplayLogElement* line = e.Get()) out.push_back(line);
    return out;
}

float GameplayLogPanel::Alpha() const
{
    const engine::ui::CanvasGroup* group = _canvasGroup.Get();
    return group ? group->Alpha : 1.f;
}

void GameplayLogPanel::SetAlpha(float alpha)
{
    if (engine::ui::CanvasGroup* group = _canvasGroup.Get()) group->Alpha = std::clamp(alpha, 0.f, 1.f);
}

void GameplayLogPanel::ShowLog(const std::string& text, float timer)
{
    Owner().SetActive(true);
    engine::Engine& engine = GetEngine();
    engine::GameObject* parent = _content.Get() ? _content.Get() : &Owner();
    engine::GameObject* line = engine.Instantiate(_logElementPrefab, parent);
    auto* element = line->GetComponent<GameplayLogElement>();
    if (!element) throw std::runtime_error("Template " + _logElementPrefab + " has no GameplayLogElement");
    element->Initialize(text);
    _elements.emplace_back(element);
    // The limit is at least 1, so the line just added survives a setting of zero or less. With the
    // default of 6, a seventh message removes the first.
    while (int(_elements.size()) > std::max(_maxElements, 1))
    {
        if (GameplayLogElement* oldest = _elements.front().Get()) engine.Destroy(&oldest->Owner());
        _elements.erase(_elements.begin());
    }
    Arrange();
    // The earlier routine has to stop first, or two would write the alpha at once and the older
    // one would clear the new line too soon.
    StopRoutine(_fade);
    _fade = StartRoutine(Fade(timer));
}

void GameplayLogPanel::Arrange()
{
    float y = 0;
    // Elements skips destroyed lines, so they leave no gap: three live ones at the default height
    // stand at y 0, 30 and 60.
    for (GameplayLogElement* line : Elements())
    {
        if (auto* rect = line->GetComponent<engine::ui::RectTransform>()) rect->AnchoredPosition.y = y;
        y += _lineHeight;
    }
}

engine::Routine GameplayLogPanel::Fade(float timer)
{
    // Starts from the current alpha and moves one unit per second: a message arriving at 0.4 takes
    // about 0.6 seconds to reach full. With no canvas group Alpha gives 1, so the wait begins at
    // once.
    float a = Alpha();
    while (a < 1)
    {
        a += engine::Time::DeltaTime();
        SetAlpha(a);
        co_await engine::NextFrame();
    }
    co_await engine::WaitSeconds(timer);
    while (a > 0)
    {
        a -= engine::Time::DeltaTime();
        SetAlpha(a);
        co_await engine::NextFrame();
    }
    Clear();
    Owner().SetActive(false);
}

void GameplayLogPanel::Clear()
{
    for (GameplayLogElement* line : Elements())
        GetEngine().Destroy(&line->Owner());
    _elements.clear();
}
} // namespace Tavrin::UI
