/*
 * Draws a scene into an offscreen target at several samples per pixel, reads the samples back and
 * averages them into a bitmap. Capture leads the whole path: a SavedState object on its stack
 * records the caller's GL state before anything changes, then come the draw, the read and the
 * averaging, and the object's destructor puts the state back on whichever return is taken. The
 * target lives between captures so that pictures of one size can share it, and is swapped for a
 * fresh one when it grew too big or ReleaseTarget is called.
 */
#include "engine/render/gl/SceneSnapshot.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/OffscreenTarget.h"
#include "engine/render/gl/WorldRenderer.h"

namespace tf {

namespace {

// The biggest target kept between captures, pixels: a 256x256 picture at 2x.
constexpr int kKeptTargetPixels = 512 * 512;

// The GL state another renderer may be relying on in the middle of its frame.
class SavedState {
  public:
    // Reads the state without lasting change to it: the one thing moved on the way, the active
    // texture unit, is set back before the constructor ends.
    SavedState() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer_);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetIntegerv(GL_SCISSOR_BOX, scissor_);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao_);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
        // Must be read before the loop below, which selects units 0 and 1 itself.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
        // Only the first two units are covered, so a draw inside a capture that binds textures on
        // a higher unit would leave them bound there.
        for (int i = 0; i < 2; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &textures_[i]);
            glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &arrays_[i]);
        }
        glActiveTexture(static_cast<GLenum>(activeTexture_));
        for (int i = 0; i < kCaps; ++i)
            enabled_[i] = glIsEnabled(kCapList[i]);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blend_[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &blend_[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_[3]);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation_[0]);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &equation_[1]);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask_);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc_);
        glGetIntegerv(GL_CULL_FACE_MODE, &cullFace_);
        glGetIntegerv(GL_FRONT_FACE, &frontFace_);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor_);
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment_);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment_);
    }
    // Runs on each way out of Capture once the object exists. Draw and read framebuffers are
    // restored separately, since the caller may have had two different ones bound.
    ~SavedState() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
        glUseProgram(static_cast<GLuint>(program_));
        glBindVertexArray(static_cast<GLuint>(vao_));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer_));
        // A texture bind acts on the active unit, so each unit is selected before its textures go
        // back; the caller's own active unit can only be restored after the loop.
        for (int i = 0; i < 2; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textures_[i]));
            glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(arrays_[i]));
        }
        glActiveTexture(static_cast<GLenum>(activeTexture_));
        for (int i = 0; i < kCaps; ++i)
            enabled_[i] ? glEnable(kCapList[i]) : glDisable(kCapList[i]);
        glBlendFuncSeparate(static_cast<GLenum>(blend_[0]), static_cast<GLenum>(blend_[1]),
                            static_cast<GLenum>(blend_[2]), static_cast<GLenum>(blend_[3]));
        glBlendEquationSeparate(static_cast<GLenum>(equation_[0]), static_cast<GLenum>(equation_[1]));
        glDepthMask(depthMask_);
        glColorMask(colorMask_[0], colorMask_[1], colorMask_[2], colorMask_[3]);
        glDepthFunc(static_cast<GLenum>(depthFunc_));
        glCullFace(static_cast<GLenum>(cullFace_));
        glFrontFace(static_cast<GLenum>(frontFace_));
        glClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment_);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

  private:
    // The index into this list is also the index into enabled_, so a capability added here needs
    // kCaps raised with it.
    static constexpr int kCaps = 5;
    static constexpr GLenum kCapList[kCaps] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST,
                                               GL_STENCIL_TEST};
    GLint drawFramebuffer_ = 0, readFramebuffer_ = 0, viewport_[4] = {}, scissor_[4] = {};
    GLint program_ = 0, vao_ = 0, arrayBuffer_ = 0, activeTexture_ = GL_TEXTURE0;
    GLint textures_[2] = {}, arrays_[2] = {};
    GLboolean enabled_[kCaps] = {};
    GLint blend_[4] = {}, equation_[2] = {};
    GLboolean depthMask_ = GL_TRUE, colorMask_[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    // These start at GL's own defaults, as do the pack and unpack alignments below, so they hold
    // legal values even if a query writes nothing.
    GLint depthFunc_ = GL_LESS, cullFace_ = GL_BACK, frontFace_ = GL_CCW;
    GLfloat clearColor_[4] = {};
    GLint packAlignment_ = 4, unpackAlignment_ = 4;
};

}  // namespace

