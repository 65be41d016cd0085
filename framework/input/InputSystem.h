#pragma once
// Presses on the globe. Transparent touch areas lie under the buttons and menus; a press no button
// takes lands on one of them and is reported here: when it starts, and when it ends with its gesture
// (a tap, a drag, or a press with more than one finger). The lock shuts all of it off, keys and axes
// included, while a tutorial waits for a highlighted button.
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/Object.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

enum class InputType
{
    Drag = 0,
    Direct = 1,
    Multi = 2,
};

class InputSystem : public engine::Component
{
    ENGINE_TYPE(InputSystem, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void Update() override;

    // The scene's input system: the cached one, else the first found (none is made).
    static InputSystem* Instance();

    bool IsPointerDown() const { return _pointerDown; }
    bool Lock() const { return _lock; }
    // Either way it also ends the current press, without a pointer-up.
    void SetLock(bool locked);

    engine::Event<> OnPointerDown;
    engine::Event<InputType> OnPointerUp;

    // The engine's key state and axes, or nothing while input is locked.
    static bool GetKey(engine::KeyCode keyCode);
    static float GetAxis(const std::string& name);

    void PointerDown();
    void PointerUp();

private:
    static bool Locked();

    std::vector<engine::Ref<engine::GameObject>> _controlTriggers;
    float _touchDelta = 20.f;
    bool _pointerDown = false;
    bool _lock = false;
    int _touches = 0;
    glm::vec2 _startPoint{0.f};
    static engine::Ref<InputSystem> _instance;
};
