/*
 * Owns one SDL window and its OpenGL context, held in two file-level pointers that the functions
 * share. Open either sets both or leaves both null, and Close releases them so that Open can run
 * again. The other functions test the window pointer and without a window do nothing or give 0 or
 * false. A frame is drawn between Clear and Present, because Present swaps the back buffer into
 * view.
 */
#include "engine/render/Window.h"

#include "engine/render/detail/GlDevice.h"

#include "engine/runtime/Debug.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace kiln {

namespace {
SDL_Window* gWindow = nullptr;
SDL_GLContext gContext = nullptr;
}  // namespace

namespace Window {

// A call while the window exists returns true at once and ignores the new title and size.
bool Open(const std::string& title, int width, int height) {
    if (gWindow) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::LogError(std::string("Window: no display: ") + SDL_GetError());
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    gWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!gWindow) {
        Debug::LogError(std::string("Window: cannot create the window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The window already exists here, so a failed context must take it down too; otherwise isOpen
    // would report true with nothing to draw with.
    gContext = SDL_GL_CreateContext(gWindow);
    if (!gContext) {
        Debug::LogError(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    return true;
}

void Close() {
    // GL objects die with the context; forget them while it is current.
    if (gContext) detail::GlDevice::ReleaseAll();
    // The context goes before the window it was made for.
    if (gContext) SDL_GL_DeleteContext(gContext);
    if (gWindow) SDL_DestroyWindow(gWindow);
    gContext = nullptr;
    gWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool isOpen() { return gWindow != nullptr; }

void Clear(Color colour) {
    if (!gWindow) return;
    int w = 0, h = 0;
    // The viewport is measured in pixels, so it takes the drawable size and not the window size.
    SDL_GL_GetDrawableSize(gWindow, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Present() {
    if (gWindow) SDL_GL_SwapWindow(gWindow);
}

int width() {
    int w = 0, h = 0;
    if (gWindow) SDL_GetWindowSize(gWindow, &w, &h);
    return w;
}

int height() {
    int w = 0, h = 0;
    if (gWindow) SDL_GetWindowSize(gWindow, &w, &h);
    return h;
}

bool SetFullscreen(bool fullscreen) {
    if (!gWindow) return false;
    if (SDL_SetWindowFullscreen(gWindow, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogError(std::string("Window: cannot change to ") + (fullscreen ? "full screen: " : "a window: ") +
                        SDL_GetError());
        return false;
    }
    return true;
}

bool isFullscreen() { return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

int drawableWidth() {
    int w = 0, h = 0;
    if (gWindow) SDL_GL_GetDrawableSize(gWindow, &w, &h);
    return w;
}

int drawableHeight() {
    int w = 0, h = 0;
    if (gWindow) SDL_GL_GetDrawableSize(gWindow, &w, &h);
    return h;
}


}  // namespace Window
}  // namespace kiln
