/*
 * Gives an interface element a key that is stored apart from its scene object's name, so either
 * can change without the other.
 */
#pragma once
#include "engine/Object.h"
#include "framework/ui/IUIElementKey.h"

#include <string>

namespace Tavrin::UI
{
// An interface element found by key.
class BaseUIElement : public engine::Component, public IUIElementKey
{
    ENGINE_TYPE(BaseUIElement, engine::Component)
public:
    ~BaseUIElement() override = 0;
    void BindFields(engine::FieldReader& r) override;

    virtual std::string ElementName() const { return _elementName; }
    virtual std::string SceneObjectName() const { return Owner().Name(); }
    // Replaces only the key; the scene object keeps its name.
    virtual void UpdateName(const std::string& name) { _elementName = name; }

private:
    std::string _elementName;
};
} // namespace Tavrin::UI
