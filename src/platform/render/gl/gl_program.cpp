/*
 * Compiles a vertex and a fragment shader, links them into one program and sends uniform values to
 * it. Build looks up each known uniform name once and stores its location; the setters then index
 * that table by the U value and skip names the program lacks. Build has to succeed before the
 * setters mean anything, and since glUniform calls act on the program in use, Use must come before
 * them.
 */
#include "platform/render/gl/gl_program.h"

#include <glm/gtc/type_ptr.hpp>

namespace dinosim::gl {

const char* const kShaderHeader = "#version 330 core\n";

namespace {

// Indexed by the value of U, so the order here must match the enum. The assertion below compares
// only the counts; two swapped names would still compile and send values to the wrong uniforms.
constexpr const char* kUniformNames[] = {
    "uModel",      "uViewProj",     "uInvViewProj",    "uNormalMatrix", "uColor",
    "uMainTex",    "uTexTransform", "uLighting",       "uSunDir",       "uSunColor",
    "uAmbient",    "uCameraPos",    "uFogColor",       "uFogParams",    "uClipPlane",
    "uTime",       "uSkyTop",       "uSkyHorizon",     "uSkyGround",    "uSkySun",
    "uExposure",   "uReflection",   "uReflectionMode", "uInvViewport",  "uWaterParams",
    "uUnderwater", "uSoftEdge",     "uCookie",         "uCookieU",      "uCookieV",
    "uSkyTint",    "uSkyFog",       "uFlareParams"};
static_assert(std::size(kUniformNames) == static_cast<std::size_t>(U::Count));

// Returns 0 on failure, with the driver's message in log, cut to fit the buffer; the failed shader
// object is already deleted then.
GLuint Compile(GLenum type, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(type);
    const std::string full = std::string(kShaderHeader) + source;
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::Build(const char* name, const std::string& vertex, const std::string& fragment,
                    std::string& error) {
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
    if (!vs) {
        error = std::string("shader '") + name + "' (vertex): " + log;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string("shader '") + name + "' (fragment): " + log;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    // Attribute slots are fixed so every vertex layout binds the same way.
    glBindAttribLocation(id_, 0, "aPosition");
    glBindAttribLocation(id_, 1, "aNormal");
    glBindAttribLocation(id_, 2, "aUV");
    glBindAttribLocation(id_, 3, "aColor");
    // Attribute bindings take effect at link time, so they have to be set before this call.
    glLinkProgram(id_);
    // The linked program no longer needs these handles; GL frees the shader objects once the
    // program that holds them is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetProgramInfoLog(id_, sizeof buffer, nullptr, buffer);
        error = std::string("shader '") + name + "' (link): " + buffer;
        // id_ keeps the failed program, which the destructor deletes.
        return false;
    }
    for (int i = 0; i < static_cast<int>(U::Count); ++i) {
        locations_[i] = glGetUniformLocation(id_, kUniformNames[i]);
    }
    return true;
}

void Program::Set(U u, float v) const {
    if (Loc(u) >= 0) glUniform1f(Loc(u), v);
}
void Program::Set(U u, int v) const {
    if (Loc(u) >= 0) glUniform1i(Loc(u), v);
}
void Program::Set(U u, const Vec2& v) const {
    if (Loc(u) >= 0) glUniform2f(Loc(u), v.x, v.y);
}
void Program::Set(U u, const Vec3& v) const {
    if (Loc(u) >= 0) glUniform3f(Loc(u), v.x, v.y, v.z);
}
void Program::Set(U u, const Vec4& v) const {
    if (Loc(u) >= 0) glUniform4f(Loc(u), v.x, v.y, v.z, v.w);
}
void Program::Set(U u, const Mat4& m) const {
    if (Loc(u) >= 0) glUniformMatrix4fv(Loc(u), 1, GL_FALSE, glm::value_ptr(m));
}
void Program::SetMat3(U u, const Mat4& m) const {
    if (Loc(u) < 0) return;
    const glm::mat3 m3(m);
    glUniformMatrix3fv(Loc(u), 1, GL_FALSE, glm::value_ptr(m3));
}

}  // namespace dinosim::gl
