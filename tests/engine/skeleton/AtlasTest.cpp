/*
 * Checks that atlas text becomes pages and regions with the right texture coordinates, and that
 * bad text is refused with a message saying where it went wrong. Text arrives from fixture files
 * or inline strings; regions are then looked up by name and compared with pixel positions divided
 * by the page size. Page textures go through process-wide hooks, which several tests replace with
 * lambdas that count calls or set a page size. Those tests declare their hooks before the atlas,
 * so the atlas is destroyed while the hooks are still installed and its release calls reach them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace eng;
using skeleton_test::fixture;

namespace {

// Takes the expected corners as fractions of the page, so callers can write pixels over page size.
// A null region ends just this helper, before the reads below; the calling test carries on.
void expectFootprint(const AtlasRegion* r, float u, float v, float u2, float v2) {
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->u, u);
    EXPECT_FLOAT_EQ(r->v, v);
    EXPECT_FLOAT_EQ(r->u2, u2);
    EXPECT_FLOAT_EQ(r->v2, v2);
}

// Restores the process-wide hooks after a test that installs its own.
struct ScopedHooks {
    // The setter hands back the hooks that were installed, and these are kept for the destructor.
    // Nested scopes therefore unwind in the right order, each putting back what it found.
    explicit ScopedHooks(AtlasPageTextureHooks hooks) : previous(setAtlasPageTextureHooks(std::move(hooks))) {}
    ~ScopedHooks() { setAtlasPageTextureHooks(std::move(previous)); }
    AtlasPageTextureHooks previous;
};

}  // namespace

// Expected numbers are pixels over the 64 by 32 page: body is 16 by 8 at the origin, so it ends at
// 16/64 and 8/32.
TEST(Atlas, ReadsOldStylePagesAndRegions) {
    auto atlas = Atlas::createFromFile(fixture("chain.atlas"));
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->pages().size(), 1u);
    const AtlasPage& page = *atlas->pages()[0];
    EXPECT_EQ(page.name, "chain.png");
    EXPECT_EQ(page.path, fixture("chain.png"));
    EXPECT_EQ(page.width, 64);
    EXPECT_EQ(page.height, 32);
    EXPECT_EQ(page.minFilter, "Linear");
    EXPECT_FALSE(page.repeatX);
    ASSERT_EQ(atlas->regions().size(), 4u);

    expectFootprint(atlas->findRegion("body"), 0, 0, 16 / 64.f, 8 / 32.f);
    // Rotated: the footprint in the page is h wide and w tall.
    const AtlasRegion* arm = atlas->findRegion("arm");
    // arm is packed as 8 by 4 but lies turned in the page, so from x 16 it spans 4 pixels across
    // and 8 down: u runs from 16/64 to 20/64 and v from 0 to 8/32. The packed width and height
    // below stay unswapped.
    expectFootprint(arm, 16 / 64.f, 0, 20 / 64.f, 8 / 32.f);
    EXPECT_TRUE(arm->rotated());
    EXPECT_EQ(arm->packedWidth, 8);
    EXPECT_EQ(arm->packedHeight, 4);
    // Trimmed: orig and offset kept; absent orig defaults to size.
    const AtlasRegion* hand = atlas->findRegion("hand");
    EXPECT_EQ(hand->originalWidth, 8);
    EXPECT_EQ(hand->offsetX, 1);
    const AtlasRegion* hat = atlas->findRegion("hat");
    EXPECT_EQ(hat->originalWidth, 4);
    EXPECT_EQ(hat->index, -1);
    EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

// Regions are paired by position, so the two files must also list them in the same order. The size
// check comes first because the loop indexes the compact list with the old list's count.
TEST(Atlas, CompactStyleGivesTheSameRegions) {
    auto oldStyle = Atlas::createFromFile(fixture("chain.atlas"));
    auto compact = Atlas::createFromFile(fixture("chain-compact.atlas"));
    ASSERT_NE(oldStyle, nullptr);
    ASSERT_NE(compact, nullptr);
    EXPECT_TRUE(compact->pages()[0]->premultipliedAlpha);
    ASSERT_EQ(compact->regions().size(), oldStyle->regions().size());
    for (size_t i = 0; i < oldStyle->regions().size(); ++i) {
        const AtlasRegion& a = *oldStyle->regions()[i];
        const AtlasRegion& b = *compact->regions()[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.degrees, b.degrees);
        EXPECT_EQ(a.packedWidth, b.packedWidth);
        EXPECT_EQ(a.originalWidth, b.originalWidth);
        EXPECT_EQ(a.originalHeight, b.originalHeight);
        EXPECT_EQ(a.offsetX, b.offsetX);
        EXPECT_FLOAT_EQ(a.u2, b.u2);
        EXPECT_FLOAT_EQ(a.v2, b.v2);
    }
}

// uvs() holds two floats per corner, u at corner * 2 and v right after it. With arm's footprint of
// u 0.25 to 0.3125 and v 0 to 0.25, the upright bottom left corner must read (0.3125, 0.25) and
// the top right (0.25, 0).
TEST(Atlas, RotatedRegionMapsUprightCornersCounterClockwise) {
    auto atlas = Atlas::createFromFile(fixture("chain.atlas"));
    ASSERT_NE(atlas, nullptr);
    const AtlasRegion* arm = atlas->findRegion("arm");
    RegionAttachment a("arm", "arm");
    a.setRegion(arm);
    const float* uv = a.uvs();
    // The upright top edge is stored on the left of the footprint.
    EXPECT_FLOAT_EQ(uv[RegionAttachment::BottomLeft * 2], arm->u2);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::BottomLeft * 2 + 1], arm->v2);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::TopLeft * 2], arm->u);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::TopLeft * 2 + 1], arm->v2);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::TopRight * 2], arm->u);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::TopRight * 2 + 1], arm->v);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::BottomRight * 2], arm->u2);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::BottomRight * 2 + 1], arm->v);
}

// The one-page text that slot texture replacement generates: leading blank
// line, no page size, "%f" numbers, empty directory.
TEST(Atlas, GeneratedTextTakesThePageSizeFromTheHook) {
    std::vector<std::string> created;
    int released = 0;
    // Nothing reads its value; its address serves as a recognisable texture pointer that can be
    // compared later.
    static int handle = 0;
    // The create hook supplies the 200 by 100 page size that the text lacks. Region coordinates
    // can be right only if they are computed after this hook has run.
    ScopedHooks hooks({[&](AtlasPage& page) {
                           created.push_back(page.path);
                           page.texture = &handle;
                           page.width = 200;
                           page.height = 100;
                           return true;
                       },
                       [&](AtlasPage& page) {
                           EXPECT_EQ(page.texture, &handle);
                           ++released;
                       }});
    const char* text =
        "\n_slotTextureKey_qx\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nqxattachment\n"
        "  rotate: false\n  xy: 0, 0\n  size: 100.000000, 50.000000\n  orig: 100.000000, 50.000000\n"
        "  offset: 0, 0\n  index: -1\n";
    {
        // With an empty directory the page path must equal the bare page name, with no separator
        // in front. The region's 100 by 50 on the hook's 200 by 100 page gives 0.5 for both u2 and
        // v2.
        auto atlas = Atlas::createFromText(text, "");
        ASSERT_NE(atlas, nullptr);
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0], "_slotTextureKey_qx");
        expectFootprint(atlas->findRegion("qxattachment"), 0, 0, 0.5f, 0.5f);

        AtlasAttachmentLoader loader(*atlas);
        auto attachment = loader.newRegionAttachment(nullptr, "qxattachment", "qxattachment");
        ASSERT_NE(attachment, nullptr);
        EXPECT_EQ(attachment->texture(), &handle);
        EXPECT_EQ(attachment->width, 100);
        // An unknown region name yields null rather than an attachment without a region, and
        // neither this nor the successful call may release the page.
        EXPECT_EQ(loader.newRegionAttachment(nullptr, "x", "nope"), nullptr);
        EXPECT_EQ(released, 0);
    }
    // The inner scope has ended, so the atlas is gone: its single page must have been released
    // exactly once, and not before.
    EXPECT_EQ(released, 1);
}

// The blank line between the blocks ends the first page, so sub/b.png is read as a page name and
// not as another region. The pages differ in size to show that each region is divided by its own
// page: r1 starts at 5/10, r2 at 10/20.
TEST(Atlas, MultiplePagesEachGetATexture) {
    int created = 0, released = 0;
    ScopedHooks hooks({[&](AtlasPage& page) {
                           ++created;
                           return true;  // keeps the header size
                       },
                       [&](AtlasPage&) { ++released; }});
    {
        auto atlas = Atlas::createFromText("a.png\nsize: 10,10\nr1\n  xy: 5, 5\n  size: 5, 5\n\n"
                                           "sub/b.png\nsize: 20, 20\nr2\n  xy: 10, 0\n  size: 10, 10\n",
                                           "dir");
        ASSERT_NE(atlas, nullptr);
        ASSERT_EQ(atlas->pages().size(), 2u);
        EXPECT_EQ(atlas->pages()[1]->path, "dir/sub/b.png");
        EXPECT_EQ(atlas->findRegion("r2")->page, atlas->pages()[1].get());
        expectFootprint(atlas->findRegion("r1"), 0.5f, 0.5f, 1, 1);
        expectFootprint(atlas->findRegion("r2"), 0.5f, 0, 1, 0.5f);
    }
    EXPECT_EQ(created, 2);
    EXPECT_EQ(released, 2);
}

// A create hook that returns false does not fail the parse. The atlas still comes back, and the
// failure shows in the log and in the null texture.
TEST(Atlas, PageImageThatCannotBeLoadedIsReportedAndLeftWithoutTexture) {
    ScopedHooks hooks({[](AtlasPage&) { return false; }, {}});
    LogCapture log;
    auto atlas = Atlas::createFromText("\nmissing.png\nsize: 8, 8\nr\n  size: 8, 8\n", "", "gen.atlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->pages()[0]->texture, nullptr);
    EXPECT_TRUE(log.contains("page image cannot be loaded: missing.png")) << log.text();
}

// Carriage returns must not end up in names or values: the page name has to equal p.png exactly.
// An unfamiliar format is kept as written, and the keys split and custom must not disturb the
// region, which covers 2 to 4 of a 4 pixel page.
TEST(Atlas, ToleratesTabsCarriageReturnsAndUnknownKeys) {
    auto atlas = Atlas::createFromText("\r\n\r\np.png\r\nsize: 4,4\r\nformat: Weird\r\nscale: 1\r\nr\r\n"
                                       "\txy: 2, 2\r\n\tsize: 2, 2\r\n\tsplit: 1, 1, 1, 1\r\n\tcustom: 7\r\n",
                                       "");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->pages()[0]->name, "p.png");
    EXPECT_EQ(atlas->pages()[0]->format, "Weird");
    expectFootprint(atlas->findRegion("r"), 0.5f, 0.5f, 1, 1);
}

TEST(Atlas, MalformedTextGivesNullAndNamesTheLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"property before any page", "size: 4, 4\np.png\n", "t.atlas:1: property before the first page name"},
        {"xy with one value", "p.png\nr\n  xy: 4\n", "t.atlas:3: expected 2 values: 'xy: 4'"},
        {"bounds with two values", "p.png\nr\nbounds: 1, 2\n", "t.atlas:3: expected 4 values"},
        {"non-numeric size", "p.png\nr\n  size: a, 4\n", "t.atlas:3: not a number: 'size: a, 4'"},
        {"rotation by 45 degrees", "p.png\nr\n  rotate: 45\n", "unsupported rotation"},
        {"empty text", "\n\n", "no page in the atlas"},
        {"huge index", "p.png\nr\n  index: 1e30\n", "index out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a message logged by an earlier one cannot satisfy a
        // later check.
        LogCapture log;
        EXPECT_EQ(Atlas::createFromText(c.text, "", "t.atlas"), nullptr);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
    LogCapture log;
    EXPECT_EQ(Atlas::createFromFile(fixture("no-such.atlas")), nullptr);
    EXPECT_TRUE(log.contains("atlas file not found"));
}
