// Bunnymark: N sprites of 32 x 32 from one texture with alpha, moving and
// bouncing in a 1024 x 768 headless target. One frame = update + draw +
// present, timed on the CPU clock.
//
// Three contenders in the same program and GL context, measured in
// interleaved rounds so a busy machine weighs on all of them alike:
//   bunnymark       sprites in a node tree, drawn through the batching renderer;
//   baseline        raw GLES2: all N quads in one vertex buffer, one draw call;
//   baseline_split  raw GLES2: draws of 4096 quads, a glFlush after each (what
//                   a software rasteriser keeps busiest: the real ceiling).
// Same statistics for all: the mean of F frames after W warm-up frames. Max N
// is the largest N whose mean frame is at most 16.7 ms (grow, then bisect);
// the summary lines give the median over the rounds. The texture samples
// nearest unless --linear.
//
// The engine's own CPU work per sprite (moving the nodes, visiting the tree,
// building the batches; GL calls excluded by the renderer's null drawing) is
// measured at 10,000 sprites.
//
//   bench_render [--frames F] [--warmup W] [--rounds R] [--linear]
//                [--batch VERTICES] [--no-early-flush] [--clear-depth-stencil]
//                [--quick] [--points-only] [--cpu-only]
//     defaults: 300 frames, 30 warm-up, 3 rounds; --quick: 60 frames, 10 warm-up, 1 round;
//     --points-only: the frame times at 1,000, 10,000 and 50,000 sprites, no search;
//     --cpu-only: only the CPU figure
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

struct Settings {
    int frames = 300;
    int warmup = 30;
    int rounds = 3;
};
Settings g_settings;

// Mean frame time in milliseconds.
double timeFrames(const std::function<void()>& frame) {
    for (int i = 0; i < g_settings.warmup; ++i) frame();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < g_settings.frames; ++i) frame();
    const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return total / g_settings.frames;
}

// --- engine contender ---
struct EngineScene {
    eng::RefPtr<eng::Node> root;
    std::vector<eng::Sprite*> sprites;
    std::vector<Bunny> bunnies;
    std::mt19937 rng{99};

    EngineScene(eng::Texture2D* texture, int n) : root(eng::Node::create()), bunnies(makeBunnies(n)) {
        for (int i = 0; i < n; ++i) {
            eng::Sprite* s = eng::Sprite::createWithTexture(texture);
            root->addChild(s);
            sprites.push_back(s);
        }
        eng::AutoreleasePool::instance().drain();
    }
    void place() {
        for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->setPosition(bunnies[i].x, bunnies[i].y);
    }
};

struct EngineResult {
    double frameMs;
    int drawCalls;
};

EngineResult engineFrame(eng::Renderer& renderer, eng::GLContext& gl, eng::Texture2D* texture, int n) {
    renderer.forgetGLState();  // the baselines bind their own program, blend pair and texture
    EngineScene scene(texture, n);
    const double ms = timeFrames([&] {
        moveBunnies(scene.bunnies, scene.rng);
        scene.place();
        renderer.beginFrame();
        renderer.clear({0.2f, 0.3f, 0.4f, 1.0f});
        scene.root->visit(renderer, eng::AffineTransform::identity());
        renderer.endFrame();
        gl.present();
    });
    return {ms, renderer.lastFrameStats().drawCalls};
}

// CPU time of the calling thread: a shared machine's other work, which
// takes the processor away now and then, does not count.
double threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// The engine's CPU work per sprite: placing the nodes, the visit and the
// batching, with null drawing so no GL call is timed. The bunnies' own
// motion is the benchmark's, not the engine's, and stays outside.
// Timed on the thread's CPU clock; the median frame.
double engineCpuNsPerSprite(eng::Renderer& renderer, eng::Texture2D* texture, int n) {
    EngineScene scene(texture, n);
    renderer.setNullDraw(true);
    std::vector<double> perFrame;
    const int frames = std::max(g_settings.frames, 100);
    for (int i = 0; i < g_settings.warmup + frames; ++i) {
        moveBunnies(scene.bunnies, scene.rng);
        const double t0 = threadCpuNs();
        scene.place();
        renderer.beginFrame();
        scene.root->visit(renderer, eng::AffineTransform::identity());
        renderer.endFrame();
        if (i >= g_settings.warmup) perFrame.push_back(threadCpuNs() - t0);
    }
    renderer.setNullDraw(false);
    return median(perFrame) / n;
}

