/*
 * Turns an asset folder into a list of cells and draws them in one pass into an off-screen target,
 * which is then saved as one picture. writeContactSheet drives it: collect finds the items, the
 * list is filtered and multiplied by the poses, and each cell gets a background, its picture or
 * skeleton, and a label. A cell that cannot be drawn goes into the result's problems and the sheet
 * carries on. The asset root, the texture cache and the atlas page hooks are shared state, so they
 * have to be set up before the drawing that relies on them.
 */
#include "tools/tumblepaw-tool/sheet/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/text/Label.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/Slot.h"
#include "platform/gl/SharedHeadlessGL.h"

namespace tptool {
namespace {

namespace fs = std::filesystem;

constexpr int kLabelHeight = 22;
constexpr int kMargin = 10;

struct Item {
    std::string name;  // pack-relative path
    bool skeleton = false;
    std::string atlas;
    // Not owned: it points into the caller's list of poses, which has to outlive the items.
    const SheetPose* pose = nullptr;  // skeletons only; none: the first frame of the first animation
};

// Opening and advancing the iterator report through ec instead of throwing; an error there ends
// the walk and keeps what was found so far.
std::vector<Item> collect(const std::string& dir, std::set<std::string>& pages) {
    std::vector<Item> items;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string rel = fs::relative(it->path(), dir).generic_string();
        std::string ext = it->path().extension().string();
        // A "@2x" picture is the high-resolution variant of the file beside it; the
        // texture cache picks it for the sheet's scale.
        if (ext == ".png" && rel.find("@2x.") == std::string::npos) items.push_back({rel});
        // A skeleton is found through its atlas: "cats/tom.atlas" loses its six-character
        // extension and needs "cats/tom.json" beside it. A .json without an atlas of the same name
        // is not listed.
        if (ext == ".atlas") {
            std::string json = rel.substr(0, rel.size() - 6) + ".json";
            if (fs::is_regular_file(fs::path(dir) / json)) items.push_back({json, true, rel});
        }
    }
    // Directory iteration has no defined order; sorting keeps the cells in the same places from
    // run to run.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    return items;
}

// Here y grows upward while v runs from 1 at the bottom edge to 0 at the top, so with the default
// coordinates a picture stands upright.
eng::Quad quad(float x0, float y0, float x1, float y1, eng::Color4B c, float u0 = 0, float v0 = 1, float u1 = 1, float v1 = 0) {
    eng::Quad q;
    auto set = [&](eng::Vertex& v, float x, float y, float u, float w) {
        v.x = x;
        v.y = y;
        v.r = c.r;
        v.g = c.g;
        v.b = c.b;
        v.a = c.a;
        v.u = u;
        v.v = w;
    };
    set(q.bl, x0, y0, u0, v0);
    set(q.br, x1, y0, u1, v0);
    set(q.tl, x0, y1, u0, v1);
    set(q.tr, x1, y1, u1, v1);
    return q;
}

// Cell background: a light two-tone check so transparent parts stay visible.
void drawCellBackground(eng::Renderer& r, float x, float y, int cell) {
    const int n = 6;
    // A cell of 180 gives six squares of 30 pixels each way; the parity of i + j alternates the
    // two tones.
    float step = float(cell) / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            eng::Color4B c = (i + j) % 2 ? eng::Color4B{214, 222, 240, 255} : eng::Color4B{236, 240, 250, 255};
            r.drawQuad(nullptr, {}, quad(x + i * step, y + j * step, x + (i + 1) * step, y + (j + 1) * step, c));
        }
}

// On failure no reason is given; the caller then reports "cannot be loaded".
bool drawImage(eng::Renderer& r, const std::string& name, float x, float y, int cell, float scale) {
    eng::Texture2D* tex = eng::TextureCache::instance().addImage(name);
    if (!tex || tex->pixelsWide() <= 0) return false;
    // Design points times the sheet's scale: at 2 a picture shows its "@2x" pixels one to one.
    float w = tex->getContentSize().width * scale, h = tex->getContentSize().height * scale;
    // Shrinks to fit with 4 pixels free on each side, and does not enlarge. In a cell of 180, a
    // picture of 344 x 100 gets min(1, 172 / 344, 172 / 100) = 0.5 and is drawn at 172 x 50.
    float s = std::min(1.0f, std::min((cell - 8) / w, (cell - 8) / h));
    float cx = x + cell / 2.0f, cy = y + cell / 2.0f;
    r.drawQuad(tex, {}, quad(cx - w * s / 2, cy - h * s / 2, cx + w * s / 2, cy + h * s / 2, {255, 255, 255, 255}));
    return true;
}

