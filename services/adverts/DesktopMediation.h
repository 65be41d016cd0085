#pragma once
// The desktop's mediation service: no advert network, only the game's own house adverts. Adverts fill
// after a short delay; Show draws a full-screen house advert over the game with a countdown and a close
// button that appears when the countdown ends; a rewarded advert grants its reward when the countdown
// ends, before it can be closed. The banner is a strip inside the safe area.
#include "engine/Object.h"
#include "engine/Routine.h"
#include "services/adverts/IMediation.h"

#include <functional>

namespace engine
{
class Engine;
namespace ui
{
class Button;
class Text;
class RectTransform;
} // namespace ui
} // namespace engine

namespace services
{
class DesktopMediation : public IMediation
{
public:
    static constexpr int INIT_FRAMES = 2;
    static constexpr int FILL_FRAMES = 30;
    static constexpr float REWARDED_SECONDS = 5;
    static constexpr float INTERSTITIAL_SECONDS = 3;
    static constexpr const char* ADVERT_TEMPLATE = "Templates/Adverts/HouseAdvert";
    static constexpr const char* BANNER_TEMPLATE = "Templates/Adverts/HouseBanner";

    explicit DesktopMediation(engine::Engine& engine) : _engine(engine) {}

    void SetListener(MediationListener listener) override { _listener = std::move(listener); }
    void SetMetaData(const std::string&, const std::string&) override {}
    void SetAdapterDebugging(bool) override {}
    void SetHasUserConsent(bool) override {}
    void Initialize(const std::string& sdkKey) override;
    void ValidateIntegration() override {}
    void LaunchTestSuite() override {}
    void CreateAd(AdKind kind, const std::string& unitId) override;
    void Load(AdKind kind) override;
    bool IsReady(AdKind kind) override;
    bool Show(AdKind kind) override;
    void LoadBanner(const BannerOptions& options) override;
    void ShowBanner(bool show) override;
    void DestroyBanner() override;

private:
    struct Slot
    {
        bool Created = false;
        bool Loading = false;
        bool Ready = false;
        std::string UnitId;
    };
    Slot& SlotOf(AdKind kind) { return kind == AdKind::Rewarded ? _rewarded : _inter; }
    MediationAd AdOf(AdKind kind);
    // Runs fn on the listener through the main-thread queue.
    void Post(std::function<void(MediationListener&)> fn, int frames = 1);

    engine::Engine& _engine;
    MediationListener _listener;
    Slot _rewarded, _inter;
    engine::Ref<engine::GameObject> _banner;
    BannerOptions _bannerOptions;
    bool _bannerVisible = false;
};

// The full-screen house advert on its own kept canvas.
class HouseAdvert : public engine::Component
{
    ENGINE_TYPE(HouseAdvert, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Start() override;

    float Seconds = 5;
    std::function<void()> OnCountdownEnd;
    std::function<void()> OnClosed;

    engine::Ref<engine::ui::Text> _countdownText;
    engine::Ref<engine::ui::Button> _closeButton;
    engine::Ref<engine::GameObject> _countdown;

private:
    engine::Routine Countdown();
    void Close();
    engine::ScopedConnection _close;
    bool _closed = false;
};

// The banner strip: kept inside the screen's safe area, at the top or the bottom.
class HouseBanner : public engine::Component
{
    ENGINE_TYPE(HouseBanner, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void LateUpdate() override;
    bool Top = false;
    engine::Ref<engine::ui::RectTransform> _strip;
};
} // namespace services
