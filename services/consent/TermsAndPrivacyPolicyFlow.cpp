/*
 * Runs the consent step as a chain of routines and SDK callbacks that ends in one event. StartFlow
 * waits for the analytics service, asks the SDK to update its consent info, then asks it to show
 * its form; both requests race a timeout routine, and Take lets only the first answer through.
 * Errors, timeouts and "consent not required" lead to WaitAndShowFlow, which reports at once if
 * the terms are already accepted and otherwise shows the panel. Accepting there stores the flag,
 * and every path reports through SendFlowResultEvent.
 */
#include "services/consent/TermsAndPrivacyPolicyFlow.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/storage/GamePrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/adverts/AdsManager.h"
#include "services/analytics/KelvarnComp.h"
#include "services/sdk/Services.h"

namespace Brimlet
{
ENGINE_REGISTER(TermsAndPrivacyPolicyFlow, "Brimlet.TermsAndPrivacyPolicyFlow")
ENGINE_REGISTER(UITermsPanel, "Brimlet.UITermsPanel")
ENGINE_REGISTER(UIQVSSettingsButton, "Brimlet.UIQVSSettingsButton")

namespace
{
constexpr int PANEL_CANVAS_SORT_ORDER = 100;

// A failed write is logged and goes no further, so the callers still reach their report and the
// game is not held up by the disk.
void StoreAccepted()
{
    engine::Preferences& prefs = engine::GamePrefs::Get();
    prefs.SetInt(TermsAndPrivacyPolicyFlow::TermsAcceptedKey, 1);
    // Written at once: the panel must not come back because the run ended before a later save.
    try
    {
        prefs.Save();
    }
    catch (const std::exception& e)
    {
        engine::Log::Error(std::string("[Brimlet] The accepted terms could not be stored yet: ") + e.what());
    }
}
} // namespace

void TermsAndPrivacyPolicyFlow::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("m_termsPanelPrefab", m_termsPanelPrefab);
    r.Field("m_termsPanelParentCanvas", m_termsPanelParentCanvas);
}

services::IConsent& TermsAndPrivacyPolicyFlow::Sdk()
{
    return services::Services::Of(GetEngine()).Consent();
}

// A missing key reads as 0, so a new player counts as not having accepted; any other number counts
// as accepted.
bool TermsAndPrivacyPolicyFlow::BrimletTermsAcceptedFlag()
{
    return engine::GamePrefs::Get().GetInt(TermsAcceptedKey, 0) != 0;
}

UITermsPanel* TermsAndPrivacyPolicyFlow::Panel() const
{
    return m_brimletTermsPanel.Get();
}

void TermsAndPrivacyPolicyFlow::StartFlow()
{
    if (m_started)
    {
        engine::Log::Warning("[Brimlet] The terms flow was started twice; it runs once");
        return;
    }
    m_started = true;
    // Asked for before the first request: the SDK callbacks change the same plain, unlocked step
    // fields as the timeout routines, so both must run on one thread.
    Sdk().DeliverCallbacksOnMainThread();
    StartRoutine(ConsentRoutine());
}

engine::Routine TermsAndPrivacyPolicyFlow::ConsentRoutine()
{
    const double started = GetEngine().Time().Realtime;
    while (!KelvarnComp::Initialized())
    {
        // Measured in real time from the start of this routine: begun at 12 s, the wait gives up
        // on the first frame at or after 42 s.
        if (GetEngine().Time().Realtime - started >= ANALYTICS_TIMEOUT_SECONDS)
        {
            engine::Log::Warning(engine::Format("[Brimlet] The app-analytics service did not start within "
                                                "{0} s; the consent flow goes on without it",
                                                int(ANALYTICS_TIMEOUT_SECONDS)));
            break;
        }
        co_await engine::NextFrame();
    }
    // The step is opened and its timer started before the request, so that even an answer given
    // inside the call finds the step open and a timer to stop. With the step still NotStarted,
    // Take would drop that answer.
    m_gather = Step::Open;
    m_gatherTimeoutRoutine = StartRoutine(GatherTimeout());
    // The callback holds a Ref and checks it on arrival, because the SDK may answer after this
    // component is gone.
    engine::Ref<TermsAndPrivacyPolicyFlow> self(this);
    Sdk().UpdateConsentInfo(
        [self](const std::optional<services::ConsentError>& error)
        {
            if (TermsAndPrivacyPolicyFlow* flow = self.Get()) flow->OnQVSConsentGathered(error, false);
        });
}

engine::Routine TermsAndPrivacyPolicyFlow::GatherTimeout()
{
    co_await engine::WaitSecondsRealtime(TIMEOUT_SECONDS);
    if (m_gather != Step::Open) co_return;
    engine::Log::Warning("[Brimlet] QVS GatherConsent timeout!");
    // Set before the call below: a timeout passes no error, just as a success does, and this flag
    // is what sends it down the failure path.
    m_gatherConsentTimeout = true;
    OnQVSConsentGathered(std::nullopt, true);
}

