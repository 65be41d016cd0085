#pragma once
// The on-screen gameplay log as the gameplay layer fills it; the screens layer derives the real panel.
#include "engine/Object.h"

#include <glm/vec2.hpp>

#include <string>

namespace Tavrin::UI
{
class GameplayLogPanelBase : public engine::Component
{
    ENGINE_TYPE(GameplayLogPanelBase, engine::Component)
public:
    ~GameplayLogPanelBase() override = 0;
    // Appends a line (its markup is drawn) and keeps the log up for timer seconds from now.
    virtual void ShowLog(const std::string& text, float timer) = 0;
};

// The floating label that gameplay pop-ups clone over the globe.
class EventPopUpPanelBase : public engine::Component
{
    ENGINE_TYPE(EventPopUpPanelBase, engine::Component)
public:
    ~EventPopUpPanelBase() override = 0;
    virtual void SetText(const std::string& text) = 0;
    // Moves the label's pivot to a screen point (pixels, from the top-left).
    void SetScreenPosition(const glm::vec2& screenPosition);
    // The label's size over its life: its transform's scale (the real label also scales its text).
    virtual void SetScale(float scale);
};
} // namespace Tavrin::UI
