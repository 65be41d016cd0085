#pragma once
// What the game loop needs of a renderer, whichever is running.
#include <string>

namespace engine::render
{
class IRenderBackend
{
public:
    virtual ~IRenderBackend() = default;
    // Waits for the drawing of the frame to finish (frame statistics).
    virtual void Finish() {}
    // Writes the last frame as a PNG; false with a logged reason when it cannot.
    virtual bool SaveScreenshot(const std::string& file) = 0;
};
} // namespace engine::render
