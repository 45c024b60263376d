// A linked GLSL ES 1.00 program. Sources come from files (the game's own
// shaders) or from strings (the engine's standard sprite program).
#pragma once

#include <string>
#include <unordered_map>

#include "ref.h"

namespace eng {

class ShaderProgram : public Ref {
public:
    // Compiles and links; stops the program with a message naming the file
    // when a source is missing or does not compile. Attribute locations are
    // bound before linking: a_position 0, a_color 1, a_texCoord 2.
    static RefPtr<ShaderProgram> createFromFiles(const std::string& vertexPath, const std::string& fragmentPath);
    static RefPtr<ShaderProgram> createFromSources(const std::string& vertexSource, const std::string& fragmentSource,
                                                   const std::string& label);

    // The engine's textured, vertex-colour-tinted program (premultiplied).
    static ShaderProgram* standardSprite();

    // Binds an attribute name to a location and relinks.
    void bindAttribLocation(const std::string& name, unsigned location);

    void use() const;
    int uniformLocation(const std::string& name) const;  // -1 when absent
    // Sets an integer uniform on this program (uses it first).
    void setUniformInt(const std::string& name, int value) const;

    unsigned glName() const { return program_; }
    ~ShaderProgram() override;

private:
    ShaderProgram() = default;
    void build(const std::string& vertexSource, const std::string& fragmentSource, const std::string& vertexName,
               const std::string& fragmentName);
    void link();
    unsigned program_ = 0;
    unsigned contextSerial_ = 0;  // the GL context the program belongs to
    std::string label_;           // names the sources in error messages
    mutable std::unordered_map<std::string, int> uniforms_;
};

}  // namespace eng
