/*
 * Holds the table of sample pages and the two lookups built on it. The table is the one source for
 * the others: its order gives the page indexes and the numbers a user may type, its names are what
 * findSamplePage matches and samplePageNames joins. Nothing is built until a caller runs an
 * entry's create function with a seed.
 */
#include "app/samples/SamplePages.h"

#include <charconv>
#include <string>

#include "app/samples/ButtonsPage.h"
#include "app/samples/CoinsPage.h"
#include "app/samples/DialogPage.h"
#include "app/samples/DraggingPage.h"
#include "app/samples/EveningPage.h"
#include "app/samples/LabelsPage.h"
#include "app/samples/LayoutPage.h"
#include "app/samples/ParticlesPage.h"
#include "app/samples/ProgressPage.h"
#include "app/samples/RenderTexturePage.h"
#include "app/samples/ScrollStripsPage.h"
#include "app/samples/SkeletonPage.h"
#include "app/samples/SnapshotPage.h"
#include "app/samples/ToolbarPage.h"

namespace tpsamples {

const std::vector<SamplePage>& samplePages() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The lambdas capture nothing, which lets them convert to the plain function pointer in
    // SamplePage. Only the evening and particles pages use the seed; a new entry shifts the index
    // and number of the pages after it.
    static const std::vector<SamplePage> pages = {
        {"evening", "Sprites and actions: drag, pinch, back, menu",
         [](unsigned seed) -> eng::Node* { return EveningPage::create(seed); }},
        {"buttons", "Buttons: pressed look, bounce and sound",
         [](unsigned) -> eng::Node* { return ButtonsPage::create(); }},
        {"dragging", "Dragging: the animals stay in their bounds",
         [](unsigned) -> eng::Node* { return DraggingPage::create(); }},
        {"scroll", "Scroll strips: paged cards, gliding pictures",
         [](unsigned) -> eng::Node* { return ScrollStripsPage::create(); }},
        {"labels", "Labels: TrueType and bitmap fonts",
         [](unsigned) -> eng::Node* { return LabelsPage::create(); }},
        {"particles", "Particles from property lists",
         [](unsigned seed) -> eng::Node* { return ParticlesPage::create(seed); }},
        {"progress", "Progress timers: radial and bar",
         [](unsigned) -> eng::Node* { return ProgressPage::create(); }},
        {"render-texture", "Render texture: paint with a finger",
         [](unsigned) -> eng::Node* { return RenderTexturePage::create(); }},
        {"skeleton", "Skeleton animation",
         [](unsigned) -> eng::Node* { return SkeletonPage::create(); }},
        {"layout", "Layouts from the pack",
         [](unsigned) -> eng::Node* { return LayoutPage::create(); }},
        {"toolbar", "Toolbar and popup menus",
         [](unsigned) -> eng::Node* { return ToolbarPage::create(); }},
        {"dialog", "Modal dialog",
         [](unsigned) -> eng::Node* { return DialogPage::create(); }},
        {"snapshot", "Snapshot and share",
         [](unsigned) -> eng::Node* { return SnapshotPage::create(); }},
        {"coins", "Coins: the purse, its counter and flying rewards",
         [](unsigned) -> eng::Node* { return CoinsPage::create(); }},
    };
    return pages;
}

int findSamplePage(std::string_view name) {
    const std::vector<SamplePage>& pages = samplePages();
    if (name.empty()) return 0;
    // Names are tried before numbers, by exact, case-sensitive comparison, so a page named with
    // digits would win over a page number.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (name == pages[i].name) return static_cast<int>(i);
    }
    int number = 0;
    const char* end = name.data() + name.size();
    auto [ptr, error] = std::from_chars(name.data(), end, number);
    // The parse must use up the whole text, so "3x" is refused. With the 14 pages above, "1" gives
    // index 0 and "14" gives 13, while "0", "15" and a number too large for an int fall through to
    // -1.
    if (error == std::errc() && ptr == end && number >= 1 && number <= static_cast<int>(pages.size())) {
        return number - 1;
    }
    return -1;
}

std::string samplePageNames() {
    std::string names;
    for (const SamplePage& page : samplePages()) {
        // The separator goes in front of a name once there is text already, so none trails at the
        // end.
        if (!names.empty()) names += ", ";
        names += page.name;
    }
    return names;
}

}  // namespace tpsamples
