// glTF border meshes through MeshLoader: the input is a .glb when it starts with the binary
// magic, else a .gltf. Contract: a refusal is an AssetError naming the file; every accepted mesh
// has one normal (and uv, colour) per position, whole triangles, indices in range, and merges.
#include "engine/Assets.h"
#include "engine/render/MeshLoader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::Text(data, size);
    const bool binary = bytes.substr(0, 4) == "glTF";
    const auto folder = fuzz::ScratchFolder() / "mesh";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    const std::string file = (folder / (binary ? "Border.glb" : "Border.gltf")).string();
    fuzz::WriteFile(file, bytes);

    std::vector<engine::render::Mesh> meshes;
    try
    {
        meshes = engine::render::MeshLoader::LoadFile(file);
    }
    catch (const engine::AssetError& e)
    {
        FUZZ_REQUIRE(std::string(e.what()).find(file) != std::string::npos,
                     "the error does not name the file: " + std::string(e.what()));
        return 0;
    }
    FUZZ_REQUIRE(!meshes.empty(), "an accepted file without meshes");
    for (const auto& m : meshes)
    {
        const std::size_t n = m.Positions.size();
        FUZZ_REQUIRE(m.Normals.size() == n, "normals are not one per position");
        FUZZ_REQUIRE(m.Uv.empty() || m.Uv.size() == n, "uvs are not one per position");
        FUZZ_REQUIRE(m.Colors.empty() || m.Colors.size() == n, "colours are not one per position");
        FUZZ_REQUIRE(m.TriangleCount() > 0, "an accepted mesh without triangles");
        for (const auto& sub : m.SubMeshes)
        {
            FUZZ_REQUIRE(sub.size() % 3 == 0, "a sub-mesh of broken triangles");
            for (auto i : sub)
                FUZZ_REQUIRE(i < n, "an index out of range");
        }
    }
    const auto merged = engine::render::MeshLoader::LoadMerged(file);
    std::size_t positions = 0;
    for (const auto& m : meshes)
        positions += m.Positions.size();
    FUZZ_REQUIRE(merged.Positions.size() == positions, "merging lost positions");
    return 0;
}
