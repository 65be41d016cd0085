/*
 * Stands in for an advert network by queueing its answers to the listener. A full-screen kind goes
 * through CreateAd, then Load, which marks its slot ready after FILL_FRAMES, then Show, which uses
 * the slot up and hands over to a HouseAdvert; that component runs its countdown and reports
 * through two callbacks, which become listener events. The banner has no slot: its options and
 * wanted visibility are remembered, and HouseBanner places the strip again every frame.
 */
#include "services/adverts/DesktopMediation.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/sdk/MainThreadQueue.h"

#include <cmath>

namespace services
{
ENGINE_REGISTER(HouseAdvert, "services.HouseAdvert")
ENGINE_REGISTER(HouseBanner, "services.HouseBanner")

const char* ToString(AdKind kind)
{
    // Banner leaves the switch, so a value outside the enum also reads as "banner".
    switch (kind)
    {
    case AdKind::Rewarded:
        return "rewarded";
    case AdKind::Interstitial:
        return "interstitial";
    case AdKind::Banner:
        break;
    }
    return "banner";
}

void DesktopMediation::Post(std::function<void(MediationListener&)> fn, int frames)
{
    // The listener is read when fn runs, not when it is queued: one replaced in between gets the
    // event, and an empty one gets nothing because each fn tests its callback first.
    MainThreadQueue::Of(_engine).Post([this, fn = std::move(fn)] { fn(_listener); }, frames);
}

MediationAd DesktopMediation::AdOf(AdKind kind)
{
    return MediationAd{"House", kind == AdKind::Banner ? _bannerOptions.UnitId : SlotOf(kind).UnitId};
}

void DesktopMediation::Initialize(const std::string&)
{
    Post(
        [](MediationListener& l)
        {
            if (l.OnInitialized) l.OnInitialized();
        },
        INIT_FRAMES);
}

void DesktopMediation::CreateAd(AdKind kind, const std::string& unitId)
{
    if (kind == AdKind::Banner) return;
    SlotOf(kind).Created = true;
    SlotOf(kind).UnitId = unitId;
}

void DesktopMediation::Load(AdKind kind)
{
    if (kind == AdKind::Banner) return;
    Slot& slot = SlotOf(kind);
    // Loading stops a second request during the fill delay from announcing the same advert twice.
    // A kind that is not created or is already ready is skipped without an event.
    if (!slot.Created || slot.Ready || slot.Loading) return;
    slot.Loading = true;
    Post(
        [this, kind](MediationListener& l)
        {
            Slot& s = SlotOf(kind);
            s.Loading = false;
            s.Ready = true;
            if (l.OnLoaded) l.OnLoaded(kind, AdOf(kind));
        },
        FILL_FRAMES);
}

bool DesktopMediation::IsReady(AdKind kind)
{
    return kind != AdKind::Banner && SlotOf(kind).Ready;
}

bool DesktopMediation::Show(AdKind kind)
{
    if (!IsReady(kind)) return false;
    // One load pays for one showing; the kind must be loaded again before IsReady turns true.
    SlotOf(kind).Ready = false;
    engine::GameObject* made = _engine.Instantiate(ADVERT_TEMPLATE);
    _engine.DontDestroyOnLoad(made);
    HouseAdvert* advert = made->GetComponent<HouseAdvert>();
    if (!advert)
    {
        _engine.Destroy(made);
        Post(
            [this, kind](MediationListener& l)
            {
                if (l.OnDisplayFailed)
                    l.OnDisplayFailed(kind, AdOf(kind),
                                      MediationError{"The house advert cannot be drawn", 1});
            });
        // Still true, because false means "not ready" and promises no event, while here
        // OnDisplayFailed follows through the queue.
        return true;
    }
    // Has to be set before the advert's Start, since Countdown works out its end time from Seconds
    // once.
    advert->Seconds = kind == AdKind::Rewarded ? REWARDED_SECONDS : INTERSTITIAL_SECONDS;
    if (kind == AdKind::Rewarded)
        advert->OnCountdownEnd = [this, kind]
        {
            Post(
                [this, kind](MediationListener& l)
                {
                    if (l.OnRewarded) l.OnRewarded(AdOf(kind));
                });
        };
    advert->OnClosed = [this, kind]
    {
        Post(
            [this, kind](MediationListener& l)
            {
                if (l.OnHidden) l.OnHidden(kind, AdOf(kind));
            });
    };
    Post(
        [this, kind](MediationListener& l)
        {
            if (l.OnDisplayed) l.OnDisplayed(kind, AdOf(kind));
        });
    return true;
}

void DesktopMediation::LoadBanner(const BannerOptions& options)
{
    _bannerOptions = options;
    // Read again when the fill delay is over, so a ShowBanner(false) during those frames makes the
    // strip appear hidden even if DisplayOnLoad was true.
    _bannerVisible = options.DisplayOnLoad;
    Post(
        [this](MediationListener& l)
        {
            if (!_banner)
            {
                engine::GameObject* made = _engine.Instantiate(BANNER_TEMPLATE);
                _engine.DontDestroyOnLoad(made);
                if (HouseBanner* b = made->GetComponent<HouseBanner>()) b->Top = _bannerOptions.Top;
                made->SetActive(_bannerVisible);
                _banner = made;
            }
            if (l.OnLoaded) l.OnLoaded(AdKind::Banner, AdOf(AdKind::Banner));
        },
        FILL_FRAMES);
}

void DesktopMediation::ShowBanner(bool show)
{
    _bannerVisible = show;
    if (engine::GameObject* b = _banner.Get()) b->SetActive(show);
}

void DesktopMediation::DestroyBanner()
{
    if (engine::GameObject* b = _banner.Get()) _engine.Destroy(b);
    _banner = nullptr;
}

void HouseAdvert::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("Seconds", Seconds);
    r.Field("_countdownText", _countdownText);
    r.Field("_closeButton", _closeButton);
    r.Field("_countdown", _countdown);
}