// --- raw GLES2 baselines ---
class Baseline {
public:
    static constexpr int kSplitQuads = 4096;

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
        glGenBuffers(1, &_splitIbo);
        std::vector<uint16_t> indices(size_t(kSplitQuads) * 6);
        for (uint16_t q = 0; q < kSplitQuads; ++q) {
            const auto b = uint16_t(q * 4);
            const uint16_t idx[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                     uint16_t(b + 3)};
            std::memcpy(&indices[size_t(q) * 6], idx, sizeof idx);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _splitIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    }
    ~Baseline() {
        glDeleteProgram(_program);
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ibo);
        glDeleteBuffers(1, &_splitIbo);
    }

    // split: draws of kSplitQuads quads with a flush after each; else one draw (32-bit indices).
    double frameMs(eng::GLContext& gl, int n, bool split) {
        if (!split) {
            std::vector<uint32_t> indices(size_t(n) * 6);
            for (uint32_t q = 0; q < uint32_t(n); ++q) {
                uint32_t b = q * 4;
                const uint32_t idx[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
                std::memcpy(&indices[size_t(q) * 6], idx, sizeof idx);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        }
        std::vector<float> vertices(size_t(n) * 16);
        std::vector<Bunny> bunnies = makeBunnies(n);
        std::mt19937 rng(99);
        return timeFrames([&] {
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
            glDisableVertexAttribArray(1);
            glEnableVertexAttribArray(0);
            glEnableVertexAttribArray(2);
            if (!split) {
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * 4), vertices.data(), GL_STREAM_DRAW);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
                glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
                glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
                glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_INT, nullptr);
            } else {
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _splitIbo);
                for (int first = 0; first < n; first += kSplitQuads) {
                    const int count = std::min(kSplitQuads, n - first);
                    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(count) * 64), &vertices[size_t(first) * 16],
                                 GL_STREAM_DRAW);
                    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
                    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
                    glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr);
                    glFlush();
                }
            }
            gl.present();
        });
    }

private:
    GLuint _texture;
    GLuint _program = 0, _vbo = 0, _ibo = 0, _splitIbo = 0;
};

// Largest N with a mean frame at most the budget: grow geometrically, then bisect.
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

