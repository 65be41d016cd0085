#pragma once
// Assets by path relative to the assets root, without extension ("Balance/BalanceMaster").
// Data assets are JSON files whose "type" names a reflected class; they are created through the
// type registry, their fields bound, and cached by path for the run.
#include "engine/TypeInfo.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine
{
class AssetError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Base of designer data assets.
class DataAsset : public Reflected
{
    ENGINE_TYPE(DataAsset, Reflected)
public:
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }

private:
    friend class Assets;
    std::string _name;
    std::string _path;
};

class Assets
{
public:
    explicit Assets(std::filesystem::path root);
    ~Assets();

    const std::filesystem::path& Root() const { return _root; }
    // The file for an asset path (the path as given, then with the known extensions); empty when none.
    std::filesystem::path Resolve(const std::string& path) const;
    bool Exists(const std::string& path) const { return !Resolve(path).empty(); }

    // Parsed JSON, cached. Throws AssetError naming the path when missing or malformed.
    const nlohmann::json& LoadJson(const std::string& path);
    std::vector<unsigned char> ReadBytes(const std::string& path) const;
    std::string ReadText(const std::string& path) const;

    // Asset paths (without extension) of the files directly in a folder, sorted by file name.
    std::vector<std::string> ListFolder(const std::string& folder) const;
    // Every file below a folder, depth first, sorted by name at each level.
    std::vector<std::string> ListFolderRecursive(const std::string& folder) const;

    // A data asset created from its "type" (or T when the file names none), bound and cached.
    template <class T> std::shared_ptr<T> Load(const std::string& path)
    {
        auto base = LoadData(path, T::StaticType());
        auto typed = std::dynamic_pointer_cast<T>(base);
        if (!typed)
            throw AssetError("Asset " + path + " is not a " + T::StaticType().FullName);
        return typed;
    }
    template <class T> std::shared_ptr<T> TryLoad(const std::string& path)
    {
        if (!Exists(path))
            return nullptr;
        return Load<T>(path);
    }
    // Every data asset of type T directly in the folder (or below it when recursive), in file-name order.
    template <class T> std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder, bool recursive = false)
    {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : recursive ? ListFolderRecursive(folder) : ListFolder(folder))
        {
            auto file = Resolve(p);
            if (file.extension() != ".json")
                continue;
            if (auto a = std::dynamic_pointer_cast<T>(LoadData(p, T::StaticType(), true)))
                out.push_back(a);
        }
        return out;
    }
    void ClearCache();

private:
    std::shared_ptr<Reflected> LoadData(const std::string& path, const TypeInfo& expected, bool quietMismatch = false);
    std::filesystem::path _root;
    std::map<std::string, std::unique_ptr<nlohmann::json>> _json;
    std::map<std::string, std::shared_ptr<Reflected>> _data;
};
} // namespace engine
