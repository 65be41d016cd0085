#pragma once
// The battle result panel as the battle presentation sees it. The screens layer derives the real panel.
#include "engine/Object.h"

#include <string>
#include <vector>

// One lost-unit entry of the result: the army kind's sprite tag, its key and the levels lost.
struct UIUnitData
{
    UIUnitData(int amount, std::string glyphsprite, std::string key)
        : GlyphSprite(std::move(glyphsprite)), Key(std::move(key)), Amount(amount)
    {
    }
    std::string GlyphSprite;
    std::string Key;
    int Amount = 0;
};

namespace Tavrin::UI
{
class WinLosePanelBase : public engine::Component
{
    ENGINE_TYPE(WinLosePanelBase, engine::Component)
public:
    ~WinLosePanelBase() override = 0;
    // Without a list the result text stays empty.
    virtual void Show(const std::vector<UIUnitData>* lostUnits, bool isWin) = 0;
    virtual void Hide() = 0;
};
} // namespace Tavrin::UI
