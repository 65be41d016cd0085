/*
 * All three requests end in AnswerOk, which posts done with no error to the main-thread queue
 * instead of calling it directly, so done must hold a callable.
 */
#include "services/consent/DesktopConsent.h"

#include "services/sdk/MainThreadQueue.h"

namespace services
{
void DesktopConsent::AnswerOk(ConsentDone done)
{
    MainThreadQueue::Of(_engine).Post([done = std::move(done)] { done(std::nullopt); });
}

void DesktopConsent::UpdateConsentInfo(ConsentDone done)
{
    AnswerOk(std::move(done));
}

void DesktopConsent::LoadAndShowConsentFormIfRequired(ConsentDone done)
{
    AnswerOk(std::move(done));
}

void DesktopConsent::ShowPrivacyOptionsForm(ConsentDone done)
{
    AnswerOk(std::move(done));
}
} // namespace services
