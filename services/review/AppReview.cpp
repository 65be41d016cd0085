/*
 * Asks the store for an in-app review and opens the store page when that fails. RateAndReview
 * starts the Review routine, which runs Fetch if no review information is held, then launches the
 * flow and waits. The service's callbacks merely store their answer, in fields or in a shared
 * optional, and the routines wait for it with WaitUntil.
 */
#include "services/review/AppReview.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/sdk/Services.h"

#include <functional>
#include <memory>

ENGINE_REGISTER(AppReview, "AppReview")

namespace
{
// The callback owns a share of the result, so it can still write after the routine has ended. The
// optional tells "no answer yet" from an empty string, which means success.
std::function<void(std::string)> Collect(std::shared_ptr<std::optional<std::string>> finished)
{
    return [finished](std::string error) { *finished = std::move(error); };
}
} // namespace

void AppReview::OnReviewInfo(std::optional<services::ReviewInfo> info, std::string error)
{
    _fetchDone = true;
    _fetchError = std::move(error);
    if (_fetchError.empty()) _playReviewInfo = std::move(info);
}

void AppReview::Awake()
{
    Instance = this;
    if (!Owner().Parent()) GetEngine().DontDestroyOnLoad(&Owner());
}

void AppReview::OnDestroy()
{
    // Another AppReview may have taken Instance in its own Awake, so only the current holder
    // clears it.
    if (Instance == this) Instance = nullptr;
}

void AppReview::RateAndReview()
{
    StartRoutine(Review());
}

engine::Routine AppReview::Review()
{
    if (!_playReviewInfo)
    {
        co_await Fetch(true);
        // Fetch(true) has already opened the store page in this case, so there is nothing left to
        // do.
        if (!_playReviewInfo) co_return;
    }
    auto finished = std::make_shared<std::optional<std::string>>();
    services::Services::Of(GetEngine()).Review().LaunchReviewFlow(*_playReviewInfo, Collect(finished));
    // g++ 12 may destroy a temporary of a co_await expression twice: the condition holds a plain pointer,
    // never a copy of the shared state.
    const std::optional<std::string>* answer = finished.get();
    co_await engine::WaitUntil([answer] { return answer->has_value(); });
    // Information serves a single launch; the next RateAndReview fetches anew.
    _playReviewInfo.reset();
    if (!(*finished)->empty())
    {
        engine::Log::Error("LaunchReview Error");
        DirectlyOpenGooglePlay();
    }
}

engine::Routine AppReview::Fetch(bool fallBackToStore)
{
    _reviewManager = true;
    engine::Log::Info("RequestReviewFlow");
    // Cleared before the request, or the flag of an earlier fetch would end the wait below at
    // once.
    _fetchDone = false;
    // The answer may come after this component is gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    engine::Ref<AppReview> self(this);
    services::Services::Of(GetEngine())
        .Review()
        .RequestReviewFlow(
            [self](std::optional<services::ReviewInfo> info, std::string error)
            {
                if (AppReview* review = self.Get()) review->OnReviewInfo(std::move(info), std::move(error));
            });
    co_await engine::WaitUntil([this] { return _fetchDone; });
    if (!_fetchError.empty() || !_playReviewInfo)
    {
        engine::Log::Error("RequestReviewFlow Error");
        if (fallBackToStore) DirectlyOpenGooglePlay();
    }
}

std::string AppReview::StorePageAddress(const std::string& storeAddress, const std::string& applicationId)
{
    if (storeAddress.empty() || applicationId.empty()) return {};
    std::string id;
    // The unsigned type keeps c valid for isalnum and c >> 4 within 0 to 15. A space, 0x20,
    // becomes "%20".
    for (unsigned char c : applicationId)
    {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~')
            id += char(c);
        else
            id += engine::Format("%{0}{1}", "0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 15]);
    }
    std::string base = storeAddress;
    if (base.back() != '/') base += '/';
    return base + "store/apps/details?id=" + id;
}

void AppReview::DirectlyOpenGooglePlay()
{
    services::Services& services = services::Services::Current();
    const std::string url = StorePageAddress(services.Config().storeAddress, services.Config().applicationId);
    if (url.empty())
    {
        engine::Log::Warning("The store page is not configured (Services/DesktopServices)");
        return;
    }
    services.UrlOpener().Open(url);
}
