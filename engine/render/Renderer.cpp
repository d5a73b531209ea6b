/*
 * Collects quads and triangles in one CPU vertex array and sends them to GL in batches, one draw
 * call for each run that shares texture and blend. setState flushes when the texture, shader or
 * blend changes or the array has no room left. Methods that change the projection, viewport,
 * scissor or target flush first, so pending geometry is drawn under the state it was submitted
 * with. flush picks the program, uploads the data and skips program, blend, matrix and texture
 * changes that GL already has. drawFrame runs a whole frame, from the clear through the scene
 * visit to the present.
 */
#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/base/Numeric.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/core/Node.h"
#include "engine/core/View.h"

namespace eng {
namespace {

constexpr const char* kTag = "render";

struct CurrentRenderer {
    Renderer* renderer = nullptr;
};
RuntimeSlot<CurrentRenderer> g_current("Renderer::current", RuntimeRank::kRender + 30);
// The renderer whose context the render device is attached to: GL state of
// the thread, so it outlives runtimes.
Renderer* g_attached = nullptr;

// Fixed attribute slots, bound in buildProgram before linking, so flush can set up the arrays
// without asking each program for its locations.
enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2 };

const char* kTexturedVertex = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat3 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    vec3 p = u_projection * vec3(a_position, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Multiplies texel and colour and does no premultiplying of its own, so vertex colours must
// already be in the form the batch's blend pair expects.
const char* kTexturedFragment = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Batches whose vertices are all opaque white: the texel as it is, which is
// what the product with (1, 1, 1, 1) gives, without reading or
// interpolating a colour.
const char* kUntintedVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat3 u_projection;
varying mediump vec2 v_texCoord;
void main() {
    vec3 p = u_projection * vec3(a_position, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

const char* kUntintedFragment = R"(
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

const char* kColorVertex = R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform mat3 u_projection;
varying lowp vec4 v_color;
void main() {
    vec3 p = u_projection * vec3(a_position, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
    v_color = a_color;
}
)";

const char* kColorFragment = R"(
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Returns 0 after logging the driver's message, so the caller tests the returned name and has
// nothing to delete for a failed shader.
GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ENG_LOGE(kTag, "shader compile failed: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Renderer* Renderer::current() {
    CurrentRenderer* slot = g_current.find();
    return slot ? slot->renderer : nullptr;
}

bool Renderer::makeCurrent() {
    if (!_ready || !_context.makeCurrent()) return false;
    // Attaching also drops the cached texture binding, so the first bind after this reaches GL.
    RenderDevice::attach();
    g_attached = this;
    if (CurrentRenderer* slot = g_current.find()) slot->renderer = this;
    return true;
}

Renderer::Renderer(GLContext& context, const RendererOptions& options) : _context(context), _options(options) {
    // At least one quad must fit in a batch, and 65536 vertices is the most that 16-bit indices
    // can address (0 to 65535).
    _options.maxBatchVertices = std::clamp<size_t>(_options.maxBatchVertices, 4, 65536);
    _ready = _context.makeCurrent();  // init() below already uses the guarded state setters
    if (_ready) _ready = init();
    if (_ready) {
        makeCurrent();
    }
}

Renderer::~Renderer() {
    if (!_ready) return;
    // The names belong to this context, so they can be deleted only while it is current. The
    // registrations below are undone either way.
    if (_context.makeCurrent()) {
        for (Program& p : _programs) glDeleteProgram(p.id);
        glDeleteBuffers(1, &_vertexBuffer);
        glDeleteBuffers(1, &_indexBuffer);
        glDeleteBuffers(1, &_quadIndexBuffer);
    }
    // Cleared only if it still names this object, as another renderer may have become current
    // since.
    if (CurrentRenderer* slot = g_current.find(); slot && slot->renderer == this) slot->renderer = nullptr;
    if (g_attached == this) {
        g_attached = nullptr;
        RenderDevice::detach();
    }
}

bool Renderer::buildProgram(Program& program, const char* vertex, const char* fragment) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) return false;
    program.id = glCreateProgram();
    glAttachShader(program.id, vs);
    glAttachShader(program.id, fs);
    // Locations take effect at link time, so they are bound before glLinkProgram. Binding a name
    // the shader does not have, such as a_color in the untinted program, is allowed.
    glBindAttribLocation(program.id, kPosition, "a_position");
    glBindAttribLocation(program.id, kColor, "a_color");
    glBindAttribLocation(program.id, kTexCoord, "a_texCoord");
    glLinkProgram(program.id);
    // GL only marks the shaders for deletion here and keeps them as long as they are attached to
    // the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
        ENG_LOGE(kTag, "program link failed: %s", log);
        return false;
    }
    program.projection = glGetUniformLocation(program.id, "u_projection");
    program.sampler = glGetUniformLocation(program.id, "u_texture");
    if (program.sampler >= 0) {
        // glUniform1i acts on the program in use. Unit 0 is the one init makes active, and the
        // colour program has no sampler, so its location is -1.
        glUseProgram(program.id);
        glUniform1i(program.sampler, 0);
    }
    return true;
}

bool Renderer::init() {
    if (!buildProgram(_programs[int(Shader::Textured)], kTexturedVertex, kTexturedFragment)) return false;
    if (!buildProgram(_programs[int(Shader::Untextured)], kColorVertex, kColorFragment)) return false;
    if (!buildProgram(_programs[int(Shader::Untinted)], kUntintedVertex, kUntintedFragment)) return false;
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    glGenBuffers(1, &_quadIndexBuffer);
    _vertices = std::make_unique<Vertex[]>(_options.maxBatchVertices);
    // Indices for batches made of quads only, uploaded once so that flush need not send any for
    // them. Corners come as bottom-left, bottom-right, top-left, top-right, so the quad at base 4
    // gives the triangles 4 5 6 and 6 5 7. The highest base is 65532, whose last corner 65535
    // still fits 16 bits.
    std::vector<uint16_t> quadIndices;
    quadIndices.reserve(_options.maxBatchVertices / 4 * 6);
    for (size_t base = 0; base + 4 <= _options.maxBatchVertices; base += 4) {
        const auto b = uint16_t(base);
        for (uint16_t i : {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)})
            quadIndices.push_back(i);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndices.size() * sizeof(uint16_t)), quadIndices.data(),
                 GL_STATIC_DRAW);

    _framebuffer = _context.screenFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    setViewport(0, 0, _context.pixelWidth(), _context.pixelHeight());
    setProjection(orthographic(Rect(0, 0, float(_context.pixelWidth()), float(_context.pixelHeight()))));
    return true;
}

