/*
 * Merges each run of neighbouring items with equal texture, atlas, target and clip into one batch.
 */
#include "engine/ui/DrawList.h"

namespace engine::ui
{
void DrawList::BuildBatches()
{
    Batches.clear();
    for (std::size_t i = 0; i < Items.size(); ++i)
    {
        const DrawItem& d = Items[i];
        if (!Batches.empty())
        {
            DrawBatch& last = Batches.back();
            // Just the last batch is compared, so items A, B, A give three batches.
            if (last.Texture == d.Texture && last.Atlas == d.Atlas && last.Target == d.Target &&
                last.Clip == d.Clip)
            {
                ++last.Count;
                continue;
            }
        }
        Batches.push_back({d.Texture, d.Atlas, d.Target, d.Clip, i, 1});
    }
}
} // namespace engine::ui
