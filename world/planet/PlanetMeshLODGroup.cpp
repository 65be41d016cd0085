/*
 * Shows one mesh of a list through the object's mesh filter; Switch has no effect before
 * Initialize.
 */
#include "world/planet/PlanetMeshLODGroup.h"

#include "engine/render/Renderer.h"

ENGINE_REGISTER(PlanetMeshLODGroup, "PlanetMeshLODGroup")

void PlanetMeshLODGroup::Initialize(std::vector<std::shared_ptr<engine::render::Mesh>> meshes)
{
    _meshFilter = GetComponent<engine::render::MeshFilter>();
    if (!_meshFilter) _meshFilter = Owner().AddComponent<engine::render::MeshFilter>();
    _meshes = std::move(meshes);
    Switch(0);
}

void PlanetMeshLODGroup::Switch(int index)
{
    // With an empty list even index 0 returns here and the filter keeps its mesh.
    if (!_meshFilter || index < 0 || index >= int(_meshes.size())) return;
    _meshFilter->SharedMesh = _meshes[size_t(index)];
}