AffineTransform Renderer::orthographic(const Rect& world) {
    float w = world.size.width != 0.0f ? world.size.width : 1.0f;
    float h = world.size.height != 0.0f ? world.size.height : 1.0f;
    // Scales the rectangle to clip space, -1 to 1, then shifts by its origin. With origin 0 and
    // width 960, x = 480 gives 2 / 960 * 480 - 1 = 0, the middle. A zero width or height was
    // replaced by 1 above, so nothing divides by zero.
    return {2.0f / w, 0.0f, 0.0f, 2.0f / h, -1.0f - 2.0f * world.origin.x / w, -1.0f - 2.0f * world.origin.y / h};
}

void Renderer::beginFrame() { _stats = {}; }

void Renderer::endFrame() {
    flush();
    _lastFrameStats = _stats;
}

void Renderer::setProjection(const AffineTransform& worldToClip) {
    // Setting the same projection again leaves the pending batch whole.
    if (worldToClip == _projection) return;
    flush();
    _projection = worldToClip;
    // A uniform belongs to its program, so each program has its own flag and receives the matrix
    // when flush next uses it.
    for (bool& dirty : _projectionDirty) dirty = true;
}

void Renderer::setViewport(int x, int y, int width, int height) {
    if (!_ready) return;
    flush();
    _viewport[0] = x;
    _viewport[1] = y;
    _viewport[2] = width;
    _viewport[3] = height;
    glViewport(x, y, width, height);
}

