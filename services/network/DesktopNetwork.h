#pragma once
// Desktop reachability and web probe.
#include "engine/Event.h"
#include "services/network/INetwork.h"

#include <functional>
#include <memory>

namespace engine
{
class Engine;
}

namespace services
{
// Reachable when any interface other than loopback is up and running with an address.
class InterfaceReachability : public IReachability
{
public:
    bool NetworkReachable() override;
};

// Without an address it answers from reachability alone. With "host", "host:port" or
// "http(s)://host[:port]/..." it opens a TCP connection to that host on a worker thread (port 80, or 443 for
// https) and closes it again: nothing is sent. The answer comes through the main-thread queue.
class DesktopWebProbe : public IWebProbe
{
public:
    DesktopWebProbe(engine::Engine& engine, std::string address, std::function<bool()> reachable);
    ~DesktopWebProbe() override;
    void Head(float timeoutSeconds, std::function<void(WebProbeResult)> done) override;

    // "host" and port of an address; false when it names no host.
    static bool SplitAddress(const std::string& address, std::string& host, std::string& port);

private:
    struct Shared;
    void Collect();

    engine::Engine& _engine;
    std::string _address;
    std::function<bool()> _reachable;
    std::shared_ptr<Shared> _shared;
    engine::ScopedConnection _beforeFrame;
};
} // namespace services
