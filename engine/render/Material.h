#pragma once
// A named bag of shader properties (colours, floats, vectors, textures) with the shader's name and a render
// queue. Renderers hold materials through shared pointers: assigning the same pointer shares one material,
// copying with the constructor makes an independent one (textures stay shared).
#include "engine/Math.h"

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine
{
class Assets;
}

namespace engine::render
{
class Texture;

class Material
{
public:
    // Queues as the usual engines number them; lower draws first.
    static constexpr int QUEUE_BACKGROUND = 1000;
    static constexpr int QUEUE_GEOMETRY = 2000;
    static constexpr int QUEUE_TRANSPARENT = 3000;
    static constexpr int QUEUE_OVERLAY = 4000;

    explicit Material(std::string shader = "Standard", std::string name = {});
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string Name;
    std::string Shader;
    // -1: the shader's own queue (transparent shaders draw with QUEUE_TRANSPARENT).
    int RenderQueue = -1;
    int EffectiveQueue() const;

    // Shorthands for "_Color" and "_MainTex".
    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    const std::shared_ptr<Texture>& MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    bool HasColor(const std::string& name) const { return _colors.count(name) > 0; }
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, const Color& c) { _colors[name] = c; }
    bool HasFloat(const std::string& name) const { return _floats.count(name) > 0; }
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { _floats[name] = v; }
    bool HasVector(const std::string& name) const { return _vectors.count(name) > 0; }
    glm::vec4 GetVector(const std::string& name) const;
    void SetVector(const std::string& name, const glm::vec4& v) { _vectors[name] = v; }
    bool HasTexture(const std::string& name) const { return _textures.count(name) > 0; }
    const std::shared_ptr<Texture>& GetTexture(const std::string& name) const;
    void SetTexture(const std::string& name, std::shared_ptr<Texture> t) { _textures[name] = std::move(t); }

    const std::map<std::string, Color>& Colors() const { return _colors; }
    const std::map<std::string, float>& Floats() const { return _floats; }
    const std::map<std::string, glm::vec4>& Vectors() const { return _vectors; }
    const std::map<std::string, std::shared_ptr<Texture>>& Textures() const { return _textures; }

    // Same shader, queue and properties: the two draw alike, so their draws can be merged.
    bool DrawsLike(const Material& other) const
    {
        return Shader == other.Shader && EffectiveQueue() == other.EffectiveQueue() &&
               _colors == other._colors && _floats == other._floats && _vectors == other._vectors &&
               _textures == other._textures;
    }

    // From scene or asset JSON: {"shader", "name", "renderQueue", "colors", "floats", "vectors",
    // "textures": {"_MainTex": "Sprites/Globe"}}; textures load through the render system's cache.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& j, const std::string& source);

private:
    std::map<std::string, Color> _colors;
    std::map<std::string, float> _floats;
    std::map<std::string, glm::vec4> _vectors;
    std::map<std::string, std::shared_ptr<Texture>> _textures;
};
} // namespace engine::render
