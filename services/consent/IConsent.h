#pragma once
// The consent-management SDK as the terms flow sees it. Answers reach the caller through the
// main-thread queue (the flow asks for that first, as the real SDK needs to be told).
#include <functional>
#include <optional>
#include <string>

namespace services
{
struct ConsentError
{
    std::string Message;
    int Code = 0;
};
using ConsentDone = std::function<void(const std::optional<ConsentError>&)>;

class IConsent
{
public:
    virtual ~IConsent() = default;
    virtual void DeliverCallbacksOnMainThread() = 0;
    // Asks where the player is and whether consent is needed there.
    virtual void UpdateConsentInfo(ConsentDone done) = 0;
    // Shows the SDK's consent form when the player's region needs one; answers when it is closed.
    virtual void LoadAndShowConsentFormIfRequired(ConsentDone done) = 0;
    // What the last update said.
    virtual bool ConsentRequired() = 0;
    virtual bool ConsentObtained() = 0;
    virtual bool PrivacyOptionsRequired() = 0;
    virtual void ShowPrivacyOptionsForm(ConsentDone done) = 0;
};
} // namespace services
