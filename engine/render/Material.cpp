/*
 * Looks up material properties with a default for names that were never set, and builds materials
 * from JSON. The getters leave the maps untouched, so asking for a missing name does not add it
 * and cannot upset DrawsLike, which compares the maps whole.
 */
#include "engine/render/Material.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Texture.h"

namespace engine::render
{
Material::Material(std::string shader, std::string name) : Name(std::move(name)), Shader(std::move(shader)) {}

int Material::EffectiveQueue() const
{
    // Zero counts as a set queue; only negative values defer to the shader, and an unknown shader
    // falls back to QUEUE_GEOMETRY.
    if (RenderQueue >= 0) return RenderQueue;
    const ShaderSource* s = ShaderLibrary::Find(Shader);
    return s ? s->Queue : QUEUE_GEOMETRY;
}

Color Material::GetColor(const std::string& name) const
{
    auto it = _colors.find(name);
    return it == _colors.end() ? Color::White() : it->second;
}

float Material::GetFloat(const std::string& name) const
{
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}

glm::vec4 Material::GetVector(const std::string& name) const
{
    auto it = _vectors.find(name);
    return it == _vectors.end() ? glm::vec4(0.0f) : it->second;
}

const std::shared_ptr<Texture>& Material::GetTexture(const std::string& name) const
{
    // The getter returns a reference, so the empty result needs an object that outlives the call.
    static const std::shared_ptr<Texture> none;
    auto it = _textures.find(name);
    return it == _textures.end() ? none : it->second;
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, const std::string& source)
{
    // Absent keys take these defaults, but a key of the wrong type makes value() throw.
    auto m = std::make_shared<Material>(j.value("shader", std::string("Standard")),
                                        j.value("name", std::string()));
    m->RenderQueue = j.value("renderQueue", -1);
    FieldReader reader(j, nullptr);
    if (j.contains("colors"))
        for (auto& [k, v] : j["colors"].items())
        {
            Color c;
            reader.Read(v, c);
            m->SetColor(k, c);
        }
    if (j.contains("floats"))
        for (auto& [k, v] : j["floats"].items())
            m->SetFloat(k, v.get<float>());
    if (j.contains("vectors"))
        for (auto& [k, v] : j["vectors"].items())
        {
            glm::vec4 vec(0.0f);
            reader.Read(v, vec);
            m->SetVector(k, vec);
        }
    if (j.contains("textures"))
    {
        // The engine is needed only when the textures key is present, so materials without it can
        // be built with no engine running.
        auto* engine = Engine::TryCurrent();
        if (!engine) throw AssetError("Material in " + source + " needs an engine to load its textures");
        for (auto& [k, v] : j["textures"].items())
            m->SetTexture(k, engine->System<RenderSystem>().LoadTexture(v.get<std::string>()));
    }
    return m;
}
} // namespace engine::render
