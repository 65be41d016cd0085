#include "screens/hud/NukePanel.h"

#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(NukePanel, "Tavrin.UI.NukePanel")

void NukePanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_cancelButton", _cancelButton);
    r.Field("_approveButton", _approveButton);
}
} // namespace Tavrin::UI
