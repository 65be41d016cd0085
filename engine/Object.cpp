/*
 * Implements the object tree: transforms, components and game objects. The tree lives in
 * GameObject, where a parent's child list or a scene's root list owns each placed object;
 * Transform walks those links to compute world values and to move objects. Only local position,
 * rotation and scale are stored, so world values are recomputed up the parent chain on each call.
 * Changes of parent, active or enabled state update the stored flags first and then tell the
 * current Engine, if there is one, to run the hooks.
 */
#include "engine/Object.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine
{
ENGINE_REGISTER(Object, "engine.Object")
ENGINE_REGISTER(Component, "engine.Component")
ENGINE_REGISTER(GameObject, "engine.GameObject")

std::string Object::ToString() const
{
    return Type().ShortName;
}

// ---- Transform

Transform* Transform::Parent() const
{
    return _owner._parent ? &_owner._parent->_transform : nullptr;
}

int Transform::ChildCount() const
{
    return int(_owner._children.size());
}

Transform& Transform::GetChild(int index) const
{
    if (index < 0 || index >= ChildCount())
        throw std::out_of_range("Transform child index " + std::to_string(index) + " out of range in " +
                                _owner.Name());
    return _owner._children[size_t(index)]->_transform;
}

// Descends one name per step, so "Panel/Title" finds Title among the direct children of Panel. An
// empty path returns this transform, and a missing piece gives null.
Transform* Transform::Find(std::string_view path) const
{
    const GameObject* cur = &_owner;
    while (!path.empty())
    {
        auto slash = path.find('/');
        std::string_view piece = path.substr(0, slash);
        GameObject* next = cur->FindChild(piece);
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(&cur->_transform);
}

// Moves ownership of the object from its old list to the new parent's children, or to a scene's
// roots when parent is null. With worldPositionStays the local values are recomputed to keep the
// world placement; otherwise they stay as they are and the object moves with its new parent.
void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    GameObject* self = &_owner;
    GameObject* newParent = parent ? &parent->_owner : nullptr;
    if (newParent == self->_parent) return;
    // The walk begins at the new parent itself, so making an object its own parent is refused too.
    // A cycle would make every loop up the parent chain endless.
    for (GameObject* p = newParent; p; p = p->_parent)
        if (p == self) throw std::logic_error("Cannot parent " + self->Name() + " under its own child");
    // Read before the links change, because these values come from the old parent chain.
    glm::vec3 worldPos = Position();
    glm::quat worldRot = Rotation();
    glm::vec3 worldScale = LossyScale();
    bool wasActive = self->ActiveInHierarchy();

    std::unique_ptr<GameObject> owned;
    // Erasing the list entry alone would destroy the object, so its pointer is moved out first and
    // held in owned.
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list)
    {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == self; });
        if (it != list.end())
        {
            owned = std::move(*it);
            list.erase(it);
        }
    };
    if (self->_parent)
        take(self->_parent->_children);
    else if (self->_scene)
        take(self->_scene->_roots);
    if (!owned) throw std::logic_error("Object " + self->Name() + " has no owner to move from");

    self->_parent = newParent;
    Touch();
    // Needs the new _parent to be set already, since the effective state is derived from it.
    self->RefreshActive();
    if (newParent)
    {
        self->_scene = newParent->_scene;
        newParent->_children.push_back(std::move(owned));
    }
    else
    {
        Engine* e = Engine::TryCurrent();
        // A detached object stays in its own scene; the active scene is used only when it has
        // none.
        Scene* scene = self->_scene ? self->_scene : (e ? e->ActiveScene() : nullptr);
        if (!scene) throw std::logic_error("No scene to hold " + self->Name());
        self->_scene = scene;
        scene->_roots.push_back(std::move(owned));
    }
    // children follow the scene of their new parent
    std::function<void(GameObject&)> fix = [&](GameObject& o)
    {
        for (auto& c : o._children)
        {
            c->_scene = o._scene;
            fix(*c);
        }
    };
    fix(*self);

    if (worldPositionStays)
    {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = Parent() ? Parent()->LossyScale() : glm::vec3(1);
        // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. The lower bound
        // avoids dividing by zero when a parent is scaled to 0.
        Assign(_localScale, worldScale / glm::max(parentScale, glm::vec3(1e-12f)));
    }
    bool nowActive = self->ActiveInHierarchy();
    // Runs last, so the hooks see the final parent, scene and placement, and only when the move
    // changed the effective active state.
    if (Engine* e = Engine::TryCurrent(); e && wasActive != nowActive)
    {
        if (nowActive)
            e->ActivateHooks(*self);
        else
            e->DeactivateHooks(*self);
    }
}

glm::mat4 Transform::LocalMatrix() const
{
    // translate · rotate · scale written out: the same values without two full matrix products.
    glm::mat4 m = glm::mat4_cast(_localRotation);
    // Scaling the rotation's columns equals multiplying by a scale matrix on the right, so scale
    // applies before rotation.
    m[0] *= _localScale.x;
    m[1] *= _localScale.y;
    m[2] *= _localScale.z;
    m[3] = glm::vec4(_localPosition, 1);
    return m;
}

// Checks the ancestors too, because a change to any of them also moves this object in the world.
bool Transform::ChangedSince(std::uint64_t revision) const
{
    for (const GameObject* o = &_owner; o; o = o->_parent)
        if (o->_transform._changed > revision) return true;
    return false;
}

