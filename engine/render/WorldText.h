#pragma once
// Text in the world, one quad per visible character (four vertices each, bottom-left, top-left, top-right,
// bottom-right), so effects can move characters one by one (bending text round a cylinder). It reads from
// its +z side: along +x, y up, CharacterSize world units per em.
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/TextMarkup.h"

#include <string>
#include <vector>

namespace engine::render
{
struct WorldCharacter
{
    std::size_t CharIndex = 0;
    bool IsVisible = false;
    int VertexIndex = 0; // first of its four vertices in the mesh
    float Baseline = 0;  // local y
};

class WorldText : public Renderer
{
    ENGINE_TYPE(WorldText, Renderer)
public:
    WorldText() : Renderer(RendererKind::Text) {}
    void BindFields(FieldReader& r) override;

    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    // World units per em.
    float CharacterSize() const { return _characterSize; }
    void SetCharacterSize(float size);
    Color TextColor() const { return _color; }
    void SetColor(const Color& c);
    // The text area in local units, centred on the object; 0 wide means one line without wrapping.
    glm::vec2 RectSize() const { return _rectSize; }
    void SetRectSize(const glm::vec2& size);
    HorizontalAlignment Alignment = HorizontalAlignment::Center;
    // Left, top, right, bottom insets of the text area.
    glm::vec4 Margins{0.0f};
    std::string FontPath;

    // Set by every property change, cleared by ForceMeshUpdate.
    bool HavePropertiesChanged() const { return _changed; }
    // Lays the text out again and rebuilds the straight mesh.
    void ForceMeshUpdate();
    // After editing the mesh's vertices directly.
    void UpdateVertexData() { _mesh.MarkChanged(); }
    Mesh& GetMesh() { return _mesh; }
    const Mesh& GetMesh() const { return _mesh; }
    const std::vector<WorldCharacter>& Characters() const { return _characters; }
    // The area inside the margins, local units: left, bottom, width, height.
    glm::vec4 TextArea() const;
    const Font* GetFont() const { return _font; }

protected:
    std::shared_ptr<Material> DefaultMaterial() const override;

private:
    static constexpr float PIXELS_PER_EM = 48.0f;
    void Changed() { _changed = true; }

    std::string _text;
    float _characterSize = 1;
    Color _color = Color::White();
    glm::vec2 _rectSize{0.0f};
    Font* _font = nullptr;
    Mesh _mesh;
    std::vector<WorldCharacter> _characters;
    TextLayout _layout;
    std::uint64_t _atlasRevision = 0;
    bool _changed = true;
};
} // namespace engine::render
