/*
 * Runs the object world: builds objects from JSON, calls component hooks, steps frames, switches
 * scenes and destroys objects. Step runs hooks over lists that RegisterComponent fills, and leaves
 * queued destruction, list compaction and requested scene switches to the end of the frame. A
 * forgotten component's list entry becomes null first, so positions used by a running pass stay
 * valid. The counters _hooksGained and _hooksLost move as components are switched on, off or
 * removed, and tell passes that cached positions are stale. Scenes, templates and copies share one
 * path: BuildRoot, then Resolve, then ActivateHooks, so hooks run after the fixups.
 */
#include "engine/Engine.h"

#include "engine/Fields.h"
#include "engine/Log.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine
{
namespace
{
// Engines nest: the constructor remembers the engine that was current and the destructor puts it
// back, so they have to be destroyed in reverse order of creation.
Engine* g_current = nullptr;

void ForEachDepthFirst(GameObject& o, const std::function<void(GameObject&)>& fn)
{
    fn(o);
    // children may be added by hooks: walk by index
    for (size_t i = 0; i < o.Children().size(); ++i)
        ForEachDepthFirst(*o.Children()[i], fn);
}

// A copy of the pointers, because destroying a root erases it from the scene's own list while the
// caller is looping.
std::vector<GameObject*> RootsOf(const Scene& scene)
{
    std::vector<GameObject*> out;
    for (auto& r : scene.Roots())
        out.push_back(r.get());
    return out;
}
} // namespace

Engine::Engine(EngineOptions options)
    : _assets(options.AssetsRoot), _random(options.Seed), _clock(options.Clock), _dataDir(options.DataDir)
{
    if (!_clock) _clock = std::make_shared<SystemClock>();
    _persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    // Counts across the whole process, so a new engine gets a fresh id even at the address of an
    // earlier one.
    static std::uint64_t nextId = 1;
    _id = nextId++;
    _previous = g_current;
    g_current = this;
}

Engine::~Engine()
{
    // Shut down before the previous engine is restored, so the quit and destroy hooks still reach
    // this one through Current.
    Shutdown();
    g_current = _previous;
}

Engine& Engine::Current()
{
    if (!g_current) throw std::logic_error("No engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent()
{
    return g_current;
}

void Engine::ReportHookException(Component& c, const char* hook, const char* what)
{
    Log::Error(std::string("Exception in ") + hook + " of " +
               (c.IsAlive() ? c.ToString() : "a destroyed component") + ": " + what);
}

void Engine::RegisterComponent(Component* c)
{
    // Makes the cached passes rebuild and lets RunStarts look through its list again.
    ++_hooksGained;
    _components.push_back(c);
    // Waiting for a start that runs nothing would cost a hierarchy walk per frame for every hidden
    // model on the globe.
    constexpr unsigned startGated = Component::HOOK_START | Component::HOOK_UPDATE |
                                    Component::HOOK_FIXED_UPDATE | Component::HOOK_LATE_UPDATE;
    if (c->_hookMask & startGated)
        _pendingStart.push_back(c);
    else
        c->_started = true;
    // Components are appended, so the hooks of a pass run in the order of registration.
    if (c->_hookMask & Component::HOOK_UPDATE) _updateList.push_back(c);
    if (c->_hookMask & Component::HOOK_FIXED_UPDATE) _fixedList.push_back(c);
    if (c->_hookMask & Component::HOOK_LATE_UPDATE) _lateList.push_back(c);
}

// Wakes a subtree, parents before children. A component gets its Awake and OnEnable before the
// next one is looked at, and a disabled component still gets its Awake.
void Engine::ActivateHooks(GameObject& object)
{
    if (!object.ActiveInHierarchy()) return;
    std::function<void(GameObject&)> visit = [&](GameObject& o)
    {
        // Asked again for each object, because a hook that has just run may have switched this
        // part of the tree off.
        if (!o.IsAlive() || !o.ActiveInHierarchy()) return;
        for (size_t i = 0; i < o._components.size(); ++i)
        {
            Component* c = o._components[i].get();
            if (!c->IsAlive() || c->_destroyQueued) continue;
            if (!c->_awoken)
            {
                // The flag is set before the hook runs, so a nested activation from inside Awake
                // does not call it twice. _enableCalled works the same way below.
                c->_awoken = true;
                Invoke(*c, "Awake", [c] { c->Awake(); });
            }
            // Awake may have disabled the component or deactivated its object, so the conditions
            // are read after it.
            if (c->IsAlive() && c->_enabled && !c->_enableCalled && o.ActiveInHierarchy())
            {
                ++_hooksGained;
                c->_enableCalled = true;
                Invoke(*c, "OnEnable", [c] { c->OnEnable(); });
            }
        }
        for (size_t i = 0; i < o._children.size(); ++i)
            visit(*o._children[i]);
    };
    visit(object);
}

// The counterpart of ActivateHooks. It goes by _enableCalled, so a component that had no OnEnable
// gets no OnDisable, but the routines of every component in the subtree stop either way.
void Engine::DeactivateHooks(GameObject& object)
{
    ForEachDepthFirst(object,
                      [&](GameObject& o)
                      {
                          for (auto& cu : o._components)
                          {
                              Component* c = cu.get();
                              _routines.StopOwnedBy(c);
                              if (c->_enableCalled)
                              {
                                  ++_hooksLost;
                                  c->_enableCalled = false;
                                  Invoke(*c, "OnDisable", [c] { c->OnDisable(); });
                              }
                          }
                      });
}

void Engine::EnableComponent(Component& c)
{
    // On an object that is inactive in the hierarchy nothing runs yet; ActivateHooks calls the
    // hooks when it visits the object in an active state.
    if (!c._gameObject->ActiveInHierarchy() || c._enableCalled) return;
    if (!c._awoken)
    {
        c._awoken = true;
        Invoke(c, "Awake", [&c] { c.Awake(); });
    }
    ++_hooksGained;
    c._enableCalled = true;
    Invoke(c, "OnEnable", [&c] { c.OnEnable(); });
}

void Engine::DisableComponent(Component& c)
{
    // Keeps OnDisable paired with an earlier OnEnable. Unlike DeactivateHooks, this does not stop
    // the component's routines.
    if (!c._enableCalled) return;
    ++_hooksLost;
    c._enableCalled = false;
    Invoke(c, "OnDisable", [&c] { c.OnDisable(); });
}

// Visits the active scene before the persistent one, so Find prefers a scene root over a kept root
// of the same name. The loops go by index because the callback may add roots.
void Engine::ForEachRoot(const std::function<void(GameObject&)>& fn)
{
    if (_activeScene)
        for (size_t i = 0; i < _activeScene->_roots.size(); ++i)
            if (_activeScene->_roots[i]->IsAlive()) fn(*_activeScene->_roots[i]);
    for (size_t i = 0; i < _persistent->_roots.size(); ++i)
        if (_persistent->_roots[i]->IsAlive()) fn(*_persistent->_roots[i]);
}

GameObject* Engine::Find(std::string_view path)
{
    auto slash = path.find('/');
    // For "World/City/Gate" the root is "World" and its transform looks up "City/Gate". Without a
    // slash the whole path is the root name. Inactive roots count too, and later roots with the
    // same name are not searched.
    std::string_view rootName = path.substr(0, slash);
    GameObject* found = nullptr;
    ForEachRoot(
        [&](GameObject& r)
        {
            if (!found && r.Name() == rootName) found = &r;
        });
    if (!found || slash == std::string_view::npos) return found;
    Transform* t = found->Transform().Find(path.substr(slash + 1));
    return t ? &t->Object() : nullptr;
}

// ---- scenes

void Engine::LoadScene(const std::string& name)
{
    // A direct load cancels an asynchronous one. Inside a frame the name is only noted, since
    // switching at once would destroy components while the passes are walking them; the last name
    // given in the frame wins.
    _asyncScene.reset();
    if (_inFrame)
        _pendingScene = name;
    else
        LoadSceneNow(name);
}

void Engine::LoadScene(int buildIndex)
{
    LoadScene(BuildSceneName(buildIndex));
}

void Engine::LoadSceneAsync(const std::string& name)
{
    // Replaces an earlier asynchronous request. If a LoadScene is also pending when the frame
    // ends, Step carries that out and drops this one.
    _asyncScene = AsyncSceneLoad{name};
}

void Engine::LoadSceneAsync(int buildIndex)
{
    LoadSceneAsync(BuildSceneName(buildIndex));
}

const std::string& Engine::BuildSceneName(int buildIndex) const
{
    if (buildIndex < 0 || buildIndex >= int(_buildScenes.size()))
        throw std::out_of_range("No scene with build index " + std::to_string(buildIndex));
    return _buildScenes[size_t(buildIndex)];
}

void Engine::LoadSceneNow(const std::string& name)
{
    // Read before the old scene is touched: a missing or malformed file throws here and leaves the
    // current scene running.
    const nlohmann::json& j = _assets.LoadJson("Scenes/" + name);
    if (_activeScene)
    {
        for (GameObject* root : RootsOf(*_activeScene))
            if (root->IsAlive()) DestroyNow(root);
        // Destroy hooks may have queued further objects, including persistent ones, so the queue
        // is emptied before the old scene goes.
        ProcessDestroyQueue();
        _activeScene.reset();
        CompactComponents();
    }
    _time.TimeSinceLevelLoad = 0;
    // Stays -1 for a scene that is not in the build list.
    int index = -1;
    for (size_t i = 0; i < _buildScenes.size(); ++i)
        if (_buildScenes[i] == name) index = int(i);
    _activeScene = std::make_unique<Scene>(name, index);
    Log::Info("Loading scene " + name);

    LoadContext ctx;
    ctx.Source = "Scenes/" + name;
    ctx.AssetStore = &_assets;
    std::vector<GameObject*> roots;
    if (j.contains("objects"))
        for (auto& oj : j["objects"])
            roots.push_back(BuildRoot(oj, nullptr, _activeScene.get(), ctx));
    // Fixups wait until the whole scene is built, so a reference can point to an object that comes
    // later in the file. They run before the first Awake, which may already use those references.
    ctx.Resolve();
    for (GameObject* r : roots)
        if (r->IsAlive()) ActivateHooks(*r);
    OnSceneLoaded.Raise(name);
}

namespace
{
// A template file is its root object, or a scene-like {"objects": [root, ...]}.
const nlohmann::json& TemplateRoot(const nlohmann::json& t, const std::string& path,
                                   const std::string& source)
{
    if (!t.contains("objects")) return t;
    const nlohmann::json& objects = t["objects"];
    if (!objects.is_array() || objects.empty())
        throw AssetError("Template " + path + " has \"objects\" but no object in them, in " + source);
    return objects[0];
}
} // namespace

// Adds the source to JSON and field errors and rethrows them as AssetError. The errors BuildObject
// throws itself already name it and pass through unchanged.
GameObject* Engine::BuildRoot(const nlohmann::json& j, GameObject* parent, Scene* scene, LoadContext& ctx)
{
    try
    {
        return BuildObject(j, parent, scene, ctx, "");
    }
    catch (const nlohmann::json::exception& e)
    {
        throw AssetError(std::string(e.what()) + " in " + ctx.Source);
    }
    catch (const FieldError& e)
    {
        throw AssetError(std::string(e.what()) + " in " + ctx.Source);
    }
}

GameObject* Engine::BuildObject(const nlohmann::json& j, GameObject* parent, Scene* scene, LoadContext& ctx,
                                const std::string& path)
{
    if (!j.is_object()) throw AssetError("Object entry is not an object in " + ctx.Source);
    // Nested children and templates inside templates count towards the same depth, which bounds
    // the recursion.
    if (ctx.Depth >= MAX_OBJECT_DEPTH)
        throw AssetError("Objects are nested more than " + std::to_string(MAX_OBJECT_DEPTH) + " deep in " +
                         ctx.Source);
    // Undone on every way out, so a caught failure leaves the context as it was.
    struct Nesting
    {
        LoadContext& Ctx;
        bool Template = false;
        explicit Nesting(LoadContext& c) : Ctx(c) { ++Ctx.Depth; }
        ~Nesting()
        {
            --Ctx.Depth;
            if (Template) Ctx.Templates.pop_back();
        }
    } nesting(ctx);
    const nlohmann::json* data = &j;
    nlohmann::json merged;
    if (j.contains("prefab"))
    {
        // a template instance: the template's root with this entry's overrides
        const std::string templatePath = j["prefab"].get<std::string>();
        // The list holds the templates being built around this entry, not those already finished.
        // Two copies of one template side by side are fine, while a template inside itself is
        // refused instead of recursing.
        if (std::find(ctx.Templates.begin(), ctx.Templates.end(), templatePath) != ctx.Templates.end())
            throw AssetError("Template " + templatePath + " contains itself in " + ctx.Source);
        ctx.Templates.push_back(templatePath);
        nesting.Template = true;
        const nlohmann::json& t = _assets.LoadJson(templatePath);
        // A copy, because the overrides below must not change the cached template that later
        // instances start from.
        merged = TemplateRoot(t, templatePath, ctx.Source);
        // Other keys replace the template's value as a whole, so an entry's "position" overrides
        // the template's while an absent one keeps it.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "prefab" && it.key() != "components" && it.key() != "children")
                merged[it.key()] = it.value();
        // Children and components are added to the template's own: two children in the template
        // and one in the entry make three. A missing list starts as null, which push_back turns
        // into an array.
        if (j.contains("children"))
            for (auto& c : j["children"])
                merged["children"].push_back(c);
        if (j.contains("components"))
            for (auto& c : j["components"])
                merged["components"].push_back(c);
        data = &merged;
    }
    const nlohmann::json& o = *data;
    auto obj = std::make_unique<GameObject>(o.value("name", std::string("GameObject")));
    GameObject* raw = obj.get();
    raw->_activeSelf = o.value("active", true);
    if (o.contains("layer")) raw->_layer = NumberAs<int>(o["layer"]);
    raw->_tag = o.value("tag", std::string());
    // Keeps the merged entry, so Clone can rebuild the object without applying the template's
    // overrides again.
    raw->_source = std::make_shared<const nlohmann::json>(o);
    FieldReader tr(o, &ctx);
    glm::vec3 pos(0), scale(1);
    glm::quat rot(1, 0, 0, 0);
    if (o.contains("position")) tr.Read(o["position"], pos);
    if (o.contains("rotation"))
    {
        // Three numbers are read as Euler angles; any other form is read as a quaternion.
        if (o["rotation"].is_array() && o["rotation"].size() == 3)
        {
            glm::vec3 e;
            tr.Read(o["rotation"], e);
            rot = EulerToQuat(e);
        }
        else
            tr.Read(o["rotation"], rot);
    }
    if (o.contains("scale"))
    {
        // A single number scales evenly: 2 becomes (2, 2, 2).
        if (o["scale"].is_number())
            scale = glm::vec3(NumberAs<float>(o["scale"]));
        else
            tr.Read(o["scale"], scale);
    }
    raw->_transform.SetLocalPosition(pos);
    raw->_transform.SetLocalRotation(rot);
    raw->_transform.SetLocalScale(scale);
    raw->_parent = parent;
    raw->RefreshActive();
    raw->_scene = scene;
    if (parent)
        parent->_children.push_back(std::move(obj));
    else
        scene->_roots.push_back(std::move(obj));

    std::string myPath = path.empty() ? raw->Name() : path + "/" + raw->Name();
    // emplace keeps the first object of a path, so of two siblings called "Gate" the path finds
    // the earlier one. An explicit id is assigned instead, so there the last one wins.
    ctx.Ids.emplace(myPath, raw);
    if (o.contains("id")) ctx.Ids[o["id"].get<std::string>()] = raw;

    if (o.contains("components"))
        for (auto& cj : o["components"])
        {
            std::string type = cj.at("type").get<std::string>();
            std::unique_ptr<Reflected> made;
            try
            {
                made = TypeRegistry::Create(type);
            }
            catch (const std::exception& e)
            {
                throw AssetError(std::string(e.what()) + " in " + ctx.Source + " (object " + myPath + ")");
            }
            // Checked before the release below: if the type is not a component, made still owns
            // the object and frees it when the error is thrown.
            auto* comp = dynamic_cast<Component*>(made.get());
            if (!comp) throw AssetError("Type " + type + " is not a scene component in " + ctx.Source);
            made.release();
            std::unique_ptr<Component> owned(comp);
            owned->_enabled = cj.value("enabled", true);
            // Has to be set before the component is registered, because RegisterComponent picks
            // the lists from this mask.
            owned->_hookMask = owned->Type().HookMask;
            FieldReader reader(cj, &ctx);
            try
            {
                owned->BindFields(reader);
            }
            catch (const std::exception& e)
            {
                throw AssetError(std::string(e.what()) + " (component " + type + " on " + myPath + " in " +
                                 ctx.Source + ")");
            }
            raw->AttachComponent(std::move(owned), false);
        }
    if (o.contains("children"))
        for (auto& ch : o["children"])
            BuildObject(ch, raw, scene, ctx, myPath);
    return raw;
}

// The object starts without components and without source data, so Clone refuses it. With no
// parent it becomes a root of the active scene, which is created under the name "Untitled" if
// there is none.
GameObject* Engine::CreateObject(std::string name, GameObject* parent)
{
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    if (parent)
    {
        raw->_parent = parent;
        raw->RefreshActive();
        raw->_scene = parent->_scene;
        parent->_children.push_back(std::move(obj));
    }
    else
    {
        if (!_activeScene) _activeScene = std::make_unique<Scene>("Untitled", -1);
        raw->_scene = _activeScene.get();
        _activeScene->_roots.push_back(std::move(obj));
    }
    return raw;
}

GameObject* Engine::Instantiate(const std::string& templatePath, GameObject* parent)
{
    return InstantiateJson(TemplateRoot(_assets.LoadJson(templatePath), templatePath, templatePath), parent,
                           templatePath);
}

GameObject* Engine::InstantiateJson(const nlohmann::json& objectJson, GameObject* parent,
                                    const std::string& source)
{
    if (!_activeScene) _activeScene = std::make_unique<Scene>("Untitled", -1);
    LoadContext ctx;
    ctx.Source = source;
    ctx.AssetStore = &_assets;
    // An instance joins its parent's scene, so one created under a persistent object survives
    // scene switches along with it.
    Scene* scene = parent ? parent->_scene : _activeScene.get();
    GameObject* root = BuildRoot(objectJson, parent, scene, ctx);
    ctx.Root = root;
    ctx.Resolve();
    // Awake and OnEnable have run by the time the caller gets the object. Start waits for the next
    // RunStarts.
    if (root->ActiveInHierarchy()) ActivateHooks(*root);
    return root;
}

GameObject* Engine::Clone(const GameObject& original, GameObject* parent)
{
    if (!original.Source())
        throw std::logic_error("Object " + original.Name() + " was not built from data and cannot be copied");
    // Rebuilt from the data the original was made from, so changes made to it at run time are not
    // carried over, apart from the active flag set below. A copy whose data says active is
    // therefore woken first and switched off afterwards.
    GameObject* copy = InstantiateJson(*original.Source(), parent, "copy of " + original.Name());
    copy->SetActive(original.ActiveSelf());
    return copy;
}

void Engine::DontDestroyOnLoad(GameObject* object)
{
    if (!object) return;
    while (object->_parent) // only roots can be kept; keep the whole tree
        object = object->_parent;
    if (object->_scene == _persistent.get()) return;
    Scene* from = object->_scene;
    if (!from) return;
    auto it =
        std::find_if(from->_roots.begin(), from->_roots.end(), [&](auto& u) { return u.get() == object; });
    if (it == from->_roots.end()) return;
    // Ownership is taken out before the entry is erased; erasing first would delete the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from->_roots.erase(it);
    _persistent->_roots.push_back(std::move(owned));
    // Descendants have to follow as well, since objects created under them take their scene from
    // the parent.
    ForEachDepthFirst(*object, [&](GameObject& o) { o._scene = _persistent.get(); });
}

// ---- destruction

void Engine::Destroy(GameObject* object)
{
    // The object stays alive until the queue is processed at the end of the frame or at a scene
    // switch. The flag makes a second request for it do nothing.
    if (!object || !object->IsAlive() || object->_destroyQueued) return;
    object->_destroyQueued = true;
    _destroyObjects.emplace_back(object);
}

void Engine::Destroy(Component* component)
{
    if (!component || !component->IsAlive() || component->_destroyQueued) return;
    component->_destroyQueued = true;
    _destroyComponents.emplace_back(component);
}

void Engine::DestroyImmediate(GameObject* object)
{
    // Skips the queue: hooks run and the object is freed before this returns, so the caller's
    // pointer is dead afterwards.
    if (object && object->IsAlive()) DestroyNow(object);
}

void Engine::DestroyImmediate(Component* component)
{
    if (component && component->IsAlive()) DestroyNow(component);
}

void Engine::DestroyNow(Component* c)
{
    _routines.StopOwnedBy(c);
    if (c->_enableCalled)
    {
        ++_hooksLost;
        c->_enableCalled = false;
        Invoke(*c, "OnDisable", [c] { c->OnDisable(); });
    }
    // A component that was never awoken gets no OnDestroy.
    if (c->_awoken) Invoke(*c, "OnDestroy", [c] { c->OnDestroy(); });
    GameObject* o = c->_gameObject;
    auto it =
        std::find_if(o->_components.begin(), o->_components.end(), [&](auto& u) { return u.get() == c; });
    // The engine's lists have to let go of the pointer before the erase below frees the component.
    ForgetComponent(c);
    if (it != o->_components.end()) o->_components.erase(it);
}

// Works in whole passes over the subtree: routines and OnDisable, then OnDestroy, then marking
// dead, then removal. Hooks can thus still reach other objects of the subtree, because none is
// marked dead until the hooks have finished.
void Engine::DestroyNow(GameObject* object)
{
    if (object->ActiveInHierarchy()) DeactivateHooks(*object);
    ForEachDepthFirst(*object,
                      [&](GameObject& o)
                      {
                          for (auto& cu : o._components)
                          {
                              Component* c = cu.get();
                              _routines.StopOwnedBy(c);
                              if (c->_awoken && c->IsAlive())
                                  Invoke(*c, "OnDestroy", [c] { c->OnDestroy(); });
                          }
                      });
    std::vector<Component*> gone;
    ForEachDepthFirst(*object,
                      [&](GameObject& o)
                      {
                          o.MarkDead();
                          for (auto& cu : o._components)
                          {
                              cu->MarkDead();
                              gone.push_back(cu.get());
                          }
                      });
    // One sweep for the whole subtree: forgetting component by component is quadratic when a
    // scene with thousands of objects goes.
    ForgetComponents(gone);
    auto& list = object->_parent ? object->_parent->_children : object->_scene->_roots;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == object; });
    if (it != list.end())
    {
        // Moved out first, so the parent's list is already in order when the object's destructor
        // runs at the end of this block.
        std::unique_ptr<GameObject> dying = std::move(*it);
        list.erase(it);
    }
}

void Engine::ProcessDestroyQueue()
{
    // destroying may queue more; loop until quiet
    for (int guard = 0; guard < 16 && (!_destroyComponents.empty() || !_destroyObjects.empty()); ++guard)
    {
        // The queue is taken over before hooks run, so whatever they queue lands in a fresh list
        // for the next round. After 16 rounds the remainder waits for the next call.
        auto comps = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& r : comps)
            if (Component* c = r.Get()) DestroyNow(c);
        auto objs = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& r : objs)
            if (GameObject* o = r.Get()) DestroyNow(o);
    }
}

