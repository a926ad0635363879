#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/math/Color.h"

#include <cstdint>
#include <map>

/// Tints a piece of scenery with one of five course colours, or a random one,
/// through a per-renderer override block: the shared material is untouched,
/// so pieces sharing a material can differ.
class ColorChanger final : public kiln::Behaviour {
    KILN_COMPONENT(ColorChanger, kiln::Behaviour);  // fields: _color, _randomColor

public:
    enum class EColor : std::int32_t { Red = 0, Green = 1, Blue = 2, Yellow = 3, Purple = 4 };

    /// The palette, all alpha 1; filled on first use.
    static const std::map<EColor, kiln::Color>& colorLookup();

    /// Applies a new block with "_Color" = color to the first active renderer
    /// on this object or below; without one it logs a warning.
    void SetColor(kiln::Color color);

    /// Editor preview: white for a random piece, else its palette colour.
    void OnValidate();

    static void Reflect(kiln::TypeBuilder<ColorChanger>& type);

protected:
    void Awake() override;

private:
    EColor _color = EColor::Red;
    bool _randomColor = false;
};
