/*
 * Picks the sprite of an advert button from the wallet's ad-skip tickets. BindFields loads the
 * sprites, Start subscribes to wallet changes and draws the first state, and from then on each
 * wallet change or enabling runs Refresh again.
 */
#include "services/gameads/WatchADButtonData.h"

#include "conquest/currency/Wallet.h"
#include "engine/Engine.h"
#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(WatchADButtonData, "Tavrin.UI.WatchADButtonData")

using Tavrin::Gameplay::Currency::ResourceType;
using Tavrin::Gameplay::Currency::Wallet;

void WatchADButtonData::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_iconImage", _iconImage);
    r.Field("_bgImage", _bgImage);
    auto sprite = [&](const char* name, Sprite& out)
    {
        std::string path;
        r.Field(name, path);
        // An empty path leaves the sprite unset instead of asking the assets for a nameless file.
        if (!path.empty()) out = engine::ui::LoadSprite(GetEngine().GetAssets(), path);
    };
    sprite("_adIcon", _adIcon);
    sprite("_skipIcon", _skipIcon);
    std::vector<std::string> backgrounds;
    r.Field("_bgIcon", backgrounds);
    for (const std::string& path : backgrounds)
        _bgIcon.push_back(engine::ui::LoadSprite(GetEngine().GetAssets(), path));
}

void WatchADButtonData::Start()
{
    _started = true;
    if (Wallet* wallet = Wallet::Instance())
        _wallet = wallet->OnDataChanged().Subscribe([this](auto*) { Refresh(); });
    Refresh();
}

void WatchADButtonData::OnEnable()
{
    // Enabling before Start has run draws nothing, as Start does its own Refresh.
    if (_started) Refresh();
}

// Safe when the wallet went first: the connection only holds weak references.
void WatchADButtonData::OnDestroy()
{
    _wallet.Disconnect();
}

void WatchADButtonData::Refresh()
{
    engine::ui::Image* icon = _iconImage.Get();
    Wallet* wallet = Wallet::Instance();
    // With no image or no wallet the sprite already shown stays.
    if (!icon || !wallet) return;
    const bool ticket =
        wallet->IsEnough(ResourceType::Advertise_skip, Tavrin::Gameplay::Base::BigNumber(1.f));
    icon->SetSprite(ticket ? _skipIcon : _adIcon);
}
} // namespace Tavrin::UI
