/*
 * Declares the event classes through one macro, which gives each a constructor that hands its
 * gameplay code, analytics name and flush flag to AnalyticEvent, and an override of GetEventData.
 * The macro only declares that override, so a new event also needs a body and an ENGINE_REGISTER
 * line in the source file. The macro is undefined at the end to keep it out of the files that
 * include this header.
 */
#pragma once
// The event components: one class per gameplay code that becomes an analytics event. Which of them a
// scene lists on the analytics host is scene data; the table of codes, names and parameters is in
// docs/analytics-events.md.
#include "services/gameanalytics/IAnalyticEventComponent.h"

// The Tavrin and engine names start from the global scope because the macro is expanded both
// inside Tavrin::SDK and outside any namespace.
#define GLOBKINS_ANALYTIC_EVENT(Class, Code, Name, Flush)                                                    \
    class Class : public ::Tavrin::SDK::AnalyticEvent                                                        \
    {                                                                                                        \
        ENGINE_TYPE(Class, ::engine::Reflected)                                                              \
    public:                                                                                                  \
        Class() : ::Tavrin::SDK::AnalyticEvent(Code, Name, Flush) {}                                         \
        ::Tavrin::SDK::AnalyticParams GetEventData(const ::Tavrin::Gameplay::EventArgs& gamePlayArgs,        \
                                                   SystemHandler* systems) override;                         \
    };

namespace Tavrin::SDK
{
// The first string is the gameplay code that is listened for, the second the name sent out. They
// are often equal but not interchangeable: "player_fight" goes out as "level_finish" and "nuke" as
// "nuke_use". In this group only the level start passes false for Flush.
GLOBKINS_ANALYTIC_EVENT(LevelStartEvent, "player_fight_start", "level_start", false)
GLOBKINS_ANALYTIC_EVENT(LevelFinishEvent, "player_fight", "level_finish", true)
GLOBKINS_ANALYTIC_EVENT(ArmyUpgradeEvent, "army_upgrade", "army_upgrade", true)
GLOBKINS_ANALYTIC_EVENT(BuildingUpgradeEvent, "building_upgrade", "building_upgrade", true)
GLOBKINS_ANALYTIC_EVENT(BuildingMaxUpgradeEvent, "buildings_max", "buildings_max", true)
GLOBKINS_ANALYTIC_EVENT(CapitalArmyUpgradeEvent, "army_capital_upgrade", "army_capital_upgrade", true)
GLOBKINS_ANALYTIC_EVENT(NukeUseEvent, "nuke", "nuke_use", true)
GLOBKINS_ANALYTIC_EVENT(PlayerCountryApproveEvent, "country_approve", "country_approve", true)
GLOBKINS_ANALYTIC_EVENT(RebellionStartEvent, "rebellion_start", "rebellion_start", true)
GLOBKINS_ANALYTIC_EVENT(ShootDownPlane, "shoot_down_plane", "shoot_down_plane", true)
GLOBKINS_ANALYTIC_EVENT(SkinPurchaseEvent, "skin_unlock", "skin_unlock", true)
GLOBKINS_ANALYTIC_EVENT(TutorialStepEvent, "tutorial_step", "tutorial", true)
GLOBKINS_ANALYTIC_EVENT(MissionClaimEvent, "mission", "mission_complete", true)
} // namespace Tavrin::SDK

// The offer events are declared outside the namespace, so their GetEventData bodies must be
// defined there too. All of them pass false for Flush.
GLOBKINS_ANALYTIC_EVENT(ChainOfferOpenedEvent, "chain_offer_opened", "chain_offer_opened", false)
GLOBKINS_ANALYTIC_EVENT(ChainOfferClaimedEvent, "chain_offer_claimed", "chain_offer_claimed", false)
GLOBKINS_ANALYTIC_EVENT(OfflineIncomeOfferOpenedEvent, "offline_income_offer_opened",
                        "offline_income_offer_opened", false)
GLOBKINS_ANALYTIC_EVENT(OfflineIncomeOfferClaimedEvent, "offline_income_offer_claimed",
                        "offline_income_offer_claimed", false)
GLOBKINS_ANALYTIC_EVENT(RewardsChainOfferOpenedEvent, "rewards_chain_offer_opened",
                        "rewards_chain_offer_opened", false)
GLOBKINS_ANALYTIC_EVENT(RewardsChainOfferClaimedEvent, "rewards_chain_offer_claimed",
                        "rewards_chain_offer_claimed", false)
GLOBKINS_ANALYTIC_EVENT(SpinOfferRewardEvent, "spin_offer", "spin_offer", false)

#undef GLOBKINS_ANALYTIC_EVENT
