#pragma once
// Scene objects and components. Objects form a tree (children owned by their parent, roots by their
// scene); components are owned by their object. Every object and component has a life token, so a
// Ref (weak handle) to one that was destroyed reads as missing instead of dangling.
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/TypeInfo.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine
{
class Engine;
class GameObject;
class Component;
class Scene;
class Routine;
struct RoutineEntry;

struct LifeToken
{
    bool Alive = true;
};

class MissingReferenceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Object : public Reflected
{
    ENGINE_TYPE(Object, Reflected)
public:
    Object() : _token(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override { _token->Alive = false; }

    const std::shared_ptr<LifeToken>& Token() const { return _token; }
    bool IsAlive() const { return _token->Alive; }
    virtual std::string ToString() const;

protected:
    friend class Engine;
    void MarkDead() { _token->Alive = false; }

private:
    std::shared_ptr<LifeToken> _token;
};

// Weak handle to an object, a component or anything implemented by one (interfaces included).
template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : _ptr(other.Raw()), _token(other.TokenWeak()), _life(_token.lock().get())
    {
    }

    void Reset(T* p = nullptr)
    {
        _ptr = p;
        _token.reset();
        _life = nullptr;
        if (p)
        {
            const Object* o = dynamic_cast<const Object*>(p);
            if (!o) throw std::logic_error("Ref to something that is not a scene object");
            _token = o->Token();
            _life = o->Token().get();
        }
    }

    T* Get() const
    {
        // Objects live on the main thread only: while the token is not expired it exists, so it is read
        // directly instead of through a lock (two atomic operations per lookup, thousands per frame).
        if (!_ptr || _token.expired()) return nullptr;
        return _life->Alive ? _ptr : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const
    {
        T* p = Get();
        if (!p)
            throw MissingReferenceError(_ptr ? "The object of this reference has been destroyed"
                                             : "The reference is not set");
        return p;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

    // For conversions; do not dereference.
    T* Raw() const { return _ptr; }
    const std::weak_ptr<LifeToken>& TokenWeak() const { return _token; }
    // True when it was set and its target is gone.
    bool IsDestroyed() const { return _ptr && !Get(); }

private:
    T* _ptr = nullptr;
    std::weak_ptr<LifeToken> _token;
    const LifeToken* _life = nullptr;
};

class Transform
{
public:
    explicit Transform(GameObject& owner) : _owner(owner) {}

    GameObject& Object() const { return _owner; }
    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform& GetChild(int index) const;
    // Direct child by name (also "a/b" paths); null when none.
    Transform* Find(std::string_view path) const;

    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p) { Assign(_localPosition, p); }
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& q) { Assign(_localRotation, q); }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s) { Assign(_localScale, s); }
    // Grows whenever any transform's local values or parent (or any object's layer) change: code that
    // keeps world placements, such as the physics world, skips its refresh while it stands still.
    static std::uint64_t Revision() { return s_revision; }
    static void NoteChange() { ++s_revision; }
    // Whether this transform's local values or parent, or those of a parent above it, changed after the
    // revision given: its world placement is as it was then otherwise.
    bool ChangedSince(std::uint64_t revision) const;
    glm::vec3 LocalEulerAngles() const { return QuatToEuler(_localRotation); }
    void SetLocalEulerAngles(const glm::vec3& e) { Assign(_localRotation, EulerToQuat(e)); }

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const glm::vec3& e) { SetRotation(EulerToQuat(e)); }
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = {0, 1, 0});
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

private:
    template <class T> void Assign(T& field, const T& value)
    {
        if (field == value) return;
        field = value;
        Touch();
    }
    void Touch() { _changed = ++s_revision; }

    static inline std::uint64_t s_revision = 0;
    GameObject& _owner;
    std::uint64_t _changed = 0; // the revision of the last change of its own
    glm::vec3 _localPosition{0.f};
    glm::quat _localRotation{1, 0, 0, 0};
    glm::vec3 _localScale{1.f};
};

class Component : public Object
{
    ENGINE_TYPE(Component, Object)
public:
    using IsEngineComponent = void;
    enum HookBits : unsigned
    {
        HOOK_UPDATE = 1,
        HOOK_FIXED_UPDATE = 2,
        HOOK_LATE_UPDATE = 4,
        HOOK_START = 8
    };
    // The per-frame hooks a class overrides: the engine calls only those, so thousands of objects
    // that only draw cost nothing per frame.
    template <class T> static constexpr unsigned HookMaskOf()
    {
        unsigned m = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= HOOK_UPDATE;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            m |= HOOK_FIXED_UPDATE;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= HOOK_LATE_UPDATE;
        if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= HOOK_START;
        return m;
    }
    unsigned HookMask() const { return _hookMask; }

    Component() = default;
    ~Component() override;

    GameObject& Owner() const { return *_gameObject; }
    GameObject* OwnerPtr() const { return _gameObject; }
    engine::Transform& Transform() const;
    Engine& GetEngine() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    std::string ToString() const override;

    // Routines stop when the owner object is deactivated or destroyed.
    std::weak_ptr<RoutineEntry> StartRoutine(Routine routine);
    void StopRoutine(const std::weak_ptr<RoutineEntry>& routine);
    void StopAllRoutines();

    // Hooks, called by the engine. Exceptions are caught and logged per hook and component.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

    // Convenience lookups on the owner object.
    template <class T> T* GetComponent() const;

protected:
    // From BindFields, before the engine registers the component: hooks its data makes idle, so the engine
    // never visits it for them.
    void DropHooks(unsigned hooks) { _hookMask &= ~hooks; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableCalled = false; // OnEnable ran and OnDisable has not
    bool _destroyQueued = false;
    unsigned _hookMask = ~0u;
};

class GameObject : public Object
{
    ENGINE_TYPE(GameObject, Object)
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int Layer() const { return _layer; }
    void SetLayer(int layer)
    {
        if (layer == _layer) return;
        _layer = layer;
        engine::Transform::NoteChange();
    }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    std::string ToString() const override { return _name; }

    engine::Transform& Transform() { return _transform; }
    const engine::Transform& Transform() const { return _transform; }
    GameObject* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
    // Direct child by name; null when none.
    GameObject* FindChild(std::string_view name) const;
    Scene* OwnerScene() const { return _scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    template <class T, class... A> T* AddComponent(A&&... args)
    {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        raw->_hookMask = Component::HookMaskOf<T>();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds an already created component (scene loading, factories) and runs its creation hooks.
    Component* AttachComponent(std::unique_ptr<Component> component, bool runHooks = true);

    template <class T> T* GetComponent() const
    {
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, this object first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const
    {
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // The data this object was built from (scene or template), for copies.
    const std::shared_ptr<const nlohmann::json>& Source() const { return _source; }
    void SetSource(std::shared_ptr<const nlohmann::json> source) { _source = std::move(source); }

private:
    friend class engine::Transform;
    friend class Engine;
    friend class Scene;
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : _children)
            child->CollectInChildren<T>(out, includeInactive);
    }

    std::string _name;
    std::string _tag;
    int _layer = 0;
    // Brings the kept hierarchy flag up to date after this object or its parent changed; walks the
    // children only when the flag changed.
    void RefreshActive();

    bool _activeSelf = true;
    // Kept, not walked: the engine asks it for every updating component at every frame.
    bool _activeInHierarchy = true;
    bool _destroyQueued = false;
    engine::Transform _transform;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    std::shared_ptr<const nlohmann::json> _source;
};

template <class T> T* Component::GetComponent() const
{
    return _gameObject->GetComponent<T>();
}
} // namespace engine
