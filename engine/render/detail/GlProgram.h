#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

namespace kiln {
class Texture2D;
}  // namespace kiln

namespace kiln::detail {

/// Compiles and links a GL program from vertex and fragment source (the
/// current context, main thread). Returns the program, or 0 with the
/// compiler's or linker's log in `error`; nothing is left allocated on failure.
unsigned BuildGlProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

/// A vertex shader for position (3), uv (2) and colour (4) attributes at
/// locations 0 to 2, moved by the uniform "uViewProjection"; it hands "vUv"
/// and "vColor" on to the fragment shader.
extern const char* const kPositionUvColorVertexShader;

enum class WindowContext { None, Same, New };

/// Whether GL objects that `owner` made belong to the current window's
/// context: None when no window is current; New when `owner` made none in
/// this window yet (the window is then marked as `owner`'s under `mark`).
/// Window ids and addresses can repeat once the video subsystem restarts, so
/// only the mark tells a new window from the old one.
WindowContext CurrentWindowFor(const void* owner, const char* mark);

/// Readies the GL objects kept in `state` (which has `program` and `failed`)
/// for the current window: the objects of an earlier window's context died
/// with it, so `state` is reset to State() (never deleted) in a new window;
/// then `build(state)` makes them when `state.program` is 0. A failed build
/// is not tried again in that window. False when no window is current or
/// nothing could be built.
template <class State, class Build>
bool ReadyForCurrentWindow(State& state, const char* mark, Build&& build) {
    const WindowContext context = CurrentWindowFor(&state, mark);
    if (context == WindowContext::None) return false;
    if (context == WindowContext::New) state = State();
    if (state.failed) return false;
    if (!state.program && !build(state)) {
        state.failed = true;
        return false;
    }
    return true;
}

/// One float vertex attribute: its component count and byte offset.
struct GlVertexAttribute {
    int components = 0;
    std::size_t offset = 0;
};

/// Binds `vao` and `buffer` and points attributes 0, 1, ... at `attributes`,
/// `stride` bytes apart (0: tightly packed). The vertex array stays bound.
void SetUpVertexAttributes(unsigned vao, unsigned buffer, std::initializer_list<GlVertexAttribute> attributes,
                           int stride);

/// Uploads the texture's pixels as RGBA8 to the texture bound to
/// GL_TEXTURE_2D (rows bottom first, as GL expects).
void UploadTexturePixels(const Texture2D& texture);

}  // namespace kiln::detail
