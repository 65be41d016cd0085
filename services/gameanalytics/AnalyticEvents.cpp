/*
 * Turns the loosely typed arguments of a gameplay event into the parameters of an analytics event.
 * Each GetEventData picks its arguments by position through EventArguments, which throws
 * AnalyticArgumentError when one is missing or has the wrong type, and may add progress values
 * from AnalyticValues. Those come from the global statistics and the income handler at the moment
 * of the call, not from the event. An exception leaves GetEventData before it returns, so no
 * half-filled parameters come out. The argument order is therefore a contract with the code that
 * raises the event.
 */
#include "services/gameanalytics/AnalyticEvents.h"

#include "conquest/economy/IncomeHandler.h"
#include "engine/Log.h"
#include "framework/economy/BigNumber.h"
#include "framework/events/GlobalEventStatistics.h"
#include "world/model/Interfaces.h"

#include <cstdint>

namespace Tavrin::SDK
{
using Tavrin::Gameplay::EventArgs;
using Tavrin::Gameplay::GlobalEventStatistics;
using Tavrin::Gameplay::Countries::ICountry;
using Tavrin::Gameplay::Countries::IRegion;

// The bounds check behind the other readers here: with 2 arguments, index 2 throws and the message
// says that 2 were given.
const std::any& EventArguments::At(const EventArgs& args, size_t index)
{
    if (index >= args.size())
        throw AnalyticArgumentError(Describe(index) + " is missing (" + std::to_string(args.size()) +
                                    " given)");
    return args[index];
}

// any_cast matches the exact stored type and converts nothing, so a bool never passes for an int,
// and a type without a line here, such as unsigned long or short, ends in the throw. To accept a
// new argument type, add a cast for it.
nlohmann::ordered_json EventArguments::Plain(const EventArgs& args, size_t index)
{
    const std::any& a = At(args, index);
    if (auto* s = std::any_cast<std::string>(&a)) return *s;
    // A null C string becomes empty text, since building a std::string from null is undefined.
    if (auto* c = std::any_cast<const char*>(&a)) return *c ? std::string(*c) : std::string();
    if (auto* b = std::any_cast<bool>(&a)) return *b;
    if (auto* i = std::any_cast<int>(&a)) return *i;
    if (auto* l = std::any_cast<long>(&a)) return *l;
    if (auto* ll = std::any_cast<long long>(&a)) return *ll;
    if (auto* u = std::any_cast<unsigned>(&a)) return *u;
    if (auto* f = std::any_cast<float>(&a)) return *f;
    if (auto* d = std::any_cast<double>(&a)) return *d;
    // A BigNumber goes out as text, not as a JSON number.
    if (auto* n = std::any_cast<Tavrin::Gameplay::Base::BigNumber>(&a)) return n->ToString();
    throw AnalyticArgumentError(Describe(index) + " is not a text, a number or a flag");
}

// Stricter than Plain: flags, floating-point values and numeric text such as "3" are refused.
int EventArguments::Integer(const EventArgs& args, size_t index)
{
    const std::any& a = At(args, index);
    if (auto* i = std::any_cast<int>(&a)) return *i;
    if (auto* l = std::any_cast<long>(&a)) return int(*l);
    if (auto* ll = std::any_cast<long long>(&a)) return int(*ll);
    throw AnalyticArgumentError(Describe(index) + " is not an integer");
}

std::string EventArguments::RegionText(const EventArgs& args, size_t index)
{
    const std::any& a = At(args, index);
    // A bare nullptr put into std::any is stored as std::nullptr_t, not as IRegion*, so it needs
    // its own test. Both kinds of null give "empty"; a region with key "r7" and name "North" gives
    // "r7_North".
    if (std::any_cast<std::nullptr_t>(&a)) return "empty";
    if (auto* r = std::any_cast<IRegion*>(&a)) return *r ? (*r)->Key() + "_" + (*r)->Name() : "empty";
    throw AnalyticArgumentError(Describe(index) + " is not a region");
}

// A null country is a valid argument and is reported as "empty".
std::string EventArguments::CountryKey(const EventArgs& args, size_t index)
{
    ICountry* country = Get<ICountry*>(args, index, "a country");
    return country ? country->Key() : "empty";
}

// Shifts the zero-based player level to start at one: level 0 is reported as 1.
int AnalyticValues::LevelNumber()
{
    return GlobalEventStatistics::PlayerLevel() + 1;
}

// The number of the fight about to be fought: after 4 fights it is 5. FightsCount gives the plain
// total, 4.
int AnalyticValues::LevelCount()
{
    return GlobalEventStatistics::PlayerFightsCount() + 1;
}

int AnalyticValues::FightsCount()
{
    return GlobalEventStatistics::PlayerFightsCount();
}

// Throws when there are no systems or no income handler, so an event that reports progress cannot
// be built without both. The income is returned as text.
std::string AnalyticValues::Income(SystemHandler* systems)
{
    using Tavrin::Gameplay::Controllers::IncomeHandler;
    IncomeHandler* income =
        systems ? SystemHandlerExtension::GetEntitySystemComponent<IncomeHandler>(*systems) : nullptr;
    if (!income) throw std::runtime_error("there is no income handler");
    return income->Income().ToString();
}

// Writes into the caller's object, so a caller puts its own parameters in first and keeps them.
// Needs systems, because Income throws without them.
void AnalyticValues::AddProgress(AnalyticParams& params, SystemHandler* systems)
{
    params["level_number"] = LevelNumber();
    params["level_count"] = LevelCount();
    params["income"] = Income(systems);
}

namespace
{
AnalyticParams Empty()
{
    // An explicit object, because a default-constructed JSON value is null and an event without
    // parameters would otherwise carry null instead of {}.
    return AnalyticParams::object();
}

// The count is passed in because start and finish take it from different sources, while the level
// number is read here for both. With player level 2 the number is 3 and the name "3_level".
AnalyticParams Level(int count)
{
    AnalyticParams p = Empty();
    const int number = AnalyticValues::LevelNumber();
    p["level_number"] = number;
    p["level_name"] = std::to_string(number) + "_level";
    p["level_count"] = count;
    p["level_diff"] = "normal";
    p["level_random"] = 0;
    p["level_type"] = "normal";
    p["game_mode"] = "classic";
    return p;
}

// A kind (argument 0), then the progress values.
AnalyticParams TypedProgress(const EventArgs& args, SystemHandler* systems)
{
    AnalyticParams p = Empty();
    p["type"] = EventArguments::Plain(args, 0);
    AnalyticValues::AddProgress(p, systems);
    return p;
}
} // namespace

AnalyticParams LevelStartEvent::GetEventData(const EventArgs&, SystemHandler*)
{
    // The fight is not in the total yet, hence LevelCount: with 4 fights behind the player this
    // one is reported as 5.
    return Level(AnalyticValues::LevelCount());
}

AnalyticParams LevelFinishEvent::GetEventData(const EventArgs& args, SystemHandler*)
{
    // Read before anything is built; argument 2 has to be a flag, and arguments 0 and 1 are not
    // used.
    const bool won = EventArguments::Get<bool>(args, 2, "a flag");
    // Uses the plain total, which equals the number given at the start once the finished fight has
    // been counted: 4 + 1 at the start, 5 here.
    AnalyticParams p = Level(AnalyticValues::FightsCount());
    p["result"] = won ? "win" : "lose";
    p["time"] = 7;
    p["progress"] = 100;
    p["continue"] = 0;
    return p;
}

AnalyticParams ArmyUpgradeEvent::GetEventData(const EventArgs& args, SystemHandler* systems)
{
    return TypedProgress(args, systems);
}

AnalyticParams BuildingUpgradeEvent::GetEventData(const EventArgs& args, SystemHandler* systems)
{
    return TypedProgress(args, systems);
}

AnalyticParams BuildingMaxUpgradeEvent::GetEventData(const EventArgs&, SystemHandler* systems)
{
    AnalyticParams p = Empty();
    AnalyticValues::AddProgress(p, systems);
    return p;
}

AnalyticParams CapitalArmyUpgradeEvent::GetEventData(const EventArgs& args, SystemHandler* systems)
{
    AnalyticParams p = Empty();
    // The region is argument 1 and the type argument 0, the reverse of the order in which they are
    // written. A null region does not stop the event.
    p["region"] = EventArguments::RegionText(args, 1);
    p["type"] = EventArguments::Plain(args, 0);
    AnalyticValues::AddProgress(p, systems);
    return p;
}

AnalyticParams NukeUseEvent::GetEventData(const EventArgs& args, SystemHandler* systems)
{
    AnalyticParams p = Empty();
    // Argument 0 is not read, but it still has to be there to keep the region at index 1.
    p["region"] = EventArguments::RegionText(args, 1);
    AnalyticValues::AddProgress(p, systems);
    return p;
}

// Reports no progress values, so it works without systems or an income handler.
AnalyticParams PlayerCountryApproveEvent::GetEventData(const EventArgs& args, SystemHandler*)
{
    AnalyticParams p = Empty();
    p["key"] = EventArguments::CountryKey(args, 0);
    return p;
}

AnalyticParams RebellionStartEvent::GetEventData(const EventArgs& args, SystemHandler* systems)
{
    AnalyticParams p = Empty();
    p["country"] = EventArguments::CountryKey(args, 0);
    AnalyticValues::AddProgress(p, systems);
    return p;
}

AnalyticParams ShootDownPlane::GetEventData(const EventArgs&, SystemHandler*)
{
    AnalyticParams p = Empty();
    // The running total from the statistics, so the event needs no arguments.
    p["count"] = GlobalEventStatistics::PlanesShootDown();
    return p;
}

AnalyticParams SkinPurchaseEvent::GetEventData(const EventArgs& args, SystemHandler*)
{
    AnalyticParams p = Empty();
    p["skin_type"] = EventArguments::Plain(args, 0);
    p["key"] = EventArguments::Plain(args, 1);
    return p;
}

AnalyticParams TutorialStepEvent::GetEventData(const EventArgs& args, SystemHandler*)
{
    AnalyticParams p = Empty();
    // The step must be an integer: 3 gives "3_tutorial".
    p["step_name"] = std::to_string(EventArguments::Integer(args, 0)) + "_tutorial";
    return p;
}

AnalyticParams MissionClaimEvent::GetEventData(const EventArgs& args, SystemHandler* systems)
{
    AnalyticParams p = Empty();
    p["name"] = EventArguments::Plain(args, 0);
    AnalyticValues::AddProgress(p, systems);
    return p;
}

ENGINE_REGISTER(LevelStartEvent, "Tavrin.SDK.LevelStartEvent")
ENGINE_REGISTER(LevelFinishEvent, "Tavrin.SDK.LevelFinishEvent")
ENGINE_REGISTER(ArmyUpgradeEvent, "Tavrin.SDK.ArmyUpgradeEvent")
ENGINE_REGISTER(BuildingUpgradeEvent, "Tavrin.SDK.BuildingUpgradeEvent")
ENGINE_REGISTER(BuildingMaxUpgradeEvent, "Tavrin.SDK.BuildingMaxUpgradeEvent")
ENGINE_REGISTER(CapitalArmyUpgradeEvent, "Tavrin.SDK.CapitalArmyUpgradeEvent")
ENGINE_REGISTER(NukeUseEvent, "Tavrin.SDK.NukeUseEvent")
ENGINE_REGISTER(PlayerCountryApproveEvent, "Tavrin.SDK.PlayerCountryApproveEvent")
ENGINE_REGISTER(RebellionStartEvent, "Tavrin.SDK.RebellionStartEvent")
ENGINE_REGISTER(ShootDownPlane, "Tavrin.SDK.ShootDownPlane")
ENGINE_REGISTER(SkinPurchaseEvent, "Tavrin.SDK.SkinPurchaseEvent")
ENGINE_REGISTER(TutorialStepEvent, "Tavrin.SDK.TutorialStepEvent")
ENGINE_REGISTER(MissionClaimEvent, "Tavrin.SDK.MissionClaimEvent")
} // namespace Tavrin::SDK

