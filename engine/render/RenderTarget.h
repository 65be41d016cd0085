#pragma once
// An offscreen image a camera renders into. The backend writes its colour into Pixels after each render of
// a camera targeting it (the window backend reads the GPU image back; headless fills the clear colour), so
// ReadPixels works the same way in both. A target with CpuCopy off is read by the GPU alone (an interface
// image of it) and gets no copy.
#include "engine/render/Texture.h"

#include <cstdint>

namespace engine::render
{
class RenderTarget
{
public:
    RenderTarget(int width, int height, int depthBits = 16)
        : _width(width), _height(height), _depthBits(depthBits)
    {
        _pixels.Resize(width, height);
    }
    int Width() const { return _width; }
    int Height() const { return _height; }
    int DepthBits() const { return _depthBits; }

    // The last rendered image (a copy).
    Texture ReadPixels() const { return _pixels; }
    // For backends.
    Texture& Pixels() { return _pixels; }
    std::uint64_t Id() const { return _pixels.Id(); }
    long long RenderedFrame = -1;
    bool CpuCopy = true;

private:
    int _width;
    int _height;
    int _depthBits;
    Texture _pixels;
};
} // namespace engine::render
