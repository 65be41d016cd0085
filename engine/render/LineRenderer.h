#pragma once
// A polyline with a width, drawn as a ribbon that faces the camera. The ribbon's geometry holds the widths
// along the line; WidthMultiplier is applied by the shader, so changing it rebuilds nothing. Corner
// vertices round the joins (0: a mitred join).
#include "engine/render/Renderer.h"

#include <vector>

namespace engine::render
{
class LineRenderer : public Renderer
{
    ENGINE_TYPE(LineRenderer, Renderer)
public:
    LineRenderer() : Renderer(RendererKind::Line) {}
    void BindFields(FieldReader& r) override;

    int PositionCount() const { return int(_positions.size()); }
    void SetPositionCount(int count);
    const std::vector<glm::vec3>& Positions() const { return _positions; }
    void SetPositions(std::vector<glm::vec3> positions);
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const { return _positions.at(std::size_t(index)); }

    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    int NumCornerVertices() const { return _cornerVertices; }
    void SetNumCornerVertices(int count);
    float StartWidth() const { return _startWidth; }
    float EndWidth() const { return _endWidth; }
    void SetWidths(float start, float end);
    Color StartColor() const { return _startColor; }
    Color EndColor() const { return _endColor; }
    void SetColors(const Color& start, const Color& end);

    float WidthMultiplier = 1;
    // Positions in world space; otherwise in the object's space.
    bool UseWorldSpace = true;

    // Straight pieces drawn (positions - 1, one more for a loop).
    int SegmentCount() const;
    // The ribbon: the normal slot holds the direction at each vertex (its length the mitre factor), uv the
    // side (-1, 1) and the width. Rebuilt when the line changed.
    const Mesh& Geometry() const;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override;

private:
    void Changed() { _dirty = true; }
    void Rebuild() const;

    std::vector<glm::vec3> _positions;
    bool _loop = false;
    int _cornerVertices = 0;
    float _startWidth = 0.1f;
    float _endWidth = 0.1f;
    Color _startColor = Color::White();
    Color _endColor = Color::White();
    mutable Mesh _geometry;
    mutable bool _dirty = true;
};
} // namespace engine::render
