#pragma once
// A headless engine with every outside service faked, and the launch scene's publisher objects built
// by hand so each test chooses what exists.
#include "engine/Log.h"
#include "engine/storage/GamePrefs.h"
#include "engine/testing/TestEngine.h"
#include "services/adverts/AdnexComp.h"
#include "services/adverts/AdsManager.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/KelvarnComp.h"
#include "services/attribution/PellowComp.h"
#include "services/consent/TermsAndPrivacyPolicyFlow.h"
#include "services/records/PlaytimeDataSaver.h"
#include "services/records/XOREncryption.h"
#include "services/testing/FakeServices.h"

#include <gtest/gtest.h>

// Reports the terms as accepted when it starts, so tests of the records and the analytics get the advert
// layer set up at once, as if the consent flow had ended in its first frame.
class AcceptTermsOnStart : public engine::Component
{
    ENGINE_TYPE_INLINE(AcceptTermsOnStart, engine::Component, "tests.AcceptTermsOnStart")
public:
    void Start() override
    {
        if (auto* ads = Owner().GetComponent<Brimlet::AdsManager>()) ads->OnTermsFlowAcceptedEvent(true);
    }
};

class ServicesFixture : public ::testing::Test
{
protected:
    engine::testing::TestEngine E;
    services::testing::FakeServices Fakes{*E};
    engine::LogCapture Log;

    BrimletAnalytics::AnalyticsManager* Hub = nullptr;
    BrimletAnalytics::PellowComp* Pellow = nullptr;
    Brimlet::AdsManager* Ads = nullptr;
    Brimlet::PlaytimeDataSaver* Saver = nullptr;

    void MakeHub(bool withPellow = true)
    {
        engine::GameObject* o = E->CreateObject("Analytics");
        o->AddComponent<BrimletAnalytics::ZorvikComp>();
        if (withPellow) Pellow = o->AddComponent<BrimletAnalytics::PellowComp>();
        Hub = o->AddComponent<BrimletAnalytics::AnalyticsManager>();
    }
    // The advert layer without its consent flow; its set-up runs when it starts (the next frame).
    void MakeAds(bool initializeOnStart = true)
    {
        engine::GameObject* o = E->CreateObject("AdsManager");
        Ads = o->AddComponent<Brimlet::AdsManager>();
        Ads->m_initializeOnStart = false;
        Saver = o->GetComponent<Brimlet::PlaytimeDataSaver>();
        if (initializeOnStart) o->AddComponent<AcceptTermsOnStart>();
    }
    // The launch scene's advert object as the game has it: the layer, its wrapper and its consent flow,
    // beside the hub with the app-analytics component.
    Brimlet::AdnexComp* Adnex = nullptr;
    Brimlet::TermsAndPrivacyPolicyFlow* Flow = nullptr;
    void MakeLayer()
    {
        MakeHub();
        Hub->Owner().AddComponent<Brimlet::KelvarnComp>();
        engine::GameObject* o = E->CreateObject("AdsManager");
        Ads = o->AddComponent<Brimlet::AdsManager>();
        Adnex = o->AddComponent<Brimlet::AdnexComp>();
        Flow = o->AddComponent<Brimlet::TermsAndPrivacyPolicyFlow>();
        Saver = o->GetComponent<Brimlet::PlaytimeDataSaver>();
    }
    // A layer over terms accepted in an earlier run, stepped until it is set up.
    void MakeReadyLayer()
    {
        engine::GamePrefs::Get().SetInt(Brimlet::TermsAndPrivacyPolicyFlow::TermsAcceptedKey, 1);
        MakeLayer();
        for (int i = 0; i < 20 && !Brimlet::AdsManager::Ready(); ++i)
            E.Frames(1);
        ASSERT_TRUE(Brimlet::AdsManager::Ready());
    }
    void MakeAll()
    {
        MakeHub();
        MakeAds();
    }

    static void StoreRaw(const std::string& key, const std::string& value)
    {
        engine::GamePrefs::Get().SetString(key, value);
    }
    static void Store(const std::string& key, const std::string& json)
    {
        StoreRaw(key, Brimlet::XOREncryption::Encrypt(json, Brimlet::XOREncryption::KEY));
    }
    static nlohmann::json Stored(const std::string& key)
    {
        return nlohmann::json::parse(Brimlet::XOREncryption::Decrypt(engine::GamePrefs::Get().GetString(key),
                                                                     Brimlet::XOREncryption::KEY));
    }
    std::vector<std::string> EventNames() const { return Fakes.ProductAnalytics->Names(); }
};
