/*
 * Turns code points into glyph references and those into bitmaps packed in one shared atlas, with
 * stb_truetype doing the parsing and rasterising. Text goes through Resolve, then Advance and
 * Kerning for layout, then Bake for the pixels. Resolving, kerning and baking fill caches on first
 * use, with flat arrays for ASCII and hash maps for the rest. A glyph reference holds unscaled
 * font units and a face index, so one reference serves every size and faces must only be appended.
 */
#include "engine/render/Font.h"

#include "engine/Assets.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine::render
{
struct Font::Face
{
    std::string Path;
    // Info points into these bytes, so they must stay unchanged as long as the face lives.
    std::vector<unsigned char> Data;
    stbtt_fontinfo Info{};
    float EmScale = 0.0f; // pixels per font unit at 1 pixel per em
    int Ascent = 0;
    int Descent = 0;
    int LineGap = 0;
    bool HasKerning = false;
    std::unordered_map<std::uint64_t, int> OtherKerning;

    explicit Face(const std::string& path) : Path(path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) throw std::runtime_error("Font: cannot open " + path);
        Data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        const int offset = Data.empty() ? -1 : stbtt_GetFontOffsetForIndex(Data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&Info, Data.data(), offset))
            throw std::runtime_error("Font: not a TrueType font: " + path);
        EmScale = stbtt_ScaleForMappingEmToPixels(&Info, 1.0f);
        stbtt_GetFontVMetrics(&Info, &Ascent, &Descent, &LineGap);
        HasKerning = Info.kern != 0 || Info.gpos != 0;
    }
};

Font::Font(const std::string& path, int atlasWidth, int atlasHeight)
    : _atlas(atlasWidth, atlasHeight, MAX_ATLAS_HEIGHT)
{
    AddFace(path);
}

// Defined here because destroying the unique_ptr elements needs the complete Face type.
Font::~Font() = default;

void Font::AddFace(const std::string& path)
{
    // Loading a face may throw, and does so before any of the three parallel vectors grows; all
    // three are indexed by GlyphRef::Face.
    _faces.push_back(std::make_unique<Face>(path));
    _emScales.push_back(_faces.back()->EmScale);
    _asciiKerning.emplace_back();
    if (_faces.back()->HasKerning) _asciiKerning.back().assign(ASCII * ASCII, KERN_UNSET);
}

int Font::KernUnits(const GlyphRef& left, const GlyphRef& right)
{
    Face& face = *_faces[left.Face];
    if (!face.HasKerning) return 0;
    if (left.Codepoint < ASCII && right.Codepoint < ASCII)
    {
        // One row per left code point: 'A' (65) before 'V' (86) sits at 65 * 128 + 86 = 8406.
        // Storing the value lets the inline Kerning skip this call next time.
        std::int16_t& cached = _asciiKerning[left.Face][left.Codepoint * ASCII + right.Codepoint];
        cached = static_cast<std::int16_t>(stbtt_GetGlyphKernAdvance(&face.Info, left.Glyph, right.Glyph));
        return cached;
    }
    const std::uint64_t key =
        (static_cast<std::uint64_t>(left.Glyph) << 32) | static_cast<std::uint32_t>(right.Glyph);
    // Pairs without kerning are stored as 0 too, so each is looked up once.
    auto [it, added] = face.OtherKerning.try_emplace(key, 0);
    if (added) it->second = stbtt_GetGlyphKernAdvance(&face.Info, left.Glyph, right.Glyph);
    return it->second;
}

void Font::AddFallback(const std::string& path)
{
    AddFace(path);
    // Code points that were missing may now resolve to the new face.
    _asciiResolved.fill(false);
    _resolved.clear();
}

FontMetrics Font::Metrics(float pixelSize) const
{
    // Fallback faces don't affect line height. With an EmScale of 0.001, an ascent of 800 units at
    // 20 pixels gives 16.
    const Face& face = *_faces.front();
    const float scale = face.EmScale * pixelSize;
    return {static_cast<float>(face.Ascent) * scale, static_cast<float>(face.Descent) * scale,
            static_cast<float>(face.LineGap) * scale};
}

