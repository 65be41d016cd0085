#pragma once
// A battle effect standing on the globe: its animators and mesh renderers are listed for the code that
// plays a fight; it adds no behaviour to the globe object it is.
#include "engine/render/Animator.h"
#include "engine/render/Renderer.h"
#include "framework/utils/SphereObject.h"

#include <vector>

class FightAnimation : public SphereObject
{
    ENGINE_TYPE(FightAnimation, SphereObject)
public:
    void BindFields(engine::FieldReader& r) override;

    std::vector<engine::Ref<engine::render::Animator>> _animators;
    std::vector<engine::Ref<engine::render::MeshRenderer>> _meshrenderers;
};