void Renderer::clear(Color4F color) {
    if (!_ready) return;
    // Geometry submitted before the clear must be drawn before it, or it would appear on top of
    // the cleared picture.
    flush();
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(_options.clearDepthStencil ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT
                                       : GL_COLOR_BUFFER_BIT);
}

void Renderer::applyScissor() {
    if (!_ready) return;
    if (_scissorEnabled) {
        glEnable(GL_SCISSOR_TEST);
        // A clip rectangle from data may lie beyond the integers (or be NaN): clamped, NaN clips all.
        glScissor(checkedCast<GLint>(std::floor(_scissor.origin.x), nullptr),
                  checkedCast<GLint>(std::floor(_scissor.origin.y), nullptr),
                  checkedCast<GLsizei>(std::ceil(_scissor.size.width), nullptr, 0, 0),
                  checkedCast<GLsizei>(std::ceil(_scissor.size.height), nullptr, 0, 0));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void Renderer::setScissor(const Rect& pixels) {
    flush();
    _scissorEnabled = true;
    _scissor = pixels;
    applyScissor();
}

void Renderer::disableScissor() {
    flush();
    _scissorEnabled = false;
    applyScissor();
}

// The pending batch is still drawn under the old setting. While null draw is on, flush makes no GL
// calls but goes on counting draw calls, quads and triangles; texture binds are not counted.
void Renderer::setNullDraw(bool on) {
    flush();
    _nullDraw = on;
}

void Renderer::forgetGLState() {
    flush();
    // Values that no real program or blend pair equals, so the next flush sets both again instead
    // of skipping them.
    _glProgram = -1;
    _glBlend = {0xffff, 0xffff};
    for (bool& dirty : _projectionDirty) dirty = true;
    RenderDevice::invalidateTextureBinding();
}

// Continues the current batch or starts a new one, and leaves room for vertexCount more vertices
// provided that number is within maxBatchVertices. With a limit of 8 and 8 vertices pending,
// another quad of the same texture flushes and begins again at vertex 0.
void Renderer::setState(unsigned textureName, BlendFunc blend, size_t vertexCount) {
    const Shader shader = textureName ? Shader::Textured : Shader::Untextured;
    const bool same = textureName == _batchTexture && shader == _batchShader && blend == _batchBlend;
    if (same && _vertexCount + vertexCount <= _options.maxBatchVertices) return;
    // True only when the flush is due to lack of room; a change of texture or blend does not count
    // as a full batch.
    const bool full = same && _vertexCount > 0;
    flush();
    // The full batch goes to the GPU now rather than at the end of the frame.
    if (full && _options.flushFullBatches && !_nullDraw) glFlush();
    _batchTexture = textureName;
    _batchShader = shader;
    _batchBlend = blend;
}

// Finds how many screen pixels a texel covers along the edges o-a and o-b: the edge in pixels
// (projected, times half the viewport) over the edge in texels. An edge of 64 texels drawn across
// 16 pixels gives 0.25. The smaller of the two ratios decides, and an edge that spans no texels
// counts as 1. Only differences between vertices matter, so the projection's translation is left
// out.
bool Renderer::isMinified(const Texture2D& texture, const Vertex& o, const Vertex& a, const Vertex& b) const {
    const float halfW = float(_viewport[2]) * 0.5f, halfH = float(_viewport[3]) * 0.5f;
    const float tw = float(texture.pixelsWide()), th = float(texture.pixelsHigh());
    // Compared with squared lengths, so the threshold is squared as well. The extra tenth keeps
    // rounding from letting the shortcut disagree with the exact ratio near the threshold.
    constexpr float kClearly = Texture2D::kMipmapBelow * Texture2D::kMipmapBelow * 1.1f;
    // Squares first: most quads are drawn well above the threshold and need
    // no square roots. Those are answered with 1 (also above it), which
    // leaves the minimum below exactly as the exact measure would make it;
    // anything near the threshold, or not finite, takes the exact measure.
    auto ratio = [&](const Vertex& p) {
        const float dx = p.x - o.x, dy = p.y - o.y;
        const float sx = (_projection.a * dx + _projection.c * dy) * halfW;
        const float sy = (_projection.b * dx + _projection.d * dy) * halfH;
        const float tu = (p.u - o.u) * tw, tv = (p.v - o.v) * th;
        if (sx * sx + sy * sy > kClearly * (tu * tu + tv * tv)) return 1.0f;
        const float texels = std::hypot(tu, tv);
        return texels > 0 ? std::hypot(sx, sy) / texels : 1.0f;
    };
    return std::min(ratio(a), ratio(b)) < Texture2D::kMipmapBelow;
}

// Has to run before the new geometry enters the batch, because the flush draws everything pending.
// The measuring is done only while the texture reports mipmaps pending.
void Renderer::mipmapIfMinified(Texture2D* texture, const Vertex& o, const Vertex& a, const Vertex& b) {
    if (!texture || !texture->mipmapsPending()) return;
    if (isMinified(*texture, o, a, b)) {
        flush();  // the batch so far was drawn with the old filter
        texture->ensureMipmaps();
    }
}

// Moves a batch of quads over to explicit indices when triangles join it. Until then the quads
// rely on the shared quad buffer, so their indices are written out here: two pending quads give 12
// entries. While _indexed is false the batch holds nothing but quads, which makes steps of four
// vertices correct.
void Renderer::indexPendingQuads() {
    _indexed = true;
    _indices.clear();
    for (size_t base = 0; base + 4 <= _vertexCount; base += 4) {
        const auto b = uint16_t(base);
        for (uint16_t i : {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)})
            _indices.push_back(i);
    }
}

// Hands out room for four vertices directly in the batch, already counted as pending. The caller
// must fill them, in the order bottom-left, bottom-right, top-left, top-right, before anything
// that may flush. Null means there is nothing to draw into. Positions are not known yet, so
// minification is left to checkMipmaps afterwards.
Vertex* Renderer::allocateQuad(Texture2D* texture, BlendFunc blend) {
    if (!_ready) return nullptr;
    const unsigned name = texture ? texture->name() : 0;
    if (texture && !name) return nullptr;  // nothing uploadable: draw nothing rather than a white box
    const bool sameBatch = name == _batchTexture && blend == _batchBlend &&
                           (name ? Shader::Textured : Shader::Untextured) == _batchShader &&
                           _vertexCount + 4 <= _options.maxBatchVertices;
    if (!sameBatch) setState(name, blend, 4);
    Vertex* out = &_vertices[_vertexCount];
    // Once the batch has explicit indices, quads must add their own too, or flush would leave them
    // out.
    if (_indexed) {
        const auto b = uint16_t(_vertexCount);
        for (uint16_t i : {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)})
            _indices.push_back(i);
    }
    _vertexCount += 4;
    ++_pendingQuads;
    return out;
}

