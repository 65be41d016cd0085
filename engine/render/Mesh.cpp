#include "engine/render/Mesh.h"

#include "engine/physics/TriangleMesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <map>
#include <stdexcept>

namespace engine::render
{
std::uint64_t Mesh::NextId()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

Mesh::Mesh(const Mesh& other)
    : Name(other.Name), Positions(other.Positions), Normals(other.Normals), Uv(other.Uv), Uv2(other.Uv2),
      Colors(other.Colors), SubMeshes(other.SubMeshes)
{
}

Mesh& Mesh::operator=(const Mesh& other)
{
    if (this == &other) return *this;
    Name = other.Name;
    Positions = other.Positions;
    Normals = other.Normals;
    Uv = other.Uv;
    Uv2 = other.Uv2;
    Colors = other.Colors;
    SubMeshes = other.SubMeshes;
    MarkChanged();
    return *this;
}

std::size_t Mesh::TriangleCount() const
{
    std::size_t n = 0;
    for (auto& s : SubMeshes)
        n += s.size() / 3;
    return n;
}

FacingCone FacingCone::Of(const Mesh& mesh)
{
    FacingCone cone;
    if (mesh.Positions.empty()) return cone;
    const Bounds bounds = mesh.ComputeBounds();
    cone.Center = bounds.Center();
    for (const auto& p : mesh.Positions)
        cone.Radius = std::max(cone.Radius, glm::length(p - cone.Center));
    std::vector<glm::vec3> normals;
    glm::vec3 sum(0.0f);
    for (const auto& s : mesh.SubMeshes)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3)
        {
            const glm::vec3& a = mesh.Positions[s[i]];
            const glm::vec3 n = glm::cross(mesh.Positions[s[i + 1]] - a, mesh.Positions[s[i + 2]] - a);
            const float length = glm::length(n);
            // Slivers draw no pixels whichever way they face.
            if (length <= 1e-12f) continue;
            normals.push_back(n / length);
            sum += normals.back();
        }
    const float length = glm::length(sum);
    if (normals.empty() || length <= 1e-6f) return cone;
    cone.Axis = sum / length;
    float spread = 1;
    for (const auto& n : normals)
        spread = std::min(spread, glm::dot(n, cone.Axis));
    if (spread <= 0) return cone;
    cone.CosSpread = spread;
    cone.SinSpread = std::sqrt(std::max(0.0f, 1 - spread * spread));
    return cone;
}

bool FacingCone::FacesAwayFrom(const glm::vec3& eye) const
{
    if (CosSpread <= 0) return false;
    // A face shows its back when the eye lies behind its plane: dot(point - eye, normal) > 0. Over the cone
    // that dot is at least d cos(angle to the axis + spread), and the sphere takes at most its radius off.
    const glm::vec3 v = Center - eye;
    const float d = glm::length(v);
    if (d <= Radius) return false;
    const float cosTheta = glm::dot(v, Axis) / d;
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float cosSum = cosTheta * CosSpread - sinTheta * SinSpread;
    // A small margin for rounding: a face seen edge on is better drawn than lost.
    return d * cosSum > Radius + 1e-4f * d;
}

const FacingCone& Mesh::Facing() const
{
    if (_facingRevision != _revision)
    {
        _facing = FacingCone::Of(*this);
        _facingRevision = _revision;
    }
    return _facing;
}

