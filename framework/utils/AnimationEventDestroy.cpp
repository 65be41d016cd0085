/*
 * Binds the fields of two small components and runs the countdown that destroys a one-shot
 * effect's object.
 */
#include "framework/utils/AnimationEventDestroy.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "framework/utils/DictionaryPool.h"

ENGINE_REGISTER(AnimationEventDestroy, "AnimationEventDestroy")
ENGINE_REGISTER(DictionaryObject, "DictionaryObject")

void AnimationEventDestroy::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("DestroyAfter", DestroyAfter);
}

void AnimationEventDestroy::Update()
{
    if (DestroyAfter <= 0) return;
    Elapsed += engine::Time::DeltaTime();
    // With DestroyAfter 0.5 and frames of 0.2 s, Elapsed reaches 0.6 on the third update and the
    // object goes.
    if (Elapsed >= DestroyAfter) DestroyObject();
}

void AnimationEventDestroy::DestroyObject()
{
    GetEngine().Destroy(&Owner());
}

void DictionaryObject::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("Key", Key);
}
