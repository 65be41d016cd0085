/*
 * Turns a marked-up string into a mesh of textured quads in the object's local space. The setters
 * only raise a flag; the mesh and the character list stay as they were until ForceMeshUpdate
 * parses the text, lays it out in pixels at a fixed em size and scales the result to local units.
 * Character size therefore changes the scale and the wrap width in pixels, not the resolution of
 * the glyphs.
 */
#include "engine/render/WorldText.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/render/RenderSystem.h"

namespace engine::render
{
ENGINE_REGISTER(WorldText, "engine.WorldText")

void WorldText::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("text", _text);
    r.Field("characterSize", _characterSize);
    r.Field("color", _color);
    r.Field("rectSize", _rectSize);
    r.Field("margins", Margins);
    r.Field("font", FontPath);
    // The enum travels through an int that starts at the current value and is cast back
    // afterwards.
    int align = int(Alignment);
    r.Field("alignment", align);
    Alignment = HorizontalAlignment(align);
    Changed();
}

std::shared_ptr<Material> WorldText::DefaultMaterial() const
{
    return std::make_shared<Material>("Text", "Text");
}

void WorldText::SetText(std::string text)
{
    // Compared before the move below empties the argument; setting the same text again does not
    // ask for a rebuild.
    if (text != _text) Changed();
    _text = std::move(text);
}

void WorldText::SetCharacterSize(float size)
{
    _characterSize = size;
    Changed();
}

void WorldText::SetColor(const Color& c)
{
    _color = c;
    Changed();
}

void WorldText::SetRectSize(const glm::vec2& size)
{
    _rectSize = size;
    Changed();
}

glm::vec4 WorldText::TextArea() const
{
    // Margins are left, top, right, bottom. A 10 x 4 rectangle with margins (1, 0.5, 1, 0.5) gives
    // left -4, bottom -1.5, width 8 and height 3.
    return {-_rectSize.x * 0.5f + Margins.x, -_rectSize.y * 0.5f + Margins.w,
            _rectSize.x - Margins.x - Margins.z, _rectSize.y - Margins.y - Margins.w};
}

void WorldText::ForceMeshUpdate()
{
    _changed = false;
    if (!_font) _font = &GetEngine().System<RenderSystem>().LoadFont(FontPath);
    const float unitsPerPixel = _characterSize / PIXELS_PER_EM;
    const glm::vec4 area = TextArea();
    TextLayoutSettings settings;
    settings.RegularFont = _font;
    settings.FontSize = PIXELS_PER_EM;
    settings.Horizontal = Alignment;
    settings.Vertical = VerticalAlignment::Middle;
    settings.WordWrap = _rectSize.x > 0;
    settings.Color = _color.ToVec4();
    // An area 8 units wide at character size 0.5 becomes 8 / (0.5 / 48) = 768 pixels to wrap in.
    const float widthPx = _rectSize.x > 0 ? area.z / unitsPerPixel : 1e6f;
    const float heightPx = _rectSize.y > 0 ? area.w / unitsPerPixel : PIXELS_PER_EM * 2;
    // Pixels run y down from the area's top-left; without a width the line is centred on the object.
    const TextRect rect{_rectSize.x > 0 ? 0.0f : -widthPx * 0.5f, 0, widthPx, heightPx};
    const ui::ParsedText parsed = ui::TextMarkup::Parse(_text);
    TextLayoutResult result;
    _layout.Build(parsed, rect, settings, result);
    // Baking may grow the atlas and shift every UV: lay out once more when it did.
    if (_font->Atlas().Revision() != _atlasRevision)
    {
        // The comparison is with the revision this object last recorded, not the one just before
        // Build, so atlas changes made earlier also cost a second pass.
        _atlasRevision = _font->Atlas().Revision();
        _layout.Build(parsed, rect, settings, result);
    }
    const float left = _rectSize.x > 0 ? area.x : 0.0f;
    // Without a height the layout box is two ems tall, so its top lies one em above the origin and
    // middle alignment centres the text on the object.
    const float top = _rectSize.y > 0 ? area.y + area.w : heightPx * 0.5f * unitsPerPixel;
    auto toLocal = [&](glm::vec2 px)
    { return glm::vec3(left + px.x * unitsPerPixel, top - px.y * unitsPerPixel, 0); };

    // Starts from an empty mesh, so vertex edits made by a caller since the last update are lost
    // here.
    _mesh = Mesh();
    _mesh.Name = "Text";
    _mesh.SubMeshes.assign(1, {});
    _characters.clear();
    for (const GlyphQuad& q : result.Glyphs)
    {
        WorldCharacter c;
        c.CharIndex = q.CharIndex;
        c.IsVisible = true;
        c.VertexIndex = int(_mesh.Positions.size());
        c.Baseline = top - q.Baseline * unitsPerPixel;
        const auto corners = q.Corners();
        // Corners are bottom-left, top-left, top-right, bottom-right; v grows downwards in the atlas.
        const glm::vec2 uvs[4] = {{q.Uv.x, q.Uv.w}, {q.Uv.x, q.Uv.y}, {q.Uv.z, q.Uv.y}, {q.Uv.z, q.Uv.w}};
        for (int k = 0; k < 4; ++k)
        {
            _mesh.Positions.push_back(toLocal(corners[std::size_t(k)]));
            _mesh.Normals.emplace_back(0, 0, 1);
            _mesh.Uv.push_back(uvs[k]);
            _mesh.Colors.push_back(q.Color);
        }
        const auto b = std::uint32_t(c.VertexIndex);
        // Both triangles run counter-clockwise seen from +z, matching the normals above.
        _mesh.SubMeshes[0].insert(_mesh.SubMeshes[0].end(), {b, b + 3, b + 2, b, b + 2, b + 1});
        _characters.push_back(c);
    }
    _mesh.MarkChanged();
}
} // namespace engine::render
