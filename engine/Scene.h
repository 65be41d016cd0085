/*
 * Holds a scene's name, build index and root objects; the public methods only read them, while the
 * friend classes can change the root list.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class GameObject;

class Scene
{
public:
    Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::string _name;
    int _buildIndex;
    // Owning: dropping an entry destroys that object together with its children.
    std::vector<std::unique_ptr<GameObject>> _roots;
};
} // namespace engine
