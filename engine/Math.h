#pragma once
// Small math vocabulary shared by the engine and the game: colours and rotation helpers.
// Convention: right-handed, y up; an object's forward is local +z; Euler angles are degrees
// applied z, then x, then y (so yaw about y is the outermost turn).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine
{
struct Color
{
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    glm::vec4 ToVec4() const { return {r, g, b, a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Parses "#RGB", "#RRGGBB" or "#RRGGBBAA"; false when the text is not one of them.
bool ParseHexColor(const char* text, Color& out);

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);
// Rotation whose forward (+z) points along `forward` with its up as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
} // namespace engine
