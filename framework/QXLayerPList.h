// QXLayerPList: a framework layer whose attributes, named sub-sprites and
// rectangles come from a property-list layout (see QXNodePList); reading a
// layout again replaces all of the layer's children.
#pragma once

#include <string>

#include "framework/QXLayer.h"
#include "framework/QXNodePList.h"

class QXLayerPList : public QXLayer, public QXNodePList {
public:
    // Null when the layout cannot be read.
    static QXLayerPList* create(const std::string& file, bool lazy);

    bool initFromPListFile(const std::string& file, bool lazy);
    eng::Node* getNodeInstance() override { return this; }

protected:
    QXLayerPList() = default;
};