namespace
{
// Vertices at one position (neighbouring faces split for their own normals or uvs) count as one.
std::vector<std::uint32_t> Welded(const std::vector<glm::vec3>& positions)
{
    std::map<std::array<float, 3>, std::uint32_t> first;
    std::vector<std::uint32_t> out(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        out[i] = first.try_emplace({positions[i].x, positions[i].y, positions[i].z}, std::uint32_t(i))
                     .first->second;
    return out;
}

glm::vec3 SafeNormalize(const glm::vec3& v)
{
    const float length = glm::length(v);
    return length > 1e-12f ? v / length : glm::vec3(0.0f);
}
} // namespace

const Mesh& Mesh::OutlineShell() const
{
    if (_outline && _outlineRevision == _revision) return *_outline;
    _outlineRevision = _revision;
    _outline = std::make_shared<Mesh>();
    Mesh& shell = *_outline;
    shell.Name = Name + " outline";
    shell.SubMeshes.emplace_back();
    auto& indices = shell.SubMeshes[0];
    const std::size_t n = Positions.size();
    const std::vector<std::uint32_t> weld = Welded(Positions);
    auto normalOf = [this](const std::vector<std::uint32_t>& s, std::size_t i)
    { return glm::cross(Positions[s[i + 1]] - Positions[s[i]], Positions[s[i + 2]] - Positions[s[i]]); };
    // Undirected edges between welded vertices, counted; an edge of one face only lies on the rim.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    auto key = [](std::uint32_t a, std::uint32_t b)
    { return std::make_pair(std::min(a, b), std::max(a, b)); };
    for (const auto& s : SubMeshes)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3)
            for (std::size_t k = 0; k < 3; ++k)
                edges[key(weld[s[i + k]], weld[s[i + (k + 1) % 3]])]++;
    // Rim edges (a, b) in their face's winding, and the outward directions summed at their ends.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rim;
    std::vector<glm::vec3> sum(n, glm::vec3(0.0f));
    std::vector<int> count(n, 0);
    for (const auto& s : SubMeshes)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3)
        {
            const glm::vec3 normal = normalOf(s, i);
            for (std::size_t k = 0; k < 3; ++k)
            {
                const std::uint32_t a = weld[s[i + k]], b = weld[s[i + (k + 1) % 3]];
                if (edges[key(a, b)] != 1) continue;
                // Counter-clockwise fronts keep the face on the left of a -> b: outwards is to the right.
                const glm::vec3 out = SafeNormalize(glm::cross(Positions[b] - Positions[a], normal));
                rim.emplace_back(a, b);
                for (std::uint32_t v : {a, b})
                {
                    sum[v] += out;
                    count[v]++;
                }
            }
        }
    for (const auto& s : SubMeshes)
        for (auto index : s)
            indices.push_back(index);
    shell.Positions = Positions;
    if (rim.empty())
    {
        std::vector<glm::vec3> smooth(n, glm::vec3(0.0f));
        for (const auto& s : SubMeshes)
            for (std::size_t i = 0; i + 2 < s.size(); i += 3)
                for (std::size_t k = 0; k < 3; ++k)
                    smooth[weld[s[i + k]]] += normalOf(s, i);
        shell.Normals.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            shell.Normals[i] = SafeNormalize(smooth[weld[i]]);
        return shell;
    }
    shell.Normals.assign(n, glm::vec3(0.0f));
    auto direction = [&](std::uint32_t v)
    {
        // The mean of the two rims' outward directions, lengthened so that both rims move by about the full
        // width; sharp corners are held to twice the width.
        const glm::vec3 mean = sum[v] / float(count[v]);
        const float length = glm::length(mean);
        return length > 1e-6f ? mean / (length * std::max(length, 0.5f)) : glm::vec3(0.0f);
    };
    for (const auto& [a, b] : rim)
    {
        const auto base = std::uint32_t(shell.Positions.size());
        shell.Positions.insert(shell.Positions.end(),
                               {Positions[a], Positions[a], Positions[b], Positions[b]});
        shell.Normals.insert(shell.Normals.end(),
                             {glm::vec3(0.0f), direction(a), glm::vec3(0.0f), direction(b)});
        // (a, a', b) and (b, a', b'): counter-clockwise seen from the front like the faces.
        indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
    return shell;
}

Bounds Mesh::ComputeBounds() const
{
    Bounds b;
    if (Positions.empty()) return b;
    b.Min = b.Max = Positions[0];
    for (auto& p : Positions)
    {
        b.Min = glm::min(b.Min, p);
        b.Max = glm::max(b.Max, p);
    }
    return b;
}

