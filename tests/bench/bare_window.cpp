// The reference for the game's start-up: the least an SDL program with a
// window and a renderer does to show 640x480 frames the way the game does
// (a streaming texture updated and presented at 30 frames a second). Runs
// until it is killed.
#include <SDL.h>

#include <cstdint>
#include <vector>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 500, 0);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 640, 480);
    std::vector<uint16_t> frame(640 * 480);
    for (uint32_t n = 0;; ++n) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) return 0;
        }
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i + n);
        SDL_UpdateTexture(texture, nullptr, frame.data(), 640 * 2);
        SDL_RenderClear(renderer);
        SDL_Rect view{0, 20, 640, 480};
        SDL_RenderCopy(renderer, texture, nullptr, &view);
        SDL_RenderPresent(renderer);
        SDL_Delay(33);
    }
}
