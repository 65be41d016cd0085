/*
 * Converts JSON values into C++ members, choosing the conversion at compile time from the member's
 * type. Field looks a name up and hands its value to Read, which calls itself for list and map
 * elements and opens a nested reader for records and owned objects, passing the same LoadContext
 * down. A reference may name an object that is not built yet, so ReadRef clears the handle and
 * queues a closure in the context's Fixups. Those closures write through the address of the Ref,
 * so whatever holds it must stay in place until they have run.
 */
#pragma once
// Reading serialised fields from scene, template and data-asset JSON.
//
//   void BindFields(engine::FieldReader& r) override {
//       Super::BindFields(r);
//       r.Field("_hasFrameSkip", _hasFrameSkip);
//       r.Field("_systems", _systems);
//   }
//
// Supported: numbers, bool, strings, enums (as integers), glm vectors and quaternions, Color,
// vectors and string-keyed maps of supported values, records with a BindFields member, polymorphic
// owned objects ({"type": "Full.Name", ...fields}), references to scene objects and components
// ({"ref": "objectId"}), data assets ({"asset": "Path/In/Assets"} or a plain path string), and any
// type with a nlohmann from_json. A field missing from the JSON keeps its default.
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine
{
class GameObject;

// Shared by one scene or template load: ids for references and the fix-ups that resolve them.
struct LoadContext
{
    std::string Source;
    Assets* AssetStore = nullptr;
    std::unordered_map<std::string, GameObject*> Ids;
    // Each closure holds a pointer to this context and the address of a Ref member, so both must
    // outlive the call.
    std::vector<std::function<void()>> Fixups;
    GameObject* Root = nullptr;
    // The templates being expanded, outermost first, and how deep the object being built is.
    std::vector<std::string> Templates;
    int Depth = 0;
    void Resolve();
    GameObject* FindObject(const std::string& id) const;
};

class FieldError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A JSON number as T. The JSON library converts a fraction to a narrower type unchecked, which is
// undefined beyond T's range (1e300 as an int); such a number is a FieldError instead.
template <class T> T NumberAs(const nlohmann::json& j)
{
    // bool is left out because it counts as arithmetic but has no range to test; get then accepts
    // only true or false.
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    {
        if (j.is_number_float())
        {
            const double d = j.get<double>();
            bool fits;
            // For float, 1e39 is refused. For int, 2147483647.9 passes and truncates to
            // 2147483647, while 2147483648.0 fails; for an unsigned type -0.5 passes and becomes
            // 0.
            if constexpr (std::is_floating_point_v<T>)
                fits = std::fabs(d) <= double(std::numeric_limits<T>::max());
            else // truncated toward zero, so anything short of the next whole number past the ends fits
                fits = d > double(std::numeric_limits<T>::min()) - 1.0 &&
                       d < double(std::numeric_limits<T>::max()) + 1.0;
            if (!fits) throw FieldError("the number " + j.dump() + " is out of range");
        }
    }
    return j.get<T>();
}

// These traits let Read recognise a template whatever its element type. The primary template says
// no and a partial specialisation says yes. A map matches only with std::string keys and the
// default comparer or hash.
template <class T> struct IsRef : std::false_type
{
};
template <class T> struct IsRef<Ref<T>> : std::true_type
{
};
template <class T> struct IsVector : std::false_type
{
};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type
{
};
template <class T> struct IsStringMap : std::false_type
{
};
template <class T> struct IsStringMap<std::map<std::string, T>> : std::true_type
{
};
template <class T> struct IsStringMap<std::unordered_map<std::string, T>> : std::true_type
{
};
template <class T> struct IsUnique : std::false_type
{
};
template <class T> struct IsUnique<std::unique_ptr<T>> : std::true_type
{
};
template <class T> struct IsShared : std::false_type
{
};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type
{
};

// Keeps a reference to the JSON node, not a copy, so the document must outlive the reader. The
// methods are const because they change the target and the context, not the reader itself.
class FieldReader
{
public:
    // The context may be null: plain values still load, but a non-null reference or data asset
    // then throws a FieldError.
    FieldReader(const nlohmann::json& json, LoadContext* context) : _json(json), _context(context) {}

    const nlohmann::json& Json() const { return _json; }
    LoadContext* Context() const { return _context; }
    // A field set to null counts as present.
    bool Has(const char* name) const { return _json.is_object() && _json.contains(name); }

    template <class T> void Field(const char* name, T& out) const
    {
        // JSON that is not an object leaves the default too. An explicit null is not a missing
        // field: it reaches Read, which empties lists, maps, pointers and references but throws
        // for a number.
        if (!_json.is_object()) return;
        auto it = _json.find(name);
        if (it == _json.end()) return;
        try
        {
            Read(*it, out);
        }
        catch (const FieldError&)
        {
            // Passed on unchanged, so an error already wrapped by a nested Field names the
            // innermost field and gains no prefix at each level on the way out.
            throw;
        }
        catch (const std::exception& e)
        {
            throw FieldError("Field " + std::string(name) + (_context ? " in " + _context->Source : "") +
                             ": " + e.what());
        }
    }

    // The order of the branches matters: bool is also arithmetic, so it has to be caught before
    // the number branch. A throw part way through a list or record leaves out partly filled.
    template <class T> void Read(const nlohmann::json& j, T& out) const
    {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>)
        {
            out = j.get<T>();
        }
        else if constexpr (std::is_arithmetic_v<T>)
        {
            out = NumberAs<T>(j);
        }
        else if constexpr (std::is_enum_v<T>)
        {
            out = static_cast<T>(NumberAs<long long>(j));
        }
        else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                           std::is_same_v<T, glm::vec4>)
        {
            // Components absent from the JSON keep what out already holds: [1, 2] read into (0, 0,
            // 5) gives (1, 2, 5).
            ReadVec(j, &out[0], T::length());
        }
        else if constexpr (std::is_same_v<T, glm::quat>)
        {
            if (j.is_object() && j.contains("euler"))
            {
                glm::vec3 e;
                ReadVec(j["euler"], &e[0], 3);
                out = EulerToQuat(e);
            }
            else
            {
                // The list is x, y, z, w while the glm constructor takes w first, hence v[3] in
                // front. Starting from the identity means a missing w stays 1.
                float v[4] = {0, 0, 0, 1};
                ReadVec(j, v, 4);
                out = glm::quat(v[3], v[0], v[1], v[2]);
            }
        }
        else if constexpr (std::is_same_v<T, Color>)
        {
            if (j.is_string())
            {
                if (!ParseHexColor(j.get<std::string>().c_str(), out))
                    throw FieldError("bad colour " + j.get<std::string>());
            }
            else
            {
                // Three numbers give an opaque colour, as the fourth starts at 1.
                float v[4] = {1, 1, 1, 1};
                ReadVec(j, v, 4);
                out = Color(v[0], v[1], v[2], v[3]);
            }
        }
        else if constexpr (IsRef<T>::value)
        {
            ReadRef(j, out);
        }
        else if constexpr (IsVector<T>::value)
        {
            out.clear();
            if (j.is_null()) return;
            if (!j.is_array()) throw FieldError("expected a list");
            // Sized once before any element is read: ReadRef queues the addresses of elements, and
            // growing the vector step by step would move them.
            out.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i)
                Read(j[i], out[i]);
        }
        else if constexpr (IsStringMap<T>::value)
        {
            out.clear();
            if (j.is_null()) return;
            // Both map types keep their nodes in place as they grow, so a queued reference to a
            // mapped value stays valid. A non-empty list throws here, because its iterator has no
            // key.
            for (auto it = j.begin(); it != j.end(); ++it)
                Read(it.value(), out[it.key()]);
        }
        else if constexpr (IsUnique<T>::value)
        {
            using E = typename T::element_type;
            // The old object is destroyed before the new one is built, so null, or a failure
            // below, leaves the pointer empty.
            out.reset();
            if (j.is_null()) return;
            out = CreateOwned<E>(j);
        }
        else if constexpr (IsShared<T>::value)
        {
            using E = typename T::element_type;
            out.reset();
            if (j.is_null()) return;
            // A data asset comes from the store by path; a shared pointer to another type owns an
            // object built from the inline JSON.
            if constexpr (std::is_base_of_v<DataAsset, E>)
            {
                std::string path = j.is_string() ? j.get<std::string>() : j.at("asset").get<std::string>();
                if (!_context || !_context->AssetStore) throw FieldError("no asset store to load " + path);
                out = _context->AssetStore->Load<E>(path);
            }
            else
            {
                out = std::shared_ptr<E>(CreateOwned<E>(j).release());
            }
        }
        else if constexpr (requires(T& t, FieldReader& r) { t.BindFields(r); })
        {
            FieldReader nested(j, _context);
            out.BindFields(nested);
        }
        else
        {
            out = j.get<T>();
        }
    }

