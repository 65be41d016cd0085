#pragma once
// Contracts of the conquest layer that planet views listen to: the nuke's static aiming flag,
// finished inspections and the static rebellion events.
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/Interfaces.h"

namespace Tavrin::Gameplay::Controllers
{
// Static: the nuke has one owner and listeners all over the game.
class NukeSelection
{
public:
    static bool IsSelecting() { return _selecting; }
    // Raises the change only when the value changes.
    static void SetSelecting(bool selecting)
    {
        if (_selecting == selecting) return;
        _selecting = selecting;
        OnNukeSelectionChanged().Raise(selecting);
    }
    // The flag outlives the scene: a scene left while aiming must not start the next one aiming.
    static void Reset() { _selecting = false; }
    static engine::Event<bool>& OnNukeSelectionChanged()
    {
        static engine::Event<bool> e;
        return e;
    }

private:
    static inline bool _selecting = false;
};

class InspectionSystemBase : public virtual IEntityComponent
{
    ENGINE_TYPE(InspectionSystemBase, engine::Reflected)
public:
    engine::Event<Countries::ICountry*, Countries::IRegion*> OnRegionInspected;
};
} // namespace Tavrin::Gameplay::Controllers

namespace Tavrin::Gameplay::Controllers
{
class RebellionHandler;
}

namespace Tavrin::Gameplay::Rebellion
{
class Rebel;
using Controllers::RebellionHandler;

// Static events of the rebellion handler.
struct RebellionEvents
{
    static engine::Event<Rebel*>& OnRebellionStarted()
    {
        static engine::Event<Rebel*> e;
        return e;
    }
    static engine::Event<Rebel*>& OnRebellionStopped()
    {
        static engine::Event<Rebel*> e;
        return e;
    }
    // Carries the handler itself: its listeners refresh from the handler's whole state.
    static engine::Event<RebellionHandler*>& OnRebellionTick()
    {
        static engine::Event<RebellionHandler*> e;
        return e;
    }
    static engine::Event<Rebel*>& OnRebellionPurchase()
    {
        static engine::Event<Rebel*> e;
        return e;
    }
};
} // namespace Tavrin::Gameplay::Rebellion
