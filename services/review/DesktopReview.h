#pragma once
// Desktop review service and address opener.
#include "services/review/IReviewService.h"

namespace engine
{
class Engine;
}

namespace services
{
// The desktop has no in-app review: every request answers, a frame later, with an error, so the
// game falls back to the store page.
class DesktopReviewService : public IReviewService
{
public:
    static constexpr const char* NOT_AVAILABLE = "the in-app review is not available on the desktop";
    explicit DesktopReviewService(engine::Engine& engine) : _engine(engine) {}
    void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, std::string error)> done) override;
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void(std::string error)> done) override;

private:
    engine::Engine& _engine;
};

// Opens through the engine's xdg-open path (no shell); where xdg-open is not installed it only logs
// the address.
class XdgUrlOpener : public IUrlOpener
{
public:
    void Open(const std::string& url) override;
    static bool XdgOpenInstalled();
};
} // namespace services