// Judges the last four vertices in the batch, so it belongs directly after filling a quad from
// allocateQuad, with the same texture.
void Renderer::checkMipmaps(Texture2D* texture) {
    if (!texture || !texture->mipmapsPending() || _vertexCount < 4) return;
    Vertex* last = &_vertices[_vertexCount - 4];
    if (!isMinified(*texture, last[0], last[1], last[2])) return;
    // Take the quad back out, draw the batch before it with the old filter,
    // and start the next batch with it, as drawQuad would have.
    Vertex quad[4];
    std::copy(last, last + 4, quad);
    _vertexCount -= 4;
    --_pendingQuads;
    // These are the six indices allocateQuad appended for this quad, the last in the list.
    if (_indexed) _indices.resize(_indices.size() - 6);
    flush();
    texture->ensureMipmaps();
    // flush leaves _batchBlend as it was, so the quad returns with its own blend, and allocateQuad
    // counts it again after the decrement above.
    if (Vertex* room = allocateQuad(texture, _batchBlend)) std::copy(quad, quad + 4, room);
}

void Renderer::drawQuad(Texture2D* texture, BlendFunc blend, const Quad& quad) { drawQuads(texture, blend, &quad, 1); }

void Renderer::drawQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, size_t count) {
    if (!_ready || count == 0) return;
    const unsigned name = texture ? texture->name() : 0;
    if (texture && !name) return;  // nothing uploadable: draw nothing rather than a white box
    // The first quad stands for the whole run; the others are not measured.
    mipmapIfMinified(texture, quads[0].bl, quads[0].br, quads[0].tl);
    static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "quads are four vertices back to back");
    // Each round fills the room left in the batch. With a limit of 16 vertices, 8 pending and 5
    // quads to draw, the first round copies 2, then setState flushes and the second copies the
    // other 3. setState makes room for at least one quad, so every round makes progress.
    while (count > 0) {
        setState(name, blend, 4);
        const size_t room = (_options.maxBatchVertices - _vertexCount) / 4;
        const size_t n = std::min(count, room);
        Vertex* out = &_vertices[_vertexCount];
        std::memcpy(static_cast<void*>(out), static_cast<const void*>(quads), n * sizeof(Quad));
        if (_indexed) {
            for (size_t k = 0; k < n; ++k) {
                const auto b = uint16_t(_vertexCount + 4 * k);
                for (uint16_t i :
                     {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)})
                    _indices.push_back(i);
            }
        }
        _vertexCount += 4 * n;
        _pendingQuads += int(n);
        quads += n;
        count -= n;
    }
}

