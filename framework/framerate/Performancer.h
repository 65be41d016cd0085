#pragma once
// Keeps the frame rate at the display's and, when render scaling is on, lowers or raises the render
// buffers' resolution so the measured frame time approaches 16.6 ms. One instance for the run: later copies
// destroy themselves.
#include "engine/Object.h"
#include "engine/render/RenderSystem.h"

#include <array>

namespace Tavrin::Gameplay::Base
{
class Performancer : public engine::Component
{
    ENGINE_TYPE(Performancer, engine::Component)
public:
    static constexpr int kNumFrameTimings = 2;
    static constexpr float updateInterval = 0.5f;
    static constexpr double TARGET_FRAME_TIME = 16.6;

    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Captures the latest frame timings (from the third call on).
    void DetermineResolution();

    static Performancer* instance;
    static double FrameTime;
    static float FPS;
    static float accum;
    static float timeLeft;
    static int frames;

    bool screenScaling = false;
    float androidMinScale = 0.6f;
    float iosMinScale = 0.85f;
    std::array<engine::render::FrameTiming, 3> frameTimings{};
    float widthScale = 1;
    float heightScale = 1;
    unsigned int frameCount = 0;
    double gpuFrameTime = 0;
    double cpuFrameTime = 0;
    float delay = 0;
};
} // namespace Tavrin::Gameplay::Base
