/*
 * Registers the nuke aiming bar and binds its cancel and approve buttons from the fields named
 * below.
 */
#include "framework/ui/NukePanelBase.h"

#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(NukePanelBase, "Tavrin.UI.NukePanelBase")

void NukePanelBase::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_cancelButton", _cancelButton);
    r.Field("_approveButton", _approveButton);
}
} // namespace Tavrin::UI
