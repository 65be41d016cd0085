/*
 * Registers both interface fakes with the engine under test-only names.
 */
#include "world/tests/FocusScene.h"

namespace world_test
{
ENGINE_REGISTER(FakeCountryPanel, "Test.World.FakeCountryPanel")
ENGINE_REGISTER(FakePopUp, "Test.World.FakePopUp")
} // namespace world_test
