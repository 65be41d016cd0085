/*
 * Drives a whole engine through TestEngine, frame by frame, and checks component hook order,
 * active state, deferred destruction, scene switches, shutdown and the errors for scenes that
 * cannot be built. Recorder components write their hook calls into the shared g_trace and count
 * their updates, while Ticker runs an action inside its own update. A typical test loads a scene
 * or builds objects, runs Frames, then reads the trace or the counters. The fixture gives each
 * test a new engine and an empty trace. Raw component pointers are usable only while their object
 * lives.
 */
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Shared by the Recorders so that calls from different components land in one list, in the order
// they ran.
std::vector<std::string> g_trace;

// Logs its hooks to g_trace as Label.Hook and holds a reference that a scene can fill in. Update
// and FixedUpdate are counted instead, with only the first Update traced, so a long run does not
// swamp the trace.
class Recorder : public engine::Component
{
    ENGINE_TYPE(Recorder, engine::Component)
public:
    std::string Label;
    engine::Ref<engine::GameObject> Other;
    int Updates = 0;
    int Fixed = 0;
    // -1 marks that no Update has run, so a test for a time above zero fails in that case too.
    double FirstUpdateSceneTime = -1;
    void BindFields(engine::FieldReader& r) override
    {
        Super::BindFields(r);
        r.Field("Label", Label);
        r.Field("Other", Other);
    }
    void Awake() override { g_trace.push_back(Label + ".Awake"); }
    void OnEnable() override { g_trace.push_back(Label + ".OnEnable"); }
    void Start() override { g_trace.push_back(Label + ".Start"); }
    void Update() override
    {
        if (Updates++ == 0)
        {
            g_trace.push_back(Label + ".Update");
            FirstUpdateSceneTime = engine::Time::TimeSinceLevelLoad();
        }
    }
    void FixedUpdate() override { Fixed++; }
    void OnDisable() override { g_trace.push_back(Label + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(Label + ".OnDestroy"); }
};
ENGINE_REGISTER(Recorder, "Test.Recorder")

class Thrower : public engine::Component
{
    ENGINE_TYPE(Thrower, engine::Component)
public:
    void Update() override { throw std::runtime_error("boom"); }
};
ENGINE_REGISTER(Thrower, "Test.Thrower")

// Counts its updates and runs one action in the next of them.
class Ticker : public engine::Component
{
    ENGINE_TYPE(Ticker, engine::Component)
public:
    int Updates = 0;
    std::function<void()> Then;
    void Update() override
    {
        ++Updates;
        // The action is moved out before it is called, so it runs once and may set Then again
        // without destroying the function being executed.
        if (auto then = std::exchange(Then, nullptr)) then();
    }
};
ENGINE_REGISTER(Ticker, "Test.Ticker")

struct EngineFixture : ::testing::Test
{
    EngineFixture() : E(GLOBKINS_TEST_DATA_DIR) { g_trace.clear(); }
    engine::testing::TestEngine E;
};
} // namespace

TEST_F(EngineFixture, SceneLoadRunsAwakeAndEnableBeforeAnyStart)
{
    engine::LogCapture log;
    E->LoadScene("Hooks");
    // Each component gets Awake and OnEnable back to back before the next one is touched, parent
    // before child. The Recorder on B is missing because that object is inactive in the scene.
    std::vector<std::string> expected = {"a1.Awake",    "a1.OnEnable",    "a2.Awake",    "a2.OnEnable",
                                         "child.Awake", "child.OnEnable", "after.Awake", "after.OnEnable"};
    EXPECT_EQ(g_trace, expected);
    g_trace.clear();
    E.Frames(1);
    ASSERT_GE(g_trace.size(), 4u);
    EXPECT_EQ(g_trace[0], "a1.Start");
    EXPECT_EQ(g_trace[3], "after.Start");
}

