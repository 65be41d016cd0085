/*
 * Turns pointer events from the scene's touch areas into a press start and a classified gesture.
 * Awake hooks the areas to PointerDown and PointerUp; between the two, Update tracks how many
 * fingers the press has used, and PointerUp weighs that count and the distance moved. These steps
 * share _pointerDown, which marks a press in progress, and _lock, which stops them. The static key
 * and axis reads find the same lock through Instance.
 */
#include "framework/input/InputSystem.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/ui/EventTrigger.h"

#include <algorithm>

ENGINE_REGISTER(InputSystem, "InputSystem")

engine::Ref<InputSystem> InputSystem::_instance;

void InputSystem::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_controlTriggers", _controlTriggers);
    r.Field("_touchDelta", _touchDelta);
}

void InputSystem::Awake()
{
    using engine::ui::EventTrigger;
    using engine::ui::EventTriggerType;
    // The areas may outlive this component: their listeners hold a weak reference.
    engine::Ref<InputSystem> self(this);
    for (auto& ref : _controlTriggers)
    {
        engine::GameObject* area = ref.Get();
        if (!area) continue;
        auto* trigger = area->AddComponent<EventTrigger>();
        trigger->AddEntry(EventTriggerType::PointerDown).Callback += [self](const auto&)
        {
            if (InputSystem* s = self.Get()) s->PointerDown();
        };
        trigger->AddEntry(EventTriggerType::PointerUp).Callback += [self](const auto&)
        {
            if (InputSystem* s = self.Get()) s->PointerUp();
        };
    }
}

InputSystem* InputSystem::Instance()
{
    if (InputSystem* cached = _instance.Get()) return cached;
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    _instance.Reset(e->FindFirstObjectOfType<InputSystem>());
    return _instance.Get();
}

void InputSystem::SetLock(bool locked)
{
    _lock = locked;
    _pointerDown = false;
}

void InputSystem::PointerDown()
{
    if (_lock) return;
    // The press is recorded before the event is raised, so a listener that calls SetLock ends this
    // press and it stays ended.
    _pointerDown = true;
    _startPoint = engine::Input::Of(GetEngine()).PointerPosition();
    OnPointerDown.Raise();
}

void InputSystem::Update()
{
    if (_lock) return;
    // Keeps the peak, not the current count: if two fingers were down and one has lifted,
    // TouchCount gives 1 but _touches stays 2, so the release still reads as Multi.
    _touches = _pointerDown ? std::max(_touches, engine::Input::Of(GetEngine()).TouchCount()) : 0;
}

void InputSystem::PointerUp()
{
    // A release with no press in progress (its press ended by the lock, or a second finger of a
    // press already reported) is no gesture: it would read as a tap where none was made.
    if (_lock || !_pointerDown) return;
    _pointerDown = false;
    InputType gesture = InputType::Drag;
    // Fingers are tested before distance, so a two-finger press that hardly moved is Multi, not a
    // tap. With the default _touchDelta of 20, a release exactly 20 away is still Direct and one
    // 21 away is Drag.
    if (_touches >= 2)
        gesture = InputType::Multi;
    else if (glm::distance(_startPoint, engine::Input::Of(GetEngine()).PointerPosition()) <= _touchDelta)
        gesture = InputType::Direct;
    OnPointerUp.Raise(gesture);
}

bool InputSystem::Locked()
{
    InputSystem* s = Instance();
    // With no input system there is no lock, so keys and axes still read normally.
    return s && s->_lock;
}

bool InputSystem::GetKey(engine::KeyCode keyCode)
{
    return !Locked() && engine::Input::Current().GetKey(keyCode);
}

float InputSystem::GetAxis(const std::string& name)
{
    return Locked() ? 0.f : engine::Input::Current().GetAxis(name);
}