void Engine::CompactComponents()
{
    // Erasing shifts the positions that running passes walk by, so this is called after the passes
    // and not from ForgetComponent.
    if (!_componentsDirty) return;
    ++_hooksGained; // the places in the lists move
    std::erase(_components, nullptr);
    std::erase(_updateList, nullptr);
    std::erase(_fixedList, nullptr);
    std::erase(_lateList, nullptr);
    std::erase(_pendingStart, nullptr);
    _componentsDirty = false;
}

// ---- frame

void Engine::ForgetComponents(std::vector<Component*>& gone)
{
    // Compared by address, not asked whether alive: the sweep then reads the lists alone instead of
    // every component of the scene, at each of the many small objects a run destroys.
    if (gone.empty()) return;
    // Sorted once so that each list entry needs only a binary search, and each list is walked once
    // however many components go.
    std::sort(gone.begin(), gone.end());
    // Entries become null instead of being erased, which keeps the indexes of a pass in progress
    // correct.
    for (auto* list : {&_components, &_updateList, &_fixedList, &_lateList, &_pendingStart})
        for (Component*& c : *list)
            if (c && std::binary_search(gone.begin(), gone.end(), c)) c = nullptr;
    _componentsDirty = true;
    ++_hooksLost;
}

void Engine::ForgetComponent(Component* c)
{
    for (auto* list : {&_components, &_updateList, &_fixedList, &_lateList, &_pendingStart})
        std::replace(list->begin(), list->end(), c, static_cast<Component*>(nullptr));
    _componentsDirty = true;
    ++_hooksLost;
}

