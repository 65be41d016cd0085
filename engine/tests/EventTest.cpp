/*
 * Checks that Event calls its listeners in subscription order and stays consistent when they
 * change it from inside a raise: subscribing, disconnecting, raising again or destroying the
 * event. Subscribe returns a Connection that ends the subscription on Disconnect, while
 * ScopedConnection does so when it leaves scope. The listeners capture test locals by reference,
 * so those have to outlive the last Raise.
 */
#include "engine/Event.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using engine::Event;

TEST(EventTest, ListenersRunInSubscriptionOrder)
{
    Event<int> e;
    std::string trace;
    auto a = e.Subscribe([&](int v) { trace.append("a").append(std::to_string(v)); });
    auto b = e.Subscribe([&](int v) { trace.append("b").append(std::to_string(v)); });
    e.Raise(1);
    EXPECT_EQ(trace, "a1b1");
}

TEST(EventTest, AddedDuringRaiseRunsFromNextRaise)
{
    Event<> e;
    int late = 0;
    engine::Connection added;
    auto c = e.Subscribe(
        [&]
        {
            // The guard keeps the second raise from adding another listener.
            if (!added.Connected()) added = e.Subscribe([&] { late++; });
        });
    e.Raise();
    EXPECT_EQ(late, 0);
    e.Raise();
    EXPECT_EQ(late, 1);
}

TEST(EventTest, RemovedDuringRaiseIsSkipped)
{
    Event<> e;
    int second = 0;
    engine::Connection c2;
    // c2 is captured by reference and still empty here; it is assigned before the first raise.
    auto c1 = e.Subscribe([&] { c2.Disconnect(); });
    c2 = e.Subscribe([&] { second++; });
    e.Raise();
    e.Raise();
    EXPECT_EQ(second, 0);
}

TEST(EventTest, NestedRaiseAndSelfDisconnect)
{
    Event<int> e;
    std::string trace;
    engine::Connection self;
    self = e.Subscribe(
        [&](int depth)
        {
            trace.append("x").append(std::to_string(depth));
            if (depth == 0)
                e.Raise(1);
            else
                self.Disconnect();
        });
    auto other = e.Subscribe([&](int depth) { trace.append("y").append(std::to_string(depth)); });
    e.Raise(0);
    // x0 raises again before y gets its turn, so x1 and y1 come first and y0 last. x1 disconnects
    // itself, hence only y answers the later raise.
    EXPECT_EQ(trace, "x0x1y1y0");
    trace.clear();
    e.Raise(5);
    EXPECT_EQ(trace, "y5");
}

TEST(EventTest, EventDestroyedByItsOwnListener)
{
    auto e = std::make_unique<Event<>>();
    int after = 0;
    auto c1 = e->Subscribe([&] { e.reset(); });
    auto c2 = e->Subscribe([&] { after++; });
    e->Raise();
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(after, 1); // the raise finishes on the table it started with
    c1.Disconnect();     // safe after the event is gone
}

TEST(EventTest, ScopedConnectionDisconnectsOnScopeExit)
{
    Event<> e;
    int n = 0;
    {
        engine::ScopedConnection s = e.Subscribe([&] { n++; });
        e.Raise();
    }
    e.Raise();
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(e.HasListeners());
}
