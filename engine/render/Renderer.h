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
// (vertex colour only); a textured batch whose vertices are all opaque white
// uses a third that reads the texel alone (the same product, less work). Vertex colours are premultiplied by the caller when
// the texture is (see RenderTypes.h).
//
// Render targets (render textures, captures) nest on a small stack:
// pushTarget() finishes pending drawing, saves framebuffer, viewport,
// projection and scissor state, and popTarget() restores them, so a render
// pass may run at any moment on the main thread (from a timer or a touch
// handler, outside the frame's own drawing).
//
// Batches are bounded (RendererOptions::maxBatchVertices). A batch that
// fills up is drawn at once and, by default, handed to the GPU with a flush,
// so a driver that rasterises on worker threads (software GL, tiled mobile
// GPUs) starts on it while the next batch is being prepared. Quads share one
// static index buffer built at start; only batches holding free triangles
// upload indices of their own.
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
#include <memory>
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
    // Vertices per draw call (4 to 65536, so 16-bit indices stay valid).
    // 16384 measured best on software GL: smaller batches start the
    // rasteriser earlier; much smaller ones pay for the draw calls.
    size_t maxBatchVertices = 16384;
    // glFlush after each batch that was drawn because it was full.
    bool flushFullBatches = true;
    // Whether clear() clears depth and stencil along with colour. Nothing
    // here tests either, so by default only colour is cleared: on software GL
    // the extra full-screen pass costs more than a thousand sprites.
    bool clearDepthStencil = false;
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
    const RendererOptions& options() const { return _options; }

    // Null drawing (benchmarks): batches are built and counted as usual but
    // nothing reaches GL, so the CPU cost of building a frame can be timed
    // alone. Pending geometry is flushed before the switch.
    void setNullDraw(bool on);
    bool isNullDraw() const { return _nullDraw; }
    // Forgets which program, blend pair and texture GL has bound, after code
    // that called GL directly; the next draw sets them again.
    void forgetGLState();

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
    // Clears the colour of the current target (and depth and stencil when the options say so).
    void clear(Color4F color);

    // Scissor box in pixels of the current target; no nesting (a new box replaces the old).
    void setScissor(const Rect& pixels);
    void disableScissor();
    bool isScissorEnabled() const { return _scissorEnabled; }
    const Rect& scissorRect() const { return _scissor; }

    // Submission. texture null means untextured geometry.
    void drawQuad(Texture2D* texture, BlendFunc blend, const Quad& quad);
    void drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, size_t count);
    // Room for one quad in the pending batch: the caller writes its four
    // vertices (bl, br, tl, tr) before anything else reaches the renderer,
    // then calls checkMipmaps on them when the texture's mipmapsPending().
    // Null when nothing can be drawn (renderer not ready, texture without
    // pixels).
    Vertex* allocateQuad(Texture2D* texture, BlendFunc blend);
    // What drawQuad does about minification, for the quad allocateQuad gave
    // out last: when it is drawn small enough to need mipmaps, the batch
    // before it is drawn with the old filter and the quad starts the next one.
    void checkMipmaps(Texture2D* texture);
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
    // Untinted: textured batches whose vertex colours are all opaque white.
    enum class Shader { Textured, Untextured, Untinted };
    struct Program {
        unsigned id = 0;
        int projection = -1;
        int sampler = -1;
    };

    bool init();
    bool buildProgram(Program& program, const char* vertex, const char* fragment);
    void setState(unsigned textureName, BlendFunc blend, size_t vertexCount);
    // Whether the edges o-a and o-b cover fewer screen pixels than
    // Texture2D::kMipmapBelow per texel.
    bool isMinified(const Texture2D& texture, const Vertex& o, const Vertex& a, const Vertex& b) const;
    // Gives the texture mipmaps when the quad or triangle is minified.
    void mipmapIfMinified(Texture2D* texture, const Vertex& o, const Vertex& a, const Vertex& b);
    bool pendingVerticesAreWhite() const;
    // Appends indices of the batch's quads so far once free triangles join it.
    void indexPendingQuads();
    void applyScissor();

    GLContext& _context;
    RendererOptions _options;
    bool _ready = false;

    Program _programs[3];
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;      // indices of batches with free triangles
    unsigned _quadIndexBuffer = 0;  // static: quad k uses vertices 4k..4k+3
    std::unique_ptr<Vertex[]> _vertices;
    size_t _vertexCount = 0;
    // Filled only while the pending batch holds free triangles (_indexed).
    std::vector<uint16_t> _indices;
    bool _indexed = false;
    bool _nullDraw = false;
    int _pendingQuads = 0;
    int _pendingTriangles = 0;

    // State of the pending batch.
    unsigned _batchTexture = 0;
    Shader _batchShader = Shader::Textured;
    BlendFunc _batchBlend;
    // State last applied to GL.
    int _glProgram = -1;
    BlendFunc _glBlend{0xffff, 0xffff};
    bool _projectionDirty[3] = {true, true, true};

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
