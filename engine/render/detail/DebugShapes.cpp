/*
 * Gathers debug primitives into batches and hands them over once per render phase. Add appends to
 * a waiting list; the listener installed by RegisterDebugShapes moves that list into the frame
 * list when the AfterGizmos step arrives, and FrameBatches exposes the frame list by reference, so
 * its contents change at the next hand-over.
 */
#include "engine/render/detail/DebugShapes.h"

#include "engine/render/detail/RenderRegistration.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/detail/DebugLines.h"

#include <utility>

namespace kiln::detail {

namespace {

struct State {
    std::vector<DebugBatch> waiting;
    std::vector<DebugBatch> frame;
};

ContextSlot<State> gState;
State& S() { return gState.Get(); }

}  // namespace

void DebugShapes::Add(DebugShapeSource source, int verticesPerPrimitive, bool depthTest, const DebugSpace& space,
                      const std::vector<Vector3>& vertices, const std::vector<Color>& colors) {
    if (vertices.empty()) return;
    std::vector<DebugBatch>& waiting = S().waiting;
    // Only the last batch is tried, which keeps the order of adding: lines, triangles, then lines
    // again make three batches, not two.
    const bool joins = !waiting.empty() && waiting.back().source == source &&
                       waiting.back().verticesPerPrimitive == verticesPerPrimitive &&
                       waiting.back().depthTest == depthTest && waiting.back().space == space;
    if (!joins) {
        DebugBatch batch;
        batch.source = source;
        batch.verticesPerPrimitive = verticesPerPrimitive;
        batch.depthTest = depthTest;
        batch.space = space;
        waiting.push_back(std::move(batch));
    }
    DebugBatch& batch = waiting.back();
    batch.vertices.insert(batch.vertices.end(), vertices.begin(), vertices.end());
    batch.colors.insert(batch.colors.end(), colors.begin(), colors.end());
}

const std::vector<DebugBatch>& DebugShapes::FrameBatches() { return S().frame; }

void RegisterDebugShapes() {
    DebugLines::AddRenderPhaseListener([](RenderPhaseStep step) {
        if (step != RenderPhaseStep::AfterGizmos) return;
        State& s = S();
        s.frame = std::move(s.waiting);
        // A moved-from vector has no promised contents, so it is emptied before Add looks at it
        // again.
        s.waiting.clear();
    });
}

}  // namespace kiln::detail
