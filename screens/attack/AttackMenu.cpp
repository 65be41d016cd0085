/*
 * Registers the attack menu under its engine type name and binds its references by field name,
 * after the base class has bound its own.
 */
#include "screens/attack/AttackMenu.h"

#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(AttackMenu, "Tavrin.UI.AttackMenu")

void AttackMenu::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("attackButton", attackButton);
    r.Field("cancelButton", cancelButton);
    r.Field("regionInfo", regionInfo);
    r.Field("rebelFill", rebelFill);
    r.Field("rebelPercents", rebelPercents);
    r.Field("startRebellion", startRebellion);
    r.Field("rebelPrice", rebelPrice);
}
} // namespace Tavrin::UI
