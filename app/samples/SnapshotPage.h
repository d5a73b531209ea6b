// The samples' page of the snapshot layer: three animals pose at the fair;
// the camera button takes a picture of the page, the flash goes off and the
// picture comes up in its frame with the close button and the share
// buttons (social network, e-mail, photo album), which hand the picture to
// the host as the game does.
//
// Script keys: snapshot-camera, snapshot-close, snapshot-facebook,
// snapshot-email, snapshot-photos, and snapshot itself.
#pragma once

#include "app/samples/WidgetSamplePage.h"

class QXSprite;
class VNSnapshotLayer;

namespace tpsamples {

class SnapshotPage final : public WidgetSamplePage {
public:
    static SnapshotPage* create();
    bool init() override;

    VNSnapshotLayer* snapshot() const { return _snapshot; }

private:
    void addAnimal(const char* kind, const char* skin, const char* motion, float x, float scale);
    void onCamera(eng::Node* node, void* data);
    void onSnapshotButton(eng::Node* node);

    VNSnapshotLayer* _snapshot = nullptr;  // children, owned by the tree
    QXSprite* _camera = nullptr;
};

}  // namespace tpsamples
