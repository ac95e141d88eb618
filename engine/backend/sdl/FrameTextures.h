#pragma once
// What a texture cache did this frame, for a renderer that matches frames by texture: the
// textures it made since beginFrame, and whether an older one stood in for one still to
// be made; and the textures it destroyed since the renderer last asked, whose addresses
// a new texture may take. The sprite and text caches both keep it.
#include <cstdint>
#include <vector>

struct SDL_Texture;

namespace engine::sdl {

class FrameTextures {
public:
    void beginFrame() {
        ++frame_;
        usedStandIns_ = false;
        made_.clear();
    }
    bool madeThisFrame(const SDL_Texture* t) const {
        for (const SDL_Texture* m : made_)
            if (m == t) return true;
        return false;
    }
    bool usedStandIns() const { return usedStandIns_; }
    // The textures destroyed since the last call.
    std::vector<SDL_Texture*> takeDestroyed() {
        std::vector<SDL_Texture*> gone;
        gone.swap(destroyed_);
        return gone;
    }

protected:
    uint64_t frame_ = 1;  // counts from 1: 0 stands for never
    bool usedStandIns_ = false;
    std::vector<SDL_Texture*> made_;
    std::vector<SDL_Texture*> destroyed_;
};

}  // namespace engine::sdl
