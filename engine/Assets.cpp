/*
 * Finds files under the assets root and turns them into JSON, bytes or typed data objects. Load
 * and LoadAll go through LoadData, which takes the parsed document from LoadJson, picks a class by
 * its "type", binds the fields and caches the object under the requested path. The two caches are
 * separate: when building an object fails, no object is stored, but the parsed JSON stays.
 */
#include "engine/Assets.h"

#include "engine/Fields.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine
{
ENGINE_REGISTER(DataAsset, "engine.DataAsset")

namespace
{
// Resolve tries these in order, so for "Map" a Map.json wins over a Map.png.
const char* const EXTENSIONS[] = {".json", ".scene.json", ".prefab.json", ".png", ".glb", ".gltf",
                                  ".wav",  ".ogg",        ".ttf",         ".otf", ".txt", ".bin"};

// Asset path without its (possibly double) extension.
std::string StripExtension(const std::string& name)
{
    // The double extensions go first: cutting at the last dot alone would turn "Main.scene.json"
    // into "Main.scene".
    for (const char* ext : {".scene.json", ".prefab.json"})
    {
        std::string e(ext);
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
            return name.substr(0, name.size() - e.size());
    }
    auto dot = name.rfind('.');
    auto slash = name.rfind('/');
    // A dot before the last slash belongs to a folder name, so "v1.2/Map" stays whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name.substr(0, dot);
    return name;
}
} // namespace

Assets::Assets(std::filesystem::path root) : _root(std::move(root)) {}
Assets::~Assets() = default;

std::filesystem::path Assets::Resolve(const std::string& path) const
{
    // Two dots anywhere make the path unresolvable, which keeps lookups from climbing out of the
    // root but also rules out a name such as "a..b".
    if (path.empty() || path.find("..") != std::string::npos) return {};
    std::filesystem::path base = _root / path;
    std::error_code ec;
    if (std::filesystem::is_regular_file(base, ec)) return base;
    for (const char* ext : EXTENSIONS)
    {
        std::filesystem::path p = base;
        // Appends to the file name instead of replacing an extension, so "Map.v2" is tried as
        // "Map.v2.json".
        p += ext;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

const nlohmann::json& Assets::LoadJson(const std::string& path)
{
    // The key is the path as asked for, so "Map" and "Map.json" are parsed and kept separately.
    if (auto it = _json.find(path); it != _json.end()) return *it->second;
    auto file = Resolve(path);
    if (file.empty()) throw AssetError("Asset not found: " + path);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError("Asset cannot be read: " + path);
    // With exceptions turned off, the parser hands back a discarded value for bad input, and the
    // check below turns it into an error with the path.
    auto doc = std::make_unique<nlohmann::json>(nlohmann::json::parse(in, nullptr, false));
    if (doc->is_discarded())
        throw AssetError("Asset is malformed JSON: " + path + " (" + file.string() + ")");
    auto& ref = *doc;
    // The map owns the document through a pointer, so the returned reference survives later loads
    // and ends with ClearCache.
    _json[path] = std::move(doc);
    return ref;
}

std::vector<unsigned char> Assets::ReadBytes(const std::string& path) const
{
    auto file = Resolve(path);
    if (file.empty()) throw AssetError("Asset not found: " + path);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError("Asset cannot be read: " + path);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::string Assets::ReadText(const std::string& path) const
{
    auto bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Assets::ListFolder(const std::string& folder) const
{
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::path dir = _root / folder;
    if (folder.find("..") != std::string::npos || !std::filesystem::is_directory(dir, ec)) return {};
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> out;
    for (auto& n : names)
    {
        std::string p = folder.empty() ? n : folder + "/" + n;
        // Files that differ by extension alone share one asset path: a.json and a.png in one
        // folder give a single entry.
        if (std::find(out.begin(), out.end(), StripExtension(p)) == out.end())
            out.push_back(StripExtension(p));
    }
    return out;
}

std::vector<std::string> Assets::ListFolderRecursive(const std::string& folder) const
{
    std::vector<std::string> out = ListFolder(folder);
    std::vector<std::string> dirs;
    std::error_code ec;
    std::filesystem::path dir = _root / folder;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_directory()) dirs.push_back(entry.path().filename().string());
    std::sort(dirs.begin(), dirs.end());
    for (auto& d : dirs)
        for (auto& p : ListFolderRecursive(folder.empty() ? d : folder + "/" + d))
            out.push_back(p);
    return out;
}

std::shared_ptr<Reflected> Assets::LoadData(const std::string& path, const TypeInfo& expected,
                                            bool quietMismatch)
{
    // A hit is returned without looking at the expected type. The casts in Load and LoadAll catch
    // a mismatch.
    if (auto it = _data.find(path); it != _data.end()) return it->second;
    const nlohmann::json& j = LoadJson(path);
    std::unique_ptr<Reflected> made;
    if (j.is_object() && j.contains("type") && j["type"].is_string())
    {
        const TypeInfo* info = TypeRegistry::Find(j["type"].get<std::string>());
        if (!info)
            throw AssetError("Asset " + path + " names an unknown type " + j["type"].get<std::string>());
        if (!info->IsA(expected))
        {
            // LoadAll takes this path to pass over assets of other types in a folder.
            if (quietMismatch) return nullptr;
            throw AssetError("Asset " + path + " is a " + info->FullName + ", not a " + expected.FullName);
        }
        if (!info->Factory) throw AssetError("Asset " + path + " names an abstract type " + info->FullName);
        made = info->Factory();
    }
    else if (expected.Factory)
        made = expected.Factory();
    else
        throw AssetError("Asset " + path + " does not name its type");
    LoadContext ctx;
    ctx.Source = path;
    ctx.AssetStore = this;
    FieldReader reader(j, &ctx);
    try
    {
        made->BindFields(reader);
    }
    catch (const std::exception& e)
    {
        throw AssetError("Asset " + path + " is malformed: " + e.what());
    }
    if (auto* data = dynamic_cast<DataAsset*>(made.get()))
    {
        // Set after binding, so BindFields still sees both empty. "Balance/BalanceMaster" gets the
        // name "BalanceMaster".
        data->_path = path;
        auto slash = path.rfind('/');
        data->_name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    std::shared_ptr<Reflected> shared(std::move(made));
    _data[path] = shared;
    return shared;
}

void Assets::ClearCache()
{
    // References handed out by LoadJson dangle after this, while data objects live on as long as
    // somebody shares them.
    _json.clear();
    _data.clear();
}
} // namespace engine
