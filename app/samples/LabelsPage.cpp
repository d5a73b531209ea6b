/*
 * Builds a page of text once in init(), using file-local helpers for plain labels and boxed
 * paragraphs, then keeps one bitmap label changing through a scheduled callback. A label that
 * cannot be created is left out and the rest of the page still appears; only a failing base init()
 * makes the page fail.
 */
#include "app/samples/LabelsPage.h"

#include <string>

#include "app/samples/SampleArt.h"
#include "engine/render/nodes/LayerColor.h"
#include "engine/render/text/Label.h"
#include "engine/render/text/LabelBMFont.h"

namespace tpsamples {

namespace {

constexpr const char* kNumbersFont = "fonts/tumblepaw_numbers.fnt";
constexpr const char* kParagraph =
    "A label wraps its text inside the area it is given and keeps the alignment it is told, "
    "line by line.";

void addLabel(eng::Node* page, const char* text, const char* font, float size, eng::Color3B colour, float x, float y) {
    if (eng::Label* label = eng::Label::create(text, font, size)) {
        label->setPosition(x, y);
        label->setColor(colour);
        page->addChild(label);
    }
}

// A paragraph in a 400 x 150 area whose box is drawn behind it.
void addParagraph(eng::Node* page, eng::TextHAlignment align, float x, float y) {
    const eng::Size area{400.0f, 150.0f};
    if (auto* box = eng::LayerColor::create({255, 255, 255, 150}, area.width, area.height)) {
        // The box is placed by its lower left corner and the label by its centre, hence the shift
        // by half the area: for (266, 400) the box starts at (66, 325). The box is added first so
        // that the text is drawn over it.
        box->setPosition(x - area.width / 2, y - area.height / 2);
        page->addChild(box);
    }
    if (eng::Label* label = eng::Label::create(kParagraph, "DejaVu Sans", 22, area, align, eng::TextVAlignment::Center)) {
        label->setPosition(x, y);
        label->setColor({50, 40, 80});
        page->addChild(label);
    }
}

}  // namespace

LabelsPage* LabelsPage::create() { return eng::createAutoreleased<LabelsPage>(); }

bool LabelsPage::init() {
    if (!Layer::init()) return false;
    addBackdrop(this, {255, 246, 214}, {255, 214, 170});

    addLabel(this, "Big and bold", "Arial", 52, {200, 60, 70}, 512, 640);
    addLabel(this, "small", "DejaVu Sans", 18, {60, 90, 160}, 260, 560);
    addLabel(this, "medium", "ArialMT", 30, {40, 140, 80}, 512, 560);
    addLabel(this, "LARGE", "Arial-BoldMT", 44, {150, 70, 170}, 764, 560);

    // The two paragraphs lie 246 points to either side of x = 512, which leaves a gap of 92
    // between their 400 wide boxes.
    addParagraph(this, eng::TextHAlignment::Left, 266, 400);
    addParagraph(this, eng::TextHAlignment::Right, 758, 400);
    addCaption(this, "left aligned", 266, 310, 18);
    addCaption(this, "right aligned", 758, 310, 18);

    if (eng::LabelBMFont* digits = eng::LabelBMFont::create("0123456789", kNumbersFont)) {
        digits->setPosition(512, 230);
        addChild(digits);
    }
    _counter = eng::LabelBMFont::create("SCORE 0", kNumbersFont);
    if (_counter) {
        _counter->setPosition(512, 140);
        addChild(_counter);
        // Runs every half second and counts up before writing, so the first tick shows "SCORE 1".
        // The callback uses _counter unchecked: it is scheduled only once the label exists, and
        // the label must stay a child of this page for as long as it runs.
        schedule([this](float) { _counter->setString("SCORE " + std::to_string(++_count)); }, "count", 0.5f);
    }
    addCaption(this, "bitmap font labels", 512, 70, 18);
    return true;
}

}  // namespace tpsamples
