/*
 * Fills the pixels still at the cleared depth with one colour, by drawing a single triangle on the
 * far plane. The constructor builds the shader and an empty vertex array; Draw saves the GL state
 * it changes, paints, and puts that state back, so it can run between other passes. It belongs
 * after the solid geometry, whose depth keeps the colour out.
 */
#include "engine/render/gl/BackgroundFill.h"

#include <GLES3/gl3.h>

#include "engine/render/gl/ShaderProgram.h"

namespace tf {

namespace {

// One triangle over the whole view on the far plane: it passes the depth test only where the
// depth buffer still holds its cleared value.
const char* const kVertex = R"(#version 300 es
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kFragment = R"(#version 300 es
precision mediump float;
uniform vec4 u_color;
out vec4 o_color;
void main() {
    o_color = u_color;
}
)";

}  // namespace

struct BackgroundFill::Impl {
    ShaderProgram program;
    int color = -1;
    GLuint vao = 0;
};

BackgroundFill::BackgroundFill() : impl_(std::make_unique<Impl>()) {
    if (impl_->program.Build("background fill", kVertex, kFragment))
        impl_->color = impl_->program.Uniform("u_color");
    glGenVertexArrays(1, &impl_->vao);
}

BackgroundFill::~BackgroundFill() {
    glDeleteVertexArrays(1, &impl_->vao);
}

bool BackgroundFill::valid() const {
    return impl_->program.valid();
}

void BackgroundFill::Draw(glm::vec4 premultiplied) {
    if (!valid()) return;
    // Read before anything changes, as the restore below depends on these values.
    GLboolean blend = glIsEnabled(GL_BLEND), cull = glIsEnabled(GL_CULL_FACE),
              depthTest = glIsEnabled(GL_DEPTH_TEST);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    GLint depthFunc = GL_LESS, program = 0, vao = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);

    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // The triangle's depth equals the cleared 1.0, so GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    impl_->program.Use();
    glUniform4f(impl_->color, premultiplied.r, premultiplied.g, premultiplied.b, premultiplied.a);
    glBindVertexArray(impl_->vao);
    // No buffers are needed: vertex numbers 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), which
    // covers the view.
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glBindVertexArray(static_cast<GLuint>(vao));
    glUseProgram(static_cast<GLuint>(program));
    glDepthMask(depthMask);
    glDepthFunc(static_cast<GLenum>(depthFunc));
    if (blend) glEnable(GL_BLEND);
    if (cull) glEnable(GL_CULL_FACE);
    if (!depthTest) glDisable(GL_DEPTH_TEST);
}

}  // namespace tf
