/*
 * Answers two questions: whether an interface is up, and whether a host accepts a TCP connection.
 * The probe resolves and connects on a detached thread, which leaves its result in a block shared
 * with the probe. Before each frame the probe empties that block and posts the callbacks to the
 * main-thread queue. Cases that need no connection are posted directly from Head.
 */
#include "services/network/DesktopNetwork.h"

#include "engine/Engine.h"
#include "services/sdk/MainThreadQueue.h"

#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace services
{
bool InterfaceReachability::NetworkReachable()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next)
    {
        // getifaddrs may list an interface with a null address, and reading its family would
        // crash.
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        const unsigned flags = i->ifa_flags;
        // The address must be IPv4 or IPv6; entries of other families, such as link-layer ones, do
        // not count even when the interface is running.
        found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
                !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found;
}

// Worker threads only ever touch this, so they may outlive the probe.
struct DesktopWebProbe::Shared
{
    // Guards the fields below, which workers and the main thread both change.
    std::mutex Mutex;
    std::vector<std::pair<std::function<void(WebProbeResult)>, WebProbeResult>> Done;
    int Running = 0;
};

namespace
{
WebProbeResult Connect(const std::string& host, const std::string& port, int timeoutMs)
{
    addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0)
        return {true, false, gai_strerror(rc)};
    WebProbeResult result{true, false, "no address answered"};
    for (addrinfo* a = found; a; a = a->ai_next)
    {
        // A non-blocking socket lets connect return at once with EINPROGRESS, so that poll can
        // limit the wait; a blocking one could hang for the system's own timeout.
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int rc = connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS)
        {
            pollfd p{fd, POLLOUT, 0};
            rc = poll(&p, 1, timeoutMs) == 1 ? 0 : -1;
            int error = 0;
            socklen_t size = sizeof error;
            // poll also reports the socket as writable when the connection was refused, so
            // SO_ERROR decides whether it really opened.
            if (rc == 0 && (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)) rc = -1;
        }
        close(fd);
        if (rc == 0)
        {
            // A default result has both error flags false, which is what Ok() tests; it replaces
            // the failure prepared before the loop.
            result = {};
            break;
        }
    }
    freeaddrinfo(found);
    return result;
}
} // namespace

// _beforeFrame is declared last, so it is built after _shared, which Collect needs, and destroyed
// before it.
DesktopWebProbe::DesktopWebProbe(engine::Engine& engine, std::string address, std::function<bool()> reachable)
    : _engine(engine), _address(std::move(address)), _reachable(std::move(reachable)),
      _shared(std::make_shared<Shared>()), _beforeFrame(engine.OnBeforeFrame.Subscribe([this] { Collect(); }))
{
}

DesktopWebProbe::~DesktopWebProbe() = default;

bool DesktopWebProbe::SplitAddress(const std::string& address, std::string& host, std::string& port)
{
    std::string rest = address;
    port = "80";
    for (const char* scheme : {"http://", "https://"})
        if (rest.rfind(scheme, 0) == 0)
        {
            if (std::string(scheme) == "https://") port = "443";
            rest = rest.substr(std::string(scheme).size());
        }
    rest = rest.substr(0, rest.find('/'));
    if (const auto colon = rest.rfind(':'); colon != std::string::npos && rest.find(']') == std::string::npos)
    {
        port = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    if (rest.size() > 2 && rest.front() == '[' && rest.back() == ']') rest = rest.substr(1, rest.size() - 2);
    host = rest;
    return !host.empty() && !port.empty();
}

void DesktopWebProbe::Head(float timeoutSeconds, std::function<void(WebProbeResult)> done)
{
    std::string host, port;
    if (_address.empty() || !_reachable())
    {
        WebProbeResult result;
        if (!_reachable()) result = {true, false, "no network"};
        // The answer is already known, but it still takes the queue, so callers receive it the
        // same way as a worker's answer.
        MainThreadQueue::Of(_engine).Post([done = std::move(done), result] { done(result); });
        return;
    }
    if (!SplitAddress(_address, host, port))
    {
        MainThreadQueue::Of(_engine).Post(
            [done = std::move(done)] {
                done({true, false, "bad probe address"});
            });
        return;
    }
    const int timeoutMs = int(timeoutSeconds * 1000);
    {
        std::lock_guard lock(_shared->Mutex);
        _shared->Running++;
    }
    // The thread captures copies and the shared block, never this, so it can finish after the
    // probe is destroyed. Its answer is then discarded, because only the probe's Collect takes
    // results out.
    std::thread(
        [shared = _shared, host, port, timeoutMs, done = std::move(done)]() mutable
        {
            WebProbeResult result = Connect(host, port, timeoutMs);
            // Locked only after Connect has returned, so the main thread never waits for the
            // network on this mutex.
            std::lock_guard lock(shared->Mutex);
            shared->Running--;
            shared->Done.emplace_back(std::move(done), std::move(result));
        })
        .detach();
}

void DesktopWebProbe::Collect()
{
    std::vector<std::pair<std::function<void(WebProbeResult)>, WebProbeResult>> done;
    {
        std::lock_guard lock(_shared->Mutex);
        // Swapping keeps the lock short; the posting below runs without it, so workers can add
        // results meanwhile.
        done.swap(_shared->Done);
    }
    for (auto& [callback, result] : done)
        MainThreadQueue::Of(_engine).Post([callback = std::move(callback), result] { callback(result); });
}
} // namespace services