// Loads, dresses, poses, measures and then draws, in that order, because the fit depends on the
// posed bounding box. Each early exit fills in why, which ends up in the problem line.
bool drawSkeleton(eng::Renderer& r, const Item& item, float x, float y, int cell, float scale, std::string& why) {
    auto atlas = eng::Atlas::createFromFile(item.atlas);
    if (!atlas) {
        why = "atlas refused";
        return false;
    }
    eng::SkeletonJson reader(*atlas);
    std::unique_ptr<eng::SkeletonData> data = reader.readFile(item.name);
    if (!data) {
        why = reader.error().empty() ? "skeleton refused" : reader.error();
        return false;
    }
    eng::Skeleton skeleton(*data);
    skeleton.setToSetupPose();
    // A skeleton whose setup pose shows nothing (named skins only) shows its first named skin.
    if (item.pose && !item.pose->skin.empty()) {
        if (!skeleton.setSkin(item.pose->skin)) {
            why = "no skin " + item.pose->skin;
            return false;
        }
        // Done before the animation is applied, so the reset cannot undo what the animation sets
        // on the slots.
        skeleton.setSlotsToSetupPose();
    } else if (!data->skins.empty() && skeleton.boundingBox().size.width <= 0 && data->skins.size() > 1) {
        skeleton.setSkin(data->skins[1].get());
    }
    if (item.pose) {
        const eng::Animation* animation = data->findAnimation(item.pose->animation);
        if (!animation) {
            why = "no animation " + item.pose->animation;
            return false;
        }
        animation->apply(skeleton, item.pose->time, 1.0f);
    } else if (!data->animations.empty()) {
        data->animations.front()->apply(skeleton, 0.0f, 1.0f);
    }
    // Needed after the pose is applied: the corner positions below are computed in world space
    // from the bones.
    skeleton.updateWorldTransform();
    eng::Rect box = skeleton.boundingBox();
    // Also keeps the divisions in the fit below away from a zero width or height.
    if (box.size.width <= 0 || box.size.height <= 0) {
        why = "nothing visible at the first frame";
        return false;
    }
    // The requested scale is a ceiling. With scale 1, a cell of 180 and a box of 430 x 200, the
    // result is min(1, 0.4, 0.86) = 0.4.
    float s = std::min(scale, std::min((cell - 8) / box.size.width, (cell - 8) / box.size.height));
    // Moves the centre of the box onto the centre of the cell. With x = 10, a cell of 180, a box
    // from -50 with width 200 and s = 0.5, ox is 100 - 50 * 0.5 = 75, so the box centre at 50
    // lands on 75 + 25 = 100.
    float ox = x + cell / 2.0f - (box.origin.x + box.size.width / 2) * s;
    float oy = y + cell / 2.0f - (box.origin.y + box.size.height / 2) * s;
    for (eng::Slot* slot : skeleton.drawOrder()) {
        auto* region = dynamic_cast<eng::RegionAttachment*>(slot->attachment());
        if (!region || !region->texture()) continue;
        float v[8];
        region->computeWorldVertices(slot->bone(), v);
        const float* uv = region->uvs();
        eng::Color4F c = slot->color;
        // Slot and attachment alpha combine and are multiplied into the colour as well, to match
        // the premultiplied textures: white at half alpha becomes 127 in all four channels.
        float a = c.a * region->color.a;
        eng::Color4B col{uint8_t(255 * c.r * region->color.r * a), uint8_t(255 * c.g * region->color.g * a),
                         uint8_t(255 * c.b * region->color.b * a), uint8_t(255 * a)};
        eng::Quad q;
        eng::Vertex* corners[4] = {&q.bl, &q.tl, &q.tr, &q.br};  // Corner order of the attachment
        for (int i = 0; i < 4; ++i) {
            *corners[i] = {ox + v[2 * i] * s, oy + v[2 * i + 1] * s, col.r, col.g, col.b, col.a, uv[2 * i], uv[2 * i + 1]};
        }
        // The cast relies on the page hooks installed by writeContactSheet, which store an
        // eng::Texture2D as the page's texture.
        r.drawQuad(static_cast<eng::Texture2D*>(region->texture()), {}, q);
    }
    return true;
}

