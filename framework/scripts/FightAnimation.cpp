/*
 * Binds the animator and mesh renderer lists after the base class's own fields.
 */
#include "framework/scripts/FightAnimation.h"

#include "engine/Fields.h"

ENGINE_REGISTER(FightAnimation, "FightAnimation")

void FightAnimation::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_animators", _animators);
    r.Field("_meshrenderers", _meshrenderers);
}
