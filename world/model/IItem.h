#pragma once
// The two roots of the world model: a keyed item and an object that tells its listeners it changed.
#include "engine/Event.h"

#include <string>

namespace Tavrin::Gameplay::Base
{
class IItem
{
public:
    virtual ~IItem() = default;
    virtual const std::string& Key() const = 0;
};

class IChangeNotifier;
// Listeners get the sender.
using OnChanged = engine::Event<IChangeNotifier*>;

class IChangeNotifier
{
public:
    virtual ~IChangeNotifier() = default;
    virtual Base::OnChanged& OnChanged() = 0;
};
} // namespace Tavrin::Gameplay::Base
