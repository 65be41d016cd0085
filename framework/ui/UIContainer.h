#pragma once
// An interface root: finds the views below it by type and the keyed elements by key. Both caches
// fill lazily and are never refreshed; they hold weak handles, so a destroyed view reads as missing.
#include "engine/Object.h"
#include "framework/ui/IUIElementKey.h"
#include "framework/ui/IUIElementType.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Tavrin::UI
{
class UIContainer : public engine::Component
{
    ENGINE_TYPE(UIContainer, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    const std::string& ContainerName() const { return _containerName; }

    void Initialize();

    // View number `index` of type T below the container (inactive objects included, depth first);
    // null when there is none or it was destroyed. A type with no view is not cached.
    template <class T>
        requires std::is_base_of_v<IUIElementType, T>
    T* GetElementByType(int index)
    {
        auto& cache = Caches().ByType;
        auto it = cache.find(std::type_index(typeid(T)));
        if (it == cache.end())
        {
            std::vector<T*> found = Owner().GetComponentsInChildren<T>(true);
            if (found.empty()) return nullptr;
            std::vector<engine::Ref<IUIElementType>> refs;
            for (T* t : found)
                refs.emplace_back(static_cast<IUIElementType*>(t));
            it = cache.emplace(std::type_index(typeid(T)), std::move(refs)).first;
        }
        if (index < 0 || size_t(index) >= it->second.size()) return nullptr;
        return dynamic_cast<T*>(it->second[size_t(index)].Get());
    }

    // Every live view cached under T.
    template <class T>
        requires std::is_base_of_v<IUIElementType, T>
    std::vector<T*> GetElementsByType()
    {
        std::vector<T*> out;
        if (!GetElementByType<T>(0) && !Caches().ByType.count(std::type_index(typeid(T)))) return out;
        for (auto& ref : Caches().ByType[std::type_index(typeid(T))])
            if (T* t = dynamic_cast<T*>(ref.Get())) out.push_back(t);
        return out;
    }

    // Throws "UIElement is missing!" when the key is not found; a found key is never searched again.
    IUIElementKey* GetElementByKey(const std::string& key);
    // The keyed element on the direct child named by the path's first "/" piece; null when none.
    IUIElementKey* FindElement(const std::string& path) const;
    std::vector<IUIElementKey*> GetAllElements() const;

private:
    struct CacheSet
    {
        std::unordered_map<std::string, engine::Ref<IUIElementKey>> ByKey;
        std::unordered_map<std::type_index, std::vector<engine::Ref<IUIElementType>>> ByType;
    };
    CacheSet& Caches();

    std::string _containerName = "MainContainer";
    std::optional<CacheSet> _caches;
};
} // namespace Tavrin::UI
