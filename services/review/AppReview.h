#pragma once
// The store's in-app review, falling back to the application's store page.
#include "engine/Object.h"
#include "engine/Routine.h"
#include "services/review/IReviewService.h"

#include <optional>
#include <string>

class AppReview : public engine::Component
{
    ENGINE_TYPE(AppReview, engine::Component)
public:
    static inline AppReview* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void RateAndReview();
    // The store's application-details page of this game.
    static void DirectlyOpenGooglePlay();
    // "<store address>/store/apps/details?id=<application id>"; empty when either is not configured.
    static std::string StorePageAddress(const std::string& storeAddress, const std::string& applicationId);

private:
    engine::Routine Review();
    engine::Routine Fetch(bool fallBackToStore);

    void OnReviewInfo(std::optional<services::ReviewInfo> info, std::string error);

    bool _reviewManager = false;
    std::optional<services::ReviewInfo> _playReviewInfo;
    bool _fetchDone = false;
    std::string _fetchError;
};
