#pragma once
// A fixed pool of switched-off copies of a template; it does not grow on demand.
#include "engine/Engine.h"

#include <stdexcept>
#include <string>
#include <vector>

template <class T> class Pool : public engine::Component
{
public:
    // Returns the pool's content, top of the stack first.
    std::vector<T*> Create(int count, const std::string& templatePath)
    {
        poolObjects.reserve(poolObjects.size() + size_t(count > 0 ? count : 0));
        for (int i = 0; i < count; ++i)
        {
            engine::GameObject* copy = GetEngine().Instantiate(templatePath, &Owner());
            T* item = copy->GetComponent<T>();
            if (!item)
                throw std::runtime_error("Template " + templatePath + " has no " + T::StaticType().ShortName);
            copy->SetActive(false);
            poolObjects.emplace_back(item);
        }
        std::vector<T*> out;
        for (auto it = poolObjects.rbegin(); it != poolObjects.rend(); ++it)
            if (T* t = it->Get()) out.push_back(t);
        return out;
    }

    // Null when the pool is empty; items destroyed while pooled are dropped.
    T* Pop()
    {
        while (!poolObjects.empty())
        {
            T* item = poolObjects.back().Get();
            poolObjects.pop_back();
            if (item)
            {
                item->Owner().SetActive(true);
                return item;
            }
        }
        return nullptr;
    }

    void Push(T* item)
    {
        item->Owner().SetActive(false);
        poolObjects.emplace_back(item);
    }

    int FreeCount() const { return int(poolObjects.size()); }

private:
    std::vector<engine::Ref<T>> poolObjects;
};