// Works as GatherTimeout does, for the form step. Its time counts from the form request, not from
// StartFlow, so a slow first answer does not shorten it.
engine::Routine TermsAndPrivacyPolicyFlow::FormTimeout()
{
    co_await engine::WaitSecondsRealtime(TIMEOUT_SECONDS);
    if (m_form != Step::Open) co_return;
    engine::Log::Warning("[Brimlet] QVS ConsentForm timeout!");
    m_loadConsentFormTimeout = true;
    OnQVSConsentFormResult(std::nullopt, true);
}

// Only an Open step takes an answer, and taking it moves the step to a final state. If the timer
// fires at 30 s the step becomes TimedOut, and an SDK answer at 31 s gets false, so its handler
// returns before changing anything.
bool TermsAndPrivacyPolicyFlow::Take(Step& step, bool fromTimeout, const char* name)
{
    if (step != Step::Open)
    {
        engine::Log::Info(engine::Format("[Brimlet] {0} answered after its step was over; ignored", name));
        return false;
    }
    step = fromTimeout ? Step::TimedOut : Step::Answered;
    return true;
}

void TermsAndPrivacyPolicyFlow::OnQVSConsentGathered(const std::optional<services::ConsentError>& error,
                                                     bool fromTimeout)
{
    if (!Take(m_gather, fromTimeout, "QVS GatherConsent")) return;
    engine::Log::Info("[Brimlet] OnQVSConsentGathered");
    m_gatherConsentCallbackReceived = true;
    // On a timeout the caller is the timer routine itself, already at its end, so there is nothing
    // to stop.
    if (!fromTimeout) StopRoutine(m_gatherTimeoutRoutine);
    if (error || m_gatherConsentTimeout)
    {
        m_gatherConsentTimeout = false;
        OnQVSConsentFormFailed(error);
        return;
    }
    m_form = Step::Open;
    m_formTimeoutRoutine = StartRoutine(FormTimeout());
    engine::Ref<TermsAndPrivacyPolicyFlow> self(this);
    Sdk().LoadAndShowConsentFormIfRequired(
        [self](const std::optional<services::ConsentError>& formError)
        {
            if (TermsAndPrivacyPolicyFlow* flow = self.Get()) flow->OnQVSConsentFormResult(formError, false);
        });
}

void TermsAndPrivacyPolicyFlow::OnQVSConsentFormResult(const std::optional<services::ConsentError>& error,
                                                       bool fromTimeout)
{
    if (!Take(m_form, fromTimeout, "QVS ConsentForm")) return;
    engine::Log::Info("[Brimlet] OnQVSConsentFormResult");
    m_loadFormCallbackReceived = true;
    if (!fromTimeout) StopRoutine(m_formTimeoutRoutine);
    if (error || m_loadConsentFormTimeout)
    {
        m_loadConsentFormTimeout = false;
        OnQVSConsentFormFailed(error);
        return;
    }
    // Asked only after the form step has ended without error. Where the SDK requires no consent,
    // the publisher's own terms still have to be accepted, so the panel path follows.
    if (!Sdk().ConsentRequired())
    {
        StartRoutine(WaitAndShowFlow());
        return;
    }
    SendFlowResultEvent(true);
}

// A timeout arrives here without an error and has been logged by its own routine. Either way the
// player goes on to the panel path, so a failing SDK cannot block the flow.
void TermsAndPrivacyPolicyFlow::OnQVSConsentFormFailed(const std::optional<services::ConsentError>& error)
{
    if (error && !error->Message.empty()) engine::Log::Error(error->Message);
    StartRoutine(WaitAndShowFlow());
}

// Enters at the last stage, without the gather and form steps. It leaves m_started alone, so
// InProgress stays false unless StartFlow has run too.
void TermsAndPrivacyPolicyFlow::BrimletTermsAndPrivacyPolicyFlow()
{
    StartRoutine(WaitAndShowFlow());
}

engine::Routine TermsAndPrivacyPolicyFlow::WaitAndShowFlow()
{
    co_await engine::EndOfFrame();
    // Consent given through the SDK also counts as accepting the terms. It must be stored before
    // the flag is read below, or the panel would be shown to a player who has already agreed.
    if (Sdk().ConsentObtained()) StoreAccepted();
    if (BrimletTermsAcceptedFlag())
    {
        SendFlowResultEvent(true);
        co_return;
    }
    if (services::Services::Of(GetEngine()).Headless)
    {
        // Nobody can tap Accept: this run goes on as accepted, and nothing is stored, so the next run in
        // the window still shows the panel.
        engine::Log::Info(
            "[Brimlet] Headless run: the terms count as accepted for this run only (not stored)");
        SendFlowResultEvent(true);
        co_return;
    }
    ShowBrimletTermsPanel();
}

