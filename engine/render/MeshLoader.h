#pragma once
// Meshes from glTF 2.0 files (.gltf with embedded or side buffers, or .glb).
#include "engine/render/Mesh.h"

#include <string>
#include <vector>

namespace engine::render
{
class MeshLoader
{
public:
    // Every mesh in the file, each glTF primitive a sub-mesh. Throws AssetError naming the file when it is
    // missing or malformed or has no triangles.
    static std::vector<Mesh> LoadFile(const std::string& file);
    // The file's meshes merged into one, sub-meshes kept, node transforms ignored.
    static Mesh LoadMerged(const std::string& file);
};
} // namespace engine::render
