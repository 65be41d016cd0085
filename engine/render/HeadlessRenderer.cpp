/*
 * Renders by bookkeeping: each OnRender event runs Render, which refreshes changed text meshes,
 * counts what the renderers hold, then visits the cameras in order to list their draws, fill
 * target copies and raise OnPostRender. The finished record goes to LastFrame and to a bounded
 * queue. _items and _cameras are scratch buffers kept between frames to reuse their storage.
 */
#include "engine/render/HeadlessRenderer.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/WorldText.h"

namespace engine::render
{
std::vector<DrawRecord> CameraRecord::DrawsOf(const std::string& object) const
{
    std::vector<DrawRecord> out;
    for (auto& d : Draws)
        if (d.Object == object) out.push_back(d);
    return out;
}

const CameraRecord* FrameRecord::FindCamera(const std::string& name) const
{
    // The pointer goes into Cameras, so it lasts no longer than this record. The first of equal
    // names wins.
    for (auto& c : Cameras)
        if (c.Camera == name) return &c;
    return nullptr;
}

HeadlessRenderer::HeadlessRenderer(Engine& engine) : _engine(engine)
{
    _onRender = engine.OnRender.Subscribe([this] { Render(); });
    engine.SetRenderer(this);
}

HeadlessRenderer::~HeadlessRenderer()
{
    // Another renderer may have registered since; its registration is left alone.
    if (_engine.Renderer() == this) _engine.SetRenderer(nullptr);
}

void HeadlessRenderer::Render()
{
    RenderSystem& rs = _engine.System<RenderSystem>();
    FrameRecord frame;
    frame.Frame = _engine.Time().FrameCount;
    // Text meshes are refreshed whether or not anything is recorded; the rest is counted only for records.
    for (Renderer* r : RecordDraws ? rs.Renderers() : rs.TextRenderers())
        switch (r->Kind())
        {
        case RendererKind::Line:
            if (!RecordDraws) break;
            frame.LineRenderers++;
            frame.LineSegments += static_cast<LineRenderer*>(r)->SegmentCount();
            break;
        case RendererKind::Text:
        {
            auto* text = static_cast<WorldText*>(r);
            // Rebuilding comes first so the glyph count reflects the current text.
            if (text->HavePropertiesChanged()) text->ForceMeshUpdate();
            frame.Glyphs += int(text->Characters().size());
            break;
        }
        case RendererKind::Particles:
            if (RecordDraws) frame.Particles += static_cast<ParticleSystem*>(r)->ParticleCount();
            break;
        default:
            break;
        }
    // Copy: a camera's post-render listener may enable or disable cameras.
    _cameras = rs.Cameras();
    for (Camera* cam : _cameras)
    {
        // An earlier camera's listener may have destroyed this one since the copy was made.
        if (!cam->IsAlive()) continue;
        if (RecordDraws)
        {
            CameraRecord rec;
            rec.Camera = cam->Owner().Name();
            rec.ToTarget = cam->TargetTexture != nullptr;
            rs.DrawList(*cam, _items);
            for (const DrawItem& item : _items)
                rec.Draws.push_back({item.Source->Owner().Name(), item.Source->Kind(), item.Source->Layer(),
                                     item.SubMesh, item.Queue, item.Mat->Name, item.Mat->Shader});
            frame.Cameras.push_back(std::move(rec));
        }
        if (cam->TargetTexture)
        {
            if (cam->TargetTexture->CpuCopy)
                cam->TargetTexture->Pixels().Resize(cam->TargetTexture->Width(), cam->TargetTexture->Height(),
                                                    cam->BackgroundColor);
            // Stamped before the event so that listeners see the target as rendered this frame.
            cam->TargetTexture->RenderedFrame = frame.Frame;
        }
        cam->OnPostRender.Raise(*cam);
    }
    // Seconds become milliseconds: a delta of 0.016 reports 16. Sent even when recording is off.
    if (FakeTimings) rs.PushFrameTiming({_engine.Time().UnscaledDeltaTime * 1000.0, FakeGpuMilliseconds});
    if (!RecordDraws) return;
    // Copied before the move below empties frame. LastFrame stays available even if KeepFrames is
    // 0.
    _last = frame;
    _frames.push_back(std::move(frame));
    while (_frames.size() > KeepFrames)
        _frames.pop_front();
}

bool HeadlessRenderer::SaveScreenshot(const std::string& file)
{
    // Nothing is drawn headless: the picture is the main camera's clear colour at the screen's size.
    Camera* main = Camera::Main();
    // Without any camera the picture is black; the recorded frames play no part.
    Texture image(_engine.Screen().Width, _engine.Screen().Height,
                  main ? main->BackgroundColor : Color::Black());
    if (!image.SavePng(file))
    {
        Log::Error("Cannot write the screenshot " + file);
        return false;
    }
    return true;
}
} // namespace engine::render
