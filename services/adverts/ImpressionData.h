#pragma once
// One paid advert impression as the mediation SDK reports it, and the event it reports it on.
#include "engine/Event.h"

#include <optional>
#include <string>

namespace Brimlet
{
struct ImpressionData
{
    std::optional<double> Revenue; // USD
    std::string NetworkName;
    std::string AdUnitIdentifier;
    std::string AdUnitName;
    std::string AdFormat;
    std::string CountryCode;
    std::string Placement;
};

struct MediationImpressions
{
    // The mediation platform's name in revenue reports.
    static constexpr const char* PLATFORM = "Adnex";
    // Raised by the mediation SDK wrapper on the main thread for every paid impression.
    static inline engine::Event<const ImpressionData*> e_onAdRevenuePaid;
};
} // namespace Brimlet
