/*
 * Answers both review requests with NOT_AVAILABLE through the main-thread queue, and opens web
 * addresses only when xdg-open is found on PATH. With this service, AppReview already falls back
 * to the store page at the request step.
 */
#include "services/review/DesktopReview.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/OpenUrl.h"
#include "services/sdk/MainThreadQueue.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace services
{
void DesktopReviewService::RequestReviewFlow(
    std::function<void(std::optional<ReviewInfo>, std::string error)> done)
{
    MainThreadQueue::Of(_engine).Post([done = std::move(done)] { done(std::nullopt, NOT_AVAILABLE); });
}

void DesktopReviewService::LaunchReviewFlow(const ReviewInfo&, std::function<void(std::string error)> done)
{
    MainThreadQueue::Of(_engine).Post([done = std::move(done)] { done(NOT_AVAILABLE); });
}

bool XdgUrlOpener::XdgOpenInstalled()
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // For "/a:/b" the folders are [0, 2) and [3, 5); start then becomes 6, past the size of 5, and
    // the loop ends.
    while (start <= folders.size())
    {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / "xdg-open";
        // An empty entry is skipped, since it would make the candidate relative to the working
        // directory.
        if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

void XdgUrlOpener::Open(const std::string& url)
{
    if (!XdgOpenInstalled())
    {
        engine::Log::Info("No xdg-open on this machine; not opening " + url);
        return;
    }
    engine::OpenUrl(url);
}
} // namespace services
