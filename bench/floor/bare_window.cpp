// The floor the window benchmark measures the game against: a bare SDL2 program showing
// the game's coin and one line of text, redrawn every frame at up to 60 frames a second.
// It says when its first frame is on screen the way the game does (TR_FIRST_FRAME_FD).
//   bare_window CONTENT_DIR [software|default]
// `software` draws as the game does where GL would be a software rasteriser: SDL's
// software renderer straight into the window's pixels; `default` is SDL's own choice
// (GL where there is one).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bare_window CONTENT_DIR\n");
        return 2;
    }
    std::string content = argv[1];
    const bool software = argc > 2 && std::string(argv[2]) == "software";
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(0);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* coin = IMG_LoadTexture(renderer, (content + "/art/ui/coin.svg").c_str());
    TTF_Font* font = TTF_OpenFont((content + "/fonts/Quicksand-Bold.ttf").c_str(), 64);
    SDL_Texture* text = nullptr;
    int textW = 0, textH = 0;
    if (font) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Teller Rush", SDL_Color{255, 255, 255, 255});
        if (s) {
            text = SDL_CreateTextureFromSurface(renderer, s);
            textW = s->w;
            textH = s->h;
            SDL_FreeSurface(s);
        }
    }
    if (!coin || !text) {
        std::fprintf(stderr, "bare_window: cannot load the coin or the font from %s\n", content.c_str());
        return 1;
    }

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 frame = frequency / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    bool first = true, running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        SDL_SetRenderDrawColor(renderer, 124, 211, 255, 255);
        SDL_RenderClear(renderer);
        SDL_Rect c{592, 200, 96, 96};
        SDL_RenderCopy(renderer, coin, nullptr, &c);
        SDL_Rect t{640 - textW / 2, 360, textW, textH};
        SDL_RenderCopy(renderer, text, nullptr, &t);
        SDL_RenderPresent(renderer);
        if (first) {
            first = false;
            if (const char* fd = std::getenv("TR_FIRST_FRAME_FD"); fd && *fd) {
                int n = std::atoi(fd);
                [[maybe_unused]] ssize_t w = write(n, "1\n", 2);
                close(n);
            }
        }
        // Capped at 60 frames a second on deadlines, as a careful bare program would.
        next += frame;
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) SDL_Delay(Uint32((next - now) * 1000 / frequency));
        else next = now;
    }
    SDL_DestroyTexture(text);
    SDL_DestroyTexture(coin);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