// Holds the world renderer by reference, so that renderer must outlive this object.
SceneSnapshot::SceneSnapshot(WorldRenderer& world)
    : world_(world), target_(std::make_unique<OffscreenTarget>()) {}

// Defined here because the header only declares OffscreenTarget, and the unique_ptr needs the full
// type to delete it.
SceneSnapshot::~SceneSnapshot() = default;

// Puts an empty target in place of the old one rather than null, so Capture can use target_
// without a check.
void SceneSnapshot::ReleaseTarget() {
    target_ = std::make_unique<OffscreenTarget>();
}

// The bitmap is written only after the read has succeeded, so a false return leaves `out` as it
// was.
bool SceneSnapshot::Capture(Scene& scene, const Camera& camera, glm::ivec2 size, Bitmap& out) {
    if (size.x <= 0 || size.y <= 0) return false;
    // A setting outside the range is pulled into it: 0 counts as 1 and 8 as 4. With 2, a 128x128
    // picture is drawn at 256x256.
    const int s = std::clamp(supersample, 1, 4);
    const glm::ivec2 big = size * s;
    // Has to come before the first GL change below; declared later, it would record this capture's
    // state as the caller's.
    SavedState saved;
    // Empties GL's error flags, so that the check after the read reports this capture's errors and
    // not older ones. The bound of 16 keeps a context that goes on reporting errors from holding
    // the loop forever.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (!target_->Resize(big)) return false;
    target_->Bind();
    // A scissor, stencil test or colour mask left on by the caller's frame would cut pieces out of
    // the picture, and the scissor and mask limit clears as well as draws.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Transparent where nothing solid stands, and top row first as a picture is stored.
    world_.Draw(scene, big, &camera, {glm::vec4(0.0f)});

    std::vector<unsigned char> pixels(static_cast<size_t>(big.x) * big.y * 4);
    // Bound again for reading, so the pixels come from the target whatever framebuffer the world's
    // drawing left bound.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, big.x, big.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // The buttons' pictures come one after another at the same size and share the target; a
    // bigger one (a large preview, made once) would hold several megabytes for nothing after it.
    if (big.x * big.y > kKeptTargetPixels) target_ = std::make_unique<OffscreenTarget>();

    // A box filter over each s x s block of premultiplied samples.
    out.width = size.x;
    out.height = size.y;
    // Sized to the final picture, not to the bigger one that was drawn.
    out.rgba.assign(static_cast<size_t>(size.x) * size.y * 4, 0);
    const int samples = s * s;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            // With 16 samples at most, a channel's sum reaches 16 * 255 = 4080, far within an int.
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < s; ++dy) {
                // First byte of the block's row in the big picture. For s = 2 and a width of 128,
                // pixel (3, 1) at dy = 0 starts at sample row 2, column 6: (2 * 256 + 6) * 4 =
                // 2072.
                const unsigned char* row = &pixels[(static_cast<size_t>(y * s + dy) * big.x + x * s) * 4];
                // Steps over bytes, not samples: s * 4 bytes make up s neighbouring RGBA samples,
                // and dx % 4 picks the channel.
                for (int dx = 0; dx < s * 4; ++dx)
                    sum[dx % 4] += row[dx];
            }
            unsigned char* p = &out.rgba[(static_cast<size_t>(y) * size.x + x) * 4];
            // Adding half the divisor rounds to nearest: two samples of 255 and two of 0 give (510
            // + 2) / 4 = 128. As the samples are premultiplied, transparent ones add no colour of
            // their own to an edge.
            for (int c = 0; c < 4; ++c)
                p[c] = static_cast<unsigned char>((sum[c] + samples / 2) / samples);
        }
    return true;
}

}  // namespace tf
