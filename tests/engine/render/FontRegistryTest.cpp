/*
 * Checks how font names resolve to font files: through a table loaded from the assets, through
 * single registrations, and through a default for names that neither knows. The registry and the
 * asset root are shared singletons, so the root must be set before names are looked up.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/FileUtils.h"
#include "engine/render/text/FontRegistry.h"

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    // The length test comes first, because the unsigned subtraction would wrap for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(FontRegistry, PackTableMapsNamesAndUnknownNamesFallBack) {
    eng::FileUtils::instance().setAssetRoot(TP_ASSETS_DIR);
    auto& fonts = eng::FontRegistry::instance();
    fonts.loadFontTable("fonts/fonts.plist");
    EXPECT_TRUE(endsWith(fonts.fileForName("Arial"), "fonts/DejaVuSans-Bold.ttf"));
    EXPECT_TRUE(endsWith(fonts.fileForName("ArialMT"), "fonts/DejaVuSans.ttf"));
    EXPECT_TRUE(endsWith(fonts.fileForName("No Such Font"), "DejaVuSans.ttf"));
    EXPECT_EQ(fonts.loadFontTable("fonts/missing.plist"), 0);
}

// Resolved names are remembered, but a registration or another asset root
// resolves them again.
TEST(FontRegistry, RegistrationsAndAssetRootsResolveNamesAgain) {
    auto& files = eng::FileUtils::instance();
    const std::string oldRoot = files.assetRoot();
    files.setAssetRoot(TP_ASSETS_DIR);
    auto& fonts = eng::FontRegistry::instance();
    // This lookup makes the registry remember the default for the name, so the registration below
    // has to replace a remembered answer.
    EXPECT_TRUE(endsWith(fonts.fileForName("Later Font"), "fonts/DejaVuSans.ttf"));
    fonts.registerFont("Later Font", "fonts/DejaVuSans-Bold.ttf");
    EXPECT_TRUE(endsWith(fonts.fileForName("Later Font"), "fonts/DejaVuSans-Bold.ttf"));
    files.setAssetRoot("/nonexistent-root/");
    EXPECT_FALSE(endsWith(fonts.fileForName("Later Font"), "fonts/DejaVuSans-Bold.ttf"));
    files.setAssetRoot(TP_ASSETS_DIR);
    // The registration itself outlives the change of root; only the resolved path is worked out
    // again.
    EXPECT_TRUE(endsWith(fonts.fileForName("Later Font"), "fonts/DejaVuSans-Bold.ttf"));
    files.setAssetRoot(oldRoot);
}

}  // namespace
