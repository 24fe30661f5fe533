#include "GlShaders.hpp"

#include <vector>

#include "engine/core/Log.hpp"

namespace engine::gl {
namespace {

GLuint Compile(const char* name, GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    // A null length array tells GL to read the text up to its terminating zero.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminating zero. At least one zeroed char is kept, so
        // with an empty log data() still points to a valid empty string for the message.
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        Log::Errorf("render", "shader '{}' ({}) does not compile: {}", name,
                    stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Returns a program the caller owns, or 0 on failure. The name appears only in log messages.
GLuint BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody,
                    bool desktop) {
    // The version directive has to come before any other code, so the header leads both stages. ES
    // fragment shaders have no default precision for float or sampler2DShadow, hence the two extra
    // lines.
    const std::string header =
        desktop ? "#version 330 core\n"
                : "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, header + vertexBody);
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, header + fragmentBody);
    // Both stages are compiled before this test, so one run logs the errors of both. Whichever
    // stage did compile is released here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion and live on until the program itself goes, so
    // deleting the program is enough to free everything.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        Log::Errorf("render", "shader '{}' does not link: {}", name, log.data());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Lit surfaces: lambert from one directional light with a soft shadow, hemisphere
// ambient, emission and distance fog.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    mat3 m = mat3(aModel);
    // The cofactor matrix carries normals through any affine transform (non-uniform
    // scale included) without an inverse; a mirroring transform flips its sign.
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float handedness = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
    vec3 n = normalize(cofactor * aNormal) * handedness;
    vWorld = world.xyz;
    vNormal = n;
    vUV = aUV;
    vColor = aColor;
    vShadow = uShadowMatrix * vec4(world.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// ShadowLight returns 1 (fully lit) outside the shadow map; inside, its taps sit at -2.25, -0.75,
// 0.75 and 2.25 texels on each axis. Shadow dims only the direct term: strength 0.6 with half the
// taps lit leaves 1 - 0.6 * 0.5 = 0.7 of it. Surfaces facing away from the light skip the lookups.
// Emission and fog also apply to unlit surfaces, and fog leaves alpha alone. At density 0.01 and
// distance 100, exp(-1) keeps about 37% of the surface colour.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform int uFlags;  // 1 unlit, 2 receives shadows (and a shadow map is bound)
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 outColor;

// SHADOW_SIDE (defined by the renderer, 1 to 4) is the side of the filter's square of taps.
float ShadowLight() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Taps 1.5 texels apart, each a hardware 2x2 comparison: a wide, smooth edge.
    const float middle = float(SHADOW_SIDE - 1) * 0.5;
    float lit = 0.0;
    for (int y = 0; y < SHADOW_SIDE; ++y) {
        for (int x = 0; x < SHADOW_SIDE; ++x) {
            vec2 offset = (vec2(float(x), float(y)) - middle) * 1.5 * uShadowTexel;
            lit += texture(uShadowMap, vec3(p.xy + offset, p.z));
        }
    }
    return lit / float(SHADOW_SIDE * SHADOW_SIDE);
}

void main() {
    vec4 albedo = uColor * vColor * texture(uTexture, vUV);
    vec3 rgb;
    if ((uFlags & 1) != 0) {
        rgb = albedo.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float direct = max(dot(n, uToLight), 0.0);
        if ((uFlags & 2) != 0 && direct > 0.0)
            direct *= 1.0 - uShadowStrength * (1.0 - ShadowLight());
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        rgb = albedo.rgb * (ambient + uLightColor * direct);
    }
    rgb += uEmission;
    if (uFogDensity > 0.0) {
        float keep = exp(-uFogDensity * distance(vWorld, uCameraPosition));
        rgb = mix(uFogColor, rgb, keep);
    }
    outColor = vec4(rgb, albedo.a);
}
)";

// Position and model matrix use the same locations as in kLitVertex, so the same vertex layout can
// feed both. The mat4 takes up locations 4 to 7.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";

// The depth comes from the rasterised triangle, and the colour is a constant. No texture is read
// and nothing is discarded, so transparent texels still write depth as solid ones do.
const char* const kDepthFragment = R"(
out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

// A camera's view-space normals (0.5 + 0.5 n), for cameras that keep DepthNormals.
const char* const kNormalsFragment = R"(
in vec3 vNormal;
uniform mat4 uView;
out vec4 outColor;
void main() {
    vec3 n = normalize(mat3(uView) * normalize(vNormal));
    outColor = vec4(n * 0.5 + 0.5, 1.0);
}
)";

// One triangle covering the screen; each pixel looks up the gradient by the height of
// its view direction.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is unprojected to the far plane, and the camera position is subtracted to get its
// direction. Splitting on the sign of h keeps the base of pow from going negative, where GLSL
// leaves the result undefined. Exponents below 1 make the colour leave the horizon quickly: at h =
// 0.1 the mix is already about 28% uTop, and at h = -0.1 about 35% uBottom.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 outColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uTop, pow(h, 0.55)) : mix(uHorizon, uBottom, pow(-h, 0.45));
    outColor = vec4(c, 1.0);
}
)";

// Expands a corner into a billboard along uRight and uUp. Adding 0.5 gives UVs from 0 to 1 only
// for corners between -0.5 and 0.5, which makes aCenterSize.w the full edge length when the axes
// are unit vectors. Corner (0.5, -0.5) with size 2 lands one unit right and one down, with UV (1,
// 0).
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec3 p = aCenterSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCenterSize.w;
    vUV = aCorner + 0.5;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// Particles and sprites both draw a texture tinted by a per-vertex colour.
const char* const kTintedTextureFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = vColor * texture(uTexture, vUV); }
)";

// There is no model matrix, so positions must already be in the space uMatrix maps to clip space.
// The outputs match the inputs of kTintedTextureFragment.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// The finished screen image into the window, pixel for pixel. A draw rather than a
// framebuffer blit: WebGL copies a blit into the page's canvas slowly (in headless
// Chromium it cost more than the whole frame's drawing).
const char* const kPresentFragment = R"(
uniform sampler2D uScreen;
out vec4 outColor;
void main() { outColor = vec4(texelFetch(uScreen, ivec2(gl_FragCoord.xy), 0).rgb, 1.0); }
)";

// A smaller picture scaled up onto the target, interpolated between its pixels.
const char* const kScaleFragment = R"(
uniform sampler2D uImage;
uniform vec2 uInverseSize;  // of the target's pixels
out vec4 outColor;
void main() { outColor = vec4(texture(uImage, gl_FragCoord.xy * uInverseSize).rgb, 1.0); }
)";

}  // namespace engine::gl