private:
    // Fills at most n floats from a list or from x, y, z, w keys. Extra list entries are ignored
    // and missing ones leave v as it was, so the caller's starting values act as defaults.
    static void ReadVec(const nlohmann::json& j, float* v, int n)
    {
        static const char* names[] = {"x", "y", "z", "w"};
        if (j.is_array())
        {
            for (int i = 0; i < n && i < int(j.size()); ++i)
                v[i] = NumberAs<float>(j[size_t(i)]);
        }
        else if (j.is_object())
        {
            for (int i = 0; i < n; ++i)
                if (j.contains(names[i])) v[i] = NumberAs<float>(j[names[i]]);
        }
        else
            throw FieldError("expected a vector");
    }

    // The "type" name picks the class when present. Without it E itself is built, which needs a
    // static type and a class that is not abstract.
    template <class E> std::unique_ptr<E> CreateOwned(const nlohmann::json& j) const
    {
        std::unique_ptr<Reflected> made;
        if (j.is_object() && j.contains("type"))
            made = TypeRegistry::Create(j["type"].get<std::string>());
        else if constexpr (HasStaticType<E> && !std::is_abstract_v<E>)
            made = std::make_unique<E>();
        else
            throw FieldError("an owned object needs a \"type\"");
        E* typed = dynamic_cast<E*>(made.get());
        if (!typed) throw FieldError("type " + made->Type().FullName + " does not fit this field");
        // made keeps ownership while the fields are bound, so an exception from BindFields frees
        // the object. It is released only once nothing more can throw.
        FieldReader nested(j, _context);
        made->BindFields(nested);
        made.release();
        return std::unique_ptr<E>(typed);
    }

    template <class T> void ReadRef(const nlohmann::json& j, Ref<T>& out) const
    {
        // Cleared at once, so a reference whose id is never found reads as empty and not as an old
        // target.
        out.Reset();
        if (j.is_null()) return;
        std::string id = j.is_string() ? j.get<std::string>() : j.at("ref").get<std::string>();
        if (!_context) throw FieldError("references need a scene");
        LoadContext* ctx = _context;
        Ref<T>* target = &out;
        // The id is captured by value because the closure may run after the JSON is gone. A failed
        // lookup is logged, not thrown, so one bad reference does not stop the others.
        ctx->Fixups.push_back(
            [ctx, target, id]
            {
                GameObject* o = ctx->FindObject(id);
                if (!o)
                {
                    Log::Error("Unresolved reference '" + id + "' in " + ctx->Source);
                    return;
                }
                if constexpr (std::is_same_v<T, GameObject>)
                    target->Reset(o);
                else
                {
                    T* c = o->GetComponent<T>();
                    if (!c)
                        Log::Error("Object '" + id + "' has no component for a reference in " + ctx->Source);
                    target->Reset(c);
                }
            });
    }

    const nlohmann::json& _json;
    LoadContext* _context;
};
} // namespace engine