void HouseAdvert::Start()
{
    if (engine::ui::Button* b = _closeButton.Get())
    {
        b->Owner().SetActive(false);
        _close = b->OnClick.Subscribe([this] { Close(); });
    }
    StartRoutine(Countdown());
}

engine::Routine HouseAdvert::Countdown()
{
    // Real time: a paused game (time scale 0) still counts the advert down.
    const double end = GetEngine().Time().Realtime + Seconds;
    while (true)
    {
        const double left = end - GetEngine().Time().Realtime;
        if (left <= 1e-6) break;
        // Rounded up, so five seconds count from 5 to 1 and never show 0. The small offset absorbs
        // rounding noise: 4.0000005 seconds left gives ceil(3.9999995) = 4, not 5.
        if (engine::ui::Text* t = _countdownText.Get())
            t->SetText(std::to_string(int(std::ceil(left - 1e-6))));
        co_await engine::NextFrame();
    }
    if (engine::GameObject* c = _countdown.Get()) c->SetActive(false);
    // Runs while the close button is still hidden, so a reward is queued ahead of the OnHidden
    // that a click causes.
    if (OnCountdownEnd) OnCountdownEnd();
    if (engine::ui::Button* b = _closeButton.Get()) b->Owner().SetActive(true);
}

void HouseAdvert::Close()
{
    // A further click before the object is gone must not report the closing twice.
    if (_closed) return;
    _closed = true;
    if (OnClosed) OnClosed();
    GetEngine().Destroy(&Owner());
}

void HouseBanner::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("Top", Top);
    r.Field("_strip", _strip);
}

void HouseBanner::LateUpdate()
{
    engine::ui::RectTransform* strip = _strip.Get();
    engine::ui::Canvas* canvas = Owner().GetComponent<engine::ui::Canvas>();
    if (!strip || !canvas) return;
    const engine::ScreenState& screen = GetEngine().Screen();
    // The lower bound keeps the divisions below finite when the canvas reports a scale of zero.
    const float scale = std::max(canvas->ScaleFactor(), 1e-3f);
    strip->AnchorMin = {0, Top ? 0.f : 1.f};
    strip->AnchorMax = {1, Top ? 0.f : 1.f};
    strip->Pivot = {0.5f, Top ? 0.f : 1.f};
    // Inside the safe area: clear of the notch at the top or the rounded corners at the bottom.
    strip->AnchoredPosition = {(screen.SafeLeft - screen.SafeRight) / (2 * scale),
                               Top ? screen.SafeTop / scale : -screen.SafeBottom / scale};
    // The strip stretches between its side anchors, so a negative size narrows it. With SafeLeft
    // 60, SafeRight 0 and scale 2 the centre moves right by 60 / 4 = 15 and the width shrinks by
    // 30: the strip starts 30 units in and still reaches the right edge.
    strip->SizeDelta.x = -(screen.SafeLeft + screen.SafeRight) / scale;
}
} // namespace services
