// Paying out a collectable: the amounts, the currencies they go to, and that it pays once.
#include "conquest/planes/Collectable.h"
#include "conquest/currency/Wallet.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/physics/ColliderComponents.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

using namespace Tavrin::Gameplay;
using Currency::ResourceType;
using Currency::Wallet;
using Interactables::Collectable;
using Interactables::CollectableData;
using Interactables::CollectablePointer;
using Interactables::IInteractable;

namespace
{
// Builds collectables against the shared wallet. The wallet is a single instance that outlives a
// test, so the constructor empties it to keep one test's payments out of the next.
struct CollectableFixture : ::testing::Test
{
    engine::testing::TestEngine E;
    Wallet* W = Wallet::Instance();

    CollectableFixture() { W->Clear(); }
    // A collectable with a hit-area child, as the templates make them.
    Collectable& Make(const nlohmann::json& resources, float multiplier, float softMultiplier)
    {
        // Both ends of the multiplier range are equal, which makes the random draw predictable.
        nlohmann::json j = {{"_resources", resources},
                            {"_resourceMultiplier", {multiplier, multiplier}},
                            {"_softMultiplier", softMultiplier}};
        engine::FieldReader r(j, nullptr);
        Data.BindFields(r);
        engine::GameObject* root = E->CreateObject("Collectable");
        auto* c = root->AddComponent<Collectable>();
        // The root and the model each get a collider, so a test can tell whether both are switched
        // off.
        root->AddComponent<engine::SphereCollider>();
        engine::GameObject* model = E->CreateObject("Model", root);
        model->AddComponent<engine::SphereCollider>();
        Pointer = model->AddComponent<CollectablePointer>();
        Pointer->SetPointed(c);
        c->Initialize(Data);
        return *c;
    }
    // The wallet splits an amount into a number and a power of 1000: 1.2 with prefix index 1 reads
    // as 1200.
    double Amount(ResourceType t) const
    {
        const auto& v = W->Get(t).Value();
        return double(v.Number()) * std::pow(1000.0, v.PrefixIndex());
    }

    // Both members describe the collectable made last; another Make overwrites them.
    CollectableData Data;
    CollectablePointer* Pointer = nullptr;
};

nlohmann::json Resource(ResourceType type, float value)
{
    return {{"resourceType", int(type)}, {"value", value}};
}
} // namespace

// Each soft resource pays its value times 2 plus a tenth of the 1000 balance, so 50 pays 200 and
// 10 pays 120; the other currencies get only the doubled value. Were the balance read again after
// the first payment, the second share would be 120 instead of 100 and the mixed case would end at
// 1340, not 1320.
TEST_F(CollectableFixture, TheSoftShareOfTheBalanceGoesToSoftCurrencyOnly)
{
    struct Case
    {
        const char* Name;
        nlohmann::json Resources;
        double Soft, Hard, Tickets;
    };
    // A balance of 1000 soft, a soft multiplier of 0.1 and a drawn multiplier of 2.
    const Case cases[] = {
        {"soft", nlohmann::json::array({Resource(ResourceType::Soft, 50)}), 1000 + 50 * 2 + 100, 0, 0},
        {"hard only", nlohmann::json::array({Resource(ResourceType::Hard, 5)}), 1000, 10, 0},
        // the balance is read once: the second soft share is not scaled by the first payment
        {"mixed",
         nlohmann::json::array({Resource(ResourceType::Soft, 50), Resource(ResourceType::Advertise_skip, 1),
                                Resource(ResourceType::Soft, 10)}),
         1000 + 200 + 120, 0, 2},
    };
    for (const Case& c : cases)
    {
        // Each case starts from exactly 1000, because the balance itself enters the payment.
        W->Clear();
        W->Add(ResourceType::Soft, 1000.f);
        Make(c.Resources, 2, 0.1f).Interact();
        EXPECT_NEAR(Amount(ResourceType::Soft), c.Soft, 1e-3) << c.Name;
        EXPECT_NEAR(Amount(ResourceType::Hard), c.Hard, 1e-3) << c.Name;
        EXPECT_NEAR(Amount(ResourceType::Advertise_skip), c.Tickets, 1e-3) << c.Name;
    }
}

// A tap can arrive at the collectable or at the pointer on its model. The first one goes through
// the pointer and must raise both events; the later ones, by either way, must raise neither.
TEST_F(CollectableFixture, ItPaysOnceWhicheverWayItIsTappedAndEveryColliderGoesOff)
{
    W->Add(ResourceType::Soft, 1000.f);
    Collectable& c = Make(nlohmann::json::array({Resource(ResourceType::Soft, 50)}), 2, 0.1f);
    int collected = 0, pointed = 0;
    // The counters are declared before the connections, so they outlive the callbacks that refer
    // to them.
    engine::ScopedConnection a = c.OnInteract.Subscribe([&](IInteractable*) { collected++; });
    engine::ScopedConnection b = Pointer->OnInteract.Subscribe([&](IInteractable*) { pointed++; });

    Pointer->Interact();
    EXPECT_NEAR(Amount(ResourceType::Soft), 1200, 1e-3);
    for (auto* collider : c.Owner().GetComponentsInChildren<engine::Collider>(true))
        EXPECT_FALSE(collider->Enabled()) << collider->Owner().Name();

    c.Interact();
    Pointer->Interact();
    // A second payment would show clearly: 50 times 2 plus a tenth of 1200 would bring the balance
    // to 1420.
    EXPECT_NEAR(Amount(ResourceType::Soft), 1200, 1e-3);
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(pointed, 1);
}

// The text is worked out from the balance until the payment and is fixed afterwards.
TEST_F(CollectableFixture, ThePopUpTextShowsWhatWasPaidNotWhatTheNewBalanceWouldPay)
{
    W->Add(ResourceType::Soft, 1000.f);
    Collectable& c = Make(
        nlohmann::json::array({Resource(ResourceType::Soft, 50), Resource(ResourceType::Hard, 5)}), 2, 0.1f);
    auto icon = [](ResourceType t) { return Currency::Resource::GetResource(t)->Icon(); };
    // before: what a tap would pay now
    EXPECT_EQ(c.GetResourceString(0), "200" + icon(ResourceType::Soft));
    c.Interact();
    // Lifts the balance to 6200, where a fresh calculation would give 100 plus 620, so 720 instead
    // of the 200 paid.
    W->Add(ResourceType::Soft, 5000.f);
    EXPECT_EQ(c.GetResourceString(0), "200" + icon(ResourceType::Soft));
    EXPECT_EQ(c.GetResourceString(1), "10" + icon(ResourceType::Hard));
    // An index past the last resource gives an empty text.
    EXPECT_EQ(c.GetResourceString(2), "");
}