glm::mat4 Transform::LocalToWorldMatrix() const
{
    glm::mat4 m = LocalMatrix();
    // Each ancestor is multiplied on the left, giving grandparent * parent * local, so a point
    // passes through the innermost transform first.
    for (const Transform* p = Parent(); p; p = p->Parent())
        m = p->LocalMatrix() * m;
    return m;
}

glm::vec3 Transform::Position() const
{
    const Transform* p = Parent();
    // Only the parent's matrix matters here: an object's own rotation and scale do not move its
    // origin.
    return p ? glm::vec3(p->LocalToWorldMatrix() * glm::vec4(_localPosition, 1)) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& world)
{
    const Transform* p = Parent();
    Assign(_localPosition, p ? glm::vec3(p->WorldToLocalMatrix() * glm::vec4(world, 1)) : world);
}

glm::quat Transform::Rotation() const
{
    glm::quat q = _localRotation;
    for (const Transform* p = Parent(); p; p = p->Parent())
        q = p->_localRotation * q;
    return q;
}

void Transform::SetRotation(const glm::quat& world)
{
    const Transform* p = Parent();
    // Solves parent * local = world for local. Normalizing stops rounding errors from building up
    // in the stored quaternion.
    Assign(_localRotation, p ? glm::normalize(glm::inverse(p->Rotation()) * world) : world);
}

// Multiplies the scales axis by axis and ignores rotation, so it is only approximate below a
// rotated child of an unevenly scaled parent.
glm::vec3 Transform::LossyScale() const
{
    glm::vec3 s = _localScale;
    for (const Transform* p = Parent(); p; p = p->Parent())
        s *= p->_localScale;
    return s;
}

// A target at the object's own position leaves no direction, and LookRotation then gives the
// identity rotation.
void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& up)
{
    SetRotation(LookRotation(worldTarget - Position(), up));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const
{
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1));
}

// ---- Component

Component::~Component() = default;

engine::Transform& Component::Transform() const
{
    return _gameObject->Transform();
}

Engine& Component::GetEngine() const
{
    return Engine::Current();
}

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled) return;
    _enabled = enabled;
    Engine* e = Engine::TryCurrent();
    // Without an engine or an owning object only the flag changes, and no hook is requested.
    if (!e || !_gameObject) return;
    if (enabled)
        e->EnableComponent(*this);
    else
        e->DisableComponent(*this);
}

bool Component::IsActiveAndEnabled() const
{
    return IsAlive() && _enabled && _gameObject && _gameObject->ActiveInHierarchy();
}

std::string Component::ToString() const
{
    return (_gameObject ? _gameObject->Name() : std::string("?")) + " (" + Type().ShortName + ")";
}

// Needs the object to be active but does not look at the component's own enabled flag. On refusal
// it logs an error and returns an empty handle. The component is passed as owner, which is how
// StopAllRoutines finds its routines.
std::weak_ptr<RoutineEntry> Component::StartRoutine(Routine routine)
{
    if (!_gameObject || !_gameObject->ActiveInHierarchy())
    {
        Log::Error("Routine cannot start on " + ToString() + ": its object is inactive");
        return {};
    }
    return GetEngine().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const std::weak_ptr<RoutineEntry>& routine)
{
    GetEngine().Routines().Stop(routine);
}

void Component::StopAllRoutines()
{
    GetEngine().Routines().StopOwnedBy(this);
}

// ---- GameObject

GameObject::GameObject(std::string name) : _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject()
{
    // Marked dead before anything is torn down, so code running during destruction can already
    // tell.
    MarkDead();
    // children first, then components, while this object still exists for them
    _children.clear();
    for (auto& c : _components)
        c.reset();
}

// Looks at direct children only and returns the first live match, so duplicate names resolve to
// the earliest child.
GameObject* GameObject::FindChild(std::string_view name) const
{
    for (auto& c : _children)
        if (c->IsAlive() && c->_name == name) return c.get();
    return nullptr;
}

void GameObject::RefreshActive()
{
    const bool now = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    // Children depend on this object only through its effective state, so when that is unchanged
    // the whole subtree can be skipped.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    for (auto& child : _children)
        child->RefreshActive();
}

// Under an inactive parent only the object's own flag changes. The effective state stays false, so
// no hooks run until the parent becomes active.
void GameObject::SetActive(bool active)
{
    if (_activeSelf == active) return;
    bool before = ActiveInHierarchy();
    _activeSelf = active;
    RefreshActive();
    bool after = ActiveInHierarchy();
    Engine* e = Engine::TryCurrent();
    if (!e || before == after) return;
    if (after)
        e->ActivateHooks(*this);
    else
        e->DeactivateHooks(*this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, bool runHooks)
{
    Component* raw = component.get();
    // Set before registration and hooks, because Transform() and ToString() on the component go
    // through this pointer.
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    if (Engine* e = Engine::TryCurrent())
    {
        e->RegisterComponent(raw);
        if (runHooks && ActiveInHierarchy())
        {
            // Set before the call, so code running inside Awake already sees the component as
            // awoken.
            raw->_awoken = true;
            e->Invoke(*raw, "Awake", [raw] { raw->Awake(); });
            // Awake may destroy or disable the component, deactivate its object or lead to
            // OnEnable being called, so all of these are checked afresh.
            if (raw->IsAlive() && raw->_enabled && !raw->_enableCalled && ActiveInHierarchy())
            {
                raw->_enableCalled = true;
                e->Invoke(*raw, "OnEnable", [raw] { raw->OnEnable(); });
            }
        }
    }
    // The object keeps ownership; the caller gets a plain pointer.
    return raw;
}
} // namespace engine
