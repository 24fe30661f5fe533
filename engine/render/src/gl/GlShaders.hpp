#pragma once
// The renderer's GLSL programs. Sources are written once for GLSL 3.30 core and GLSL ES
// 3.00 (the header differs), using nothing WebGL 2 lacks.

#include "GlApi.hpp"

#include <string>

namespace engine::gl {

struct Program {
    GLuint id = 0;
    GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }
};

/// Compiles and links; 0 (errors logged with the program's name) on failure.
GLuint BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody,
                    bool desktop);

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kNormalsFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kTintedTextureFragment;  // particles and sprites
extern const char* const kSpriteVertex;
extern const char* const kPresentFragment;  // with kSkyVertex's full-screen triangle
extern const char* const kScaleFragment;    // the same

}  // namespace engine::gl