using Tavrin::Gameplay::EventArgs;
using Tavrin::SDK::AnalyticParams;
using Tavrin::SDK::EventArguments;

namespace
{
// The offers' own parameters: their arguments under these keys, in order.
AnalyticParams Named(const EventArgs& args, std::initializer_list<const char*> keys)
{
    AnalyticParams p = AnalyticParams::object();
    size_t i = 0;
    // Key number i takes argument i, so the order of the keys is the order of the arguments:
    // {"offer_index", "player_level"} reads 0 and 1. Too few arguments throw; extra ones are
    // ignored.
    for (const char* key : keys)
        p[key] = EventArguments::Plain(args, i++);
    return p;
}
} // namespace

AnalyticParams ChainOfferOpenedEvent::GetEventData(const EventArgs&, SystemHandler*)
{
    return AnalyticParams::object();
}

AnalyticParams ChainOfferClaimedEvent::GetEventData(const EventArgs& args, SystemHandler*)
{
    return Named(args, {"offer_type", "offer_index", "player_level"});
}

AnalyticParams OfflineIncomeOfferOpenedEvent::GetEventData(const EventArgs&, SystemHandler*)
{
    return AnalyticParams::object();
}

AnalyticParams OfflineIncomeOfferClaimedEvent::GetEventData(const EventArgs& args, SystemHandler*)
{
    return Named(args, {"reward_type", "reward_amount", "player_level"});
}

