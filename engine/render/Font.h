#pragma once

#include "engine/render/FontAtlas.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine
{
class Assets;
}

namespace engine::render
{
// The game's own fonts under the assets (tools/fonts): the face of texts that name none, and the face
// every font falls back to for what it lacks (symbols such as the capital star).
inline constexpr const char* DEFAULT_FONT_ASSET = "Fonts/Comfortaa-Regular";
inline constexpr const char* FALLBACK_FONT_ASSET = "Fonts/DejaVuSans";
// Line metrics in pixels at one size, y up from the baseline: Descent is negative.
struct FontMetrics
{
    float Ascent = 0.0f;
    float Descent = 0.0f;
    float LineGap = 0.0f;

    float LineHeight() const { return Ascent - Descent + LineGap; }
};

// A code point resolved to the first face that has it. A code point no face has maps to the
// primary face's missing-glyph box with Found false.
struct GlyphRef
{
    char32_t Codepoint = 0;
    std::uint16_t Face = 0;
    bool Found = false;
    int Glyph = 0;
    int AdvanceUnits = 0;
};

// A glyph rasterised at one pixel size. Offset is from the pen on the baseline to the bitmap's
// top-left corner, y down. InAtlas is false for blank glyphs (spaces) and when the atlas is full.
struct BakedGlyph
{
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
    int Width = 0;
    int Height = 0;
    AtlasRect Rect;
    bool InAtlas = false;
};

// A TrueType font with fallback faces for glyphs it lacks, baked on demand into one atlas.
// Sizes are pixels per em. Loading fails with an exception that names the file.
class Font
{
public:
    static constexpr int DEFAULT_ATLAS_SIZE = 1024;
    static constexpr int MAX_ATLAS_HEIGHT = 4096;

    explicit Font(const std::string& path, int atlasWidth = DEFAULT_ATLAS_SIZE,
                  int atlasHeight = DEFAULT_ATLAS_SIZE);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void AddFallback(const std::string& path);
    std::size_t FaceCount() const { return _faces.size(); }

    FontMetrics Metrics(float pixelSize) const;
    GlyphRef Resolve(char32_t codepoint);
    bool HasGlyph(char32_t codepoint) { return Resolve(codepoint).Found; }
    float Advance(const GlyphRef& glyph, float pixelSize) const
    {
        return static_cast<float>(glyph.AdvanceUnits) * _emScales[glyph.Face] * pixelSize;
    }
    // Zero between glyphs of different faces.
    float Kerning(const GlyphRef& left, const GlyphRef& right, float pixelSize)
    {
        if (left.Face != right.Face) return 0.0f;
        // Inline for the common pair of already-seen ASCII letters; layout asks for every pair.
        const auto& table = _asciiKerning[left.Face];
        if (left.Codepoint < ASCII && right.Codepoint < ASCII && !table.empty())
        {
            const std::int16_t units = table[left.Codepoint * ASCII + right.Codepoint];
            if (units != KERN_UNSET) return static_cast<float>(units) * _emScales[left.Face] * pixelSize;
        }
        return static_cast<float>(KernUnits(left, right)) * _emScales[left.Face] * pixelSize;
    }
    BakedGlyph Bake(const GlyphRef& glyph, int pixelSize);

    const FontAtlas& Atlas() const { return _atlas; }

private:
    struct Face;
    static constexpr std::size_t ASCII = 128;
    static constexpr std::int32_t UNSET = -1;
    static constexpr std::int16_t KERN_UNSET = -32768;

    struct SizeTable
    {
        SizeTable() { Ascii.fill(UNSET); }
        std::array<std::int32_t, ASCII> Ascii;
        std::unordered_map<std::uint64_t, std::int32_t> Other;
    };

    GlyphRef Lookup(char32_t codepoint) const;
    int KernUnits(const GlyphRef& left, const GlyphRef& right);
    void AddFace(const std::string& path);
    std::int32_t BakeNew(const GlyphRef& glyph, int pixelSize);

    std::vector<std::unique_ptr<Face>> _faces;
    std::vector<float> _emScales; // pixels per font unit at 1 pixel per em, by face
    // By code point pair, filled as asked; empty for a face without kerning.
    std::vector<std::vector<std::int16_t>> _asciiKerning;
    FontAtlas _atlas;
    std::array<GlyphRef, ASCII> _ascii{};
    std::array<bool, ASCII> _asciiResolved{};
    std::unordered_map<char32_t, GlyphRef> _resolved;
    std::unordered_map<int, SizeTable> _sizes;
    std::vector<BakedGlyph> _baked;
    // Layout bakes a whole line at one size, so the last table answers most lookups.
    int _lastSize = 0;
    SizeTable* _lastTable = nullptr;
};
// A font of the assets by path (extension optional) with the game's fallback face behind it; throws
// an asset error naming the path when the assets lack it.
std::unique_ptr<Font> LoadAssetFont(const Assets& assets, const std::string& path);
} // namespace engine::render
