#pragma once
// An object standing on the globe's surface, shown only while all its visibility conditions hold.
#include "engine/Object.h"

#include <vector>

class SphereObject : public engine::Component
{
    ENGINE_TYPE(SphereObject, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Update() override;

    // An index outside the conditions (below 0 or past the end) logs "Not enough conditions!".
    void SetActive(int conditionIndex, bool active);
    void ExecuteRotate(bool inverse);
    // Faces the globe's centre (the world origin), then adds the extra turn.
    void OrientToCentre();

    std::vector<bool> ActiveConditions;
    engine::Ref<engine::GameObject> ChildObject;

private:
    bool _playModeUpdate = false;
    glm::vec3 _rotation{1, 0, 0};
    int _degr = 90;
    short _currentCondition = 0;
};
