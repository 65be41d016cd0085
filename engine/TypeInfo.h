#pragma once
// Type records: every reflected class (scene components, host components, data assets) carries one,
// with its full dotted name, short name, base class, a factory and a field binder (BindFields).
// Hosts register components under base classes with them, scenes create components by name,
// and the state graph wires transition sources by full type name.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine
{
class Reflected;
class FieldReader;

struct TypeInfo
{
    std::string FullName;
    std::string ShortName;
    const TypeInfo* Base = nullptr;
    std::unique_ptr<Reflected> (*Factory)() = nullptr;
    // Scene components only: which per-frame hooks the class overrides (see Component::HookMaskOf).
    unsigned HookMask = ~0u;

    bool IsA(const TypeInfo& other) const
    {
        for (const TypeInfo* t = this; t; t = t->Base)
            if (t == &other)
                return true;
        return false;
    }
    bool IsAbstract() const { return Factory == nullptr; }
};

class TypeRegistry
{
public:
    static bool Add(const TypeInfo* info);
    // By full dotted name first, then by short name.
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
    static std::unique_ptr<Reflected> Create(std::string_view name);
};

class Reflected
{
public:
    virtual ~Reflected() = default;
    static const TypeInfo& StaticType();
    virtual const TypeInfo& Type() const { return StaticType(); }
    // Reads the serialised fields; overrides call their base class first.
    virtual void BindFields(FieldReader&) {}
};

std::string ShortNameOf(std::string_view fullName);

template <class T> TypeInfo MakeTypeInfo(std::string_view fullName, const TypeInfo* base)
{
    TypeInfo info;
    info.FullName = std::string(fullName);
    info.ShortName = ShortNameOf(fullName);
    info.Base = base;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.Factory = []() -> std::unique_ptr<Reflected> { return std::make_unique<T>(); };
    if constexpr (requires { typename T::IsEngineComponent; })
        info.HookMask = T::template HookMaskOf<T>();
    return info;
}

template <class T>
concept HasStaticType = requires {
    { T::StaticType() } -> std::convertible_to<const TypeInfo&>;
};
} // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)

// In the class body: ENGINE_TYPE(ThisClass, BaseClass). Leaves the access at public.
#define ENGINE_TYPE(Class, BaseClass)                                                                        \
public:                                                                                                      \
    using Super = BaseClass;                                                                                 \
    static const ::engine::TypeInfo& StaticType();                                                           \
    const ::engine::TypeInfo& Type() const override { return StaticType(); }

// In the source file, inside the class's namespace: ENGINE_REGISTER(ThisClass, "Full.Dotted.Name").
#define ENGINE_REGISTER(Class, FullName)                                                                     \
    const ::engine::TypeInfo& Class::StaticType()                                                            \
    {                                                                                                        \
        static const ::engine::TypeInfo info = ::engine::MakeTypeInfo<Class>(FullName, &Super::StaticType()); \
        return info;                                                                                         \
    }                                                                                                        \
    namespace                                                                                                \
    {                                                                                                        \
    [[maybe_unused]] const bool ENGINE_CONCAT(registered_, __LINE__) =                                       \
        ::engine::TypeRegistry::Add(&Class::StaticType());                                                   \
    }

// For class templates and header-only classes: the record lives in the header.
#define ENGINE_TYPE_INLINE(Class, BaseClass, FullName)                                                       \
public:                                                                                                      \
    using Super = BaseClass;                                                                                 \
    static const ::engine::TypeInfo& StaticType()                                                            \
    {                                                                                                        \
        static const ::engine::TypeInfo info = ::engine::MakeTypeInfo<Class>(FullName, &Super::StaticType()); \
        return info;                                                                                         \
    }                                                                                                        \
    const ::engine::TypeInfo& Type() const override { return StaticType(); }
