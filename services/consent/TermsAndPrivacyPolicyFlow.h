#pragma once
// The consent step before any advert: the consent SDK is asked whether consent is needed and shows its
// own form where the law asks for one; elsewhere the publisher's terms-and-privacy panel is shown once
// and must be accepted. When the step is over the flow reports to the advert layer.
//
// Each step answers once: a callback that arrives after its step has timed out or answered is logged
// and ignored, and the report is raised at most once per run.
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "services/consent/IConsent.h"

#include <optional>
#include <string>

namespace engine::ui
{
class Button;
}

namespace Brimlet
{
class UITermsPanel;

class TermsAndPrivacyPolicyFlow : public engine::Component
{
    ENGINE_TYPE(TermsAndPrivacyPolicyFlow, engine::Component)
public:
    static constexpr const char* TermsAcceptedKey = "UserAcceptTerms";
    static constexpr float TIMEOUT_SECONDS = 30;
    // The wait for the app-analytics service is bounded too: a machine where it never starts still plays.
    static constexpr float ANALYTICS_TIMEOUT_SECONDS = 30;

    void BindFields(engine::FieldReader& r) override;

    void StartFlow();
    // The step is over, with the consent flag; raised at most once.
    engine::Event<bool> e_onTermsAccepted;

    static bool BrimletTermsAcceptedFlag();
    // From StartFlow until the report.
    bool InProgress() const { return m_started && !m_reported; }
    bool ShowingPanel() const { return m_showingBrimletPanel; }
    UITermsPanel* Panel() const;

    void ConsentAcceptRoutine(bool hasConsent) { SendFlowResultEvent(hasConsent); }
    void SendFlowResultEvent(bool hasConsent);
    void BrimletTermsAndPrivacyPolicyFlow();

    std::string m_termsPanelPrefab = "Templates/UI/TermsPanel";
    engine::Ref<engine::GameObject> m_termsPanelParentCanvas;

private:
    enum class Step
    {
        NotStarted,
        Open,
        Answered,
        TimedOut
    };
    services::IConsent& Sdk();
    engine::Routine ConsentRoutine();
    engine::Routine GatherTimeout();
    engine::Routine FormTimeout();
    engine::Routine WaitAndShowFlow();
    // True when the step takes this answer; a late or second one is logged.
    bool Take(Step& step, bool fromTimeout, const char* name);
    void OnQVSConsentGathered(const std::optional<services::ConsentError>& error, bool fromTimeout);
    void OnQVSConsentFormResult(const std::optional<services::ConsentError>& error, bool fromTimeout);
    void OnQVSConsentFormFailed(const std::optional<services::ConsentError>& error);
    void ShowBrimletTermsPanel();
    engine::GameObject* PanelParent();
    void BrimletTermsOnAcceptResultEvent();

    engine::Ref<UITermsPanel> m_brimletTermsPanel;
    engine::RoutineHandle m_gatherTimeoutRoutine, m_formTimeoutRoutine;
    Step m_gather = Step::NotStarted, m_form = Step::NotStarted;
    bool m_gatherConsentCallbackReceived = false;
    bool m_loadFormCallbackReceived = false;
    bool m_gatherConsentTimeout = false;
    bool m_loadConsentFormTimeout = false;
    bool m_showingBrimletPanel = false;
    bool m_started = false;
    bool m_reported = false;
    engine::ScopedConnection m_panelAccept;
};

// The publisher's terms-and-privacy panel: Accept ends the flow; the privacy and terms buttons open the
// privacy page in the browser.
class UITermsPanel : public engine::Component
{
    ENGINE_TYPE(UITermsPanel, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void OnDestroy() override;

    virtual void OnAcceptClick();
    virtual void OnPrivacyClick();
    // Destroys the panel.
    virtual void Hide();

    engine::Event<> e_onAcceptResult;
    engine::Ref<engine::ui::Button> AcceptButton;
    engine::Ref<engine::ui::Button> PrivacyButton;
    engine::Ref<engine::ui::Button> TermsButton;
    std::string PrivacyLink;

private:
    engine::ConnectionBag m_buttons;
};

// A settings-screen button that reopens the consent SDK's privacy options; shown only where the SDK asks
// for them.
class UIQVSSettingsButton : public engine::Component
{
    ENGINE_TYPE(UIQVSSettingsButton, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void OnEnable() override;

    engine::Ref<engine::ui::Button> m_button;

private:
    engine::ScopedConnection m_click;
};
} // namespace Brimlet