void Mesh::RecalculateNormals()
{
    Normals.assign(Positions.size(), glm::vec3(0.0f));
    for (auto& s : SubMeshes)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3)
        {
            const glm::vec3 n =
                glm::cross(Positions[s[i + 1]] - Positions[s[i]], Positions[s[i + 2]] - Positions[s[i]]);
            for (int k = 0; k < 3; ++k)
                Normals[s[i + k]] += n;
        }
    for (auto& n : Normals)
    {
        const float len = glm::length(n);
        n = len > 0 ? n / len : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

void Mesh::Validate() const
{
    const std::size_t n = Positions.size();
    auto check = [&](std::size_t size, const char* what)
    {
        if (size != 0 && size != n)
            throw std::invalid_argument("Mesh " + Name + ": " + what + " count differs from the positions");
    };
    check(Normals.size(), "normal");
    check(Uv.size(), "uv");
    check(Uv2.size(), "uv2");
    check(Colors.size(), "colour");
    for (auto& s : SubMeshes)
    {
        if (s.size() % 3 != 0)
            throw std::invalid_argument("Mesh " + Name + ": a sub-mesh index count is not a multiple of 3");
        for (auto i : s)
            if (i >= n) throw std::invalid_argument("Mesh " + Name + ": index out of range");
    }
}

std::shared_ptr<physics::TriangleMesh> Mesh::ToTriangleMesh() const
{
    std::vector<std::uint32_t> all;
    for (auto& s : SubMeshes)
        all.insert(all.end(), s.begin(), s.end());
    return std::make_shared<physics::TriangleMesh>(Positions, std::move(all));
}

Mesh Mesh::Sphere(int longitudeSegments, int latitudeSegments, float radius)
{
    Mesh m;
    m.Name = "Sphere";
    m.SubMeshes.emplace_back();
    auto& idx = m.SubMeshes[0];
    for (int lat = 0; lat <= latitudeSegments; ++lat)
    {
        const float v = float(lat) / float(latitudeSegments);
        const float phi = glm::pi<float>() * (v - 0.5f);
        for (int lon = 0; lon <= longitudeSegments; ++lon)
        {
            const float u = float(lon) / float(longitudeSegments);
            const float theta = glm::two_pi<float>() * u;
            // Longitude runs east with x = cos(lat) cos(lon), z = -cos(lat) sin(lon).
            const glm::vec3 n(std::cos(phi) * std::cos(theta), std::sin(phi),
                              -std::cos(phi) * std::sin(theta));
            m.Positions.push_back(n * radius);
            m.Normals.push_back(n);
            m.Uv.emplace_back(u, 1.0f - v); // v = 0 on the top row of a texture
        }
    }
    const int row = longitudeSegments + 1;
    for (int lat = 0; lat < latitudeSegments; ++lat)
        for (int lon = 0; lon < longitudeSegments; ++lon)
        {
            const std::uint32_t a = std::uint32_t(lat * row + lon), b = a + 1, c = a + std::uint32_t(row),
                                d = c + 1;
            // Counter-clockwise seen from outside.
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    return m;
}

Mesh Mesh::Cube()
{
    Mesh m;
    m.Name = "Cube";
    m.SubMeshes.emplace_back();
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals)
    {
        const glm::vec3 t = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 b = glm::cross(n, t);
        const auto base = std::uint32_t(m.Positions.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : corners)
        {
            m.Positions.push_back(0.5f * (n + c.x * t + c.y * b));
            m.Normals.push_back(n);
            m.Uv.emplace_back(c.x * 0.5f + 0.5f, 0.5f - c.y * 0.5f);
        }
        // t x b = n, so (t, b) corners run counter-clockwise seen along -n: outward-facing.
        m.SubMeshes[0].insert(m.SubMeshes[0].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

Mesh Mesh::Quad()
{
    Mesh m;
    m.Name = "Quad";
    m.Positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m.Normals.assign(4, glm::vec3(0, 0, -1));
    // Seen from -z, +x is on the left: u runs the other way so the image reads unmirrored.
    m.Uv = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    m.SubMeshes = {{0, 2, 1, 0, 3, 2}};
    return m;
}
} // namespace engine::render
