/*
 * Creates one object per listed template at start and fills a grid row by row, left to right and
 * downwards, one unit apart whatever the size.
 */
#include "framework/scripts/PetSpawnTest.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

ENGINE_REGISTER(PetSpawnTest, "PetSpawnTest")

void PetSpawnTest::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("pets", pets);
    r.Field("columns", columns);
    r.Field("size", size);
}

void PetSpawnTest::Start()
{
    if (columns <= 0) return; // no grid to lay out
    const glm::vec3 left(-1, 0, 0), right(1, 0, 0), up(0, 1, 0);
    const float c = float(columns);
    const float n = float(pets.size());
    // With 5 pets in 2 columns the first stands at x -0.5, y 1.25, and the rows follow at 0.25 and
    // -0.75.
    const glm::vec3 first = left * 0.5f * (c - 1) + up * 0.5f * (n / c);
    int column = 0, row = 0;
    for (const std::string& pet : pets)
    {
        engine::GameObject* o = GetEngine().Instantiate(pet);
        o->Transform().SetPosition(first + right * float(column) - up * float(row));
        o->Transform().SetRotation(glm::quat(1, 0, 0, 0));
        o->Transform().SetLocalScale(glm::vec3(size));
        if (++column >= columns)
        {
            column = 0;
            row++;
        }
    }
}