// A bound canvas wins. Otherwise one is made and remembered in the same field, so a later call
// finds it instead of making a second.
engine::GameObject* TermsAndPrivacyPolicyFlow::PanelParent()
{
    if (engine::GameObject* parent = m_termsPanelParentCanvas.Get()) return parent;
    // A canvas of our own, kept across scene loads: the panel stays until it is answered.
    engine::GameObject* canvas = GetEngine().CreateObject("TermsCanvas");
    canvas->AddComponent<engine::ui::RectTransform>();
    auto* c = canvas->AddComponent<engine::ui::Canvas>();
    c->MatchWidthOrHeight = 0.5f;
    c->SortOrder = PANEL_CANVAS_SORT_ORDER;
    GetEngine().DontDestroyOnLoad(canvas);
    m_termsPanelParentCanvas = canvas;
    return canvas;
}

void TermsAndPrivacyPolicyFlow::ShowBrimletTermsPanel()
{
    // Both StartFlow and BrimletTermsAndPrivacyPolicyFlow can lead here. The flag stays set, so
    // one component makes at most one panel.
    if (m_showingBrimletPanel) return;
    m_showingBrimletPanel = true;
    engine::Log::Info("[Brimlet] Showing the terms panel");
    engine::GameObject* made = GetEngine().Instantiate(m_termsPanelPrefab, PanelParent());
    UITermsPanel* panel = made->GetComponent<UITermsPanel>();
    if (!panel)
        throw std::runtime_error("The terms panel template " + m_termsPanelPrefab + " has no UITermsPanel");
    m_brimletTermsPanel = panel;
    m_panelAccept = panel->e_onAcceptResult.Subscribe([this] { BrimletTermsOnAcceptResultEvent(); });
}

// The acceptance is stored and passed to analytics before the report, because listeners run inside
// the report and may read the accepted flag straight away.
void TermsAndPrivacyPolicyFlow::BrimletTermsOnAcceptResultEvent()
{
    m_panelAccept.Disconnect();
    StoreAccepted();
    KelvarnComp::SetConsentValues(true);
    SendFlowResultEvent(true);
}

void TermsAndPrivacyPolicyFlow::SendFlowResultEvent(bool hasConsent)
{
    if (m_reported)
    {
        engine::Log::Info("[Brimlet] The terms flow has reported already; this report is ignored");
        return;
    }
    // Set before raising: a listener that calls back into the flow is then ignored instead of
    // raising the event again, and InProgress is already false for it.
    m_reported = true;
    e_onTermsAccepted.Raise(hasConsent);
}

void UITermsPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("AcceptButton", AcceptButton);
    r.Field("PrivacyButton", PrivacyButton);
    r.Field("TermsButton", TermsButton);
    r.Field("PrivacyLink", PrivacyLink);
}

// A button the template leaves unbound is skipped, so the panel also works with only some of them.
// The terms and privacy buttons share one handler and open the same link.
void UITermsPanel::Awake()
{
    // Made last under its parent, so it already draws in front of its siblings.
    if (engine::ui::Button* b = AcceptButton.Get())
        m_buttons += b->OnClick.Subscribe([this] { OnAcceptClick(); });
    if (engine::ui::Button* b = PrivacyButton.Get())
        m_buttons += b->OnClick.Subscribe([this] { OnPrivacyClick(); });
    if (engine::ui::Button* b = TermsButton.Get())
        m_buttons += b->OnClick.Subscribe([this] { OnPrivacyClick(); });
}

void UITermsPanel::OnDestroy()
{
    m_buttons.Clear();
}

// The event is raised first, so the flow has stored and reported the acceptance before the panel
// is destroyed.
void UITermsPanel::OnAcceptClick()
{
    e_onAcceptResult.Raise();
    Hide();
}

void UITermsPanel::OnPrivacyClick()
{
    if (!PrivacyLink.empty()) services::Services::Of(GetEngine()).UrlOpener().Open(PrivacyLink);
}

// Destroys the whole owning object, not just this component, so the buttons go with it.
void UITermsPanel::Hide()
{
    GetEngine().Destroy(&Owner());
}

void UIQVSSettingsButton::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("m_button", m_button);
}

void UIQVSSettingsButton::Awake()
{
    if (engine::ui::Button* b = m_button.Get())
        m_click = b->OnClick.Subscribe([] { AdsManager::ShowCMPFlow(); });
}

// Checked each time the object is enabled. Where the answer is no, the whole object switches
// itself off and has to be activated again for another check.
void UIQVSSettingsButton::OnEnable()
{
    if (!AdsManager::IsGDPR()) Owner().SetActive(false);
}
} // namespace Brimlet
