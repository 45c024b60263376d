// Writes particle effects as Apple XML property lists.
#include "tools/fxgen/particle_plist.h"

#include <charconv>
#include <sstream>

namespace trellimar::fxgen {
namespace {

// Shortest text that reads back as the same double, independent of locale.
std::string number(double v) {
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room. to_chars adds no terminating zero, which is why the string is built from the end
    // pointer.
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, result.ptr);
    // Keeps whole numbers recognisable as reals: 4 becomes "4.0", while 0.3 and 1e+30 stay as they
    // are.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// Collects key and value lines in call order, and text() wraps them in the document header and
// footer. Keys and strings are inserted without escaping, so they must not contain XML markup
// characters such as & or <.
class PlistWriter {
public:
    void real(const char* key, double v) { entry(key, "<real>" + number(v) + "</real>"); }
    void integer(const char* key, int v) { entry(key, "<integer>" + std::to_string(v) + "</integer>"); }
    void string(const char* key, const std::string& v) { entry(key, "<string>" + v + "</string>"); }
    void boolean(const char* key, bool v) { entry(key, v ? "<true/>" : "<false/>"); }
    void colour(const char* key, const Colour& c) {
        // A colour is stored as one string, not as four numbers: 1, 0.76, 0.16, 1 becomes
        // "{1.0,0.76,0.16,1.0}".
        string(key, std::string("{") + number(c.r) + "," + number(c.g) + "," + number(c.b) + "," + number(c.a) + "}");
    }
    std::string text() const {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n" +
               body_.str() + "</dict>\n</plist>\n";
    }

private:
    void entry(const char* key, const std::string& value) { body_ << "  <key>" << key << "</key>" << value << "\n"; }
    std::ostringstream body_;
};

}  // namespace

// Every key is spelled out by hand, so a new setting reaches the file only once it has a line
// here. The fixed order keeps the output identical for equal settings.
std::string particlePlist(const ParticleEffect& e) {
    PlistWriter w;
    w.string("textureFileName", e.texture);
    w.integer("maxParticles", e.maxParticles);
    w.real("emissionRate", e.emissionRate);
    // The endless marker needs no special case: -1 is written as "-1.0".
    w.real("duration", e.duration);
    w.real("lifespan", e.lifespan);
    w.real("lifespanVariance", e.lifespanVariance);
    w.real("angle", e.angle);
    w.real("angleVariance", e.angleVariance);
    w.real("speed", e.speed);
    w.real("speedVariance", e.speedVariance);
    w.real("gravityX", e.gravityX);
    w.real("gravityY", e.gravityY);
    w.real("positionVarianceX", e.positionVarianceX);
    w.real("positionVarianceY", e.positionVarianceY);
    w.real("startSize", e.startSize);
    w.real("startSizeVariance", e.startSizeVariance);
    w.real("endSize", e.endSize);
    w.real("endSizeVariance", e.endSizeVariance);
    w.real("startSpin", e.startSpin);
    w.real("endSpin", e.endSpin);
    w.colour("startColor", e.startColor);
    w.colour("startColorVariance", e.startColorVariance);
    w.colour("endColor", e.endColor);
    w.colour("endColorVariance", e.endColorVariance);
    w.boolean("blendAdditive", e.blendAdditive);
    w.boolean("autoRemoveOnFinish", e.autoRemoveOnFinish);
    w.real("prewarmSeconds", e.prewarmSeconds);
    return w.text();
}

}  // namespace trellimar::fxgen
