#pragma once
// A mesh shown at one of several levels of detail: the planet's ocean and every region's border.
#include "engine/Object.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine::render
{
class MeshFilter;
}

class PlanetMeshLODGroup : public engine::Component
{
    ENGINE_TYPE(PlanetMeshLODGroup, engine::Component)
public:
    // Finds (or adds) the mesh filter of its object and shows entry 0. Empty entries stand for levels
    // that had no mesh.
    void Initialize(std::vector<std::shared_ptr<engine::render::Mesh>> meshes);
    void Switch(int index);
    const std::vector<std::shared_ptr<engine::render::Mesh>>& Meshes() const { return _meshes; }

private:
    engine::render::MeshFilter* _meshFilter = nullptr;
    std::vector<std::shared_ptr<engine::render::Mesh>> _meshes;
};
