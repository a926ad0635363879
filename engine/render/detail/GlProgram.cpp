/*
 * Helpers over raw OpenGL for code that draws: they build programs, describe vertex layouts,
 * upload texture pixels and tell whether a window's context is already known to a caller. They
 * keep no state of their own; what persists lives in GL objects, in GL bindings or in a mark on
 * the SDL window. The GL calls act on the current context, so one must be current first.
 */
#include "engine/render/detail/GlProgram.h"

#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace kiln::detail {

namespace {

GLuint Compile(GLenum kind, const char* text, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Returns 0 on failure with the GL log in `error`, cut to 1023 characters; on success `error` is
// left untouched. A failed vertex shader skips the fragment one, so its log is not overwritten.
unsigned BuildGlProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            error = log;
            glDeleteProgram(program);
            program = 0;
        }
    }
    // A linked program keeps its attached shaders alive, so these deletes only take effect once
    // the program itself is deleted.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

const char* const kPositionUvColorVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// New is reported once per owner and window, since that call also stores the mark; the caller must
// do its per-context setup then. `owner` must not be null, because an unset mark reads as null.
WindowContext CurrentWindowFor(const void* owner, const char* mark) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return WindowContext::None;
    if (SDL_GetWindowData(window, mark) == owner) return WindowContext::Same;
    SDL_SetWindowData(window, mark, const_cast<void*>(owner));
    return WindowContext::New;
}

// List order gives the shader locations. For the shader above, tightly packed floats mean
// components 3, 2, 4 at offsets 0, 12, 20 with stride 36. The vertex array and buffer stay bound
// afterwards.
void SetUpVertexAttributes(unsigned vao, unsigned buffer, std::initializer_list<GlVertexAttribute> attributes,
                           int stride) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLuint index = 0;
    for (const GlVertexAttribute& attribute : attributes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, attribute.components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(attribute.offset));
        ++index;
    }
}

// Replaces level 0 of whichever 2D texture is bound, so the caller binds first; other mip levels
// are not touched.
void UploadTexturePixels(const Texture2D& texture) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.pixels32().data());
}

}  // namespace kiln::detail
