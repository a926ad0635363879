#pragma once

#include "foundation/pools/DebugRenderPrefabPool.h"

#include "devtools/display/DebugFloatingText.h"

/// The pool of floating debug labels: made on first use, kept across scene
/// loads, 16 labels at first, doubling when it runs out, every label taken
/// back at each end of frame. Its template is the resource "DebugFloatingText",
/// loaded each time the pool asks for it; without one the pool stays
/// uninitialised and hands out nothing.
class DebugFloatingTextPool final : public PelkoEngine::DebugRenderPrefabPool<DebugFloatingTextPool, DebugFloatingText> {
    KILN_COMPONENT(DebugFloatingTextPool, PelkoEngine::DebugRenderPrefabPool<DebugFloatingTextPool, DebugFloatingText>);

public:
    static constexpr const char* PREFAB_NAME = "DebugFloatingText";

    DebugFloatingTextPool() = default;

protected:
    kiln::Object* _pPrefab() override;
};
