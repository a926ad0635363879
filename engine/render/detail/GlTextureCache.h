#pragma once

namespace kiln {
class Texture2D;
}  // namespace kiln

namespace kiln::detail {

/// GL copies of textures for the sky and particle passes: uploaded on first
/// use and again after Texture2D::Apply, linear filtering without mipmaps,
/// repeating across s and clamped along t (what a panorama needs; a
/// billboard samples inside its square). Kept by instance id; copies of
/// destroyed textures go at DropDestroyed. A new window's context starts
/// from nothing (the old objects died with theirs). Current context, main
/// thread only.
class GlTextureCache final {
public:
    GlTextureCache() = delete;

    /// The GL texture name, bound to GL_TEXTURE_2D of the active unit.
    static unsigned Bind(Texture2D& texture);
    static void DropDestroyed();
};

}  // namespace kiln::detail
