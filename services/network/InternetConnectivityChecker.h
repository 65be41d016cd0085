#pragma once
// Whether the machine has a network, checked once a second; raises OnInternetConnectionLost once per loss.
#include "engine/Event.h"
#include "engine/Object.h"

class InternetConnectivityChecker : public engine::Component
{
    ENGINE_TYPE(InternetConnectivityChecker, engine::Component)
public:
    // The checker of the scene, made on an object "InternetConnectivityChecker" when there is none.
    static InternetConnectivityChecker* Instance();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    bool CheckInternetConnection();
    engine::Event<> OnInternetConnectionLost;

private:
    static inline InternetConnectivityChecker* _instance = nullptr;
    float _checkTime = 1.f;
    bool _connectionLost = false;
};
