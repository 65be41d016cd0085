// Lookups, events and routines on the paths that run every frame or at start-up.
#include "engine/Engine.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/runtime/SystemHandler.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{
// Same base as BenchFiller but a type of its own, so the lookup has to tell the two apart by type
// alone.
class BenchTarget : public IEntityComponent
{
    ENGINE_TYPE_INLINE(BenchTarget, engine::Reflected, "Bench.BenchTarget")
};
class BenchFiller : public IEntityComponent
{
    ENGINE_TYPE_INLINE(BenchFiller, engine::Reflected, "Bench.BenchFiller")
};

void BM_ComponentLookupByExactType(benchmark::State& state)
{
    engine::EngineOptions options;
    engine::Engine engine(options);
    engine::GameObject* registryObject = engine.CreateObject("Systems");
    // Kept inactive while the host is filled and registered, so that the activation further down
    // finds the host complete.
    registryObject->SetActive(false);
    auto* registry = registryObject->AddComponent<SystemHandler>();
    engine::GameObject* hostObject = engine.CreateObject("Entities");
    auto* host = hostObject->AddComponent<EntitySystem>();
    // The target goes in after 40 fillers, the longest way for a search that walks the components
    // in the order they were added.
    for (int i = 0; i < 40; ++i)
        host->AddEntityComponent(std::make_unique<BenchFiller>());
    host->AddEntityComponent(std::make_unique<BenchTarget>());
    registry->AddSystem(hostObject);
    registryObject->SetActive(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(host->GetEntityComponent<BenchTarget>());
}
BENCHMARK(BM_ComponentLookupByExactType);

void BM_EventRaiseToTenListeners(benchmark::State& state)
{
    engine::Event<int> event;
    int sum = 0;
    // Declared after the event, so the connections are destroyed first, while the event still
    // exists.
    std::vector<engine::ScopedConnection> connections;
    for (int i = 0; i < 10; ++i)
        connections.emplace_back(event.Subscribe([&sum](int v) { sum += v; }));
    for (auto _ : state)
        event.Raise(1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaiseToTenListeners);

// Never finishes: a resume adds one and waits for the next frame, so the number of routines stays
// constant throughout the benchmark. The counter is held by reference and must outlive the last
// resume.
engine::Routine Waiter(long long& resumes)
{
    while (true)
    {
        co_await engine::NextFrame();
        resumes++;
    }
}

void BM_ResumeTenThousandRoutines(benchmark::State& state)
{
    engine::RoutineScheduler scheduler;
    long long resumes = 0;
    for (int i = 0; i < 10000; ++i)
        scheduler.Start(Waiter(resumes), nullptr);
    double t = 0;
    // One iteration is a frame for 10,000 routines, so 500 microseconds mean 50 nanoseconds per
    // routine.
    for (auto _ : state)
        scheduler.RunFrame(t += 1.0 / 60, t);
    benchmark::DoNotOptimize(resumes);
}
BENCHMARK(BM_ResumeTenThousandRoutines)->Unit(benchmark::kMicrosecond);
} // namespace
