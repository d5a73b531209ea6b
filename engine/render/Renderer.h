// The GLES2 renderer: nodes submit quads and triangles, the renderer batches
// and replays them.
//
// Nodes never call GL. They hand the renderer world-space vertices together
// with the state they need (texture or none, blend pair); consecutive
// submissions with the same texture, blend pair, shader and clip state are
// merged into one draw call. Any state change (another texture or blend
// pair, a scissor change, a render-target switch, a projection change, a
// clear, a read-back) flushes what is pending first, so drawing order is
// always the submission order.
//
// Two shaders: textured-and-coloured (texel x vertex colour) and untextured
// (vertex colour only). Vertex colours are premultiplied by the caller when
// the texture is (see RenderTypes.h).
//
// Render targets (render textures, captures) nest on a small stack:
// pushTarget() finishes pending drawing, saves framebuffer, viewport,
// projection and scissor state, and popTarget() restores them, so a render
// pass may run at any moment on the main thread (from a timer or a touch
// handler, outside the frame's own drawing).
//
// Statistics count draw calls, quads, triangles and texture binds since
// beginFrame(); lastFrameStats() keeps those of the previous frame.
//
// The renderer also draws the director's frames (FrameDrawer): clear, set
// the viewport from the view, project design points to it, visit the scene,
// flush, present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Director.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class GLContext;
class Image;
class Texture2D;

struct RendererOptions {
    // Vertices per draw call; 65536 keeps 16-bit indices valid everywhere.
    size_t maxBatchVertices = 65536;
    Color4F clearColor{0.0f, 0.0f, 0.0f, 1.0f};
};

class Renderer : public FrameDrawer {
public:
    explicit Renderer(GLContext& context, const RendererOptions& options = {});
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of the current runtime, for render passes outside the
    // frame: the one made or made current last in it; null before that.
    static Renderer* current();
    // Makes the context current on this thread and this the renderer of the
    // current runtime (a renderer that outlives runtimes, as the tests' shared
    // one does, is made current again in each). False when the context fails.
    bool makeCurrent();

    bool isReady() const { return _ready; }
    GLContext& context() { return _context; }

    // Frame bracket: statistics restart at beginFrame; endFrame flushes and keeps them.
    void beginFrame();
    void endFrame();
    const RenderStats& stats() const { return _stats; }
    const RenderStats& lastFrameStats() const { return _lastFrameStats; }

    // World-to-clip mapping used by the vertex shader.
    void setProjection(const AffineTransform& worldToClip);
    const AffineTransform& projection() const { return _projection; }
    // Maps the world rectangle onto the whole viewport (x right, y up).
    static AffineTransform orthographic(const Rect& world);

    void setViewport(int x, int y, int width, int height);
    void clear(Color4F color);

    // Scissor box in pixels of the current target; no nesting (a new box replaces the old).
    void setScissor(const Rect& pixels);
    void disableScissor();
    bool isScissorEnabled() const { return _scissorEnabled; }
    const Rect& scissorRect() const { return _scissor; }

    // Submission. texture null means untextured geometry.
    void drawQuad(Texture2D* texture, BlendFunc blend, const Quad& quad);
    void drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, size_t count);
    void drawTriangles(Texture2D* texture, BlendFunc blend, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount);
    void flush();

    // The director's frame: pumps finished background texture loads, clears
    // the screen, sets the viewport from the director's view, projects the
    // design size onto it, visits the scene, flushes and presents.
    void drawFrame(Node* scene) override;

    // A world rectangle (current projection) in pixels of the current target;
    // what a clipping node hands to setScissor.
    Rect worldToPixels(const Rect& world) const;

    // Render targets: a framebuffer with its pixel size; projection one unit
    // = one pixel, origin bottom-left. Scissoring is off inside unless set.
    void pushTarget(unsigned framebuffer, int width, int height);
    void popTarget();
    bool isInsideTarget() const { return !_targets.empty(); }

    // Reads a rectangle of the current target (pixels, origin bottom-left)
    // into an image, top row first, premultiplied as drawn. Flushes first.
    Image* readPixels(int x, int y, int width, int height);
    // The whole screen framebuffer.
    Image* captureScreen();

private:
    struct Target {
        unsigned framebuffer;
        int viewport[4];
        AffineTransform projection;
        bool scissorEnabled;
        Rect scissor;
    };
    enum class Shader { Textured, Untextured };
    struct Program {
        unsigned id = 0;
        int projection = -1;
        int sampler = -1;
    };

    bool init();
    bool buildProgram(Program& program, const char* vertex, const char* fragment);
    void setState(Texture2D* texture, BlendFunc blend, size_t vertexCount);
    // Gives the texture mipmaps when the edges o-a and o-b cover fewer screen
    // pixels than Texture2D::kMipmapBelow per texel.
    void mipmapIfMinified(Texture2D* texture, const Vertex& o, const Vertex& a, const Vertex& b);
    void applyScissor();

    GLContext& _context;
    RendererOptions _options;
    bool _ready = false;

    Program _programs[2];
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
    int _pendingQuads = 0;
    int _pendingTriangles = 0;

    // State of the pending batch.
    unsigned _batchTexture = 0;
    Shader _batchShader = Shader::Textured;
    BlendFunc _batchBlend;
    // State last applied to GL.
    int _glProgram = -1;
    BlendFunc _glBlend{0xffff, 0xffff};
    bool _projectionDirty[2] = {true, true};

    AffineTransform _projection;
    unsigned _framebuffer = 0;
    int _viewport[4] = {0, 0, 0, 0};
    bool _scissorEnabled = false;
    Rect _scissor;
    std::vector<Target> _targets;

    RenderStats _stats;
    RenderStats _lastFrameStats;
};

}  // namespace eng
