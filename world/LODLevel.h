#pragma once
// A camera state (zoom band) in which a globe view shows its objects; views hold lists of them.
#include "engine/Fields.h"

#include <string>
#include <vector>

namespace Tavrin::Gameplay::Planet
{
class PlanetSystem;
class PlanetCameraRig;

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
};

// The camera rig among the planet's systems; null without a registry or a rig.
PlanetCameraRig* FindCameraRig(PlanetSystem* planet);
} // namespace Tavrin::Gameplay::Planet