void Renderer::drawTriangles(Texture2D* texture, BlendFunc blend, const Vertex* vertices, size_t vertexCount,
                             const uint16_t* indices, size_t indexCount) {
    if (!_ready || vertexCount == 0 || indexCount == 0) return;
    // Unlike a run of quads, a mesh is not split, since its triangles may refer to any of its
    // vertices.
    if (vertexCount > _options.maxBatchVertices) {
        ENG_LOGW(kTag, "geometry of %zu vertices exceeds one batch; not drawn", vertexCount);
        return;
    }
    const unsigned name = texture ? texture->name() : 0;
    if (texture && !name) return;
    // The first triangle stands for the whole mesh, and its indices are checked before they are
    // used to read vertices.
    if (indexCount >= 3 && indices[0] < vertexCount && indices[1] < vertexCount && indices[2] < vertexCount)
        mipmapIfMinified(texture, vertices[indices[0]], vertices[indices[1]], vertices[indices[2]]);
    setState(name, blend, vertexCount);
    // Must come after setState, whose flush resets _indexed. In the other order this mesh could be
    // drawn with the shared quad indices instead of its own.
    if (!_indexed) indexPendingQuads();
    // The mesh counts from its own first vertex, so its indices are shifted by the vertices
    // already pending: with 8 pending, 0 1 2 become 8 9 10. setState kept the total within 65536,
    // so the sums fit 16 bits.
    const auto base = uint16_t(_vertexCount);
    std::copy(vertices, vertices + vertexCount, &_vertices[_vertexCount]);
    _vertexCount += vertexCount;
    for (size_t i = 0; i < indexCount; ++i) {
        uint16_t index = indices[i] < vertexCount ? indices[i] : 0;  // a stray index must not read past the batch
        _indices.push_back(uint16_t(base + index));
    }
    _pendingTriangles += int(indexCount / 3);
}

bool Renderer::pendingVerticesAreWhite() const {
    // A bit survives the AND only if it is set in every channel of every vertex. A single alpha of
    // 254 clears the lowest bit, and the result can no longer be 255.
    uint8_t all = 255;
    for (size_t i = 0; i < _vertexCount; ++i) {
        const Vertex& v = _vertices[i];
        all &= uint8_t(v.r & v.g & v.b & v.a);
    }
    return all == 255;
}

