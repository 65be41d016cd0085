/*
 * Starts routines on a helper object and keeps the handles of keyed ones, so that a single routine
 * can be replaced or stopped by its key.
 */
#include "framework/utils/ObjectCoroutine.h"

#include "engine/Engine.h"

ENGINE_REGISTER(ObjectCoroutine, "ObjectCoroutine")

ObjectCoroutine* ObjectCoroutine::CreateFor(engine::Transform& transform)
{
    engine::GameObject* helper =
        engine::Engine::Current().CreateObject("CoroutineHelper", &transform.Object());
    return helper->AddComponent<ObjectCoroutine>();
}

engine::RoutineHandle ObjectCoroutine::StartNew(engine::Routine routine, bool stopAll)
{
    if (stopAll) StopAll();
    // This handle is not stored in _coroutines, so StopFor cannot find the routine.
    return StartRoutine(std::move(routine));
}

engine::RoutineHandle ObjectCoroutine::StartNew(engine::Routine routine, const engine::Transform* key)
{
    // Has to come before the assignment below, which overwrites the old handle.
    StopFor(key);
    auto handle = StartRoutine(std::move(routine));
    _coroutines[key] = handle;
    return handle;
}

void ObjectCoroutine::StopAll()
{
    StopAllRoutines();
    _coroutines.clear();
}

void ObjectCoroutine::StopFor(const engine::Transform* key)
{
    auto it = _coroutines.find(key);
    if (it == _coroutines.end()) return;
    StopRoutine(it->second);
    _coroutines.erase(it);
}