int medianInt(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bool linear = false, quick = false, search = true, cpuOnly = false;
    eng::RendererOptions options;
    int frames = -1, warmup = -1, rounds = -1;
    for (int i = 1; i < argc; ++i) {
        auto value = [&](int fallback) { return i + 1 < argc ? std::atoi(argv[++i]) : fallback; };
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(5, value(300));
        else if (std::strcmp(argv[i], "--warmup") == 0) warmup = std::max(0, value(30));
        else if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, value(3));
        else if (std::strcmp(argv[i], "--batch") == 0) options.maxBatchVertices = size_t(std::max(4, value(16384)));
        else if (std::strcmp(argv[i], "--no-early-flush") == 0) options.flushFullBatches = false;
        else if (std::strcmp(argv[i], "--clear-depth-stencil") == 0) options.clearDepthStencil = true;
        else if (std::strcmp(argv[i], "--linear") == 0) linear = true;
        else if (std::strcmp(argv[i], "--quick") == 0) quick = true;
        else if (std::strcmp(argv[i], "--points-only") == 0) search = false;
        else if (std::strcmp(argv[i], "--cpu-only") == 0) cpuOnly = true;
        else {
            std::fprintf(stderr, "bench_render: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (quick) g_settings = {60, 10, 1};
    if (frames > 0) g_settings.frames = frames;
    if (warmup >= 0) g_settings.warmup = warmup;
    if (rounds > 0) g_settings.rounds = rounds;
    eng::setStderrLogLevel(eng::LogLevel::Warning);
    eng::Runtime runtime;

    auto gl = eng::EglHeadlessContext::create({.width = kWidth, .height = kHeight});
    if (!gl) {
        std::fprintf(stderr, "bench_render: no headless GLES2 context\n");
        return 1;
    }
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool uintIndices = ext && std::strstr(ext, "GL_OES_element_index_uint");
    auto renderer = std::make_unique<eng::Renderer>(*gl, options);
    if (!renderer->isReady()) {
        std::fprintf(stderr, "bench_render: renderer did not start\n");
        return 1;
    }
    eng::RefPtr<eng::Texture2D> texture(eng::Texture2D::createWithImage(bunnyImage()));
    eng::AutoreleasePool::instance().drain();
    texture->setAliased(!linear);
    Baseline baseline(texture->name());
    std::printf("settings frames=%d warmup=%d rounds=%d filter=%s batch_vertices=%zu early_flush=%d "
                "clear_depth_stencil=%d\n",
                g_settings.frames, g_settings.warmup, g_settings.rounds, linear ? "linear" : "nearest",
                renderer->options().maxBatchVertices, renderer->options().flushFullBatches ? 1 : 0,
                renderer->options().clearDepthStencil ? 1 : 0);

    if (cpuOnly) {
        std::printf("bunnymark cpu_ns_per_sprite=%.1f\n", engineCpuNsPerSprite(*renderer, texture.get(), 10000));
        return 0;
    }
    auto engineMs = [&](int n) { return engineFrame(*renderer, *gl, texture.get(), n).frameMs; };
    auto baselineMs = [&](int n) { return baseline.frameMs(*gl, n, false); };
    auto splitMs = [&](int n) { return baseline.frameMs(*gl, n, true); };

    for (int n : {1000, 10000, 50000}) {
        const EngineResult e = engineFrame(*renderer, *gl, texture.get(), n);
        std::printf("bunnymark N=%d frame_ms=%.3f draw_calls=%d\n", n, e.frameMs, e.drawCalls);
        if (uintIndices) std::printf("baseline N=%d frame_ms=%.3f draw_calls=1\n", n, baselineMs(n));
        std::printf("baseline_split N=%d frame_ms=%.3f draw_calls=%d\n", n, splitMs(n),
                    (n + Baseline::kSplitQuads - 1) / Baseline::kSplitQuads);
        std::fflush(stdout);
    }
    if (!search) return 0;
    std::vector<double> cpu;
    std::vector<int> engineMax, baselineMax, splitMax;
    for (int round = 1; round <= g_settings.rounds; ++round) {
        // The order turns each round so no contender always runs first.
        const int order[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
        int found[3] = {0, 0, 0};
        for (int k : order[(round - 1) % 3]) {
            if (k == 0) found[0] = maxNAt60(engineMs);
            if (k == 1) found[1] = uintIndices ? maxNAt60(baselineMs) : 0;
            if (k == 2) found[2] = maxNAt60(splitMs);
        }
        cpu.push_back(engineCpuNsPerSprite(*renderer, texture.get(), 10000));
        engineMax.push_back(found[0]);
        baselineMax.push_back(found[1]);
        splitMax.push_back(found[2]);
        std::printf("round=%d engine_max_n=%d baseline_max_n=%d baseline_split_max_n=%d ratio=%.3f cpu_ns=%.1f\n",
                    round, found[0], found[1], found[2], found[2] ? double(found[0]) / found[2] : 0.0, cpu.back());
        std::fflush(stdout);
    }
    const int e = medianInt(engineMax), b = medianInt(baselineMax), sp = medianInt(splitMax);
    std::printf("bunnymark max_n_at_60fps=%d\n", e);
    if (uintIndices) std::printf("baseline max_n_at_60fps=%d\n", b);
    else std::fprintf(stderr, "bench_render: no 32-bit indices; one-draw baseline skipped\n");
    std::printf("baseline_split max_n_at_60fps=%d\n", sp);
    std::printf("bunnymark cpu_ns_per_sprite=%.1f\n", median(cpu));
    if (sp > 0) std::printf("engine/baseline_split max_n ratio=%.3f\n", double(e) / double(sp));
    if (b > 0) std::printf("engine/baseline max_n ratio=%.3f\n", double(e) / double(b));
    return 0;
}
