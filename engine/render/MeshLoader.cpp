/*
 * Reads the triangle meshes of a glTF file into Mesh objects, either one per glTF mesh or all
 * merged into one. LoadFile parses the file, then ConvertMesh decodes each primitive's accessors
 * into flat arrays, packs them into vectors and appends the result as one sub-mesh. Accessor reads
 * are bounds-checked against their buffer, and vertex indices are checked once the whole mesh is
 * assembled. The helpers throw plain standard exceptions, which LoadFile turns into an AssetError
 * naming the file.
 */
#include "engine/render/MeshLoader.h"

#include "engine/Assets.h"

// Before the loader header, so it does not hide the json library's symbols in this file.
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

// The image code itself is compiled once in StbImage.cpp.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_JSON
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wtype-limits"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include <cstring>
#include <filesystem>

namespace engine::render
{
namespace
{
// Reads one accessor as floats, n components per element.
std::vector<float> ReadFloats(const tinygltf::Model& model, int accessorIndex, int components)
{
    // An unset reference is -1, which becomes a huge unsigned index here, so at() throws instead
    // of reading elsewhere.
    const auto& acc = model.accessors.at(std::size_t(accessorIndex));
    const auto& view = model.bufferViews.at(std::size_t(acc.bufferView));
    const auto& buffer = model.buffers.at(std::size_t(view.buffer));
    const int have = tinygltf::GetNumComponentsInType(std::uint32_t(acc.type));
    const int compSize = tinygltf::GetComponentSizeInBytes(std::uint32_t(acc.componentType));
    const int stride = acc.ByteStride(view);
    if (have < 1 || compSize < 1 || stride < 1) throw std::runtime_error("unsupported accessor");
    const std::size_t start = view.byteOffset + acc.byteOffset;
    // The last element needs only its own bytes, not a full stride. Three vec3 floats at stride 16
    // need 2 * 16 + 12 = 44 bytes, so interleaved data may end right after its last value.
    if (start + std::size_t(stride) * (acc.count ? acc.count - 1 : 0) + std::size_t(have * compSize) >
        buffer.data.size())
        throw std::runtime_error("accessor runs past its buffer");
    // Components the file lacks keep this zero, and those beyond the requested number are dropped.
    std::vector<float> out(acc.count * std::size_t(components), 0.0f);
    if (components == 4)
        for (std::size_t i = 0; i < acc.count; ++i)
            out[i * 4 + 3] = 1.0f; // colours without alpha are opaque
    for (std::size_t i = 0; i < acc.count; ++i)
    {
        const unsigned char* p = buffer.data.data() + start + i * std::size_t(stride);
        for (int c = 0; c < std::min(have, components); ++c)
        {
            float v = 0;
            switch (acc.componentType)
            {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                std::memcpy(&v, p + c * 4, 4);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // Four components are requested only for colours, so their integers are scaled to
                // 0..1 even without the normalized flag: 255 becomes 1. Other attributes keep the
                // raw number unless the flag is set.
                v = float(p[c]) / (acc.normalized || components == 4 ? 255.f : 1.f);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            {
                std::uint16_t s;
                // Copied rather than cast, since nothing here guarantees that p is aligned for a
                // 16-bit read.
                std::memcpy(&s, p + c * 2, 2);
                v = float(s) / (acc.normalized || components == 4 ? 65535.f : 1.f);
                break;
            }
            default:
                throw std::runtime_error("unsupported component type");
            }
            out[i * std::size_t(components) + std::size_t(c)] = v;
        }
    }
    return out;
}

std::vector<std::uint32_t> ReadIndices(const tinygltf::Model& model, int accessorIndex)
{
    // Widens 8, 16 or 32-bit indices to 32 bits. Only the accessor's place in its buffer is
    // checked here; whether the values point at existing vertices is left to Mesh::Validate.
    const auto& acc = model.accessors.at(std::size_t(accessorIndex));
    const auto& view = model.bufferViews.at(std::size_t(acc.bufferView));
    const auto& buffer = model.buffers.at(std::size_t(view.buffer));
    const int compSize = tinygltf::GetComponentSizeInBytes(std::uint32_t(acc.componentType));
    const int stride = acc.ByteStride(view);
    const std::size_t start = view.byteOffset + acc.byteOffset;
    if (compSize < 1 || stride < 1 ||
        start + std::size_t(stride) * (acc.count ? acc.count - 1 : 0) + std::size_t(compSize) >
            buffer.data.size())
        throw std::runtime_error("index accessor runs past its buffer");
    std::vector<std::uint32_t> out(acc.count);
    for (std::size_t i = 0; i < acc.count; ++i)
    {
        const unsigned char* p = buffer.data.data() + start + i * std::size_t(stride);
        switch (acc.componentType)
        {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            out[i] = p[0];
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        {
            std::uint16_t s;
            std::memcpy(&s, p, 2);
            out[i] = s;
            break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            std::memcpy(&out[i], p, 4);
            break;
        default:
            throw std::runtime_error("unsupported index type");
        }
    }
    return out;
}

template <class V> std::vector<V> ToVectors(const std::vector<float>& f)
{
    // V must be tightly packed floats for the block copy to be right. The division rounds down, so
    // leftover floats that do not fill a whole V are dropped.
    std::vector<V> out(f.size() / V::length());
    if (!out.empty()) // memcpy from an empty vector's null data is undefined
        std::memcpy(out.data(), f.data(), out.size() * sizeof(V));
    return out;
}

// Appends one mesh's vertices and sub-meshes; an attribute only one side has is filled in for the other,
// so every list stays one per position.
void AppendMesh(Mesh& to, const Mesh& from)
{
    // Taken before the positions grow: it is both the offset for the new indices and the length
    // that the other lists are padded to.
    const std::size_t base = to.Positions.size();
    const std::size_t total = base + from.Positions.size();
    auto join = [&](auto& list, const auto& more, auto fill)
    {
        if (list.empty() && more.empty()) return;
        // Pads the old vertices first, so that the new values line up with their positions. If 4
        // vertices without uvs meet 3 with them, the list becomes 4 zeros followed by the 3 new
        // values.
        list.resize(base, fill);
        if (more.empty())
            list.resize(total, fill);
        else
            list.insert(list.end(), more.begin(), more.end());
    };
    to.Positions.insert(to.Positions.end(), from.Positions.begin(), from.Positions.end());
    join(to.Normals, from.Normals, glm::vec3(0, 1, 0));
    join(to.Uv, from.Uv, glm::vec2(0));
    join(to.Uv2, from.Uv2, glm::vec2(0));
    join(to.Colors, from.Colors, glm::vec4(1));
    for (auto sub : from.SubMeshes)
    {
        // The new vertices sit behind the existing ones: with 100 already there, index 2 becomes
        // 102. The loop works on its own copy of the list, as the source is const.
        for (auto& i : sub)
            i += std::uint32_t(base);
        to.SubMeshes.push_back(std::move(sub));
    }
    to.MarkChanged();
}

Mesh ConvertMesh(const tinygltf::Model& model, const tinygltf::Mesh& source)
{
    Mesh mesh;
    mesh.Name = source.name;
    for (const auto& prim : source.primitives)
    {
        // A mode of -1 means the file gave none, and glTF's default is triangles. Skipped
        // primitives leave no sub-mesh behind, so sub-mesh numbers count just the primitives that
        // were kept.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) continue;
        auto attr = [&](const char* name, int comps)
        {
            auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? std::vector<float>{} : ReadFloats(model, it->second, comps);
        };
        Mesh part;
        part.Positions = ToVectors<glm::vec3>(ReadFloats(model, pos->second, 3));
        part.Normals = ToVectors<glm::vec3>(attr("NORMAL", 3));
        part.Uv = ToVectors<glm::vec2>(attr("TEXCOORD_0", 2));
        part.Uv2 = ToVectors<glm::vec2>(attr("TEXCOORD_1", 2));
        part.Colors = ToVectors<glm::vec4>(attr("COLOR_0", 4));
        // A primitive without indices uses its vertices in order, three to a triangle: 6 positions
        // give 0 to 5, two triangles.
        std::vector<std::uint32_t> indices;
        if (prim.indices >= 0)
            indices = ReadIndices(model, prim.indices);
        else
            for (std::size_t i = 0; i < part.Positions.size(); ++i)
                indices.push_back(std::uint32_t(i));
        part.SubMeshes.push_back(std::move(indices));
        AppendMesh(mesh, part);
    }
    // Indices are checked before normals are made from them: a file's index may point anywhere.
    mesh.Validate();
    // Runs only when no primitive brought normals; if one did, AppendMesh has already filled the
    // list for the rest.
    if (mesh.Normals.empty()) mesh.RecalculateNormals();
    return mesh;
}
} // namespace

std::vector<Mesh> MeshLoader::LoadFile(const std::string& file)
{
    if (!std::filesystem::exists(file)) throw AssetError("Mesh " + file + " not found");
    tinygltf::TinyGLTF loader;
    // tinygltf treats a false result from this callback as a failed load, so it reports success
    // without decoding anything.
    loader.SetImageLoader(
        [](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
           void*)
        {
            return true; // materials and textures come from our own assets
        },
        nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // Any extension other than exactly .glb is parsed as the JSON form.
    const bool binary = std::filesystem::path(file).extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file)
                           : loader.LoadASCIIFromFile(&model, &err, &warn, file);
    if (!ok) throw AssetError("Mesh " + file + " is malformed: " + err);
    std::vector<Mesh> out;
    try
    {
        // Just the mesh list is read, not the nodes, so vertices stay in each mesh's own space
        // with no node transform applied.
        for (const auto& m : model.meshes)
        {
            Mesh mesh = ConvertMesh(model, m);
            // Meshes left without triangles, such as those made of lines or points, are passed
            // over, so positions in the result can differ from the file's mesh numbers.
            if (mesh.TriangleCount() == 0) continue;
            mesh.Validate();
            out.push_back(std::move(mesh));
        }
    }
    catch (const std::exception& e)
    {
        throw AssetError("Mesh " + file + " is malformed: " + e.what());
    }
    // Callers can rely on at least one mesh coming back; LoadMerged takes the first without
    // checking.
    if (out.empty()) throw AssetError("Mesh " + file + " has no triangles");
    return out;
}

Mesh MeshLoader::LoadMerged(const std::string& file)
{
    auto meshes = LoadFile(file);
    // The merged mesh keeps the first one's name. Sub-meshes stay separate and in file order, so
    // meshes with 2 and 1 of them give 3.
    Mesh merged = meshes[0];
    for (std::size_t m = 1; m < meshes.size(); ++m)
        AppendMesh(merged, meshes[m]);
    return merged;
}
} // namespace engine::render
