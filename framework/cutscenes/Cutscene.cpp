/*
 * Registers the cutscene base type and reads its Name, from which the runner builds transition
 * keys.
 */
#include "framework/cutscenes/Cutscene.h"

#include "engine/Fields.h"

namespace Tavrin::Gameplay::Cutscenes
{
ENGINE_REGISTER(Cutscene, "Tavrin.Gameplay.Cutscenes.Cutscene")

void Cutscene::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("Name", Name);
}
} // namespace Tavrin::Gameplay::Cutscenes
