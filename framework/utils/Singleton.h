#pragma once
// One scene instance of T, found or created on demand and kept across scene loads. Once the
// application is quitting, Instance answers null and creates nothing: quit-time callers must
// handle the null rather than bring a new object to life during teardown.
#include "engine/Engine.h"

namespace Tavrin::Gameplay::Base
{
template <class T> class Singleton : public engine::Component
{
public:
    static T* Instance()
    {
        engine::Engine* engine = engine::Engine::TryCurrent();
        if (!engine || IsQuitting()) return nullptr;
        if (T* live = instance.Get()) return live;
        if (T* found = engine->FindFirstObjectOfType<T>())
        {
            instance = engine::Ref<T>(found);
            return found;
        }
        engine::GameObject* object = engine->CreateObject(T::StaticType().ShortName);
        T* made = object->AddComponent<T>();
        instance = engine::Ref<T>(made);
        return made;
    }

    // The quit flag belongs to the running engine, so a new run (or test) starts clean.
    static bool IsQuitting()
    {
        engine::Engine* engine = engine::Engine::TryCurrent();
        return engine && engine->IsQuitting();
    }

    void Awake() override
    {
        T* self = static_cast<T*>(this);
        if (T* live = instance.Get(); live && live != self)
        {
            GetEngine().Destroy(&Owner());
            return;
        }
        instance = engine::Ref<T>(self);
        GetEngine().DontDestroyOnLoad(&Owner());
        Init();
    }

    virtual void Init() {}

private:
    static inline engine::Ref<T> instance;
};
} // namespace Tavrin::Gameplay::Base
