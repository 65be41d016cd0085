/*
 * Shows a battle's outcome by switching on one of two objects and writing the same loss text into
 * every result label. Show can follow another Show directly, as it sets both parts each time.
 */
#include "screens/results/WinLosePanel.h"

#include "engine/Fields.h"
#include "engine/Log.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(WinLosePanel, "Tavrin.UI.WinLosePanel")

void WinLosePanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_losePanel", _losePanel);
    r.Field("_winPanel", _winPanel);
    r.Field("_resultTexts", _resultTexts);
    r.Field("_closeButton", _closeButton);
}

void WinLosePanel::Awake()
{
    if (_closeButton) _close = _closeButton->OnClick.Subscribe([this] { Hide(); });
}

// Losses of 3 and 0 with glyphs A and B give a red "3A", as zero amounts are skipped. A null list
// gives an empty text even on a win, while an empty list on a win still gives the green mark.
std::string WinLosePanel::ResultText(const std::vector<UIUnitData>* lostUnits, bool isWin)
{
    if (!lostUnits) return {};
    std::string text = "<color=red>";
    for (const UIUnitData& unit : *lostUnits)
        if (unit.Amount != 0) text += engine::Format("{0}{1}", unit.Amount, unit.GlyphSprite);
    text += "</color>";
    if (isWin) text += "<color=green>+1<sprite=3></color>";
    return text;
}

void WinLosePanel::Show(const std::vector<UIUnitData>* lostUnits, bool isWin)
{
    Owner().SetActive(true);
    // Both parts are never on together, whatever showed last.
    if (_winPanel) _winPanel->SetActive(isWin);
    if (_losePanel) _losePanel->SetActive(!isWin);
    const std::string text = ResultText(lostUnits, isWin);
    for (auto& label : _resultTexts)
        if (label) label->SetText(text);
}

void WinLosePanel::Hide()
{
    // Switching the owner off can trigger OnDisable, which calls Hide again; the flag ends that
    // inner call at once.
    if (_hiding) return;
    _hiding = true;
    if (_losePanel) _losePanel->SetActive(false);
    if (_winPanel) _winPanel->SetActive(false);
    Owner().SetActive(false);
    _hiding = false;
}
} // namespace Tavrin::UI
