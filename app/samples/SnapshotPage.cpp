/*
 * Lets the user photograph three animated animals and share the picture. init places the animals,
 * the camera button and the snapshot layer, and registers script keys for the controls. A tap on
 * the camera goes to onCamera, which hides what should not be in the picture, takes it and brings
 * the words back; the layer's buttons then report to onSnapshotButton, which tells them apart by
 * tag. The camera stays hidden while a picture is up, until the close button restores it.
 */
#include "app/samples/SnapshotPage.h"

#include "engine/core/Director.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "host/HostSettings.h"
#include "host/QXUtils.h"
#include "widgets/snapshot/VNSnapshotLayer.h"

namespace tpsamples {

namespace {

constexpr int kFacebook = 104, kEmail = 102, kPhotos = 110;
constexpr int kButtonPriority = -128;
// Above the camera button's 100, so the picture in its frame covers the page.
constexpr int kSnapshotZOrder = 10000;
constexpr const char* kAlbum = "Tumblepaw";
constexpr float kBarHeight = 56.0f;  // the catalogue's bar above the page

}  // namespace

SnapshotPage* SnapshotPage::create() { return eng::createAutoreleased<SnapshotPage>(); }

bool SnapshotPage::init() {
    if (!initPage("Tap the camera to take a picture of the fair",
                  "then share it, put it in the album, or close it")) {
        return false;
    }
    const eng::Size win = eng::Director::instance().getWinSize();
    const eng::Vec2 origin = eng::Director::instance().getVisibleOrigin();
    const float s = controlScale();
    // The animals stand 260 points apart around the middle: at x 252, 512 and 772 in a window 1024
    // wide.
    addAnimal("rabbit", "cap", "wave", win.width * 0.5f - 260, 1.15f);
    addAnimal("panda", "", "cheer", win.width * 0.5f, 1.3f);
    addAnimal("fox", "desert_hat", "hop", win.width * 0.5f + 260, 1.15f);

    _camera = QXSprite::create("button/camera.png");
    if (_camera) {
        _camera->setScale(s);
        _camera->setAnchorPoint({1.0f, 0.0f});
        // The anchor is the picture's bottom right corner. The visible area is taken as centred in
        // the window, so win.width - origin.x is its right edge, and the button sits 20 points in
        // from both edges.
        _camera->setPosition(win.width - origin.x - 20, origin.y + 20);
        _camera->setClickAble(true);
        _camera->setTouchDelegatePriority(-127);
        _camera->setTouchDelegateSwallows(true);
        _camera->setOnClick(this, qxevent_selector(SnapshotPage::onCamera));
        addChild(_camera, 100);
        addKey("snapshot-camera", _camera);
    }

    _snapshot = VNSnapshotLayer::create();
    if (!_snapshot) return true;  // no frame picture: the page shows the fair only
    _snapshot->setOnButtonClick(this, qxevent_node_selector(SnapshotPage::onSnapshotButton));

    addKey("snapshot-close", _snapshot->addButton("button/snapshot/close.png", VNSnapshotLayer::kCloseButtonTag, s, 0,
                                                  0, nullptr, nullptr, kButtonPriority));
    // Ties a picture to its tag and its script key. The tag is what onSnapshotButton switches on,
    // so a further share button needs a row here and a case there.
    const struct { const char* file; int tag; const char* key; } shares[] = {
        {"button/snapshot/facebook.png", kFacebook, "snapshot-facebook"},
        {"button/snapshot/email.png", kEmail, "snapshot-email"},
        {"button/snapshot/photos.png", kPhotos, "snapshot-photos"}};
    for (const auto& share : shares) {
        addKey(share.key, _snapshot->addButton(share.file, share.tag, 0.7f * s, 0, 0, "_", "selected", kButtonPriority));
    }
    // The catalogue's bar covers the top of the screen: the layer, laid out for
    // the whole screen, is shown a little smaller below it. Its touch area is
    // the window, so it still blocks every touch.
    eng::Node* below = eng::Node::create();
    below->setContentSize(win);
    below->setAnchorPoint({0.5f, 0.5f});
    below->setPosition(win.width * 0.5f, (win.height - kBarHeight) * 0.5f);
    // Scaling about the centre makes the layer end exactly under the bar. In a window 768 high the
    // scale is 712 / 768, about 0.93, and the centre is at y 356, so the layer spans 0 to 712.
    below->setScale((win.height - kBarHeight) / win.height);
    below->addChild(_snapshot);
    addChild(below, kSnapshotZOrder);
    // The key names the layer and not its scaled parent, because the layer's own visibility tells
    // whether a picture is up.
    addKey("snapshot", _snapshot);
    return true;
}

void SnapshotPage::addAnimal(const char* kind, const char* skin, const char* motion, float x, float scale) {
    const std::string rig = std::string("rigs/") + kind;
    QXSkeletonAnimation* animal = QXSkeletonAnimation::createWithFile(rig + ".json", rig + ".atlas");
    if (!animal) return;
    animal->setPosition(x, 120);
    animal->setScale(scale);
    // An empty skin name leaves the rig as it was loaded. A null one must not be passed, since its
    // first character is read.
    if (*skin) {
        animal->skeleton().setSkin(skin);
        // Resetting the slots after the skin is chosen makes them take up that skin's attachments.
        animal->skeleton().setSlotsToSetupPose();
    }
    addChild(animal);
    animal->playAnimation(motion, true, 0);
    // The blink runs on track 1, so it plays along with the motion on track 0 instead of replacing
    // it.
    animal->playAnimation("blink", true, 1);
}

void SnapshotPage::onCamera(eng::Node*, void*) {
    // Without a snapshot layer the camera does nothing, and a tap while a picture is up is
    // ignored. The handler is bound to the camera alone, so _camera is not null below.
    if (!_snapshot || _snapshot->isVisible()) return;
    QXUtils::playEffect("camera");
    // The picture shows the fair only: the camera and the page's words step aside.
    _camera->setVisible(false);
    setChromeVisible(false);
    // The words must be hidden before this call and may return straight after it. Success is read
    // from the layer's visibility in the lines that follow.
    _snapshot->snapShow(this, true, true);
    setChromeVisible(true);
    note(_snapshot->isVisible() ? "click! the picture is taken" : "no picture could be taken");
    // After a failed picture there is no close button to bring the camera back, so it returns
    // here.
    if (!_snapshot->isVisible()) _camera->setVisible(true);
}

void SnapshotPage::onSnapshotButton(eng::Node* node) {
    QXUtils::playEffect("button");
    switch (node ? node->getTag() : 0) {
        case VNSnapshotLayer::kCloseButtonTag:
            // Undoes the hiding done in onCamera, so that another picture can be taken.
            if (_camera) _camera->setVisible(true);
            note("the picture is put away");
            break;
        case kFacebook: {
            const std::string path = QXUtils::saveLastScreenShot(true, true);
            QXUtils::facebookUploadPhoto(path, "A day at the fair", HostSettings::shared().facebookAppId);
            note(path.empty() ? "nothing to post" : "posted the picture");
            break;
        }
        case kEmail: {
            const std::string path = QXUtils::saveLastScreenShot(true, true);
            QXUtils::sendEMail("", "A day at the fair", "Look who came to the fair!", path);
            note(path.empty() ? "nothing to send" : "the picture goes out by e-mail");
            break;
        }
        case kPhotos: {
            // An empty path means that nothing was stored, and the note tells the user so.
            const std::string path = QXUtils::saveLastScreenShotToSystemAlbum(kAlbum, true, true);
            note(path.empty() ? "the album is not available" : "saved to the photo album");
            break;
        }
        default:
            break;
    }
}

}  // namespace tpsamples
