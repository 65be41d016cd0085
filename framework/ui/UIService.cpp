/*
 * Finds interface elements by key through containers that remember what they found. The service
 * initializes its containers, which creates their caches, and this has to happen before any lookup
 * by key. A key lookup on the service goes to its first container, while callers that need a
 * switched-on interface go through the active one.
 */
#include "framework/ui/UIService.h"

#include "engine/Fields.h"
#include "framework/runtime/SystemHandler.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(UIContainer, "Tavrin.UI.UIContainer")
ENGINE_REGISTER(UIService, "Tavrin.UI.UIService")

void UIContainer::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_containerName", _containerName);
}

void UIContainer::Initialize()
{
    // Replaces any earlier caches, so a second call starts again with empty ones.
    _caches.emplace();
}

UIContainer::CacheSet& UIContainer::Caches()
{
    // The caches do not exist until Initialize has run, so an early lookup ends here with the
    // object's name.
    if (!_caches)
        throw std::logic_error("UIContainer " + Owner().Name() + " is looked up before it was initialized");
    return *_caches;
}

IUIElementKey* UIContainer::GetElementByKey(const std::string& key)
{
    auto& cache = Caches().ByKey;
    if (auto it = cache.find(key); it != cache.end()) return it->second.Get();
    IUIElementKey* found = FindElement(key);
    // Thrown before the emplace, so a miss is not remembered and a later call searches again.
    if (!found) throw std::runtime_error("UIElement is missing!");
    cache.emplace(key, engine::Ref<IUIElementKey>(found));
    return found;
}

IUIElementKey* UIContainer::FindElement(const std::string& path) const
{
    // "Menu/Play" gives "Menu"; without a slash, find returns npos and the whole key is used.
    const std::string first = path.substr(0, path.find('/'));
    engine::GameObject* child = Owner().FindChild(first);
    return child ? child->GetComponent<IUIElementKey>() : nullptr;
}

std::vector<IUIElementKey*> UIContainer::GetAllElements() const
{
    return Owner().GetComponentsInChildren<IUIElementKey>(true);
}

void UIService::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_basicContainers", _basicContainers);
}

void UIService::Initialize(SystemHandler* /*systemHandler*/)
{
    for (auto& c : _basicContainers)
        if (UIContainer* container = c.Get()) container->Initialize();
}

UIContainer* UIService::GetActiveContainer() const
{
    // List order decides when several containers are switched on.
    for (auto& c : _basicContainers)
        if (UIContainer* container = c.Get(); container && container->Owner().ActiveSelf()) return container;
    return nullptr;
}

IUIElementKey* UIService::GetElementByKey(const std::string& key) const
{
    if (_basicContainers.empty()) return nullptr;
    UIContainer* first = _basicContainers.front().Get();
    return first ? first->GetElementByKey(key) : nullptr;
}

UIContainer& UIService::RequiredActiveContainer(SystemHandler& systems)
{
    auto* service = systems.GetSystemOfType<UIService>();
    if (!service) throw std::runtime_error("No UIService in the system registry");
    UIContainer* container = service->GetActiveContainer();
    if (!container) throw std::runtime_error("No active interface container");
    return *container;
}
} // namespace Tavrin::UI
