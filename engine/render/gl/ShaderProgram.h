#pragma once

#include <string>
#include <unordered_map>

namespace tf {

/// A linked GLSL ES program. Compile and link errors go to the log with the program's name and
/// the driver's message; a failed program stays invalid (id 0) and draws nothing.
class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links; false (and a logged error) on failure. Needs a current GL context.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    /// True once linked.
    bool valid() const { return id_ != 0; }
    /// The GL program name, 0 when invalid.
    unsigned id() const { return id_; }
    /// Makes it current.
    void Use() const;
    /// Location of a uniform, looked up once and cached; -1 when the program has none of that name.
    int Uniform(const char* name);

  private:
    unsigned id_ = 0;
    std::string name_;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace tf
