#include "framework/framerate/Performancer.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace Tavrin::Gameplay::Base
{
ENGINE_REGISTER(Performancer, "Tavrin.Gameplay.Base.Performancer")

Performancer* Performancer::instance = nullptr;
double Performancer::FrameTime = 16.6;
float Performancer::FPS = 60;
float Performancer::accum = 0;
float Performancer::timeLeft = 0;
int Performancer::frames = 0;

void Performancer::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("screenScaling", screenScaling);
    r.Field("androidMinScale", androidMinScale);
    r.Field("iosMinScale", iosMinScale);
}

void Performancer::Awake()
{
    // The display reports 0 when it does not know its rate: that reads as unknown, and unknown gives 60.
    const float rate = GetEngine().Screen().RefreshRate;
    const int whole = rate > 0 && std::isfinite(rate) ? int(std::floor(rate)) : 0;
    GetEngine().TargetFrameRate = whole <= 60 ? 60 : whole;
}

void Performancer::OnEnable()
{
    if (instance && instance != this)
    {
        // Deferred to the frame's end: freeing the object inside its own enable hook would pull it from
        // under the engine, which is still running that object's hooks.
        GetEngine().Destroy(&Owner());
        return;
    }
    instance = this;
    GetEngine().DontDestroyOnLoad(&Owner());
}

void Performancer::OnDisable()
{
    if (instance == this) instance = nullptr;
}

void Performancer::Update()
{
    // Real frame time: the scaled delta is 0 while the game is paused by time scale, and dividing by it
    // would make the reading meaningless for the rest of the window.
    const float frameTime = engine::Time::UnscaledDeltaTime();
    if (frameTime > 0)
    {
        timeLeft -= frameTime;
        accum += engine::Time::TimeScale() / frameTime;
        frames++;
        if (timeLeft <= 0)
        {
            FPS = accum / float(frames);
            frames = 0;
            accum = 0;
            timeLeft = updateInterval;
        }
    }
    if (!screenScaling) return;
    FrameTime = cpuFrameTime + gpuFrameTime;
    if (delay > 0)
        delay -= frameTime;
    else
    {
        const double wanted = FrameTime > 0 ? TARGET_FRAME_TIME / FrameTime : 1.0;
        const float scale = std::clamp(float(wanted), androidMinScale, 1.0f);
        if (scale != widthScale || scale != heightScale)
        {
            const bool down = scale < widthScale;
            widthScale = heightScale = scale;
            GetEngine().System<engine::render::RenderSystem>().SetRenderScale(scale, scale);
            delay = down ? 0.25f : 0.75f;
        }
    }
    DetermineResolution();
}

void Performancer::DetermineResolution()
{
    frameCount++;
    if (frameCount < 3) return;
    auto& rs = GetEngine().System<engine::render::RenderSystem>();
    rs.CaptureFrameTimings();
    const int got = rs.GetLatestTimings(kNumFrameTimings, frameTimings.data());
    if (got < kNumFrameTimings)
    {
        engine::Log::Info(engine::Format("Skipping frame {0}, didn't get enough frame timings.", frameCount));
        return;
    }
    cpuFrameTime = frameTimings[0].CpuFrameTime;
    gpuFrameTime = frameTimings[0].GpuFrameTime;
}
} // namespace Tavrin::Gameplay::Base
