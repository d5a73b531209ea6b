// A Bezier path file (property list): read as open and as closed curves, and
// the first curve's actions run as a sequence on a node of a running scene.
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Boxed.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "fuzz/FuzzSupport.h"
#include "host/QXUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    const std::string path = tpfuzz::writeScratch("in.plist", data, size);
    tpfuzz::Stage stage(false);
    for (bool closed : {false, true}) {
        eng::RefArray* curves = QXUtils::readBezierActionPlist(path, 0.05f, closed);
        if (!curves) continue;
        for (std::size_t c = 0; c < curves->count() && c < 4; ++c) {
            auto* steps = curves->atAs<eng::RefArray>(c);
            if (!steps || steps->count() == 0) continue;
            std::vector<eng::IntervalAction*> sequence;
            for (std::size_t i = 0; i < steps->count(); ++i)
                if (auto* step = steps->atAs<eng::IntervalAction>(i)) sequence.push_back(step);
            if (sequence.empty()) continue;
            eng::Node* node = eng::Node::create();
            stage.scene()->addChild(node);
            node->runAction(eng::Sequence::create(sequence));
        }
    }
    stage.frames(4);
    stage.frames(2, 1.0f);
    return 0;
}
