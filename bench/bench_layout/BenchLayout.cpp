// Layout build time: a 300-widget layout (sprites from one sprite sheet,
// labels, buttons, nested panels, two skeleton views sharing one file) read
// and built into a layout layer, from a warm file and texture cache (one
// build before timing). One iteration is one QXLayerJson::create; the layer
// is then taken down outside the timing. Read the median of the repetitions
// (target: at most 1 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "layouts/QXLayerJson.h"
#include "platform/gl/EglHeadlessContext.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 24;  // frames of the sheet

// A PNG of w x h opaque pixels, stored (no compression), written by hand so
// the benchmark needs no image tool.
void writePng(const fs::path& path, int w, int h) {
    auto crc = [](const std::string& s) {
        unsigned long c = 0xffffffffUL;
        for (unsigned char ch : s) {
            c ^= ch;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320UL & (0UL - (c & 1UL)));
        }
        return c ^ 0xffffffffUL;
    };
    auto be32 = [](unsigned long v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
        return s;
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(data.size()) + type + data + be32(crc(type + data));
    };
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0';
        for (int x = 0; x < w; ++x) raw += std::string{char(x * 7), char(y * 5), char(200), char(255)};
    }
    // zlib stream of stored blocks
    std::string z = "\x78\x01";
    size_t pos = 0;
    unsigned long a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    while (pos < raw.size()) {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xff);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xff);
        z += static_cast<char>((~n >> 8) & 0xff);
        z += raw.substr(pos, n);
        pos += n;
    }
    z += be32((b << 16) | a);
    std::string ihdr = be32(w) + be32(h) + std::string{8, 6, 0, 0, 0};
    std::ofstream out(path, std::ios::binary);
    out << "\x89PNG\r\n\x1a\n" << chunk("IHDR", ihdr) << chunk("IDAT", z) << chunk("IEND", "");
}

// Joins pieces; the generators avoid temporary concatenations (GCC's -O3
// restrict warnings on "literal" + string).
std::string cat(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces) out.append(p);
    return out;
}
std::string num(int v) { return std::to_string(v); }

std::string sheetPlist() {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (int i = 0; i < kFrames; ++i) {
        s += cat({"<key>f", num(i), ".png</key><dict><key>frame</key><string>{{", num(i % 8 * 32), ",", num(i / 8 * 32),
                  "},{32,32}}</string><key>rotated</key><false/></dict>\n"});
    }
    s += "</dict>\n<key>metadata</key><dict><key>textureFileName</key><string>bench.png</string></dict>\n</dict>\n</plist>\n";
    return s;
}

std::string widget(std::string_view kind, std::string_view name, int x, int y, std::string_view extra,
                   std::string_view children = "") {
    return cat({"{\"classname\":\"", kind, "\",\"options\":{\"classname\":\"", kind, "\",\"name\":\"", name,
                "\",\"x\":", num(x), ",\"y\":", num(y), extra, "},\"children\":[", children, "]}"});
}

