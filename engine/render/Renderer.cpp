/*
 * Connects renderer components to the render system and supplies their materials and meshes.
 * Enabling registers a renderer and disabling removes it, so DrawList sees enabled ones only.
 * Assets named in the fields come from the render system's caches and are shared between users,
 * while inline materials belong to the renderer that read them.
 */
#include "engine/render/Renderer.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/render/RenderSystem.h"

namespace engine::render
{
ENGINE_REGISTER(Renderer, "engine.Renderer")
ENGINE_REGISTER(MeshFilter, "engine.MeshFilter")
ENGINE_REGISTER(MeshRenderer, "engine.MeshRenderer")

const char* ToString(RendererKind kind)
{
    switch (kind)
    {
    case RendererKind::Mesh:
        return "Mesh";
    case RendererKind::Sprite:
        return "Sprite";
    case RendererKind::Line:
        return "Line";
    case RendererKind::Text:
        return "Text";
    case RendererKind::Particles:
        return "Particles";
    }
    return "?";
}

void Renderer::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("sortingOrder", SortingOrder);
    // Without the key the present list stays; with it the list is replaced, even by an empty one.
    if (!r.Has("materials")) return;
    const std::string source = r.Context() ? r.Context()->Source : std::string("a scene");
    Materials.clear();
    for (const auto& m : r.Json()["materials"])
    {
        if (m.is_string())
            Materials.push_back(Engine::Current().System<RenderSystem>().LoadMaterial(m.get<std::string>()));
        else
            Materials.push_back(Material::FromJson(m, source));
    }
}

void Renderer::OnEnable()
{
    // Filled before registering, since DrawList makes one item per material and an empty list
    // would draw nothing.
    if (Materials.empty()) Materials.push_back(DefaultMaterial());
    GetEngine().System<RenderSystem>().Add(this);
}
void Renderer::OnDisable()
{
    GetEngine().System<RenderSystem>().Remove(this);
}

std::shared_ptr<Material> Renderer::DefaultMaterial() const
{
    return std::make_shared<Material>("Standard", "Default");
}

Material& Renderer::GetMaterial()
{
    if (Materials.empty() || !Materials[0])
    {
        // Only the first slot is filled in; further materials keep their places.
        if (Materials.empty()) Materials.push_back(nullptr);
        Materials[0] = DefaultMaterial();
    }
    return *Materials[0];
}

const std::shared_ptr<Material>& Renderer::SharedMaterial() const
{
    // Static, so the returned reference stays valid when there is no material.
    static const std::shared_ptr<Material> none;
    return Materials.empty() ? none : Materials[0];
}

void MeshFilter::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    std::string path;
    r.Field("mesh", path);
    if (!path.empty())
    {
        SharedMesh = Engine::Current().System<RenderSystem>().LoadMesh(path);
        // The mesh came from the shared cache, so the next MutableMesh must copy it again.
        _ownsMesh = false;
    }
}

Mesh& MeshFilter::MutableMesh()
{
    if (!SharedMesh || !_ownsMesh)
    {
        // Copies once, or starts an empty mesh; later calls return the same private one.
        SharedMesh = SharedMesh ? std::make_shared<Mesh>(*SharedMesh) : std::make_shared<Mesh>();
        _ownsMesh = true;
    }
    return *SharedMesh;
}

void MeshRenderer::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("batched", Batched);
}

const Mesh* MeshRenderer::GetMesh() const
{
    auto* filter = GetComponent<MeshFilter>();
    // The filter keeps ownership. It is looked up on each call, so a replaced mesh is picked up at
    // once.
    return filter ? filter->SharedMesh.get() : nullptr;
}
} // namespace engine::render