// Calls one hook on the components of a list that are ready for it. The positions of those
// components are cached and reused while both counters and the list size stay the same, so a quiet
// frame does not look at idle entries.
void Engine::RunPass(std::vector<Component*>& list, PassCache& cache, const char* hook,
                     void (Component::*fn)())
{
    // The enable flag first: it rejects hidden models without touching their objects.
    auto runs = [](const Component* c)
    { return c && c->_enableCalled && c->_started && c->IsActiveAndEnabled(); };
    // Fixed at the start: a component registered by a hook of this pass is not reached until a
    // later one.
    const size_t n = list.size();
    if (cache.Gained != _hooksGained || cache.Lost != _hooksLost || cache.Size != n)
    {
        cache.Places.clear();
        for (size_t i = 0; i < n; ++i)
            if (runs(list[i])) cache.Places.push_back(i);
        cache.Gained = _hooksGained;
        cache.Lost = _hooksLost;
        cache.Size = n;
    }
    const std::uint64_t gained = _hooksGained;
    for (const size_t i : cache.Places)
    {
        Component* c = list[i];
        // Tested again although it is cached, because an earlier hook of this pass may have
        // disabled or removed it.
        if (runs(c)) Invoke(*c, hook, [c, fn] { (c->*fn)(); });
        // Losses are caught by the test above, but a component switched on is missing from the
        // cached places. With places 0 and 5, if the hook at 0 enables the component at 3, the
        // walk from 1 reaches 3 and then 5.
        if (_hooksGained == gained) continue;
        // A hook switched something on: the rest of the list is walked as it is now, as if uncached.
        for (size_t j = i + 1; j < n; ++j)
            if (Component* d = list[j]; runs(d)) Invoke(*d, hook, [d, fn] { (d->*fn)(); });
        return;
    }
}

