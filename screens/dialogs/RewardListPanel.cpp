/*
 * Rebuilds the reward rows from a list: the old rows are destroyed, one template copy is made per
 * entry and filled through its RewardElement, and the container is then scaled by the number of
 * entries.
 */
#include "screens/dialogs/RewardListPanel.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

#include <algorithm>
#include <stdexcept>

namespace Tavrin::UI
{
ENGINE_REGISTER(RewardListPanel, "Tavrin.UI.RewardListPanel")

void RewardListPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_rewardContent", _rewardContent);
    r.Field("_prefab", _prefab);
}

float RewardListPanel::ContentScale(std::size_t rows)
{
    // Clamping keeps the scale between 2.0 and 1.0: five rows count as 3, giving 2.5 - 1.5 = 1.0,
    // and zero rows count as 1.
    const float n = float(std::clamp<std::size_t>(rows, 1, 3));
    return 2.5f - 0.5f * n;
}

void RewardListPanel::GenerateRewards(const std::vector<RewardData>& rewards)
{
    engine::GameObject& content = *_rewardContent;
    auto& e = GetEngine();
    // Rows are gone at once, so the new ones are the only children from here on.
    while (!content.Children().empty())
        e.DestroyImmediate(content.Children().back().get());
    for (const RewardData& row : rewards)
    {
        engine::GameObject* made = e.Instantiate(_prefab, &content);
        auto* element = made->GetComponent<RewardElement>();
        if (!element) throw std::runtime_error("Template " + _prefab + " has no RewardElement");
        element->Activate(row.Icon, GLOW_COLOR, row.Text);
        // A row that cannot be taken is still built and stays a child, so it counts in the scale
        // below.
        made->SetActive(row.IsPossibleToTake);
    }
    const float s = ContentScale(rewards.size());
    content.Transform().SetLocalScale({s, s, s});
}
} // namespace Tavrin::UI
