// One item of a scroll layer: the framework node shown and the length it
// occupies along the strip (width) and across it (height).
//
// The builders make items from image files (framework sprites, optionally
// lazy), from existing framework nodes, and wrap sprites into framework
// layers. Each returns an auto-released array of items.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Boxed.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/math/Geometry.h"

class QXBase;

class QXScrollItem : public eng::Ref {
public:
    static QXScrollItem* create();
    static QXScrollItem* itemWithQXBase(QXBase* content, float width, float height);
    ~QXScrollItem() override;
    bool init() { return true; }

    QXBase* getQXBase() const { return _content; }
    void setQXBase(QXBase* content);
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }
    void setWidth(float width) { _width = width; }
    void setHeight(float height) { _height = height; }

    // Framework sprites from files, tagged by index, at (x, y) with the scale.
    static eng::RefArray* itemsSpriteWithFileArray(const char* const* files, int count, bool lazy, float x, float y,
                                                   float scale, float width, float height);
    static eng::RefArray* itemsSpriteWithFileVector(const std::vector<std::string>& files, bool lazy, float x, float y,
                                                    float scale, float width, float height);
    static eng::RefArray* itemsWithQXBaseArray(eng::RefArray* nodes, float width, float height);
    // Wraps each item's node into a new framework layer at (0, 0), the node at (x, y).
    static eng::RefArray* itemsSpriteToLayer(eng::RefArray* items, float x, float y);
    static eng::RefArray* itemsLayerWithFileArray(const char* const* files, int count, bool lazy, float x, float y,
                                                  float scale, float width, float height);
    static eng::RefArray* itemsLayerWithFileVector(const std::vector<std::string>& files, bool lazy, float x, float y,
                                                   float scale, float width, float height);
    // The folder's ".png" files in ascending order.
    static eng::RefArray* itemsSpriteWithFolder(const std::string& folder, bool lazy, float x, float y, float scale,
                                                float width, float height);
    static eng::RefArray* itemsLayerWithFolder(const std::string& folder, bool lazy, float x, float y, float scale,
                                               float width, float height);

private:
    QXBase* _content = nullptr;
    eng::RefPtr<eng::Node> _node;  // the content's node, kept alive by the item
    float _width = 0.0f;
    float _height = 0.0f;
};
