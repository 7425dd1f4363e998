#pragma once
// A linked GLES program with its uniform locations looked up once.
#include <GLES3/gl3.h>

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; attributes are bound to the locations the sources declare.
    // False, with the compiler's log in `error`, on failure.
    bool Build(std::string_view vertexSource, std::string_view fragmentSource,
               std::string* error = nullptr);
    GLuint id() const { return program_; }
    // -1 for a uniform the program does not have (GL ignores writes to it).
    GLint Uniform(const char* name) const;

private:
    GLuint program_ = 0;
    mutable std::vector<std::pair<std::string, GLint>> uniforms_;
};

// The GLSL ES 3.00 header every shader starts with.
inline constexpr const char* kGlslHeader = "#version 300 es\nprecision highp float;\n";

}  // namespace Engine
