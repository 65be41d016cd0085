#pragma once
// Pools keyed by a string, growing on demand.
#include "engine/Engine.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class DictionaryObject : public engine::Component
{
    ENGINE_TYPE(DictionaryObject, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    std::string Key;
};

template <class T> class DictionaryPool : public engine::Component
{
    static_assert(std::is_base_of_v<DictionaryObject, T>);

public:
    // The map exists from the pool's creation: an item made before the pool starts stays pooled.

    void Create(const std::string& key, const std::string& templatePath)
    {
        engine::GameObject* copy = GetEngine().Instantiate(templatePath, &Owner());
        T* item = copy->AddComponent<T>();
        item->Key = key;
        _objects[key].emplace_back(item);
    }

    T* Pop(const std::string& key, const std::string& templatePath)
    {
        auto it = _objects.find(key);
        if (it == _objects.end() || it->second.empty()) Create(key, templatePath);
        auto& stack = _objects[key];
        while (!stack.empty())
        {
            DictionaryObject* item = stack.back().Get();
            stack.pop_back();
            if (item)
            {
                item->Owner().SetActive(true);
                return static_cast<T*>(item);
            }
        }
        // every pooled item was destroyed behind the pool's back
        Create(key, templatePath);
        return Pop(key, templatePath);
    }

    // The key must have a stack already: an item pushed to a key never popped is a caller error.
    void Push(const std::string& key, DictionaryObject* item)
    {
        auto it = _objects.find(key);
        if (it == _objects.end())
            throw std::invalid_argument("DictionaryPool has no stack for key \"" + key + "\"");
        item->Owner().SetActive(false);
        it->second.emplace_back(item);
    }

    int FreeCount(const std::string& key) const
    {
        auto it = _objects.find(key);
        return it == _objects.end() ? 0 : int(it->second.size());
    }

private:
    std::map<std::string, std::vector<engine::Ref<DictionaryObject>>> _objects;
};
