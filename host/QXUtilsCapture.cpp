// Screen capture and the last screenshot: capturing a node into a picture,
// keeping it as the texture "_K_QX_SC", and saving it (to a path, to the
// host's temporary folder, or to the photo album through the host).
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/RenderTexture.h"
#include "host/QXUtils.h"

namespace {

const char* kTag = "QXUtils";

eng::RefPtr<eng::Image> g_lastImage;
std::string g_lastFileName;

// A folder the host named must exist and be writable before anything is
// written below it; the answer is used as a folder name and nothing else.
std::string usableFolder(const std::string& folder, const char* what) {
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        ENG_LOGD(kTag, "%s: %s", what, ("no such folder from the host: '" + folder + "'").c_str());
        return {};
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        ENG_LOGD(kTag, "%s: %s", what, ("folder from the host is not writable: " + folder).c_str());
        return {};
    }
    return folder;
}

eng::Texture2D* adoptLastImage(eng::Image* image) {
    if (!image) return nullptr;
    g_lastImage.reset(image);
    return eng::TextureCache::instance().addImage(image, QXUtils::kLastScreenShotKey);
}

}  // namespace

bool QXUtils::s_isCaptureScreen = false;

namespace {

// No screenshot is kept (the cache that holds its texture ends with the runtime).
void resetCapture() {
    g_lastImage.reset();
    g_lastFileName.clear();
    QXUtils::s_isCaptureScreen = false;
}

eng::RuntimeStatics g_captureState("QXUtils capture", eng::RuntimeRank::kHost + 40, &resetCapture);

}  // namespace

void QXUtils::unblendPixels(uint8_t* rgba, std::size_t pixelCount) {
    for (std::size_t i = 0; i < pixelCount; ++i) {
        uint8_t* p = rgba + i * 4;
        unsigned a = p[3];
        if (a == 0) continue;
        for (int c = 0; c < 3; ++c) {
            unsigned v = p[c] * 255u / a;
            p[c] = static_cast<uint8_t>(v > 255u ? 255u : v);
        }
    }
}

eng::Texture2D* QXUtils::captureScreen(eng::Node* node, eng::Rect rect, bool fullResolution) {
    if (!node) return nullptr;
    eng::View& view = eng::Director::instance().getView();
    if (rect.size.width == 0.0f) rect = view.getVisibleRect();

    const float scaleX = node->getScaleX(), scaleY = node->getScaleY();
    const eng::Vec2 position = node->getPosition();
    const eng::Vec2 anchor = node->getAnchorPoint();
    if (fullResolution) {
        const float fx = view.getScaleX(), fy = view.getScaleY();
        // With the anchor at (0, 0) the position is where the node's origin
        // lands, so the node's whole placement (not only the rectangle's
        // origin) is scaled to pixels. For a scene at the origin this is
        // -factor x rect origin; a node elsewhere stays where it is in the picture.
        const eng::AffineTransform placement = node->getNodeToParentTransform();
        rect.size.width *= fx;
        rect.size.height *= fy;
        node->setScaleX(scaleX * fx);
        node->setScaleY(scaleY * fy);
        node->setAnchorPoint({0, 0});
        node->setPosition(fx * (placement.tx - rect.origin.x), fy * (placement.ty - rect.origin.y));
    } else {
        node->setPosition(position.x - rect.origin.x, position.y - rect.origin.y);
    }

    eng::Texture2D* texture = nullptr;
    const int width = static_cast<int>(rect.size.width);
    const int height = static_cast<int>(rect.size.height);
    eng::RenderTexture* target = width > 0 && height > 0 ? eng::RenderTexture::create(width, height, true) : nullptr;
    if (target) {
        target->beginWithClear({0, 0, 0, 0});
        s_isCaptureScreen = true;
        target->visitNode(node);
        s_isCaptureScreen = false;
        target->end();
    } else {
        ENG_LOGD(kTag, "%s: %s", "captureScreen", "no render texture for the capture");
    }

    node->setAnchorPoint(anchor);
    node->setPosition(position);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);

    if (target) {
        releaseLastScreenShot();
        texture = adoptLastImage(target->newImage());
    }
    return texture;
}

