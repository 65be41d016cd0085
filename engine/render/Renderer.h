#pragma once
// Things a camera draws. A renderer draws while it is enabled on an active object, on its object's layer
// (a camera draws it when its culling mask has that layer's bit), with its list of materials: the mesh
// renderer draws sub-mesh i with material i, and extra materials draw the last sub-mesh again (outlines).
#include "engine/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine::render
{
enum class RendererKind
{
    Mesh,
    Sprite,
    Line,
    Text,
    Particles,
};

const char* ToString(RendererKind kind);

class Renderer : public Component
{
    ENGINE_TYPE(Renderer, Component)
public:
    explicit Renderer(RendererKind kind) : _kind(kind) {}
    // Reads "materials": a list of material objects or material asset paths.
    void BindFields(FieldReader& r) override;
    void OnEnable() override;
    void OnDisable() override;

    RendererKind Kind() const { return _kind; }
    int Layer() const { return Owner().Layer(); }

    std::vector<std::shared_ptr<Material>> Materials;
    // The first material, made when there is none, as the usual shorthand.
    Material& GetMaterial();
    const std::shared_ptr<Material>& SharedMaterial() const;
    // Within one render queue, higher orders draw later.
    int SortingOrder = 0;

protected:
    // A material for a renderer that has none.
    virtual std::shared_ptr<Material> DefaultMaterial() const;

private:
    RendererKind _kind;
};

// Holds the mesh a mesh renderer on the same object draws. "mesh": an asset path to a glTF file, or one of
// the built-in "Sphere", "Cube", "Quad".
class MeshFilter : public Component
{
    ENGINE_TYPE(MeshFilter, Component)
public:
    void BindFields(FieldReader& r) override;
    std::shared_ptr<Mesh> SharedMesh;
    // A private copy for editing, made on first use so a shared mesh is not changed under other objects.
    Mesh& MutableMesh();

private:
    bool _ownsMesh = false;
};

class MeshRenderer : public Renderer
{
    ENGINE_TYPE(MeshRenderer, Renderer)
public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}
    void BindFields(FieldReader& r) override;
    // The mesh from the object's filter; null when it has none.
    const Mesh* GetMesh() const;
    // Many small meshes that seldom move (a globe's regions): the window backend may draw this one's first
    // pass merged with the others of its draw queue that share its material and parent. Each still
    // switches on and off, moves and changes its mesh on its own; a change uploads only its own part.
    bool Batched = false;
};
} // namespace engine::render
