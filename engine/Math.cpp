/*
 * Parses hex colours and converts between Euler angles, quaternions and look directions.
 * EulerToQuat and QuatToEuler must agree on one rotation order, Ry * Rx * Rz, or angles would not
 * survive a round trip.
 */
#include "engine/Math.h"

#include <cmath>
#include <cstring>

namespace engine
{
namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool ParseHexColor(const char* text, Color& out)
{
    if (!text || text[0] != '#')
        return false;
    size_t n = std::strlen(text + 1);
    int d[8];
    // Checked before the digits are read, which keeps the loop within the eight slots of d. The
    // output colour is untouched on failure.
    if (n != 3 && n != 6 && n != 8)
        return false;
    for (size_t i = 0; i < n; ++i)
        if ((d[i] = HexDigit(text[1 + i])) < 0)
            return false;
    if (n == 3)
    {
        // Multiplying by 17 repeats the digit: F is 15 * 17 = 255 and 8 is 136, so "#F80" equals
        // "#FF8800".
        out = Color(d[0] * 17 / 255.f, d[1] * 17 / 255.f, d[2] * 17 / 255.f, 1);
        return true;
    }
    auto byte = [&](int i) { return float(d[i * 2] * 16 + d[i * 2 + 1]) / 255.f; };
    out = Color(byte(0), byte(1), byte(2), n == 8 ? byte(3) : 1.f);
    return true;
}

glm::quat EulerToQuat(const glm::vec3& degrees)
{
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& qIn)
{
    glm::quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[col][row]
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin would return NaN.
    sx = glm::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f)
    {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // With x at 90 degrees up or down, y and z turn about the same axis, so z is set to 0 and
        // y carries the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    // Brings negative angles into the positive range: -90 becomes 270.
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0)
            deg[i] += 360.f;
    return deg;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up)
{
    float len = glm::length(forward);
    // A zero-length direction cannot be normalized, so it yields the identity rotation.
    if (len < 1e-12f)
        return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f)
    {
        // forward parallel to up: pick any perpendicular right
        r = glm::cross(std::abs(f.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    // The columns are the images of local x, y and z, which puts forward on +z.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}
} // namespace engine
