/*
 * Compiles a vertex and a fragment source behind a common header, links them and remembers uniform
 * locations by name. Build must succeed before id and Uniform give anything useful. It can be
 * called again, after which locations fetched earlier must be looked up anew.
 */
#include "platform/render/GlProgram.h"

#include <stdexcept>

namespace Engine {
namespace {

// The header goes first because GLSL wants #version before all else, so the body must not bring
// its own. Returns 0 on failure; the log is cut to fit 2048 bytes.
GLuint Compile(GLenum type, std::string_view body, std::string* error) {
    const std::string source = std::string(kGlslHeader) + std::string(body);
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error) {
            char log[2048] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            *error =
                std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(std::string_view vertexSource, std::string_view fragmentSource,
                      std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            *error = std::string("link: ") + log;
        }
        glDeleteProgram(program);
        return false;
    }
    // The old program goes only after a successful link, so a failed Build leaves it usable.
    if (program_) glDeleteProgram(program_);
    program_ = program;
    uniforms_.clear();
    return true;
}

GLint GlProgram::Uniform(const char* name) const {
    for (const auto& [n, location] : uniforms_) {
        if (n == name) return location;
    }
    const GLint location = glGetUniformLocation(program_, name);
    // A -1 is remembered as well, so missing names are not asked for again.
    uniforms_.emplace_back(name, location);
    return location;
}

}  // namespace Engine
