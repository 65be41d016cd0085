#pragma once
// Whether the machine has a network, and a probe of one web address.
#include <functional>
#include <string>

namespace services
{
class IReachability
{
public:
    virtual ~IReachability() = default;
    // Read again at every call.
    virtual bool NetworkReachable() = 0;
};

struct WebProbeResult
{
    bool ConnectionError = false;
    bool ProtocolError = false;
    std::string Message;
    bool Ok() const { return !ConnectionError && !ProtocolError; }
};

class IWebProbe
{
public:
    virtual ~IWebProbe() = default;
    // Answers through the main-thread queue within about timeoutSeconds.
    virtual void Head(float timeoutSeconds, std::function<void(WebProbeResult)> done) = 0;
};
} // namespace services
