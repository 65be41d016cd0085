/*
 * Callers reach the service through an abstract interface and get the dependency check's result in
 * a callback, so what follows that check belongs inside it. Event parameters pair a name with a
 * typed value.
 */
#pragma once
// The app-analytics service: a dependency check, typed events and consent flags.
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace services
{
enum class DependencyStatus
{
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther
};
const char* ToString(DependencyStatus status);

enum class ConsentType
{
    AdStorage,
    AdPersonalization,
    AdUserData
};
enum class ConsentStatus
{
    Granted,
    Denied
};

struct AppParameter
{
    std::string Name;
    // The alternative held is the parameter's type: a double 0.5 stays a number, while a
    // std::string "0.5" stays text.
    std::variant<std::string, double, long long> Value;
};

class IAppAnalytics
{
public:
    virtual ~IAppAnalytics() = default;
    // Answers through the main-thread queue.
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetConsent(const std::vector<std::pair<ConsentType, ConsentStatus>>& consent) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AppParameter>& parameters) = 0;
};
} // namespace services
