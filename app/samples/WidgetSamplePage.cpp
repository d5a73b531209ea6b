/*
 * Builds the frame shared by the sample pages and records what happens on them. initPage lays out
 * the backdrop, title lines and status board; note then sends one string to the event list, the
 * board and the log, while addKey and nodeForKey let scripts find nodes by name. Nodes added after
 * initPage has returned are not part of _chrome, so setChromeVisible leaves them alone.
 */
#include "app/samples/WidgetSamplePage.h"

#include "app/samples/SampleArt.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/text/Label.h"
#include "host/QXUtils.h"
#include "game/common/ScreenScale.h"

namespace tpsamples {

namespace {

constexpr const char* kTag = "Samples";
constexpr float kBoardY = 46.0f;
constexpr float kTitleY = 590.0f;

}  // namespace

float WidgetSamplePage::controlScale() { return visibleHeightScale(); }

bool WidgetSamplePage::initPage(const std::string& title, const std::string& hint) {
    if (!QXLayer::init()) return false;
    QXUtils::addEffectOnce("sound/button.mp3");
    QXUtils::addEffectOnce("sound/camera.wav");
    const eng::Size win = eng::Director::instance().getWinSize();
    addFairground(this);
    // Counted after the backdrop is in, so the loop at the end collects the captions and the board
    // but not the fairground, which stays visible when the chrome is hidden.
    const std::size_t before = getChildren().size();
    addCaption(this, title.c_str(), win.width * 0.5f, kTitleY, 24, {30, 60, 120});
    if (!hint.empty()) addCaption(this, hint.c_str(), win.width * 0.5f, kTitleY - 30, 18, {40, 80, 140});

    // The status board: a dark capsule with a cream one inside.
    if (eng::Texture2D* rim = pillTexture(370, 56, {70, 45, 30})) {
        if (eng::Sprite* board = eng::Sprite::createWithTexture(rim)) {
            board->setPosition(win.width * 0.5f, kBoardY);
            addChild(board, 1);
        }
    }
    // Ten units smaller than the rim both ways and on the same centre, which leaves a border of 5
    // on each side.
    if (eng::Texture2D* face = pillTexture(360, 46, {255, 246, 222})) {
        if (eng::Sprite* board = eng::Sprite::createWithTexture(face)) {
            board->setPosition(win.width * 0.5f, kBoardY);
            addChild(board, 1);
        }
    }
    _status = eng::Label::create("ready", "Arial", 22);
    if (_status) {
        _status->setPosition(win.width * 0.5f, kBoardY);
        _status->setColor({120, 60, 20});
        addChild(_status, 2);
    }
    // Everything added since the backdrop: the title lines and the board.
    for (std::size_t i = before; i < getChildren().size(); ++i) _chrome.push_back(getChildren()[i]);
    return true;
}

void WidgetSamplePage::note(const std::string& event) {
    _events.push_back(event);
    // Without a label the event is still listed and logged.
    if (_status) _status->setString(event);
    ENG_LOGD(kTag, "%s", event.c_str());
}

void WidgetSamplePage::setChromeVisible(bool visible) {
    for (eng::Node* node : _chrome) node->setVisible(visible);
}

void WidgetSamplePage::addKey(const std::string& key, eng::Node* node) {
    // A null node is ignored and leaves an earlier entry in place; a repeated key takes the newer
    // node.
    if (node) _keys[key] = node;
}

eng::Node* WidgetSamplePage::nodeForKey(std::string_view key) const {
    auto it = _keys.find(key);
    return it == _keys.end() ? nullptr : it->second.get();
}

}  // namespace tpsamples
