#pragma once
// The interface system: initialises the interface roots and finds the active one.
#include "engine/Object.h"
#include "framework/runtime/ISystem.h"
#include "framework/ui/UIContainer.h"

#include <string>
#include <vector>

namespace Tavrin::UI
{
class UIService : public engine::Component, public ISystem
{
    ENGINE_TYPE(UIService, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(SystemHandler* systemHandler) override;

    // The first container whose own object is switched on; null when none is.
    UIContainer* GetActiveContainer() const;
    template <class T> T* GetElementByType() const
    {
        UIContainer* c = GetActiveContainer();
        return c ? c->GetElementByType<T>(0) : nullptr;
    }
    // Asks only the first container, switched on or not; null when the list is empty.
    IUIElementKey* GetElementByKey(const std::string& key) const;

    void AddContainer(UIContainer* container) { _basicContainers.emplace_back(container); }

    // For drivers that cannot go on without the interface: fails with a message instead of a null.
    static UIContainer& RequiredActiveContainer(SystemHandler& systems);

private:
    std::vector<engine::Ref<UIContainer>> _basicContainers;
};
} // namespace Tavrin::UI