void Engine::RunStarts()
{
    // Only a component switched on or added since the last pass can start.
    if (_startsSeen == _hooksGained) return;
    // Noted before the walk, so anything a Start hook switches on raises the counter past this
    // value and makes the next frame look again.
    _startsSeen = _hooksGained;
    const size_t n = _pendingStart.size();
    for (size_t i = 0; i < n; ++i)
    {
        Component* c = _pendingStart[i];
        if (c && c->_enableCalled && !c->_started && c->IsActiveAndEnabled())
        {
            // A started component becomes eligible for the passes, so their caches must be
            // rebuilt.
            ++_hooksGained;
            c->_started = true;
            Invoke(*c, "Start", [c] { c->Start(); });
        }
        if (c && c->_started)
        {
            // Components that are not ready keep their entry and are tried again after a later
            // gain.
            _pendingStart[i] = nullptr;
            _componentsDirty = true;
        }
    }
}

// The order is a contract for hooks: Start, fixed steps, Update, routines, LateUpdate, rendering,
// end-of-frame routines, destruction, and last a scene switch. After Shutdown it does nothing.
void Engine::Step(float deltaSeconds)
{
    if (_shutDown) return;
    _inFrame = true;
    OnBeforeFrame.Raise();
    TimeState& t = _time;
    t.FrameCount++;
    t.UnscaledDeltaTime = deltaSeconds;
    t.UnscaledTime += deltaSeconds;
    t.Realtime += deltaSeconds;
    // Clamped first and scaled second, while the unscaled times take the full value. With a
    // maximum of 0.1 and a scale of 2, a frame of 0.5 seconds gives 0.2 here.
    t.DeltaTime = std::min(deltaSeconds, t.MaximumDeltaTime) * t.TimeScale;
    t.Time += t.DeltaTime;
    t.TimeSinceLevelLoad += t.DeltaTime;

    // Start for every component that became ready since the last frame
    RunStarts();

    // fixed steps before the update, as physics would
    _fixedAccumulator += t.DeltaTime;
    int fixedSteps = 0;
    // Time left over is carried to the next frame: 0.05 accumulated at a step of 0.02 runs two
    // steps and keeps 0.01. The small tolerance stops rounding from delaying a step that is just
    // due.
    while (_fixedAccumulator + 1e-7 >= t.FixedDeltaTime && fixedSteps < 8 && t.FixedDeltaTime > 0)
    {
        t.InFixedStep = true;
        t.FixedStepCount++;
        RunPass(_fixedList, _fixedCache, "FixedUpdate", &Component::FixedUpdate);
        t.InFixedStep = false;
        _fixedAccumulator -= t.FixedDeltaTime;
        fixedSteps++;
    }
    // Drops the backlog after a long frame, so late steps do not pile up. With 0.5 accumulated at
    // a step of 0.02, eight of the 25 steps run and the rest are forgotten.
    if (fixedSteps == 8) _fixedAccumulator = 0;

    RunPass(_updateList, _updateCache, "Update", &Component::Update);
    _routines.RunFrame(t.Time, t.Realtime);
    RunPass(_lateList, _lateCache, "LateUpdate", &Component::LateUpdate);
    OnRender.Raise();
    _routines.RunEndOfFrame();
    // Objects queued during the frame last until here, so later passes and rendering still see
    // them.
    ProcessDestroyQueue();
    CompactComponents();
    _inFrame = false;
    if (_pendingScene)
    {
        // Copied and cleared before loading, so a scene that fails to load is not tried again each
        // frame, and an asynchronous request made by the new scene's hooks is kept.
        std::string name = *_pendingScene;
        _pendingScene.reset();
        _asyncScene.reset();
        LoadFromFrameEnd(name, [this, &name] { LoadSceneNow(name); });
    }
    else if (_asyncScene && !_asyncScene->Read)
    {
        // The file now, kept by the asset cache; the switch at the end of the next frame.
        _asyncScene->Read = true;
        const std::string name = _asyncScene->Name;
        // If the file cannot be read the request is dropped and the current scene goes on.
        if (!LoadFromFrameEnd(name, [this, &name] { _assets.LoadJson("Scenes/" + name); }))
            _asyncScene.reset();
    }
    else if (_asyncScene)
    {
        std::string name = _asyncScene->Name;
        _asyncScene.reset();
        LoadFromFrameEnd(name, [this, &name] { LoadSceneNow(name); });
    }
}