TEST_F(EngineFixture, ReferencesResolveByIdAndInactiveObjectsSleep)
{
    E->LoadScene("Hooks");
    auto* child = E->Find("A/Child")->GetComponent<Recorder>();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Other);
    EXPECT_EQ(child->Other->Name(), "B");
    auto* b = child->Other->GetComponent<Recorder>();
    E.Frames(2);
    // b sits on an inactive object, so it has had no Awake, Start or Update yet. SetActive then
    // runs Awake and OnEnable within the call itself, and the first Update waits for a frame.
    EXPECT_EQ(b->Updates, 0);
    g_trace.clear();
    child->Other->SetActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    E.Frames(1);
    EXPECT_EQ(b->Updates, 1);
}

// The hierarchy flag is kept rather than walked: every way an ancestor changes must reach the leaves.
TEST_F(EngineFixture, ActiveInHierarchyFollowsEveryAncestorChange)
{
    engine::GameObject* root = E->CreateObject("Root");
    engine::GameObject* middle = E->CreateObject("Middle", root);
    engine::GameObject* leaf = E->CreateObject("Leaf", middle);
    auto* recorder = leaf->AddComponent<Recorder>();
    engine::GameObject* other = E->CreateObject("Other");
    auto state = [&] { return std::vector<bool>{middle->ActiveInHierarchy(), leaf->ActiveInHierarchy()}; };

    root->SetActive(false);
    EXPECT_EQ(state(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(recorder->IsActiveAndEnabled());
    // Set while root is already off, so nothing visible changes, but the flag must be remembered
    // for when root comes back.
    middle->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(state(), (std::vector<bool>{false, false})) << "the middle one stays off by itself";
    middle->SetActive(true);
    EXPECT_EQ(state(), (std::vector<bool>{true, true}));

    other->SetActive(false);
    middle->Transform().SetParent(&other->Transform());
    EXPECT_EQ(state(), (std::vector<bool>{false, false})) << "moved under an inactive object";
    E.Frames(1);
    EXPECT_EQ(recorder->Updates, 0);
    middle->Transform().SetParent(nullptr);
    EXPECT_EQ(state(), (std::vector<bool>{true, true}));
    E.Frames(1);
    // One, not two: the frame run under the inactive parent did not count.
    EXPECT_EQ(recorder->Updates, 1);

    // Made under an inactive parent, from code or from a template.
    EXPECT_FALSE(E->CreateObject("New", other)->ActiveInHierarchy());
    E->LoadScene("Hooks");
    // Reaches the inactive object through the reference held by the Recorder on A/Child, then
    // looks for a child under it.
    engine::GameObject* inside = E->Find("A/Child")->GetComponent<Recorder>()->Other->FindChild("Inside");
    ASSERT_NE(inside, nullptr);
    EXPECT_FALSE(inside->ActiveInHierarchy());
    inside->Parent()->SetActive(true);
    EXPECT_TRUE(inside->ActiveInHierarchy());
}

TEST_F(EngineFixture, ExceptionInOneComponentDoesNotStopTheOthers)
{
    engine::LogCapture log;
    E->LoadScene("Hooks");
    E.Frames(3);
    auto* after = E->Find("Thrower")->GetComponents<Recorder>()[0];
    EXPECT_EQ(after->Updates, 3);
    // One entry per frame: the throwing component is not switched off after its first failure.
    EXPECT_EQ(log.Count("boom"), 3);
}

TEST_F(EngineFixture, SceneTimeIsAboveZeroInTheFirstUpdateAndFixedStepMatchesFrames)
{
    E->LoadScene("Hooks");
    E.Frames(10);
    auto* a = E->Find("A")->GetComponent<Recorder>();
    EXPECT_GT(a->FirstUpdateSceneTime, 0.0);
    // A test frame matches the fixed step, so ten frames give ten FixedUpdate calls with none
    // skipped or doubled.
    EXPECT_EQ(a->Fixed, 10);
}

TEST_F(EngineFixture, DestroyIsDeferredAndRefsReadAsGone)
{
    E->LoadScene("Hooks");
    E.Frames(1);
    engine::GameObject* a = E->Find("A");
    engine::Ref<engine::GameObject> ref(a);
    engine::Ref<Recorder> comp(a->GetComponent<Recorder>());
    // Destruction waits for the end of the frame. After that the raw pointer must not be used;
    // only the Ref can still be asked.
    E->Destroy(a);
    EXPECT_TRUE(ref); // alive until the end of the frame
    E.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_TRUE(comp.IsDestroyed());
    EXPECT_THROW(comp->Label, engine::MissingReferenceError);
    EXPECT_EQ(E->Find("A"), nullptr);
}

TEST_F(EngineFixture, SceneSwitchDuringFrameHappensAtItsEndAndKeepsPersistentObjects)
{
    E->LoadScene("Hooks");
    engine::GameObject* kept = E->CreateObject("Kept");
    auto* keptRec = kept->AddComponent<Recorder>();
    E->DontDestroyOnLoad(kept);
    E.Frames(1);
    auto* keep = E->CreateObject("Switcher");
    struct Switch : engine::Component
    {
        // The load is requested in the middle of a pass over components. It has to wait for the
        // end of the frame, because an immediate switch would destroy the component whose Update
        // is still running.
        void Update() override { GetEngine().LoadScene("Second"); }
    };
    keep->AddComponent<Switch>();
    E.Frames(1);
    EXPECT_EQ(E->ActiveScene()->Name(), "Second");
    EXPECT_EQ(E->Find("A"), nullptr);
    EXPECT_NE(E->Find("Kept"), nullptr);
    // Exactly zero, as the switch came after this frame's time step and the new scene has not had
    // a frame yet.
    EXPECT_EQ(E->Time().TimeSinceLevelLoad, 0.0);
    EXPECT_TRUE(keptRec->IsAlive());
}

TEST_F(EngineFixture, ShutdownRunsQuitHooksThenDestroys)
{
    struct Quitter : engine::Component
    {
        int* Quits;
        // The hook dereferences the pointer, so the counter must be given and must outlive
        // Shutdown.
        explicit Quitter(int* q = nullptr) : Quits(q) {}
        void OnApplicationQuit() override { (*Quits)++; }
    };
    int quits = 0;
    E->LoadScene("Hooks");
    E->CreateObject("Q")->AddComponent<Quitter>(&quits);
    E->Shutdown();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(E->ActiveScene(), nullptr);
    E->Shutdown();
    EXPECT_EQ(quits, 1);
}

// Found by the scene fuzzer: a template that contains itself recursed until the stack overflowed,
// and numbers beyond a field's range or fields of the wrong JSON type escaped as other errors (or
// undefined conversions). All are AssetErrors naming the source now.
TEST_F(EngineFixture, ScenesAndTemplatesThatCannotBeBuiltAreAssetErrors)
{
    engine::LogCapture quiet;
    try
    {
        E->LoadScene("TemplateLoop");
        ADD_FAILURE() << "a template that contains itself loaded";
    }
    catch (const engine::AssetError& e)
    {
        EXPECT_NE(std::string(e.what()).find("Templates/ContainsItself contains itself"), std::string::npos)
            << e.what();
    }

    std::string deep = R"({"name": "Deep"})";
    // Starts with one object and wraps it MAX_OBJECT_DEPTH times, giving one level more than
    // allowed. If the bound were 3, three wraps would make 4 levels.
    for (int i = 0; i < engine::Engine::MAX_OBJECT_DEPTH; ++i)
        deep = R"({"children": [)" + deep + "]}";
    // 1e300 is a valid JSON number that fits a double but not an int or a float. The last entry
    // points into deep, so that string must not change while the table is in use.
    const char* const cases[] = {
        R"({"name": "A", "layer": 1e300})",
        R"({"name": "A", "scale": -1e300})",
        R"({"name": "A", "position": [0, 1e300, 0]})",
        R"({"name": 3})",
        R"({"name": "A", "children": [{"prefab": 7}]})",
        R"({"name": "A", "children": [{"prefab": "Templates/NoObjects"}]})",
        R"({"name": "A", "components": [{"type": "Test.Recorder", "Label": 1e300}]})",
        deep.c_str(),
    };
    for (const char* text : cases)
        try
        {
            E->InstantiateJson(nlohmann::json::parse(text), nullptr, "Fuzz/Case");
            ADD_FAILURE() << text << " was built";
        }
        catch (const engine::AssetError& e)
        {
            EXPECT_NE(std::string(e.what()).find("Fuzz/Case"), std::string::npos) << e.what();
        }
    // Deep but within the bound still loads.
    std::string fine = R"({"name": "Deep"})";
    // Starts at 1, so there is one wrap fewer: exactly MAX_OBJECT_DEPTH levels, the deepest that
    // is allowed.
    for (int i = 1; i < engine::Engine::MAX_OBJECT_DEPTH; ++i)
        fine = R"({"children": [)" + fine + "]}";
    EXPECT_NO_THROW(E->InstantiateJson(nlohmann::json::parse(fine), nullptr, "Fuzz/Fine"));
}

// The passes keep the places of the components that run: what a hook switches in the middle of a pass
// is still seen as if every component were looked at in turn, a later one at once, an earlier one from
// the next frame.
TEST_F(EngineFixture, WhatAnUpdateSwitchesRunsInTheSamePassOnlyWhenItComesLater)
{
    enum class Act
    {
        Enable,
        Disable,
        ActivateObject,
        AddTicker,
    };
    struct Case
    {
        const char* Name;
        int Actor, Target;
        Act What;
        std::array<int, 3> Updates; // in the frame of the switch
    };
    // Actor and Target index the tickers in creation order, which is also the pass order. With
    // actor 0 and target 2, enabling gives {1, 1, 1}, as the pass has not reached the target; with
    // actor 2 and target 0 it gives {0, 1, 1}, as slot 0 has gone by. Disabling an earlier one
    // leaves its count at 1 because it already ran.
    const Case cases[] = {
        {"a later one enabled", 0, 2, Act::Enable, {1, 1, 1}},
        {"an earlier one enabled", 2, 0, Act::Enable, {0, 1, 1}},
        {"a later one disabled", 0, 2, Act::Disable, {1, 1, 0}},
        {"an earlier one disabled", 2, 0, Act::Disable, {1, 1, 1}},
        {"a later one's object activated", 0, 2, Act::ActivateObject, {1, 1, 1}},
        {"an earlier one's object activated", 1, 0, Act::ActivateObject, {0, 1, 1}},
        {"a new one added", 0, 0, Act::AddTicker, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        std::array<Ticker*, 3> t{};
        for (int i = 0; i < 3; ++i)
            t[size_t(i)] = E->CreateObject(c.Name)->AddComponent<Ticker>();
        E.Frames(2); // all started, and the pass has its list
        Ticker* target = t[size_t(c.Target)];
        if (c.What == Act::Enable) target->SetEnabled(false);
        if (c.What == Act::ActivateObject) target->Owner().SetActive(false);
        E.Frames(1); // the list without the target
        Ticker* added = nullptr;
        t[size_t(c.Actor)]->Then = [&]
        {
            switch (c.What)
            {
            case Act::Enable:
                target->SetEnabled(true);
                break;
            case Act::Disable:
                target->SetEnabled(false);
                break;
            case Act::ActivateObject:
                target->Owner().SetActive(true);
                break;
            case Act::AddTicker:
                added = E->CreateObject("Added")->AddComponent<Ticker>();
                break;
            }
        };
        // Clears the counts from the setup frames, so only the frame with the switch is compared.
        for (Ticker* ticker : t)
            ticker->Updates = 0;
        E.Frames(1);
        EXPECT_EQ((std::array<int, 3>{t[0]->Updates, t[1]->Updates, t[2]->Updates}), c.Updates) << c.Name;
        if (added)
        {
            EXPECT_EQ(added->Updates, 0) << "a new one starts in the next frame";
            E.Frames(1);
            EXPECT_EQ(added->Updates, 1);
        }
        // Removed at once so this case's tickers do not take places in the pass of the next.
        for (Ticker* ticker : t)
            E->DestroyImmediate(&ticker->Owner());
        if (added) E->DestroyImmediate(&added->Owner());
    }
}
