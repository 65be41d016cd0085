/*
 * Keeps the enabled cameras and renderers, turns one camera's view of them into a sorted list of
 * draw items, and caches loaded assets by path. The lists hold plain pointers, so an object must
 * be removed before it is destroyed. The path loaders look in their cache, load, then store, so a
 * load that throws leaves no entry and the next call tries again. Frame timings move from a
 * pending queue to a captured one.
 */
#include "engine/render/RenderSystem.h"

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshLoader.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace engine::render
{
namespace
{
// Bounds the pending and the captured queue alike, so neither grows when nobody collects timings.
constexpr std::size_t MAX_TIMINGS = 8;

template <class T> void Erase(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

void RenderSystem::Add(Camera* camera)
{
    // Adding the same camera twice leaves one entry.
    if (std::find(_cameras.begin(), _cameras.end(), camera) != _cameras.end()) return;
    _cameras.push_back(camera);
    std::stable_sort(_cameras.begin(), _cameras.end(),
                     [](Camera* a, Camera* b) { return a->Depth < b->Depth; });
}

void RenderSystem::Remove(Camera* camera)
{
    Erase(_cameras, camera);
}

void RenderSystem::Add(Renderer* renderer)
{
    if (std::find(_renderers.begin(), _renderers.end(), renderer) != _renderers.end()) return;
    _renderers.push_back(renderer);
    // Text renderers are listed twice; Remove has to mirror this or _texts would keep a stale
    // pointer.
    if (renderer->Kind() == RendererKind::Text) _texts.push_back(renderer);
}

void RenderSystem::Remove(Renderer* renderer)
{
    Erase(_renderers, renderer);
    if (renderer->Kind() == RendererKind::Text) Erase(_texts, renderer);
}

void RenderSystem::DrawList(const Camera& camera, std::vector<DrawItem>& out) const
{
    out.clear();
    const glm::vec3 eye = camera.Transform().Position();
    const glm::vec3 forward = camera.Transform().Forward();
    for (Renderer* r : _renderers)
    {
        // The mask with 31 keeps the shift within 32 bits. For layer 3 a culling mask of 8 gives 8
        // >> 3 = 1, so the renderer is drawn.
        if (!((camera.CullingMask >> (r->Layer() & 31)) & 1u)) continue;
        int subMeshes = 1;
        if (r->Kind() == RendererKind::Mesh)
        {
            const Mesh* mesh = static_cast<MeshRenderer*>(r)->GetMesh();
            // A mesh renderer without sub-meshes yields no items; the other kinds count as having
            // one.
            if (!mesh || mesh->SubMeshes.empty()) continue;
            subMeshes = int(mesh->SubMeshes.size());
        }
        // Depth along the view direction, not straight-line distance; it is negative behind the
        // camera.
        const float distance = glm::dot(r->Transform().Position() - eye, forward);
        for (std::size_t i = 0; i < r->Materials.size(); ++i)
        {
            Material* m = r->Materials[i].get();
            if (!m) continue;
            // Materials beyond the last sub-mesh reuse it: two sub-meshes with four materials give
            // 0, 1, 1, 1. A null material is skipped without shifting the indices after it.
            out.push_back({r, m, std::min(int(i), subMeshes - 1), m->EffectiveQueue(), distance});
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const DrawItem& a, const DrawItem& b)
                     {
                         if (a.Queue != b.Queue) return a.Queue < b.Queue;
                         if (a.Source->SortingOrder != b.Source->SortingOrder)
                             return a.Source->SortingOrder < b.Source->SortingOrder;
                         // A renderer's own passes (an outline after its body) keep their order.
                         if (a.Source == b.Source) return false;
                         // Blending needs the farther surface drawn first, so distance 9 comes
                         // before 4. In lower queues different renderers count as equal, and the
                         // stable sort leaves them in the order they were added.
                         if (a.Queue >= Material::QUEUE_TRANSPARENT) return a.Distance > b.Distance;
                         return false;
                     });
}

std::shared_ptr<Texture> RenderSystem::LoadTexture(const std::string& path)
{
    if (auto it = _textures.find(path); it != _textures.end()) return it->second;
    const auto file = _engine.GetAssets().Resolve(path);
    if (file.empty()) throw AssetError("Texture " + path + " not found");
    // Pictures shown both on the globe and in the interface (the flags) are decoded once: the texture
    // copies the interface's cached picture and keeps it cached while it lives.
    std::shared_ptr<const Image> picture;
    try
    {
        picture = Image::LoadAsset(_engine.GetAssets(), path);
    }
    catch (const std::exception&)
    {
        // The texture's own decoding below says what is wrong with the file.
    }
    std::shared_ptr<Texture> t;
    if (picture)
    {
        auto* texture = new Texture(picture->Width(), picture->Height());
        texture->Name = path;
        texture->MutablePixels() = picture->Pixels();
        // The deleter captures the picture, which holds it until the last reference to the texture
        // is gone. A custom deleter is also why make_shared is not used here.
        t = std::shared_ptr<Texture>(texture, [picture](Texture* p) { delete p; });
    }
    else
        t = std::make_shared<Texture>(Texture::DecodePng(_engine.GetAssets().ReadBytes(path), path));
    _textures[path] = t;
    return t;
}

std::shared_ptr<Mesh> RenderSystem::LoadMesh(const std::string& path)
{
    if (auto it = _meshes.find(path); it != _meshes.end()) return it->second;
    std::shared_ptr<Mesh> mesh;
    // The built-in names are tested before the assets are searched, so they win over an asset of
    // the same name.
    if (path == "Sphere")
        mesh = std::make_shared<Mesh>(Mesh::Sphere());
    else if (path == "Cube")
        mesh = std::make_shared<Mesh>(Mesh::Cube());
    else if (path == "Quad")
        mesh = std::make_shared<Mesh>(Mesh::Quad());
    else
    {
        const auto file = _engine.GetAssets().Resolve(path);
        if (file.empty()) throw AssetError("Mesh " + path + " not found");
        mesh = std::make_shared<Mesh>(MeshLoader::LoadMerged(file.string()));
    }
    _meshes[path] = mesh;
    return mesh;
}

std::shared_ptr<Material> RenderSystem::LoadMaterial(const std::string& path)
{
    if (auto it = _materials.find(path); it != _materials.end()) return it->second;
    auto m = Material::FromJson(_engine.GetAssets().LoadJson(path), path);
    // A material without a name takes its file name, extension included.
    if (m->Name.empty()) m->Name = std::filesystem::path(path).filename().string();
    _materials[path] = m;
    return m;
}

Font& RenderSystem::LoadFont(const std::string& path)
{
    // An empty path and the default font's own name share one cache entry.
    const std::string key = path.empty() ? std::string(DEFAULT_FONT_ASSET) : path;
    if (auto it = _fonts.find(key); it != _fonts.end()) return *it->second;
    auto font = LoadAssetFont(_engine.GetAssets(), key);
    // Taken before the move empties the pointer. The font itself stays where it is, so the
    // reference holds while the map grows.
    Font& f = *font;
    _fonts[key] = std::move(font);
    return f;
}

const std::shared_ptr<Texture>& RenderSystem::WhiteTexture()
{
    if (!_white)
    {
        _white = std::make_shared<Texture>(1, 1, Color::White());
        _white->Name = "White";
    }
    return _white;
}

void RenderSystem::SetRenderScale(float width, float height)
{
    // While locked, a request is ignored rather than kept for later.
    if (RenderScaleLocked) return;
    // Zero becomes 0.05, so a buffer never shrinks to nothing, and 2 becomes 1.
    _widthScale = std::clamp(width, 0.05f, 1.0f);
    _heightScale = std::clamp(height, 0.05f, 1.0f);
}

void RenderSystem::PushFrameTiming(const FrameTiming& timing)
{
    _pending.push_back(timing);
    while (_pending.size() > MAX_TIMINGS)
        _pending.pop_front();
}

void RenderSystem::CaptureFrameTimings()
{
    // Pushing to the front in order of arrival reverses the batch: pending 1, 2, 3 is captured as
    // 3, 2, 1, and trimming the back then drops the oldest.
    for (auto& t : _pending)
        _captured.push_front(t);
    _pending.clear();
    while (_captured.size() > MAX_TIMINGS)
        _captured.pop_back();
}

int RenderSystem::GetLatestTimings(int count, FrameTiming* out) const
{
    // The caller's array needs room for the smaller of count and the captured number; the result
    // says how many were written.
    const int n = std::min(count, int(_captured.size()));
    for (int i = 0; i < n; ++i)
        out[i] = _captured[std::size_t(i)];
    return n;
}
} // namespace engine::render