AnalyticParams RewardsChainOfferOpenedEvent::GetEventData(const EventArgs&, SystemHandler*)
{
    return AnalyticParams::object();
}

AnalyticParams RewardsChainOfferClaimedEvent::GetEventData(const EventArgs& args, SystemHandler*)
{
    return Named(args, {"offer_index", "player_level"});
}

AnalyticParams SpinOfferRewardEvent::GetEventData(const EventArgs& args, SystemHandler*)
{
    engine::Log::Info("SpinOfferRewardEvent.GetEventData");
    AnalyticParams p = AnalyticParams::object();
    p["spin_type"] = EventArguments::Plain(args, 0);
    // Must be an integer, unlike the other three values, which may be any plain type; Named would
    // let text through here.
    p["spin_number"] = EventArguments::Integer(args, 1);
    p["reward_type"] = EventArguments::Plain(args, 2);
    p["reward_amount"] = EventArguments::Plain(args, 3);
    return p;
}

// These classes live in the global namespace, so their registered names carry no "Tavrin.SDK."
// prefix.
ENGINE_REGISTER(ChainOfferOpenedEvent, "ChainOfferOpenedEvent")
ENGINE_REGISTER(ChainOfferClaimedEvent, "ChainOfferClaimedEvent")
ENGINE_REGISTER(OfflineIncomeOfferOpenedEvent, "OfflineIncomeOfferOpenedEvent")
ENGINE_REGISTER(OfflineIncomeOfferClaimedEvent, "OfflineIncomeOfferClaimedEvent")
ENGINE_REGISTER(RewardsChainOfferOpenedEvent, "RewardsChainOfferOpenedEvent")
ENGINE_REGISTER(RewardsChainOfferClaimedEvent, "RewardsChainOfferClaimedEvent")
ENGINE_REGISTER(SpinOfferRewardEvent, "SpinOfferRewardEvent")
