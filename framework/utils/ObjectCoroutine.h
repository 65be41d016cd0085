#pragma once
// Runs frame-resumed routines on behalf of plain objects, which cannot own routines themselves.
#include "engine/Object.h"
#include "engine/Routine.h"

#include <unordered_map>

class ObjectCoroutine : public engine::Component
{
    ENGINE_TYPE(ObjectCoroutine, engine::Component)
public:
    // A new "CoroutineHelper" child of the transform, living and dying with it.
    static ObjectCoroutine* CreateFor(engine::Transform& transform);

    engine::RoutineHandle StartNew(engine::Routine routine, bool stopAll);
    // One routine per key: the key's previous routine is stopped first.
    engine::RoutineHandle StartNew(engine::Routine routine, const engine::Transform* key);
    void StopAll();
    void StopFor(const engine::Transform* key);

private:
    std::unordered_map<const engine::Transform*, engine::RoutineHandle> _coroutines;
};
