#pragma once
// A sprite or texture drawn in its rectangle: stretched, 9-sliced by the sprite's borders, or filled
// part way (horizontally, vertically or radially) for bars and timers.
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace engine::ui
{
enum class ImageType
{
    Simple,
    Sliced,
    Filled,
};

enum class FillMethod
{
    Horizontal, // origin 0: from the left, 1: from the right
    Vertical,   // origin 0: from the bottom, 1: from the top
    Radial360,  // origin 0: bottom, 1: right, 2: top, 3: left
};

class Image : public Graphic
{
    ENGINE_TYPE(Image, Graphic)
public:
    void BindFields(FieldReader& r) override;
    void Populate(const GraphicContext& context, DrawList& out) override;

    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }

    Color ImageColor = Color::White();
    ImageType Kind = ImageType::Simple;
    FillMethod Method = FillMethod::Horizontal;
    int FillOrigin = 0;
    float FillAmount = 1.f;
    bool FillClockwise = true;

private:
    void PopulateSliced(const GraphicContext& context, glm::vec4 color, DrawList& out) const;
    void PopulateFilled(const GraphicContext& context, glm::vec4 color, DrawList& out) const;
    std::shared_ptr<const Sprite> _sprite;
};
} // namespace engine::ui
