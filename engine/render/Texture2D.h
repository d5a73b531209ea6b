// A GPU image: pixel size, content size (the same, in points) and whether the
// colour is premultiplied by alpha.
//
// Textures made from image files are premultiplied once when they are made
// (see RenderTypes.h for the alpha convention). The upload to the GPU happens
// on the GL thread only: a texture made on another thread (the texture
// cache's loader, a preloader) keeps its pixels and uploads them the first
// time the GL thread asks for its name(). Textures are reference counted;
// the texture cache, sprites, frames and labels retain the ones they use.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class Image;

class Texture2D : public Ref {
public:
    // Autoreleased; main thread. Null for a null image.
    static Texture2D* createWithImage(Image* image);
    // The caller owns the one reference; any thread (upload deferred off the GL thread).
    static Texture2D* newWithImage(Image* image);
    // An empty RGBA texture for a render target; main thread with a live context.
    static Texture2D* createEmpty(int width, int height);

    Texture2D() = default;
    bool init() { return true; }
    ~Texture2D() override;

    // GL name, uploading pending pixels first; GL thread only. 0 when there is no context.
    unsigned name();
    int pixelsWide() const { return _width; }
    int pixelsHigh() const { return _height; }
    Size getContentSize() const { return {float(_width), float(_height)}; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    BlendFunc defaultBlendFunc() const {
        return _premultiplied ? BlendFunc::premultiplied() : BlendFunc::straight();
    }
    // Nearest-neighbour sampling instead of the default linear filter.
    void setAliased(bool aliased);
    bool isUploaded() const { return _name != 0; }
    // Image textures store the top row first (v = 0 is the top); render-target
    // textures are drawn by GL with the bottom row first (v = 0 is the bottom).
    bool rowsBottomUp() const { return _rowsBottomUp; }

private:
    bool initWithImage(Image* image);
    void upload();

    unsigned _name = 0;
    int _width = 0;
    int _height = 0;
    bool _premultiplied = true;
    bool _aliased = false;
    bool _rowsBottomUp = false;
    std::unique_ptr<std::vector<uint8_t>> _pendingPixels;
};

}  // namespace eng