void drawLabel(eng::Renderer& r, const std::string& text, float x, float y, int cell) {
    // Keeps the end of a long text, where the file name or pose stands: "..." and the last 27
    // characters make 30.
    std::string shown = text.size() > 30 ? "..." + text.substr(text.size() - 27) : text;
    eng::Label* label = eng::Label::create(shown, "DejaVu Sans", 11);
    // A label that cannot be made leaves the cell without a caption; the cell still counts as
    // drawn.
    if (!label) return;
    label->setColor({40, 30, 20});
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition({x + cell / 2.0f, y - kLabelHeight / 2.0f});
    label->visit(r, eng::AffineTransform::identity());
}

std::string poseLabel(const SheetPose& p) {
    char time[32];
    std::snprintf(time, sizeof time, "%g", double(p.time));
    return p.animation + "@" + time + (p.skin.empty() ? "" : ":" + p.skin);
}

}  // namespace

bool parseSheetPose(const std::string& text, SheetPose& pose) {
    const size_t at = text.find('@');
    if (at == 0 || at == std::string::npos) return false;
    const size_t colon = text.find(':', at);
    const std::string time = text.substr(at + 1, colon == std::string::npos ? std::string::npos : colon - at - 1);
    char* end = nullptr;
    const float t = std::strtof(time.c_str(), &end);
    // strtof stops at the first character it cannot use and accepts "inf" and "nan", hence the
    // checks for leftover text and a finite value. Empty text needs its own test, as end then
    // already points at the terminator.
    if (time.empty() || !end || *end || !std::isfinite(t) || t < 0) return false;
    pose.animation = text.substr(0, at);
    pose.time = t;
    pose.skin = colon == std::string::npos ? "" : text.substr(colon + 1);
    return colon == std::string::npos || !pose.skin.empty();
}

