#pragma once
// A simple emitter: particles leave the object in a cone along its +y at a rate or in bursts, fall with
// gravity, fade between two colours and are drawn as camera-facing quads.
#include "engine/render/Renderer.h"

#include <vector>

namespace engine::render
{
struct Particle
{
    glm::vec3 Position{0.0f};
    glm::vec3 Velocity{0.0f};
    float Age = 0;
    float Lifetime = 1;
    float Size = 0.1f;
};

class ParticleSystem : public Renderer
{
    ENGINE_TYPE(ParticleSystem, Renderer)
public:
    ParticleSystem() : Renderer(RendererKind::Particles) {}
    void BindFields(FieldReader& r) override;
    void Start() override;
    void Update() override;

    float Duration = 1;
    bool Looping = true;
    bool PlayOnAwake = true;
    float EmissionRate = 10; // per second while playing
    float StartLifetime = 1;
    float StartSpeed = 1;
    float StartSize = 0.1f;
    float ConeAngle = 25; // degrees either side of +y
    glm::vec3 Gravity{0.0f};
    Color StartColor = Color::White();
    Color EndColor{1, 1, 1, 0};
    int MaxParticles = 500;

    void Play();
    void Stop(bool clear = false);
    bool IsPlaying() const { return _playing; }
    void Emit(int count);
    // Advances the particles; Update calls it with the frame's delta.
    void Simulate(float dt);
    const std::vector<Particle>& Particles() const { return _particles; }
    int ParticleCount() const { return int(_particles.size()); }
    Color ColorAt(const Particle& p) const;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override;

private:
    std::vector<Particle> _particles;
    bool _playing = false;
    float _time = 0;
    float _emitDebt = 0;
};
} // namespace engine::render
