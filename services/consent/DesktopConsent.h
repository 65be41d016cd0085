#pragma once
// The desktop's consent service: no law asks this machine for a consent form, so every answer says
// consent is not required and the terms flow takes the path of the publisher's own terms panel.
#include "services/consent/IConsent.h"

namespace engine
{
class Engine;
}

namespace services
{
class DesktopConsent : public IConsent
{
public:
    explicit DesktopConsent(engine::Engine& engine) : _engine(engine) {}

    void DeliverCallbacksOnMainThread() override {}
    void UpdateConsentInfo(ConsentDone done) override;
    void LoadAndShowConsentFormIfRequired(ConsentDone done) override;
    bool ConsentRequired() override { return false; }
    bool ConsentObtained() override { return false; }
    bool PrivacyOptionsRequired() override { return false; }
    void ShowPrivacyOptionsForm(ConsentDone done) override;

private:
    void AnswerOk(ConsentDone done);
    engine::Engine& _engine;
};
} // namespace services