// Draws what is pending and leaves an empty batch, or does nothing if there is none. The batch's
// texture, shader and blend are kept, so the next quad can carry on with them.
void Renderer::flush() {
    if (_vertexCount == 0) return;
    // The untinted program can be chosen only now, because callers of allocateQuad write their
    // colours after the batch was opened. _batchShader stays Textured, so later tinted quads still
    // match the batch.
    const Shader shader =
        _batchShader == Shader::Textured && pendingVerticesAreWhite() ? Shader::Untinted : _batchShader;
    if (!_nullDraw) {
        Program& program = _programs[int(shader)];
        if (_glProgram != int(program.id)) {
            glUseProgram(program.id);
            _glProgram = int(program.id);
        }
        if (_projectionDirty[int(shader)]) {
            // Laid out column by column, as GL reads it; ES 2.0 accepts only GL_FALSE for the
            // transpose argument.
            const float m[9] = {_projection.a, _projection.b, 0.0f, _projection.c, _projection.d, 0.0f,
                                _projection.tx, _projection.ty, 1.0f};
            glUniformMatrix3fv(program.projection, 1, GL_FALSE, m);
            _projectionDirty[int(shader)] = false;
        }
        if (_glBlend != _batchBlend) {
            glBlendFunc(_batchBlend.src, _batchBlend.dst);
            _glBlend = _batchBlend;
        }
        // bindTexture tells whether it really called GL, so this counts actual binds rather than
        // batches.
        if (_batchShader == Shader::Textured && RenderDevice::bindTexture(_batchTexture)) ++_stats.textureBinds;

        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        // Respecifying the whole buffer lets the driver supply new storage instead of waiting for
        // earlier draws that still read the old contents.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertexCount * sizeof(Vertex)), _vertices.get(), GL_STREAM_DRAW);
        GLsizei indexCount = 0;
        if (_indexed) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indices.size() * sizeof(uint16_t)), _indices.data(),
                         GL_STREAM_DRAW);
            indexCount = GLsizei(_indices.size());
        } else {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndexBuffer);
            // Uses just the front of the shared quad indices: 8 vertices draw 12 of them.
            indexCount = GLsizei(_vertexCount / 4 * 6);
        }
        const auto stride = GLsizei(sizeof(Vertex));
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
        if (shader == Shader::Untinted) {
            // Enabled arrays are context state, not part of the program, so one left on by an
            // earlier batch is switched off when this program does not read it.
            glDisableVertexAttribArray(kColor);
        } else {
            glEnableVertexAttribArray(kColor);
            // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
            glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, r)));
        }
        if (shader != Shader::Untextured) {
            glEnableVertexAttribArray(kTexCoord);
            glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, u)));
        } else {
            glDisableVertexAttribArray(kTexCoord);
        }
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
    }

    ++_stats.drawCalls;
    _stats.quads += _pendingQuads;
    _stats.triangles += _pendingQuads * 2 + _pendingTriangles;
    _pendingQuads = 0;
    _pendingTriangles = 0;
    _vertexCount = 0;
    _indices.clear();
    _indexed = false;
}

