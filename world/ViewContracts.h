#pragma once
// What the globe views need from systems built above or beside the world layer: the orbit camera rig
// (its lens, zoom, zoom-band notices and focus flights) and the on/off settings. The rig and the
// settings system derive from these, so SystemHandler::GetSystemOfType finds them.
#include "engine/Event.h"
#include "engine/Math.h"

#include <functional>
#include <string>

namespace Tavrin::Gameplay::Planet
{
class PlanetCameraRig
{
public:
    virtual ~PlanetCameraRig() = default;
    // Vertical, degrees.
    virtual float FieldOfView() const = 0;
    // 0 near .. 1 far.
    virtual float CurrentZoom() const = 0;
    // Pixels from the top-left, z the distance in front of the camera.
    virtual glm::vec3 WorldToScreenPoint(const glm::vec3& world) const = 0;
    // Flies to a point in the planet's local space; a zoom below 0 keeps the current one.
    virtual void ShowPoint(const glm::vec3& planetLocalPoint, float zoom, std::function<void()> onDone) = 0;
    virtual void Zoom(float zoom, std::function<void()> onDone) = 0;
    // The zoom band the camera is in ("" before the first notice).
    virtual const std::string& CurrentStateName() const = 0;
    // Raised with the band's name whenever the camera enters a band, and once when the rig starts.
    engine::Event<const std::string&> OnStateChanged;
};
} // namespace Tavrin::Gameplay::Planet

namespace Tavrin::Settings
{
class SettingsSource
{
public:
    virtual ~SettingsSource() = default;
    virtual bool GetValue(const std::string& key) const = 0;
    engine::Event<const std::string&> OnValueChanged;
};
} // namespace Tavrin::Settings