// 1 root + 12 panels in two levels + 240 sprites + 30 labels + 15 buttons + 2 skeletons = 300 widgets.
std::string layoutJson(const std::string& skeletonDir) {
    int count = 0;
    auto sprite = [&](int i) {
        ++count;
        return widget("ImageView", cat({"s", num(i)}), i % 20 * 40, i / 20 * 30,
                      cat({",\"fileNameData\":{\"path\":\"f", num(i % kFrames), ".png\"}"}));
    };
    auto label = [&](int i) {
        ++count;
        return widget("Label", cat({"l", num(i)}), 10, i * 5,
                      cat({",\"text\":\"Score ", num(i), "\",\"fontSize\":20,\"colorR\":40"}));
    };
    auto button = [&](int i) {
        ++count;
        return widget("Button", cat({"b", num(i)}), i * 30, 700,
                      cat({",\"normalData\":{\"path\":\"f", num(i % kFrames), ".png\"},\"pressedData\":{\"path\":\"f",
                           num((i + 1) % kFrames), ".png\"}"}));
    };
    std::string top;
    int s = 0, l = 0, b = 0;
    for (int p = 0; p < 4; ++p) {  // 4 panels, each with 2 sub-panels of 20 sprites, 20 sprites, labels, buttons
        std::string inner;
        for (int q = 0; q < 2; ++q) {
            std::string leaves;
            for (int k = 0; k < 20; ++k) {
                if (k) leaves += ',';
                leaves += sprite(s++);
            }
            ++count;
            if (q) inner += ',';
            inner += widget("Panel", cat({"p", num(p), num(q)}), q * 200, 0, ",\"width\":200,\"height\":200", leaves);
        }
        for (int k = 0; k < 20; ++k) inner.append(",").append(sprite(s++));
        for (int k = 0; k < 7; ++k) inner.append(",").append(label(l++));
        for (int k = 0; k < 4 && b < 15; ++k) inner.append(",").append(button(b++));
        ++count;
        if (p) top += ',';
        top += widget("Panel", cat({"p", num(p)}), p * 250, 100, ",\"width\":250,\"height\":400", inner);
    }
    while (l < 30) top.append(",").append(label(l++));
    const std::string spine = cat({",\"customProperty\":\"{\\\"JsonFile\\\":\\\"", skeletonDir,
                                   "bear.json\\\",\\\"AtlasFile\\\":\\\"", skeletonDir,
                                   "bear.atlas\\\",\\\"Animation\\\":\\\"walk\\\",\\\"AniLoop\\\":true}\""});
    top.append(",").append(widget("VNSpineView", "bear1", 700, 100, spine));
    top.append(",").append(widget("VNSpineView", "bear2", 800, 100, spine));
    count += 3;  // two skeletons and the root
    if (count != 300) std::fprintf(stderr, "bench_layout: %d widgets, not 300\n", count);
    return cat({"{\"textures\":[\"bench.plist\"],\"texturesPng\":[\"bench.png\"],\"widgetTree\":",
                widget("Panel", "root", 0, 0, ",\"width\":1024,\"height\":768,\"anchorPointX\":0,\"anchorPointY\":0", top),
                ",\"animation\":{\"actionlist\":[]}}"});
}

struct World {
    eng::ManualClock clock;
    eng::Runtime runtime;  // like the GL context, never torn down
    std::unique_ptr<eng::EglHeadlessContext> gl;
    eng::Scene* scene = nullptr;
    std::string layout;
};

World& world() {
    static World* w = [] {
        auto* world = new World();
        eng::setStderrLogLevel(eng::LogLevel::Error);
        eng::setEngineClock(&world->clock);
        world->gl = eng::EglHeadlessContext::create({.width = 64, .height = 64});
        if (world->gl) world->gl->makeCurrent();
        const fs::path dir = fs::temp_directory_path() / "tp-bench-layout";
        fs::create_directories(dir);
        writePng(dir / "bench.png", 256, 96);
        std::ofstream(dir / "bench.plist") << sheetPlist();
        std::ofstream(dir / "layout.json") << layoutJson(std::string(TP_FIXTURES_DIR) + "/skeleton_node/");
        world->layout = (dir / "layout.json").string();
        world->scene = eng::Scene::create();
        eng::Director::instance().runWithScene(world->scene);
        eng::Director::instance().mainLoop(0.0f);
        return world;
    }();
    return *w;
}

// Builds the layout once; answers the seconds QXLayerJson::create took, or
// a negative value when the layout did not build completely.
double buildOnce(World& w) {
    const auto start = std::chrono::steady_clock::now();
    QXLayerJson* layer = QXLayerJson::create(w.layout);
    const auto end = std::chrono::steady_clock::now();
    const bool complete = layer && layer->getSubNodeCount() == 299;
    if (layer) {
        w.scene->addChild(layer);
        layer->removeFromParent(true);
    }
    eng::AutoreleasePool::instance().drain();
    return complete ? std::chrono::duration<double>(end - start).count() : -1.0;
}

void BM_BuildLayout(benchmark::State& state) {
    World& w = world();
    buildOnce(w);  // warm: files, sprite sheet, textures, fonts
    for (auto _ : state) {
        const double seconds = buildOnce(w);
        if (seconds < 0) {
            state.SkipWithError("the layout did not build its 299 registered widgets");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_BuildLayout)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(7)->ReportAggregatesOnly(true)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
