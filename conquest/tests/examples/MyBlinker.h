#pragma once
// A scene component: switches its target on and off every Interval seconds.
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace Tavrin::Gameplay::Examples
{
class MyBlinker : public engine::Component
{
    ENGINE_TYPE(MyBlinker, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override
    {
        Super::BindFields(r);
        r.Field("Interval", Interval);
        r.Field("_target", _target); // {"ref": "objectId"} in the scene
    }
    void Start() override { StartRoutine(Blink()); }
    float Interval = 0.5f;

private:
    engine::Routine Blink()
    {
        while (true)
        {
            co_await engine::WaitSeconds(Interval);
            if (auto* t = _target.Get()) // weak handle: a destroyed object reads as null
                t->SetActive(!t->ActiveSelf());
        }
    }
    engine::Ref<engine::GameObject> _target;
};
} // namespace Tavrin::Gameplay::Examples
