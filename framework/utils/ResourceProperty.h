#pragma once
// A data asset loaded by path on first use (and again whenever the held value is gone).
#include "engine/Engine.h"

#include <memory>
#include <string>

namespace Tavrin::Gameplay::Utils
{
template <class T> class ResourceProperty
{
public:
    ResourceProperty() = default;
    explicit ResourceProperty(std::string path) : searchName(std::move(path)) {}

    const std::shared_ptr<T>& Value()
    {
        if (!value) value = engine::Engine::Current().GetAssets().Load<T>(searchName);
        return value;
    }
    const std::string& SearchName() const { return searchName; }
    void BindFields(engine::FieldReader& r) { r.Field("searchName", searchName); }

private:
    std::string searchName;
    std::shared_ptr<T> value;
};
} // namespace Tavrin::Gameplay::Utils
