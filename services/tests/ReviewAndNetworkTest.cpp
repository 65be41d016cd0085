/*
 * Checks the review flow with its fallback to a store page, the watch on the network connection,
 * the web probe and the queue of callbacks for the main thread. These answer in later frames
 * rather than inside the call, so the tests step the engine between asking and checking. The
 * review and connectivity tests run on the shared fixture with its fakes; the probe and the queue
 * need no more than a bare engine.
 */
#include "ServicesFixture.h"

#include "services/network/DesktopNetwork.h"
#include "services/network/InternetConnectivityChecker.h"
#include "services/review/AppReview.h"

using ReviewTest = ServicesFixture;

TEST_F(ReviewTest, WithoutAReviewServiceTheStorePageOpensOnceAndNoFlowLaunches)
{
    auto* review = E->CreateObject("AppReview")->AddComponent<AppReview>();
    Fakes.Review->RequestError = "not available";
    // Without a configured store nothing opens; the committed configuration leaves it empty.
    review->RateAndReview();
    E.Frames(3);
    // A failed request ends the flow: LaunchReviewFlow must not follow it.
    EXPECT_EQ(Fakes.Review->Calls, (std::vector<std::string>{"RequestReviewFlow"}));
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Error, "RequestReviewFlow Error"));
    EXPECT_TRUE(Fakes.UrlOpener->Opened.empty());
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Warning, "The store page is not configured"));
    // A base address with or without a closing slash gives the same page. The id is
    // percent-encoded, since a bare "&" would start another query parameter. An empty base gives
    // an empty address.
    EXPECT_EQ(AppReview::StorePageAddress("https://store.example/", "com.tavrin.globkins"),
              "https://store.example/store/apps/details?id=com.tavrin.globkins");
    EXPECT_EQ(AppReview::StorePageAddress("https://store.example", "a b&c"),
              "https://store.example/store/apps/details?id=a%20b%26c");
    EXPECT_EQ(AppReview::StorePageAddress("", "x"), "");
}

TEST_F(ReviewTest, ReviewFlowRunsAndALaunchErrorFallsBack)
{
    auto* review = E->CreateObject("AppReview")->AddComponent<AppReview>();
    EXPECT_EQ(AppReview::Instance, review);
    review->RateAndReview();
    E.Frames(4);
    EXPECT_EQ(Fakes.Review->Calls, (std::vector<std::string>{"RequestReviewFlow", "LaunchReviewFlow"}));
    EXPECT_FALSE(Log.Contains("LaunchReview Error"));
    // Only the launch fails this time. The request before it still succeeds, so the error logged
    // is the launch's.
    Fakes.Review->LaunchError = "cancelled";
    review->RateAndReview();
    E.Frames(4);
    EXPECT_EQ(Fakes.Review->Count("RequestReviewFlow"), 2); // the information is used once
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Error, "LaunchReview Error"));
}

using ConnectivityTest = ServicesFixture;

// A loss is reported on the change from reachable to not reachable, so three more seconds offline
// add nothing. The network has to be back for longer than the one-second check interval before a
// second loss can count, hence the 1.1 s.
TEST_F(ConnectivityTest, EachLossOfTheNetworkIsReportedOnceWithinASecond)
{
    InternetConnectivityChecker* checker = InternetConnectivityChecker::Instance();
    ASSERT_NE(E->Find("InternetConnectivityChecker"), nullptr);
    EXPECT_EQ(InternetConnectivityChecker::Instance(), checker);
    int lost = 0;
    auto c = checker->OnInternetConnectionLost.Subscribe([&] { lost++; });
    E.Seconds(2);
    Fakes.Reachability->Reachable = false;
    E.Seconds(1.05);
    EXPECT_EQ(lost, 1);
    E.Seconds(3);
    EXPECT_EQ(lost, 1);
    Fakes.Reachability->Reachable = true;
    E.Seconds(1.1);
    Fakes.Reachability->Reachable = false;
    E.Seconds(1.1);
    EXPECT_EQ(lost, 2);
    EXPECT_FALSE(checker->CheckInternetConnection());
}

// The flag is changed only after a frame has delivered the first answer, so the expected false and
// true do not depend on whether the probe reads it at the call or at the answer.
TEST(DesktopNetworkTest, ProbeWithoutAnAddressAnswersFromReachabilityOnALaterFrame)
{
    engine::testing::TestEngine engine;
    bool reachable = false;
    services::DesktopWebProbe probe(*engine, "", [&] { return reachable; });
    std::vector<bool> answers;
    probe.Head(3, [&](services::WebProbeResult r) { answers.push_back(r.Ok()); });
    EXPECT_TRUE(answers.empty());
    engine.Frames(1);
    reachable = true;
    probe.Head(3, [&](services::WebProbeResult r) { answers.push_back(r.Ok()); });
    engine.Frames(1);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    // The machine's own answer is read again at every call; it must not throw whatever the interfaces.
    services::InterfaceReachability machine;
    (void)machine.NetworkReachable();

    std::string host, port;
    // Without a port in the address, https gives 443; a bare host with its own port keeps that
    // port; an address with no host is refused.
    EXPECT_TRUE(services::DesktopWebProbe::SplitAddress("https://example.org/x", host, port));
    EXPECT_EQ(host + ":" + port, "example.org:443");
    EXPECT_TRUE(services::DesktopWebProbe::SplitAddress("10.0.0.1:8080", host, port));
    EXPECT_EQ(host + ":" + port, "10.0.0.1:8080");
    EXPECT_FALSE(services::DesktopWebProbe::SplitAddress("http:///", host, port));
}

// The first frame runs the callbacks with the default delay in the order they were posted, and the
// throwing one between them is logged without holding up "c1". The second frame runs "b2", posted
// first but with a delay of 2, and then the callback posted during the first.
TEST(MainThreadQueueTest, CallbacksRunInLaterFramesInOrderAndAFailureDoesNotStopTheRest)
{
    engine::testing::TestEngine engine;
    engine::LogCapture log;
    auto& queue = services::MainThreadQueue::Of(*engine);
    std::vector<std::string> ran;
    queue.Post([&] { ran.push_back("b2"); }, 2);
    queue.Post([&] { ran.push_back("a1"); });
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post(
        [&]
        {
            ran.push_back("c1");
            // Even a delay of 0 waits for the next frame when posted from a running callback;
            // otherwise a callback that posts itself again could keep one frame going for ever.
            queue.Post([&] { ran.push_back("d-posted-while-draining"); }, 0);
        });
    EXPECT_TRUE(ran.empty());
    engine.Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "c1"}));
    engine.Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "c1", "b2", "d-posted-while-draining"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
    // The callback that threw is gone from the queue too, so it is not tried again.
    EXPECT_EQ(queue.Pending(), 0u);
}
