#pragma once
// Lays character templates out in a grid when the scene starts, to preview them side by side.
#include "engine/Object.h"

#include <string>
#include <vector>

class PetSpawnTest : public engine::Component
{
    ENGINE_TYPE(PetSpawnTest, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Start() override;

    std::vector<std::string> pets; // template paths
    int columns = 1;
    float size = 1;
};
