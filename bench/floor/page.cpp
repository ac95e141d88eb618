// The floor the browser benchmark measures the game's page against: the least an
// emscripten program does to show the game's coin and one line of text in the game's
// font, packed the way the game packs its content, redrawn every frame on a 2D canvas.
// No SDL and no game: what is left is the browser's and the toolchain's own cost.
#include <emscripten.h>

// The page (page.html) has decoded the picture and loaded the font before main runs.
// The body is JavaScript, kept out of the C++ layout.
// clang-format off
EM_JS(void, floor_start, (), {
    var canvas = Module.canvas, ctx = canvas.getContext('2d', {alpha: false});
    function draw(now) {
        ctx.fillStyle = '#2b2240';
        ctx.fillRect(0, 0, canvas.width, canvas.height);
        ctx.drawImage(Module.floorImage, 80, 80, 128, 128);
        ctx.fillStyle = '#fff';
        ctx.font = '700 64px Quicksand';
        ctx.fillText('Teller Rush', 240, 170);
        if (!window.trFirstFrame) {
            window.trFirstFrame = performance.now();
            window.trFirstFrameAt = Date.now();
        }
        requestAnimationFrame(draw);
    }
    draw(performance.now());
});
// clang-format on

int main() {
    floor_start();
    return 0;
}