GlyphRef Font::Lookup(char32_t codepoint) const
{
    GlyphRef ref;
    ref.Codepoint = codepoint;
    for (std::size_t i = 0; i < _faces.size(); ++i)
    {
        const int glyph = stbtt_FindGlyphIndex(&_faces[i]->Info, static_cast<int>(codepoint));
        // Glyph 0 is the TrueType missing glyph; the first face with anything else wins.
        if (glyph != 0)
        {
            ref.Face = static_cast<std::uint16_t>(i);
            ref.Found = true;
            ref.Glyph = glyph;
            break;
        }
    }
    int lsb = 0;
    stbtt_GetGlyphHMetrics(&_faces[ref.Face]->Info, ref.Glyph, &ref.AdvanceUnits, &lsb);
    return ref;
}

GlyphRef Font::Resolve(char32_t codepoint)
{
    if (codepoint < ASCII)
    {
        if (!_asciiResolved[codepoint])
        {
            _ascii[codepoint] = Lookup(codepoint);
            _asciiResolved[codepoint] = true;
        }
        return _ascii[codepoint];
    }
    auto [it, added] = _resolved.try_emplace(codepoint);
    if (added) it->second = Lookup(codepoint);
    return it->second;
}

BakedGlyph Font::Bake(const GlyphRef& glyph, int pixelSize)
{
    // At least 1, so the initial _lastSize of 0 never matches.
    pixelSize = std::max(pixelSize, 1);
    if (pixelSize != _lastSize || _lastTable == nullptr)
    {
        // unordered_map keeps element addresses when it rehashes, so this pointer survives the
        // arrival of new sizes.
        _lastTable = &_sizes[pixelSize];
        _lastSize = pixelSize;
    }
    SizeTable& table = *_lastTable;
    // ASCII code points always resolve to the same glyph, so they can index by code point.
    std::int32_t* slot = nullptr;
    if (glyph.Codepoint < ASCII)
        slot = &table.Ascii[glyph.Codepoint];
    else
        slot = &table.Other
                    .try_emplace((static_cast<std::uint64_t>(glyph.Face) << 32) |
                                     static_cast<std::uint32_t>(glyph.Glyph),
                                 UNSET)
                    .first->second;
    // Slots hold indices because _baked reallocates as it grows. A glyph that found no room is
    // stored as well and isn't tried again at this size.
    if (*slot == UNSET) *slot = BakeNew(glyph, pixelSize);
    return _baked[static_cast<std::size_t>(*slot)];
}

std::int32_t Font::BakeNew(const GlyphRef& glyph, int pixelSize)
{
    const stbtt_fontinfo& info = _faces[glyph.Face]->Info;
    const float scale = _faces[glyph.Face]->EmScale * static_cast<float>(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, glyph.Glyph, scale, scale, &x0, &y0, &x1, &y1);
    BakedGlyph baked;
    baked.OffsetX = static_cast<float>(x0);
    baked.OffsetY = static_cast<float>(y0);
    baked.Width = x1 - x0;
    baked.Height = y1 - y0;
    if (baked.Width > 0 && baked.Height > 0 && _atlas.Allocate(baked.Width, baked.Height, baked.Rect))
    {
        // Row must be taken after Allocate, which may reallocate the pixels as it grows the atlas.
        stbtt_MakeGlyphBitmap(&info, _atlas.Row(baked.Rect.Y) + baked.Rect.X, baked.Width, baked.Height,
                              _atlas.Width(), scale, scale, glyph.Glyph);
        baked.InAtlas = true;
        // Allocate changes the revision only when the atlas grows, so new pixels need their own
        // bump.
        _atlas.Touch();
    }
    _baked.push_back(baked);
    return static_cast<std::int32_t>(_baked.size() - 1);
}

std::unique_ptr<Font> LoadAssetFont(const Assets& assets, const std::string& path)
{
    const auto file = assets.Resolve(path);
    if (file.empty()) throw AssetError("Font not found: " + path);
    auto font = std::make_unique<Font>(file.string());
    // The fallback font isn't added behind itself, and a missing fallback is tolerated.
    if (path != FALLBACK_FONT_ASSET)
        if (const auto fallback = assets.Resolve(FALLBACK_FONT_ASSET); !fallback.empty())
            font->AddFallback(fallback.string());
    return font;
}
} // namespace engine::render