void Renderer::drawFrame(Node* scene) {
    if (!_ready) return;
    TextureCache::instance().pumpAsyncLoads();
    beginFrame();
    // The context is asked each frame, so a screen framebuffer that has changed since the last one
    // is picked up.
    if (_framebuffer != _context.screenFramebuffer()) {
        _framebuffer = _context.screenFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    }
    // glClear is limited by the scissor and not by the viewport, so the scissor must be off for
    // the clear to cover the whole screen.
    disableScissor();
    setViewport(0, 0, _context.pixelWidth(), _context.pixelHeight());
    clear(_options.clearColor);
    const View& view = Director::instance().getView();
    Rect vp = view.getViewport();
    setViewport(int(std::lround(vp.origin.x)), int(std::lround(vp.origin.y)), int(std::lround(vp.size.width)),
                int(std::lround(vp.size.height)));
    Size design = view.getDesignResolutionSize();
    // From here one world unit is one design unit whatever the screen size: with a design width of
    // 960, x = 960 falls on the right edge of the view's viewport.
    setProjection(orthographic(Rect(0, 0, design.width, design.height)));
    if (scene) scene->visit(*this, AffineTransform::identity());
    disableScissor();  // a clip left open must not leak into the next frame
    // Flushes the last batch, which must happen before present for it to show in this frame.
    endFrame();
    _context.present();
}

// Goes through clip space, whose -1 to 1 becomes the viewport's range of pixels. In a viewport 800
// wide starting at x = 100, clip x = 0 gives 100 + (0 + 1) * 400 = 500. The result counts from the
// bottom-left like the scissor rectangle.
Rect Renderer::worldToPixels(const Rect& world) const {
    Rect clip = _projection.apply(world);
    float sx = float(_viewport[2]) * 0.5f, sy = float(_viewport[3]) * 0.5f;
    return {float(_viewport[0]) + (clip.origin.x + 1.0f) * sx, float(_viewport[1]) + (clip.origin.y + 1.0f) * sy,
            clip.size.width * sx, clip.size.height * sy};
}

void Renderer::pushTarget(unsigned framebuffer, int width, int height) {
    if (!_ready) return;
    // Needed before the bind: the flush inside setViewport would come too late and send the
    // pending batch into the new framebuffer.
    flush();
    // Saves all that popTarget restores, so targets can nest and are undone in reverse order.
    _targets.push_back({_framebuffer, {_viewport[0], _viewport[1], _viewport[2], _viewport[3]}, _projection,
                        _scissorEnabled, _scissor});
    _framebuffer = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    setViewport(0, 0, width, height);
    setProjection(orthographic(Rect(0, 0, float(width), float(height))));
    _scissorEnabled = false;
    applyScissor();
}

void Renderer::popTarget() {
    assert(!_targets.empty() && "popTarget without pushTarget");
    if (_targets.empty() || !_ready) return;
    // Finishes the target's own drawing while its framebuffer is still bound.
    flush();
    Target t = _targets.back();
    _targets.pop_back();
    _framebuffer = t.framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    setViewport(t.viewport[0], t.viewport[1], t.viewport[2], t.viewport[3]);
    setProjection(t.projection);
    _scissorEnabled = t.scissorEnabled;
    _scissor = t.scissor;
    applyScissor();
}

// Reads from whichever framebuffer is bound, after drawing what is pending, with x and y counted
// from the bottom-left.
Image* Renderer::readPixels(int x, int y, int width, int height) {
    if (!_ready || width <= 0 || height <= 0) return nullptr;
    flush();
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    Image* image = Image::createWithPixels(width, height, nullptr, true);
    if (!image) return nullptr;
    const size_t row = size_t(width) * 4;
    // GL delivers the bottom row first, so the rows are turned over: in a picture of 3 rows, row 0
    // is taken from row 2.
    for (int r = 0; r < height; ++r)
        std::memcpy(image->mutableData() + size_t(r) * row, bottomUp.data() + size_t(height - 1 - r) * row, row);
    return image;
}

// Also works while a render target is active. Pending geometry is flushed into that target first,
// the screen is bound just for the read, and _framebuffer keeps naming the target so that it can
// be bound again afterwards.
Image* Renderer::captureScreen() {
    if (!_ready) return nullptr;
    flush();
    unsigned screen = _context.screenFramebuffer();
    if (_framebuffer != screen) glBindFramebuffer(GL_FRAMEBUFFER, screen);
    Image* image = readPixels(0, 0, _context.pixelWidth(), _context.pixelHeight());
    if (_framebuffer != screen) glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    return image;
}

}  // namespace eng
