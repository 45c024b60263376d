// Compiling and linking GLSL ES 1.00 programs. A source that does not compile
// or a program that does not link is a broken asset: the program stops with
// the GL info log and the name of the file at fault.
#include "engine/shader_program.h"

#include <GLES2/gl2.h>

#include "engine/file_utils.h"
#include "engine/gl_context_serial.h"

namespace eng {

namespace {

// Positions arrive in window pixels; the projection alone maps them.
constexpr const char* kSpriteVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Texel and vertex colour are both premultiplied, so their product is too.
constexpr const char* kSpriteFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

ShaderProgram* g_standardSprite = nullptr;

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return "no log";
    std::string log(size_t(length), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

GLuint compile(GLenum stage, const std::string& source, const std::string& name) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) fatalAssetError(name, "shader does not compile: " + infoLog(shader, false));
    return shader;
}

}  // namespace

RefPtr<ShaderProgram> ShaderProgram::createFromFiles(const std::string& vertexPath, const std::string& fragmentPath) {
    const std::string vertex = FileUtils::readAsset(vertexPath);
    const std::string fragment = FileUtils::readAsset(fragmentPath);
    RefPtr<ShaderProgram> program(new ShaderProgram, AdoptRef{});
    program->build(vertex, fragment, vertexPath, fragmentPath);
    return program;
}

RefPtr<ShaderProgram> ShaderProgram::createFromSources(const std::string& vertexSource,
                                                       const std::string& fragmentSource, const std::string& label) {
    RefPtr<ShaderProgram> program(new ShaderProgram, AdoptRef{});
    program->build(vertexSource, fragmentSource, label + " (vertex)", label + " (fragment)");
    return program;
}

ShaderProgram* ShaderProgram::standardSprite() {
    // One per GL context; a program of an older context is dropped without
    // touching GL (its name means nothing to the current one).
    if (!g_standardSprite || g_standardSprite->contextSerial_ != glContextSerial()) {
        if (g_standardSprite) g_standardSprite->release();
        g_standardSprite = createFromSources(kSpriteVertex, kSpriteFragment, "standard sprite program").leak();
    }
    return g_standardSprite;
}

void ShaderProgram::build(const std::string& vertexSource, const std::string& fragmentSource,
                          const std::string& vertexName, const std::string& fragmentName) {
    label_ = vertexName + " + " + fragmentName;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, vertexName);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, fragmentName);
    contextSerial_ = glContextSerial();
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Shaders go away with the program once it no longer needs them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    glBindAttribLocation(program_, 0, "a_position");
    glBindAttribLocation(program_, 1, "a_color");
    glBindAttribLocation(program_, 2, "a_texCoord");
    link();
}

void ShaderProgram::link() {
    glLinkProgram(program_);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) fatalAssetError(label_, "program does not link: " + infoLog(program_, true));
    uniforms_.clear();
    // Samplers read texture unit 0 unless a program says otherwise.
    setUniformInt("u_texture", 0);
    // The game links a handful of programs, nearly all at their first use.
    // Mesa's compiler keeps its built-in function library (some 7 MB) for as
    // long as it may compile again; letting it go costs the next compile a
    // few milliseconds to build it anew. The heap it frees is handed back at
    // the next scene change, which trims the heap anyway; trimming here
    // would cost the first frame several milliseconds.
    glReleaseShaderCompiler();
}

ShaderProgram::~ShaderProgram() {
    if (program_ && contextSerial_ == glContextSerial()) glDeleteProgram(program_);
}

void ShaderProgram::bindAttribLocation(const std::string& name, unsigned location) {
    glBindAttribLocation(program_, location, name.c_str());
    link();
}

void ShaderProgram::use() const { glUseProgram(program_); }

int ShaderProgram::uniformLocation(const std::string& name) const {
    auto found = uniforms_.find(name);
    if (found != uniforms_.end()) return found->second;
    const int location = glGetUniformLocation(program_, name.c_str());
    uniforms_.emplace(name, location);
    return location;
}

void ShaderProgram::setUniformInt(const std::string& name, int value) const {
    use();
    glUniform1i(uniformLocation(name), value);
}

}  // namespace eng
