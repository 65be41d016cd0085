/*
 * Simulates particles on the CPU, one step per frame. Update hands the frame's delta to Simulate,
 * which ages and moves the living particles, drops the expired ones and, while playing, turns the
 * emission rate into whole particles through Emit. Each particle copies its start values when it
 * is emitted, so later changes to them affect new particles only.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

#include <glm/gtc/constants.hpp>

namespace engine::render
{
ENGINE_REGISTER(ParticleSystem, "engine.ParticleSystem")

void ParticleSystem::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("duration", Duration);
    r.Field("looping", Looping);
    r.Field("playOnAwake", PlayOnAwake);
    r.Field("emissionRate", EmissionRate);
    r.Field("startLifetime", StartLifetime);
    r.Field("startSpeed", StartSpeed);
    r.Field("startSize", StartSize);
    r.Field("coneAngle", ConeAngle);
    r.Field("gravity", Gravity);
    r.Field("startColor", StartColor);
    r.Field("endColor", EndColor);
    r.Field("maxParticles", MaxParticles);
}

std::shared_ptr<Material> ParticleSystem::DefaultMaterial() const
{
    return std::make_shared<Material>("Particle", "Particle");
}

void ParticleSystem::Start()
{
    if (PlayOnAwake) Play();
}

void ParticleSystem::Play()
{
    _playing = true;
    _time = 0;
}

void ParticleSystem::Stop(bool clear)
{
    // Ends emission only; particles already out live on unless clear is set.
    _playing = false;
    if (clear) _particles.clear();
}

void ParticleSystem::Emit(int count)
{
    auto& random = GetEngine().GetRandom();
    const glm::vec3 origin = Transform().Position();
    const glm::quat rotation = Transform().Rotation();
    const float cone = glm::radians(ConeAngle);
    // The limit is tested before each particle and the excess is dropped, not postponed: with 498
    // alive and a limit of 500, Emit(10) adds 2.
    for (int i = 0; i < count && int(_particles.size()) < MaxParticles; ++i)
    {
        const float a = random.Range(0.0f, glm::two_pi<float>());
        const float tilt = random.Range(0.0f, cone);
        // A unit vector tilted from +y: tilt 0 gives (0, 1, 0), tilt 25 degrees with a = 0 gives
        // about (0.42, 0.91, 0).
        const glm::vec3 dir(std::sin(tilt) * std::cos(a), std::cos(tilt), std::sin(tilt) * std::sin(a));
        Particle p;
        p.Position = origin;
        p.Velocity = rotation * dir * StartSpeed;
        p.Lifetime = StartLifetime;
        p.Size = StartSize;
        _particles.push_back(p);
    }
}

void ParticleSystem::Update()
{
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Simulate(float dt)
{
    for (auto& p : _particles)
    {
        p.Age += dt;
        p.Velocity += Gravity * dt;
        p.Position += p.Velocity * dt;
    }
    // Expired particles go before emission, which frees their places under MaxParticles.
    std::erase_if(_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
    if (!_playing) return;
    _time += dt;
    // The fraction is carried over: at 10 per second and steps of 0.016 the debt grows by 0.16, so
    // the seventh step reaches 1.12, emits one and keeps 0.12.
    _emitDebt += EmissionRate * dt;
    const int whole = int(_emitDebt);
    _emitDebt -= float(whole);
    Emit(whole);
    if (!Looping && _time >= Duration) _playing = false;
}

Color ParticleSystem::ColorAt(const Particle& p) const
{
    // A lifetime of zero skips the division and gives the end colour.
    const float t = p.Lifetime > 0 ? std::min(p.Age / p.Lifetime, 1.0f) : 1.0f;
    const glm::vec4 c = glm::mix(StartColor.ToVec4(), EndColor.ToVec4(), t);
    return {c.r, c.g, c.b, c.a};
}
} // namespace engine::render
