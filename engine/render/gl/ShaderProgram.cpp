/*
 * Builds a GL program from vertex and fragment source and keeps it with a cache of its uniform
 * locations. Build compiles both stages, links them and stores the id only on success, so a
 * non-zero id_ means a linked program. Use and Uniform work on that id, and a rebuild drops the
 * old program together with its cached locations.
 */
#include "engine/render/gl/ShaderProgram.h"

#include <GLES3/gl3.h>

#include <vector>

#include "engine/log/Log.h"

namespace tf {

namespace {

// GL counts the closing null in the length, so a length of 1 is an empty message.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return "(no message)";
    std::vector<char> text(static_cast<size_t>(length));
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

// Returns 0 on failure with the shader already deleted; otherwise the caller owns the shader.
GLuint CompileStage(const std::string& program, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("Shader '" + program + "': the " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   " stage does not compile: " + InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// An object that was never built makes no GL call here.
ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

// The old program goes first, so a failed rebuild leaves the object invalid rather than on its
// former program.
bool ShaderProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
    name_ = name;
    uniforms_.clear();
    const GLuint vs = CompileStage(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this check, so one attempt logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Still attached, the shaders are only marked for deletion here; GL frees them when the
    // program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("Shader '" + name + "' does not link: " + InfoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    id_ = program;
    return true;
}

void ShaderProgram::Use() const {
    glUseProgram(id_);
}

// A missing name is cached as -1 too, which GL's uniform setters ignore. Before a successful Build
// nothing is cached.
int ShaderProgram::Uniform(const char* name) {
    if (!id_) return -1;
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const int location = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace tf
