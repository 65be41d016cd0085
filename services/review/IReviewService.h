#pragma once
// The store's in-app review flow, and the opener of web addresses (the store page among them).
#include <functional>
#include <optional>
#include <string>

namespace services
{
struct ReviewInfo
{
    std::string Token;
};

class IReviewService
{
public:
    virtual ~IReviewService() = default;
    // Answers through the main-thread queue: the information, or an error text.
    virtual void
    RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, std::string error)> done) = 0;
    // Answers through the main-thread queue: empty on success, else the error text.
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(std::string error)> done) = 0;
};

class IUrlOpener
{
public:
    virtual ~IUrlOpener() = default;
    virtual void Open(const std::string& url) = 0;
};
} // namespace services
