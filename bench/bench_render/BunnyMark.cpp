// Bunnymark: N sprites of 32 x 32 from one texture with alpha, moving and
// bouncing in a 1024 x 768 headless target. One frame = update + draw +
// finish (glFinish, so the GPU work is inside the measured time).
//
// Two contenders in the same program and GL context:
//   engine    sprites in a node tree, drawn through the batching renderer;
//   baseline  raw GLES2: all N quads in one vertex buffer, one draw call.
// For each: the median frame time at N = 1000, 10000, 50000, then the largest
// N whose median frame time is at most 16.7 ms.
//
//   bench_render [--frames F]      (default 30 measured frames per point)
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Runtime.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/nodes/Sprite.h"
#include "platform/gl/EglHeadlessContext.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kBunny = 32.0f;
constexpr float kGravity = 0.5f;
constexpr double kFrameBudgetMs = 16.7;

struct Bunny {
    float x, y, vx, vy;
};

// The classic motion: gravity, bounce off the floor with a random kick, walls.
void moveBunnies(std::vector<Bunny>& bunnies, std::mt19937& rng) {
    std::uniform_real_distribution<float> kick(0.0f, 6.0f);
    for (Bunny& b : bunnies) {
        b.x += b.vx;
        b.y += b.vy;
        b.vy -= kGravity;
        if (b.x > kWidth - kBunny * 0.5f) { b.vx = -std::fabs(b.vx); b.x = kWidth - kBunny * 0.5f; }
        if (b.x < kBunny * 0.5f) { b.vx = std::fabs(b.vx); b.x = kBunny * 0.5f; }
        if (b.y < kBunny * 0.5f) {
            b.vy = std::fabs(b.vy) * 0.85f;
            if (kick(rng) > 3.0f) b.vy += kick(rng);
            b.y = kBunny * 0.5f;
        }
        if (b.y > kHeight - kBunny * 0.5f) { b.vy = 0; b.y = kHeight - kBunny * 0.5f; }
    }
}

std::vector<Bunny> makeBunnies(int n) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> x(16, kWidth - 16), y(16, kHeight - 16), v(-5, 5);
    std::vector<Bunny> out(static_cast<size_t>(n));
    for (Bunny& b : out) b = {x(rng), y(rng), v(rng), v(rng)};
    return out;
}

// A round 32 x 32 sprite with soft alpha edges.
eng::Image* bunnyImage() {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float d = std::hypot(x - 15.5f, y - 15.5f);
            float a = std::clamp(16.0f - d, 0.0f, 1.0f);
            uint8_t* p = &px[size_t((y * 32 + x) * 4)];
            p[0] = 255; p[1] = uint8_t(200 - y * 3); p[2] = uint8_t(120 + x * 4); p[3] = uint8_t(a * 255);
        }
    return eng::Image::createWithPixels(32, 32, px.data(), false);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double timeFrames(int frames, const std::function<void()>& frame) {
    for (int i = 0; i < 3; ++i) frame();  // warm up
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return median(ms);
}

// --- engine contender ---
double engineFrameMs(eng::Renderer& renderer, eng::GLContext& gl, eng::Texture2D* texture, int n, int frames) {
    eng::RefPtr<eng::Node> root(eng::Node::create());
    std::vector<eng::Sprite*> sprites;
    for (int i = 0; i < n; ++i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(texture);
        root->addChild(s);
        sprites.push_back(s);
    }
    eng::AutoreleasePool::instance().drain();
    std::vector<Bunny> bunnies = makeBunnies(n);
    std::mt19937 rng(99);
    double result = timeFrames(frames, [&] {
        moveBunnies(bunnies, rng);
        for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->setPosition(bunnies[i].x, bunnies[i].y);
        renderer.beginFrame();
        renderer.clear({0.2f, 0.3f, 0.4f, 1.0f});
        root->visit(renderer, eng::AffineTransform::identity());
        renderer.endFrame();
        gl.present();
    });
    return result;
}

