/*
 * Builds a page with a backdrop, a caption and one looping skeleton.
 */
#include "app/samples/SkeletonPage.h"

#include "app/samples/SampleArt.h"
#include "framework/skeleton/QXSkeletonAnimation.h"

namespace tpsamples {

SkeletonPage* SkeletonPage::create() { return eng::createAutoreleased<SkeletonPage>(); }

bool SkeletonPage::init() {
    if (!Layer::init()) return false;
    addBackdrop(this, {255, 236, 200}, {250, 190, 150});
    addCaption(this, "a skeleton animation: the countdown, looping", 512, 640, 26);
    _skeleton = QXSkeletonAnimation::createWithFile(kSkeleton, kAtlas);
    // A skeleton that cannot be loaded does not fail the page: the backdrop and caption still
    // show, and skeleton() stays null.
    if (!_skeleton) return true;  // the loader logged why
    _skeleton->setPosition(512, 360);
    addChild(_skeleton);
    _skeleton->playAnimation("animation", true, 0);
    return true;
}

}  // namespace tpsamples
