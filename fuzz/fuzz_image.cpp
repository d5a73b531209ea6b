// An image file (PNG or JPEG): decoded from memory and from a file, turned
// into a texture and drawn by a sprite, its pixels read back.
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/nodes/Sprite.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    tpfuzz::Stage stage(true);
    eng::Image* image = eng::Image::createWithData(data, size, "fuzz");
    if (image) {
        (void)image->pixelAt(0, 0);
        (void)image->pixelAt(image->width() - 1, image->height() - 1);
    }
    for (const char* name : {"in.png", "in.jpg"}) {
        const std::string path = tpfuzz::writeScratch(name, data, size);
        eng::Image* fromFile = eng::Image::createWithFile(path);
        if (!fromFile) continue;
        if (eng::Texture2D* texture = eng::Texture2D::createWithImage(fromFile)) {
            eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
            sprite->setPosition({32, 24});
            stage.scene()->addChild(sprite);
        }
    }
    stage.frames(1);
    return 0;
}
