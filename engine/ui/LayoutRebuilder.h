#pragma once

namespace kiln {

class RectTransform;

/// Runs the layout of one subtree on demand.
namespace LayoutRebuilder {

/// Applies every enabled ContentSizeFitter and LayoutGroup at and below
/// `root` now (fitters before groups on each object, horizontal axis for the
/// whole subtree first, then vertical) and writes the Transforms. Allowed in
/// any hook.
void ForceRebuildLayoutImmediate(RectTransform& root);
/// Asks for a rebuild in the next frame pass; every pass lays out all canvases,
/// so this only exists for callers that expect it. Never fails.
void MarkLayoutForRebuild(RectTransform& root);

}  // namespace LayoutRebuilder

}  // namespace kiln
