// A GPU image: pixel size, content size in points and whether the colour is
// premultiplied by alpha.
//
// The content scale is the number of pixels per point: 1 for a picture drawn
// at the design size, 2 for its "@2x" variant (see TextureCache). Rectangles
// into a texture (sprite rects, sheet frames, atlas regions) are in points, so
// callers never see which variant was loaded.
//
// Minified drawing: a texture drawn at fewer than kMipmapBelow screen pixels
// per texel gets mipmaps on first need (the renderer calls ensureMipmaps),
// where GLES2 allows it (power-of-two sizes, or any size with
// OES_texture_npot).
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

    Texture2D();
    bool init() { return true; }
    ~Texture2D() override;

    // GL name, uploading pending pixels first; GL thread only. 0 when there is no context.
    unsigned name() { return _name ? _name : uploadedName(); }
    int pixelsWide() const { return _width; }
    int pixelsHigh() const { return _height; }
    // Pixels per point; 1 unless the texture was made from a high-resolution variant.
    float contentScale() const { return _contentScale; }
    // Ignored unless positive and finite.
    void setContentScale(float scale);
    // In points: the pixel size divided by the content scale.
    Size getContentSize() const { return {float(_width) / _contentScale, float(_height) / _contentScale}; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    BlendFunc defaultBlendFunc() const {
        return _premultiplied ? BlendFunc::premultiplied() : BlendFunc::straight();
    }
    // Nearest-neighbour sampling instead of the default linear filter.
    void setAliased(bool aliased);
    bool isUploaded() const { return _name != 0; }

    // Below this many screen pixels per texel, linear filtering alone aliases outlines.
    static constexpr float kMipmapBelow = 0.6f;
    // Builds the mipmap chain once (GL thread) and switches to trilinear
    // minification. False when GLES2 forbids it for this size or there is no
    // uploaded texture; a refused texture is not asked again.
    bool ensureMipmaps();
    bool hasMipmaps() const { return _mipmaps == Mipmaps::Made; }
    // True while asking ensureMipmaps() could still change something.
    bool mipmapsPending() const { return _mipmaps == Mipmaps::None; }
    // Whether GLES2 may build mipmaps for a texture of this size.
    static bool mipmapsAllowed(int width, int height, bool npotExtension);
    // Image textures store the top row first (v = 0 is the top); render-target
    // textures are drawn by GL with the bottom row first (v = 0 is the bottom).
    bool rowsBottomUp() const { return _rowsBottomUp; }

private:
    bool initWithImage(Image* image);
    void upload();
    // Makes the GL texture of the pixel size from RGBA pixels; GL thread.
    void uploadPixels(const uint8_t* pixels);
    unsigned uploadedName();
    // Sets the pixel size and keeps the live texture bytes count.
    void setPixelSize(int width, int height);

    unsigned _name = 0;
    int _width = 0;
    int _height = 0;
    bool _premultiplied = true;
    bool _aliased = false;
    bool _rowsBottomUp = false;
    float _contentScale = 1.0f;
    enum class Mipmaps { None, Made, Refused } _mipmaps = Mipmaps::None;
    std::unique_ptr<std::vector<uint8_t>> _pendingPixels;
};

}  // namespace eng
