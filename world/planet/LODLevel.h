#pragma once
// A camera state (zoom band) in which a globe view shows its objects; views hold lists of them.
#include "engine/Fields.h"
#include "framework/camera/CameraComponents.h"

#include <string>
#include <vector>

namespace Tavrin::Gameplay::Planet
{
class LODLevel
{
public:
    void BindFields(engine::FieldReader& r) { r.Field("CameraState", CameraState); }
    std::string CameraState;

    static bool Contains(const std::vector<LODLevel>& levels, const std::string& state)
    {
        for (auto& level : levels)
            if (level.CameraState == state) return true;
        return false;
    }
    static bool Contains(const std::vector<LODLevel>& levels, const CameraSystem::CameraState* state)
    {
        return state && Contains(levels, state->Name());
    }
};
} // namespace Tavrin::Gameplay::Planet
