/*
 * Polls reachability about once a second and turns the result into a single event per loss. The
 * static accessor finds or creates the component, and Awake records whichever one started last.
 */
#include "services/network/InternetConnectivityChecker.h"

#include "engine/Engine.h"
#include "services/sdk/Services.h"

ENGINE_REGISTER(InternetConnectivityChecker, "InternetConnectivityChecker")

InternetConnectivityChecker* InternetConnectivityChecker::Instance()
{
    engine::Engine& engine = engine::Engine::Current();
    // The static pointer can outlast an engine, so a checker belonging to another engine is not
    // reused.
    if (_instance && _instance->IsAlive() && &_instance->GetEngine() == &engine) return _instance;
    _instance = nullptr;
    engine::GameObject* object = engine.CreateObject("InternetConnectivityChecker");
    InternetConnectivityChecker* made = object->GetComponent<InternetConnectivityChecker>();
    return made ? made : object->AddComponent<InternetConnectivityChecker>();
}

void InternetConnectivityChecker::Awake()
{
    _instance = this;
}

void InternetConnectivityChecker::OnDestroy()
{
    // An older checker being destroyed must not clear the pointer to a newer one.
    if (_instance == this) _instance = nullptr;
}

bool InternetConnectivityChecker::CheckInternetConnection()
{
    return services::Services::Of(GetEngine()).Reachability().NetworkReachable();
}

void InternetConnectivityChecker::Update()
{
    // Frame time only ever moves forward, so a wall clock set back cannot stall the checks.
    _checkTime -= engine::Time::DeltaTime();
    if (_checkTime > 0) return;
    // Set rather than added to, so a five-second frame causes one check, not five.
    _checkTime = 1.f;
    if (!CheckInternetConnection())
    {
        if (!_connectionLost)
        {
            _connectionLost = true;
            OnInternetConnectionLost.Raise();
        }
    }
    else
        _connectionLost = false;
}
