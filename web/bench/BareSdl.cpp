// The smallest SDL2 + WebGL2 program, built and served exactly as the game is (same flags, same
// page), so the game's time to its first frame can be set against what SDL and WebGL alone take.
#include <SDL.h>
#include <SDL_opengles2.h>
#include <emscripten.h>

namespace {

SDL_Window* window = nullptr;

void Frame() {
    glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
}

}  // namespace

int main() {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GL_CreateContext(window);
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
