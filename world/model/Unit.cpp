#include "world/model/Unit.h"

#include <algorithm>

namespace Tavrin::Gameplay::Countries
{
void Unit::SetLevel(int level)
{
    _level = std::max(level, 0);
    // Most units have no listener (every region but the watched ones); skip the raise machinery then.
    if (_onChanged.HasListeners()) _onChanged.Raise(static_cast<Base::IChangeNotifier*>(this));
    if (_region) _region->TriggerChangeEvent();
}

std::shared_ptr<Army> Army::CopyFrom(const Army& army)
{
    auto copy = std::make_shared<Army>(army._key);
    copy->_level = army._level;
    return copy;
}

std::shared_ptr<Building> Building::CopyFrom(const Building& building)
{
    auto copy = std::make_shared<Building>(building._key, building._modelKey, building._transformData);
    copy->_level = building._level;
    return copy;
}
} // namespace Tavrin::Gameplay::Countries
