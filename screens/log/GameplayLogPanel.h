#pragma once
// The fading on-screen log of gameplay messages: at most _maxElements lines, oldest first. Each message
// fades the log in from where it is, holds it for the given time and fades it out, then clears it.
#include "engine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/ui/GameplayLogPanelBase.h"

#include <string>
#include <vector>

namespace Tavrin::UI
{
class GameplayLogElement : public engine::Component
{
    ENGINE_TYPE(GameplayLogElement, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(const std::string& text);
    engine::ui::Text* Text() const { return _text.Get(); }

private:
    engine::Ref<engine::ui::Text> _text;
};

class GameplayLogPanel : public GameplayLogPanelBase
{
    ENGINE_TYPE(GameplayLogPanel, GameplayLogPanelBase)
public:
    void BindFields(engine::FieldReader& r) override;
    void ShowLog(const std::string& text, float timer) override;
    // Oldest first.
    std::vector<GameplayLogElement*> Elements() const;
    float Alpha() const;

private:
    engine::Routine Fade(float timer);
    void SetAlpha(float alpha);
    void Clear();
    void Arrange();

    int _maxElements = 6;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ref<engine::GameObject> _content;
    std::string _logElementPrefab;
    // Canvas units from one line's top to the next.
    float _lineHeight = 30;
    std::vector<engine::Ref<GameplayLogElement>> _elements;
    std::weak_ptr<engine::RoutineEntry> _fade;
};
} // namespace Tavrin::UI
