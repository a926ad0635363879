/*
 * Finishes the horizontal pass over the whole subtree before the vertical one, and syncs only
 * after both; MarkLayoutForRebuild does nothing.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/UiRegistry.h"

namespace kiln::LayoutRebuilder {

void ForceRebuildLayoutImmediate(RectTransform& root) {
    detail::LayoutSubtree(root, 0);
    detail::LayoutSubtree(root, 1);
    root.SyncSubtree();
}

void MarkLayoutForRebuild(RectTransform&) {}

}  // namespace kiln::LayoutRebuilder