// --- raw GLES2 baseline ---
class Baseline {
public:
    explicit Baseline(GLuint texture) : _texture(texture) {
        const char* vs =
            "attribute vec2 p; attribute vec2 t; varying vec2 v;"
            "void main(){ v = t; gl_Position = vec4(p.x / 512.0 - 1.0, p.y / 384.0 - 1.0, 0.0, 1.0); }";
        const char* fs = "precision mediump float; varying vec2 v; uniform sampler2D s;"
                         "void main(){ gl_FragColor = texture2D(s, v); }";
        auto compile = [](GLenum type, const char* src) {
            GLuint sh = glCreateShader(type);
            glShaderSource(sh, 1, &src, nullptr);
            glCompileShader(sh);
            return sh;
        };
        _program = glCreateProgram();
        GLuint a = compile(GL_VERTEX_SHADER, vs), b = compile(GL_FRAGMENT_SHADER, fs);
        glAttachShader(_program, a);
        glAttachShader(_program, b);
        glBindAttribLocation(_program, 0, "p");
        glBindAttribLocation(_program, 2, "t");
        glLinkProgram(_program);
        glDeleteShader(a);
        glDeleteShader(b);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
    }
    ~Baseline() {
        glDeleteProgram(_program);
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ibo);
    }

    double frameMs(eng::GLContext& gl, int n, int frames) {
        std::vector<uint32_t> indices(size_t(n) * 6);
        for (uint32_t q = 0; q < uint32_t(n); ++q) {
            uint32_t b = q * 4;
            const uint32_t idx[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
            std::memcpy(&indices[size_t(q) * 6], idx, sizeof idx);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        std::vector<float> vertices(size_t(n) * 16);
        std::vector<Bunny> bunnies = makeBunnies(n);
        std::mt19937 rng(99);
        return timeFrames(frames, [&] {
            moveBunnies(bunnies, rng);
            float* v = vertices.data();
            for (const Bunny& b : bunnies) {
                float x0 = b.x - 16, y0 = b.y - 16, x1 = b.x + 16, y1 = b.y + 16;
                const float q[16] = {x0, y0, 0, 1, x1, y0, 1, 1, x0, y1, 0, 0, x1, y1, 1, 0};
                std::memcpy(v, q, sizeof q);
                v += 16;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, gl.screenFramebuffer());
            glViewport(0, 0, kWidth, kHeight);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glUseProgram(_program);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, _texture);
            glBindBuffer(GL_ARRAY_BUFFER, _vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * 4), vertices.data(), GL_STREAM_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
            glDisableVertexAttribArray(1);
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
            glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_INT, nullptr);
            gl.present();
        });
    }

private:
    GLuint _texture;
    GLuint _program = 0, _vbo = 0, _ibo = 0;
};

// Largest N with a median frame at most the budget: grow geometrically, then bisect.
int maxNAt60(const std::function<double(int)>& measure) {
    int good = 0, bad = 0;
    for (int n = 1000; n <= 2'000'000; n = n * 3 / 2) {
        if (measure(n) <= kFrameBudgetMs) {
            good = n;
        } else {
            bad = n;
            break;
        }
    }
    if (bad == 0) return good;
    while (bad - good > std::max(100, good / 50)) {
        int mid = (good + bad) / 2;
        (measure(mid) <= kFrameBudgetMs ? good : bad) = mid;
    }
    return good;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 30;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(5, std::atoi(argv[i + 1]));
    eng::setStderrLogLevel(eng::LogLevel::Warning);
    eng::Runtime runtime;

    auto gl = eng::EglHeadlessContext::create({.width = kWidth, .height = kHeight});
    if (!gl) {
        std::fprintf(stderr, "bench_render: no headless GLES2 context\n");
        return 1;
    }
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    bool uintIndices = ext && std::strstr(ext, "GL_OES_element_index_uint");
    auto renderer = std::make_unique<eng::Renderer>(*gl);
    if (!renderer->isReady()) {
        std::fprintf(stderr, "bench_render: renderer did not start\n");
        return 1;
    }
    eng::RefPtr<eng::Texture2D> texture(eng::Texture2D::createWithImage(bunnyImage()));
    eng::AutoreleasePool::instance().drain();

    auto engine = [&](int n) { return engineFrameMs(*renderer, *gl, texture.get(), n, frames); };
    for (int n : {1000, 10000, 50000}) std::printf("bunnymark N=%d frame_ms=%.3f\n", n, engine(n));
    std::fflush(stdout);
    int engineMax = maxNAt60([&](int n) { return engineFrameMs(*renderer, *gl, texture.get(), n, 15); });
    std::printf("bunnymark max_n_at_60fps=%d\n", engineMax);
    std::fflush(stdout);

    if (!uintIndices) {
        std::fprintf(stderr, "bench_render: no 32-bit indices; baseline skipped\n");
        return 0;
    }
    Baseline baseline(texture->name());
    for (int n : {1000, 10000, 50000}) std::printf("baseline N=%d frame_ms=%.3f\n", n, baseline.frameMs(*gl, n, frames));
    std::fflush(stdout);
    int baselineMax = maxNAt60([&](int n) { return baseline.frameMs(*gl, n, 15); });
    std::printf("baseline max_n_at_60fps=%d\n", baselineMax);
    if (baselineMax > 0)
        std::printf("engine/baseline max_n ratio=%.2f\n", double(engineMax) / double(baselineMax));
    return 0;
}
