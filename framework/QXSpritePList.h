// QXSpritePList: a framework sprite whose root image, attributes, named
// sub-sprites and rectangles come from a property-list layout (see
// QXNodePList). With `lazy` the root and the sub-sprites show the
// placeholder until loadVisibleSpriteTexture.
#pragma once

#include <string>

#include "framework/QXNodePList.h"
#include "framework/QXSprite.h"

class QXSpritePList : public QXSprite, public QXNodePList {
public:
    // Null when the layout cannot be read.
    static QXSpritePList* create(const std::string& file, bool lazy);

    bool initFromPListFile(const std::string& file, bool lazy);
    eng::Node* getNodeInstance() override { return this; }
    // Loads the root image first, then the visible sub-sprites.
    void loadVisibleSpriteTexture(bool async) override;
};