// Returns false with error set when no sheet could be made or saved; cells that fail are listed in
// result.problems and do not change the return value. Counts and problems are added to result, so
// pass a fresh one.
bool writeContactSheet(const ContactSheetOptions& o, ContactSheetResult& result, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(o.assetDir, ec)) {
        error = o.assetDir + ": not a folder";
        return false;
    }
    std::set<std::string> pages;
    auto& files = eng::FileUtils::instance();
    // Must come before the first atlas or picture is loaded, since the items carry pack-relative
    // names.
    files.setAssetRoot(o.assetDir);
    std::vector<Item> items = collect(o.assetDir, pages);

    // Atlas pages are drawn through their skeletons, not on their own.
    std::set<std::string> pagePaths;
    for (const auto& item : items) {
        if (!item.skeleton) continue;
        auto atlas = eng::Atlas::createFromFile(item.atlas);
        // An atlas that cannot be loaded names no pages, so its pictures keep cells of their own.
        if (atlas)
            for (const auto& p : atlas->pages()) pagePaths.insert(p->path);
    }
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const Item& i) {
                                   // A prefix test: "ui/" keeps "ui/a.png", and an empty prefix
                                   // matches every name.
                                   return (!i.skeleton && pagePaths.count(i.name)) || i.name.compare(0, o.only.size(), o.only) != 0;
                               }),
                items.end());
    // Pictures keep one cell, skeletons get one per pose: two pictures and three skeletons with
    // two poses make 2 + 3 * 2 = 8 cells.
    if (!o.poses.empty()) {
        std::vector<Item> posed;
        for (const Item& item : items) {
            if (!item.skeleton) {
                posed.push_back(item);
                continue;
            }
            for (const SheetPose& pose : o.poses) {
                posed.push_back(item);
                posed.back().pose = &pose;
            }
        }
        items.swap(posed);
    }
    if (items.empty()) {
        error = o.assetDir + ": no pictures or skeletons";
        return false;
    }

    const int pitchX = o.cell + kMargin, pitchY = o.cell + kLabelHeight + kMargin;
    // Rounds up: 23 items in 10 columns give (23 + 9) / 10 = 3 rows. With cells of 180 the sheet
    // is then 10 * 190 + 10 = 1910 wide and 3 * 212 + 10 = 646 high.
    const int rows = int(items.size() + o.columns - 1) / o.columns;
    result.width = o.columns * pitchX + kMargin;
    result.height = rows * pitchY + kMargin;
    eng::SharedHeadlessGL& gl = eng::sharedHeadlessGL(64, 64);
    if (!gl.ready()) {
        error = "no headless GL context";
        return false;
    }
    auto target = eng::RenderTarget::create(result.width, result.height);
    if (!target) {
        error = "cannot make a " + std::to_string(result.width) + "x" + std::to_string(result.height) + " render target";
        return false;
    }
    // Skeleton pages get their textures from the texture cache.
    auto previous = eng::setAtlasPageTextureHooks({
        [](eng::AtlasPage& page) {
            eng::Texture2D* tex = eng::TextureCache::instance().addImage(page.path);
            if (!tex) return false;
            // The page holds its own reference, given back by the second hook, so the texture
            // outlasts its entry in the cache for as long as the page needs it.
            tex->retain();
            page.texture = tex;
            page.width = tex->getContentSize().width;
            page.height = tex->getContentSize().height;
            return true;
        },
        [](eng::AtlasPage& page) {
            if (page.texture) static_cast<eng::Texture2D*>(page.texture)->release();
            page.texture = nullptr;
        },
    });
    bool ok = true;
    // From 1.5 up the pictures' "@2x" variants are the sharper source.
    eng::TextureCache::instance().removeAllTextures();
    // The cache is emptied first, so that pictures loaded earlier at another content scale are not
    // reused.
    eng::TextureCache::instance().setContentScale(o.scale >= 1.5f ? 2.0f : 1.0f);
    eng::Renderer& renderer = *gl.renderer;
    renderer.beginFrame();
    target->begin(renderer);
    renderer.clear({1.0f, 0.96f, 0.86f, 1.0f});
    for (size_t i = 0; i < items.size(); ++i) {
        float x = float(kMargin + int(i % o.columns) * pitchX);
        // Rows count down from the top edge while y grows upward. In a sheet 646 high, item 12 of
        // 10 columns has top = 646 - 10 - 212 = 424 and, with cells of 180, y = 244.
        float top = float(result.height - kMargin - int(i / o.columns) * pitchY);
        float y = top - o.cell;
        drawCellBackground(renderer, x, y, o.cell);
        std::string why;
        // A scale of zero or below would give pictures no size and make the fit in drawImage
        // divide by zero.
        const float scale = std::max(0.01f, o.scale);
        bool drawn = items[i].skeleton ? drawSkeleton(renderer, items[i], x, y, o.cell, scale, why)
                                       : drawImage(renderer, items[i].name, x, y, o.cell, scale);
        if (drawn) {
            // Counts cells, not files: a skeleton shown in three poses adds three.
            ++(items[i].skeleton ? result.skeletons : result.images);
        } else {
            result.problems.push_back(items[i].name + (items[i].pose ? " " + poseLabel(*items[i].pose) : "") + ": " +
                                      (why.empty() ? "cannot be loaded" : why));
            renderer.drawQuad(nullptr, {}, quad(x + 20, y + 20, x + o.cell - 20, y + o.cell - 20, {220, 40, 40, 255}));
        }
        // With a pose, folder and extension are left out, which leaves more of the shown
        // characters to the pose.
        drawLabel(renderer,
                  items[i].pose ? fs::path(items[i].name).stem().string() + " " + poseLabel(*items[i].pose)
                                : items[i].name + (items[i].skeleton ? " (skeleton)" : ""),
                  x, y, o.cell);
    }
    // Read while the target is still active, before end gives up drawing into it.
    eng::Image* image = renderer.readPixels(0, 0, result.width, result.height);
    target->end(renderer);
    renderer.endFrame();
    // A failed save does not return at once: the shared state below has to be reset in either
    // case.
    if (!image || !image->saveToFile(o.output)) {
        error = o.output + ": cannot be written";
        ok = false;
    }
    eng::AutoreleasePool::instance().drain();
    eng::TextureCache::instance().removeAllTextures();
    eng::TextureCache::instance().setContentScale(0);
    // Put back last, so that pages freed during the cleanup above still meet the release hook that
    // matches their retain.
    eng::setAtlasPageTextureHooks(previous);
    return ok;
}

}  // namespace tptool
