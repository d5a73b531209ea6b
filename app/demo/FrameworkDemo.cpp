/*
 * Builds a scene with three buttons and two draggable animals and records what is done to them.
 * Two small tables drive the layout, and each node carries its table index as its user tag. The
 * click and move callbacks turn that tag back into a name and hand a short text to note(), which
 * feeds the event list, the log and the status line alike. The application class at the end sets
 * up the view and runs the scene.
 */
#include "app/demo/FrameworkDemo.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/nodes/LayerColor.h"
#include "engine/render/text/Label.h"
#include "framework/QXButton.h"
#include "framework/QXSprite.h"
#include "host/QXUtils.h"

namespace tpdemo {

namespace {

constexpr const char* kTag = "FrameworkDemo";
constexpr const char* kPressedSuffix = "_pressed";
constexpr const char* kClickSound = "sound/button.mp3";

// One button: the name is the word its click event ends with, and x is its centre in design
// points.
struct ButtonSpec {
    const char* name;
    const char* file;
    float x;
};
// 512 is the middle of the 1024-point width, and the outer two stand 262 points to either side.
// The order fixes the index that button() takes.
constexpr ButtonSpec kButtons[3] = {
    {"ok", "game/common/btn_ok.png", 250.0f},
    {"yes", "game/common/btn_yes.png", 512.0f},
    {"next", "game/common/btn_next.png", 774.0f},
};
constexpr float kButtonY = 110.0f;

// One animal: its name ends the "moved" events, and its position is the starting centre.
struct AnimalSpec {
    const char* name;
    const char* file;
    eng::Vec2 position;
};
constexpr AnimalSpec kAnimals[2] = {
    {"hats", "game/common/howto/magicHats_animal.png", {300.0f, 430.0f}},
    {"mole", "game/common/howto/whacAMole_animal.png", {724.0f, 430.0f}},
};
constexpr float kAnimalScale = 0.8f;
// Where an animal's centre may go: above the buttons, inside the screen.
constexpr eng::Rect kAnimalBounds{90.0f, 300.0f, 844.0f, 260.0f};

}  // namespace

// ---- layer ---------------------------------------------------------------------------

FrameworkDemoLayer* FrameworkDemoLayer::create() {
    // Until autorelease() the new layer belongs to this function, so a failed init has to delete
    // it here.
    auto* layer = new FrameworkDemoLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool FrameworkDemoLayer::init() {
    if (!QXLayer::init()) return false;
    const eng::Size win = eng::Director::instance().getWinSize();

    // Negative z-orders keep the sky behind the grass and both behind the nodes added later.
    addChild(eng::LayerColor::create({135, 206, 250, 255}, win.width, win.height), -2);
    addChild(eng::LayerColor::create({110, 190, 90, 255}, win.width, 220.0f), -1);

    eng::Label* title = eng::Label::create("Tap the buttons, drag the animals", "Arial", 34);
    // Text is optional here: a label that cannot be created is left out and the scene is still
    // built.
    if (title) {
        title->setPosition(win.width * 0.5f, win.height - 60.0f);
        title->setColor({40, 60, 120});
        addChild(title);
    }
    _status = eng::Label::create("ready", "Arial", 26);
    if (_status) {
        _status->setPosition(win.width * 0.5f, 200.0f);
        _status->setColor({255, 255, 255});
        addChild(_status);
    }

    QXUtils::addEffectOnce(kClickSound);

    for (int i = 0; i < 3; ++i) {
        QXButton* b = QXButton::create(kButtons[i].file);
        // A missing picture costs only its own button. The slot in _buttons stays null and the
        // others keep their indices, so callers of button() must expect null.
        if (!b) {
            ENG_LOGW(kTag, "button image '%s' missing; button left out", kButtons[i].file);
            continue;
        }
        b->setPosition(kButtons[i].x, kButtonY);
        b->setButtonEffect(1);
        b->setClickSoundName("button");
        b->setSelectedSpriteSuffix(kPressedSuffix, "", false);
        // The table index travels as a float, which holds such small whole numbers exactly;
        // onButtonClick casts it back.
        b->setUserTag(static_cast<float>(i));
        b->setOnClick(this, qxevent_selector(FrameworkDemoLayer::onButtonClick));
        addChild2(b);
        _buttons[i] = b;
    }

    for (int i = 0; i < 2; ++i) {
        QXSprite* a = QXSprite::create(kAnimals[i].file);
        if (!a) {
            ENG_LOGW(kTag, "animal image '%s' missing; animal left out", kAnimals[i].file);
            continue;
        }
        a->setPosition(kAnimals[i].position);
        a->setScale(kAnimalScale);
        a->setUserTag(static_cast<float>(i));
        // Reports the end of a drag rather than each step, so one drag does not flood the event
        // list.
        a->setOnMoveEnded(this, qxevent_selector(FrameworkDemoLayer::onAnimalMoveEnded));
        a->setCustomizeMoveAbleRect(kAnimalBounds);
        a->setToggleSelect(true);
        a->setSelectedFrameEffect(true);
        a->setOpacityEffect(false);
        a->setEffectColor({255, 225, 150});
        addChild2(a);
        _animals[i] = a;
    }
    return true;
}

int FrameworkDemoLayer::clickCount(const std::string& button) const {
    // Compares whole event texts, so "ok" counts only "click ok". A name that was never clicked
    // gives 0.
    return static_cast<int>(std::count(_events.begin(), _events.end(), "click " + button));
}

void FrameworkDemoLayer::note(const std::string& event) {
    // The list is kept first, so the event is recorded even when there is no status label.
    _events.push_back(event);
    ENG_LOGD(kTag, "%s", event.c_str());
    if (_status) _status->setString(event);
}

void FrameworkDemoLayer::onButtonClick(eng::Node* node, void*) {
    QXBase* base = QXBase::convertToQXBase(node);
    // A node that is no QXBase gives -1, and the range check below turns that or a stray tag into
    // "click ?" instead of reading outside the table.
    const int index = base ? static_cast<int>(base->getUserTag()) : -1;
    note(std::string("click ") + (index >= 0 && index < 3 ? kButtons[index].name : "?"));
}

void FrameworkDemoLayer::onAnimalMoveEnded(eng::Node* node, void*) {
    QXBase* base = QXBase::convertToQXBase(node);
    const int index = base ? static_cast<int>(base->getUserTag()) : -1;
    note(std::string("moved ") + (index >= 0 && index < 2 ? kAnimals[index].name : "?"));
}

// ---- scene ---------------------------------------------------------------------------------

FrameworkDemoScene* FrameworkDemoScene::create() {
    auto* scene = new FrameworkDemoScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool FrameworkDemoScene::init() {
    if (!eng::Scene::init()) return false;
    // The scene is nothing without its layer, so a failed layer fails the scene, and create() then
    // returns null.
    _layer = FrameworkDemoLayer::create();
    if (!_layer) return false;
    addChild(_layer);
    return true;
}

FrameworkDemoScene* createFrameworkDemoScene() {
    FrameworkDemoScene* scene = FrameworkDemoScene::create();
    if (!scene) ENG_LOGE(kTag, "the framework demo scene could not be built");
    return scene;
}

// ---- application ------------------------------------------------------------------------------

FrameworkDemoApplication::~FrameworkDemoApplication() { eng::AudioEngine::instance().shutdown(); }

bool FrameworkDemoApplication::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    director.getView().setDesignResolutionSize({1024, 768}, eng::ResolutionPolicy::NoBorder);
    director.setAnimationInterval(1.0 / 60.0);
    FrameworkDemoScene* scene = createFrameworkDemoScene();
    // Without a scene the launch reports failure and the director is given nothing to run.
    if (!scene) return false;
    director.runWithScene(scene);
    return true;
}

void FrameworkDemoApplication::applicationDidEnterBackground() {
    // Frames and sound effects are halted separately; the return to the foreground undoes both.
    eng::Director::instance().stopAnimation();
    eng::AudioEngine::instance().pauseAllEffects();
}

void FrameworkDemoApplication::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    eng::AudioEngine::instance().resumeAllEffects();
}

}  // namespace tpdemo