// Turns an exception from a load into a log entry and a reported failure, so it does not leave
// Step. A LoadScene called outside a frame does not pass through here and throws to its caller.
bool Engine::LoadFromFrameEnd(const std::string& name, const std::function<void()>& step)
{
    try
    {
        step();
        return true;
    }
    catch (const std::exception& e)
    {
        const std::string message = "Cannot load the scene " + name + ": " + e.what();
        Log::Error(message);
        ReportFailure(message);
        return false;
    }
}

void Engine::ReportFailure(std::string message)
{
    // Stored before the event is raised, so a handler already finds the message in the list.
    _failures.push_back(std::move(message));
    OnFailure.Raise(_failures.back());
}

void Engine::SetPaused(bool paused)
{
    _paused = paused;
    // Walked by index because a hook may register components. Each call tells the active and
    // enabled components, even if the paused state did not change.
    for (size_t i = 0; i < _components.size(); ++i)
        if (Component* c = _components[i]; c && c->IsActiveAndEnabled())
            Invoke(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void Engine::SetFocused(bool focused)
{
    // Passes the news on and stores no focus state.
    for (size_t i = 0; i < _components.size(); ++i)
        if (Component* c = _components[i]; c && c->IsActiveAndEnabled())
            Invoke(*c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
}

void Engine::Shutdown()
{
    if (_shutDown) return;
    _quitting = true;
    // Asks for an earlier Awake instead of being enabled, so disabled components hear about
    // quitting too.
    for (size_t i = 0; i < _components.size(); ++i)
        if (Component* c = _components[i]; c && c->IsAlive() && c->_awoken)
            Invoke(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    OnQuit.Raise();
    // From here on Step returns at once, as does a second Shutdown. The quit hooks above still run
    // before this is set.
    _shutDown = true;
    // The active scene goes before the persistent one, so its destroy hooks can still reach kept
    // objects.
    if (_activeScene)
        for (GameObject* root : RootsOf(*_activeScene))
            if (root->IsAlive()) DestroyNow(root);
    for (GameObject* root : RootsOf(*_persistent))
        if (root->IsAlive()) DestroyNow(root);
    // Requests queued by those hooks are dropped, since the scenes are emptied below anyway.
    _destroyObjects.clear();
    _destroyComponents.clear();
    _routines.StopAll();
    _activeScene.reset();
    _persistent->_roots.clear();
    _components.clear();
    _updateList.clear();
    _fixedList.clear();
    _lateList.clear();
    _pendingStart.clear();
}

void LoadContext::Resolve()
{
    // Taken out before running, so a fixup that adds another one does not disturb this loop; the
    // new one waits for the next Resolve.
    auto fixups = std::move(Fixups);
    Fixups.clear();
    for (auto& f : fixups)
        f();
}

GameObject* LoadContext::FindObject(const std::string& id) const
{
    // Keys are explicit ids and name paths such as "World/Gate", starting at the root being built.
    // An unknown id gives null.
    auto it = Ids.find(id);
    return it == Ids.end() ? nullptr : it->second;
}
} // namespace engine