eng::Texture2D* QXUtils::captureScreen(eng::Node* node, bool fullResolution) {
    return captureScreen(node, eng::Rect(), fullResolution);
}

eng::Texture2D* QXUtils::captureScreenFromRender(eng::RenderTexture* render) {
    if (!render) return nullptr;
    releaseLastScreenShot();
    return adoptLastImage(render->newImage());
}

eng::Texture2D* QXUtils::captureScreenFromFile(const std::string& path) {
    releaseLastScreenShot();
    eng::Texture2D* texture = eng::TextureCache::instance().addImage(path);
    g_lastFileName = path;
    return texture;
}

void QXUtils::releaseLastScreenShot() {
    g_lastImage.reset();
    eng::TextureCache::instance().removeTextureForKey(kLastScreenShotKey);
    if (!g_lastFileName.empty()) {
        eng::TextureCache::instance().removeTextureForKey(
            eng::FileUtils::instance().fullPathForFilename(g_lastFileName));
        g_lastFileName.clear();
    }
}

eng::Texture2D* QXUtils::getLastScreenShotTexture() {
    if (g_lastImage) return eng::TextureCache::instance().textureForKey(kLastScreenShotKey);
    if (!g_lastFileName.empty()) return eng::TextureCache::instance().addImage(g_lastFileName);
    return nullptr;
}

eng::Image* QXUtils::getLastScreenShotImage() { return g_lastImage.get(); }

bool QXUtils::saveLastScreenShot(const std::string& path, bool asJpeg, bool unblend) {
    const eng::ImageFormat format = asJpeg ? eng::ImageFormat::Jpeg : eng::ImageFormat::Png;
    if (g_lastImage) {
        eng::Image* picture = g_lastImage.get();
        if (unblend) {
            // On a copy: the kept screenshot stays premultiplied, so saving
            // it twice never divides twice.
            picture = eng::Image::createWithPixels(picture->width(), picture->height(), picture->data(), false);
            if (!picture) return false;
            unblendPixels(picture->mutableData(), picture->dataSize() / 4);
        }
        if (!picture->saveToFile(path, format)) {
            ENG_LOGD(kTag, "%s: %s", "saveLastScreenShot", ("cannot write " + path).c_str());
            return false;
        }
        return true;
    }
    if (!g_lastFileName.empty()) {
        const std::string source = eng::FileUtils::instance().fullPathForFilename(g_lastFileName);
        if (asJpeg && endWith(g_lastFileName, ".png")) {
            eng::Image* picture = eng::Image::createWithFile(source);
            return picture && picture->saveToFile(path, eng::ImageFormat::Jpeg);
        }
        return copyFile(source, path);
    }
    ENG_LOGD(kTag, "%s: %s", "saveLastScreenShot", "no screenshot to save");
    return false;
}

std::string QXUtils::saveLastScreenShot(bool asJpeg, bool unblend) {
    std::string folder = usableFolder(getTemporaryFolderPath(), "saveLastScreenShot");
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    std::string path = folder + "screenshot" + (asJpeg ? ".jpg" : ".png");
    return saveLastScreenShot(path, asJpeg, unblend) ? path : std::string();
}

std::string QXUtils::saveLastScreenShotToSystemAlbum(const std::string& albumName, bool asJpeg, bool unblend) {
    std::string folder = usableFolder(callaction_retstr(kQXActionGetAlbumFolder, albumName),
                                      "saveLastScreenShotToSystemAlbum");
    if (folder.empty()) return {};
    std::string path = folder + "/" + albumName + getSystemYMDHMS() + (asJpeg ? ".jpg" : ".png");
    if (!saveLastScreenShot(path, asJpeg, unblend)) return {};
    callaction_void(kQXActionAddPictureToAlbum, path);
    callaction_void(kQXActionPictureSaved, "");
    return path;
}
