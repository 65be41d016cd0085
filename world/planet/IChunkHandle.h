#pragma once
// A planet component that places objects on regions, so the chunk system can show and hide them with
// the region's border.
#include "engine/Event.h"

#include <optional>
#include <string>

namespace engine
{
class GameObject;
}

namespace Tavrin::Gameplay::Planet
{
class IChunkHandle
{
public:
    using GeneratedEvent = engine::Event<const std::string&, engine::GameObject*>;
    // Previous region key (none: wherever the object is now), next region key, object.
    using ReplacedEvent =
        engine::Event<const std::optional<std::string>&, const std::string&, engine::GameObject*>;

    virtual ~IChunkHandle() = default;
    virtual GeneratedEvent& OnRegionObjectGenerated() = 0;
    virtual ReplacedEvent& OnRegionObjectReplaced() = 0;
};
} // namespace Tavrin::Gameplay::Planet
