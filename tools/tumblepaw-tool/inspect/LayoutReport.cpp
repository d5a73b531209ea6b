// tumblepaw-tool layout FILE.json [--render OUT.png [--time T] [--scale 1|2]] [--assets DIR]
//
// {"nodes": [...], "timelines": [...]}: one object per registered node in
// registry order (pre-order) and one per timeline in name order. A node's
// "box" is its axis-aligned bounding box in the layout layer's own space.
// The picture shows the layer centred in a 1024 x 768 window, as scenes
// place their layouts.
#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/text/Label.h"
#include "engine/render/text/LabelBMFont.h"
#include "layouts/QXLayerJson.h"
#include "tools/tumblepaw-tool/inspect/HeadlessPicture.h"
#include "tools/tumblepaw-tool/inspect/InspectCommands.h"
#include "tools/tumblepaw-tool/inspect/ReportWriter.h"

namespace tptool {

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kFrame = 1.0f / 60.0f;

std::string className(const eng::Node& node) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(node).name());
}

// The node's bounding box (in its parent's space) carried up to the layer.
eng::Rect boxInLayer(const eng::Node& node, const eng::Node& layer) {
    eng::AffineTransform toLayer = eng::AffineTransform::identity();
    for (const eng::Node* p = node.getParent(); p && p != &layer; p = p->getParent())
        toLayer = p->getNodeToParentTransform() * toLayer;
    return toLayer.apply(node.getBoundingBox());
}

std::string nodeReport(const QXLayerJson& layer, int index) {
    const eng::Node& node = *layer.getSubNodeByIndex(index);
    ReportWriter w;
    w.text("key", layer.getSubKeyByIndex(index));
    w.text("kind", QXLayerJson::getJsonNodeTypeName(layer.getSubKindByIndex(index)));
    w.text("class", className(node));
    w.num("tag", node.getTag()).num("z", node.getZOrder());
    w.num("x", node.getPositionX()).num("y", node.getPositionY());
    w.num("anchorX", node.getAnchorPoint().x).num("anchorY", node.getAnchorPoint().y);
    w.num("scaleX", node.getScaleX()).num("scaleY", node.getScaleY()).num("rotation", node.getRotation());
    w.num("width", node.getContentSize().width).num("height", node.getContentSize().height);
    const eng::Rect box = boxInLayer(node, layer);
    ReportWriter b;
    b.num("x", box.origin.x).num("y", box.origin.y).num("w", box.size.width).num("h", box.size.height);
    w.member("box", b.str());
    w.flag("visible", node.isVisible());
    const QXBase* base = QXBase::convertToQXBase(const_cast<eng::Node*>(&node));
    w.flag("clickable", base && base->isClickAble());
    if (auto* label = dynamic_cast<const eng::Label*>(&node)) w.text("text", label->getString());
    else if (auto* font = dynamic_cast<const eng::LabelBMFont*>(&node)) w.text("text", font->getString());
    return w.str();
}

}  // namespace

bool layoutReport(const LayoutReportOptions& o, std::string& json, std::string& error) {
    if (!eng::FileUtils::instance().exists(o.file)) {
        error = o.file + ": no such layout file";
        return false;
    }
    eng::ManualClock clock;
    eng::Clock& previousClock = eng::engineClock();
    eng::setEngineClock(&clock);
    eng::Director& director = eng::Director::instance();
    // The window a game at this size would have: the texture cache and labels follow it.
    const int scale = o.scale == 2 ? 2 : 1;
    director.getView().setFrameSize({float(kWidth * scale), float(kHeight * scale)});
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    director.mainLoop(0.0f);

    bool ok = true;
    QXLayerJson* layer = QXLayerJson::create(o.file);
    if (!layer) {
        error = o.file + ": the layout layer cannot be made";
        ok = false;
    } else {
        scene->addChild(layer);
        std::vector<std::string> nodes, timelines;
        for (int i = 0; i < layer->getSubNodeCount(); ++i)
            if (layer->getSubNodeByIndex(i)) nodes.push_back(nodeReport(*layer, i));
        for (const auto& [name, animation] : layer->getJsonAnimations()) {
            ReportWriter w;
            w.text("name", name).num("duration", animation->getDuration()).flag("loop", animation->isLoop());
            timelines.push_back(w.str());
        }
        json = "{\n  \"nodes\": " + reportArray(nodes) + ",\n  \"timelines\": " + reportArray(timelines) + "\n}\n";

        if (!o.renderOut.empty()) {
            // Centred in the window, as scenes place their layouts.
            const eng::Size size = layer->getContentSize();
            const eng::Vec2 anchor = layer->getAnchorPoint();
            layer->setPosition(kWidth / 2.0f - size.width * (0.5f - anchor.x),
                               kHeight / 2.0f - size.height * (0.5f - anchor.y));
            if (o.time > 0.0f) {
                layer->playAllAnimation(true);
                const int steps = static_cast<int>(std::lround(o.time / kFrame));
                for (int i = 0; i < steps; ++i) {
                    clock.advance(kFrame);
                    director.mainLoop(kFrame);
                }
            }
            const float clear[4] = {0, 0, 0, 1};
            ok = renderPicture(kWidth * scale, kHeight * scale, clear,
                               [&](eng::Renderer& r) { scene->visit(r, eng::AffineTransform::scaling(float(scale), float(scale))); },
                               o.renderOut, error);
        }
    }
    // An empty scene takes the report's place, so the layout is gone when this returns.
    director.replaceScene(eng::Scene::create());
    director.mainLoop(0.0f);
    eng::TextureCache::instance().removeAllTextures();  // loaded for this window's scale
    eng::setEngineClock(&previousClock);
    return ok;
}

int runLayout(int argc, char** argv) {
    LayoutReportOptions o;
    bool bad = false, hasTime = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--render") && i + 1 < argc) {
            o.renderOut = argv[++i];
        } else if (!std::strcmp(argv[i], "--time") && i + 1 < argc) {
            char* end = nullptr;
            o.time = std::strtof(argv[++i], &end);
            hasTime = true;
            if (!end || *end || !std::isfinite(o.time) || o.time < 0) bad = true;
        } else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) {
            o.scale = std::atoi(argv[++i]);
            if (o.scale != 1 && o.scale != 2) bad = true;
        } else if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
            eng::FileUtils::instance().setAssetRoot(argv[++i]);
        } else if (argv[i][0] != '-' && o.file.empty()) {
            o.file = argv[i];
        } else {
            bad = true;
        }
    }
    if (bad || o.file.empty() || (hasTime && o.renderOut.empty())) {
        std::fprintf(stderr, "usage: tumblepaw-tool layout FILE.json [--render OUT.png [--time T] [--scale 1|2]] [--assets DIR]\n");
        return 2;
    }
    // A file that exists from the current folder is read from there; anything
    // else is an asset name. Its images are asset names either way.
    std::error_code ec;
    if (std::filesystem::exists(o.file, ec)) o.file = std::filesystem::absolute(o.file, ec).string();
    eng::setStderrLogLevel(eng::LogLevel::Error);
    std::string json, error;
    if (!layoutReport(o, json, error)) {
        std::fprintf(stderr, "layout: %s\n", error.c_str());
        return 1;
    }
    std::fputs(json.c_str(), stdout);
    return 0;
}

}  // namespace tptool
