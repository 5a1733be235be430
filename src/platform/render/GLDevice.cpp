/*
 * Draws prepared camera plans with OpenGL 3.3 into offscreen targets and then copies the finished
 * frame to the window or into memory. After Init, a frame runs BeginFrame, DrawCamera for each
 * camera, BeginOverlays, EndFrame, then Present or ReadFrame; EndFrame sets the flag those last
 * two wait for. DrawCamera uploads a plan's instances and stream geometry if they changed, renders
 * the shadow map, then draws opaque batches before transparent ones. Meshes and textures are
 * copied to the GPU on first use and again when their version moves. Batches share a record of the
 * last program and state, which must be dropped whenever GL state is changed behind its back.
 */
#include "platform/render/GLDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

namespace aegis::render_detail {

namespace {

// Locations 3 to 6 carry the model matrix one column each and 7 the colour, fed per instance or as
// constants by DrawMeshBatch. The mirror factor undoes the sign the cofactor matrix picks up from
// a negative determinant: with scale (-1, 1, 1) the cofactor turns an up normal into (0, -1, 0),
// and multiplying by -1 brings it back to (0, 1, 0).
constexpr const char* kMeshVS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  // The cofactor matrix transforms normals correctly under non-uniform scale, no inverse needed.
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float mirror = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
  vNormal = cof * aNormal * mirror;
  vWorld = world.xyz;
  vUv = aUv;
  vColor = iColor;
  gl_Position = uViewProj * world;
}
)";

// Shared by the mesh and the stream fragment shaders.
constexpr const char* kFogGLSL = R"(
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uFogMode;     // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform bool uAdditive;
float ViewDepth(vec3 world) { return dot(world - uCameraPos, uCameraForward); }
vec3 ApplyFog(vec3 color, float depth) {
  float f = 1.0;
  if (uFogMode == 1) f = clamp((uFogParams.y - depth) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
  else if (uFogMode == 2) f = exp(-uFogParams.z * depth);
  else if (uFogMode == 3) { float d = uFogParams.z * depth; f = exp(-d * d); }
  // Additive light fades to nothing in fog instead of towards the fog colour.
  return uAdditive ? color * f : mix(uFogColor, color, f);
}
)";

constexpr const char* kMeshFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform bool uLit;
uniform bool uReceiveShadows;
uniform bool uShadowsOn;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform mat4 uLightViewProj;
uniform float uShadowTexel;   // one texel in shadow-map coordinates
uniform float uShadowKernel;  // PCF tap spacing in texels
uniform float uDepthBias;     // constant part, shadow-map depth units
uniform float uSlopeBias;     // per unit of the surface's slope to the light
uniform float uNormalOffset;
uniform float uShadowStrength;
uniform vec2 uShadowFade;     // view depths where shadows start and finish fading out
out vec4 fragColor;

float Shadow(vec3 n, float ndl, float depth) {
  // Look the map up slightly off the surface, and compare with a bias that grows with the
  // slope just enough to cover the filter's reach: no acne, and shadows stay at their casters.
  vec4 lc = uLightViewProj * vec4(vWorld + n * uNormalOffset, 1.0);
  vec3 s = lc.xyz / lc.w * 0.5 + 0.5;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float slope = min(sqrt(max(1.0 - ndl * ndl, 0.0)) / max(ndl, 0.05), 8.0);
  float ref = s.z - uDepthBias - uSlopeBias * slope;
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(uShadowMap, vec3(s.xy + vec2(x, y) * uShadowTexel * uShadowKernel, ref));
  float lit = sum / 9.0;
  float fade = clamp((depth - uShadowFade.x) / max(uShadowFade.y - uShadowFade.x, 1e-4), 0.0, 1.0);
  return mix(1.0, mix(lit, 1.0, fade), uShadowStrength);
}

void main() {
  vec4 albedo = texture(uTexture, vUv) * vColor;
  float depth = ViewDepth(vWorld);
  vec3 color = albedo.rgb;
  if (uLit) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uToSun), 0.0);
    float shadow = 1.0;
    if (uReceiveShadows && uShadowsOn && ndl > 0.0) shadow = Shadow(n, ndl, depth);
    // Shadowed parts keep the ambient light: shadows are tinted, never black.
    color = albedo.rgb * (uAmbient + uSunColor * ndl * shadow);
  }
  fragColor = vec4(ApplyFog(color, depth), albedo.a);
}
)";

// Stream vertices arrive in world space, so there is no model matrix, and the position goes
// straight to the fragment shader for the fog depth.
constexpr const char* kStreamVS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorld = aPosition;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Unlit: texture times vertex colour, then fog. Like the mesh fragment shader it relies on Init to
// prepend the version line and the fog functions.
constexpr const char* kStreamFS = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTexture, vUv) * vColor;
  fragColor = vec4(ApplyFog(c.rgb, ViewDepth(vWorld)), c.a);
}
)";

// Uses the same attribute locations for the model matrix as the mesh shader, so one vertex array
// per mesh serves both the shadow pass and the camera pass. Moving a location here means moving it
// there and in MeshFor.
constexpr const char* kDepthVS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// Empty on purpose: the rasterizer writes the depth itself and the shadow framebuffer has no
// colour attachment.
constexpr const char* kDepthFS = R"(#version 330 core
void main() {}
)";

// Returns 0 after logging the driver's message, so callers test for 0 and there is no shader left
// to delete. The name only labels the log line.
GLuint Compile(GLenum type, const std::string& src, const char* name) {
  GLuint s = glCreateShader(type);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("render: shader ") + name + " does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Both stages are compiled before either is checked, so one run logs the errors of both. The
// caller owns the returned program; 0 means failure, with everything made on the way already
// deleted.
GLuint Link(const std::string& vs, const std::string& fs, const char* name) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it: GL keeps it until the program goes, so no shader
  // names need to be remembered.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(std::string("render: program ") + name + " does not link: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// GPU copy of one mesh. The cache is keyed by address, and a new mesh can land on the address of a
// dead one, so ref is compared as well as version before the copy is reused. The two vertex arrays
// share the buffers; just the instanced one has the per-instance attributes enabled.
struct GpuMesh {
  GLuint vbo = 0, ibo = 0, vaoInstanced = 0, vaoSingle = 0;
  GLsizei indexCount = 0;
  std::uint32_t version = 0;
  Ref<Mesh> ref;
};

// GPU copy of one texture, with the same address, ref and version check as GpuMesh. An id of 0
// means nothing has been created yet.
struct GpuTexture {
  GLuint id = 0;
  std::uint32_t version = 0;
  Ref<Texture2D> ref;
};

// Uniform locations of one program. A name the program lacks stays at -1, and GL silently ignores
// writes to -1, which is why the stream program can use the same struct although it has no
// lighting or shadow uniforms.
struct Uniforms {
  GLint viewProj = -1, texture = -1, shadowMap = -1, lit = -1, receiveShadows = -1, shadowsOn = -1,
        toSun = -1, sunColor = -1, ambient = -1, lightViewProj = -1, shadowTexel = -1,
        shadowKernel = -1, depthBias = -1, slopeBias = -1, normalOffset = -1, shadowStrength = -1,
        shadowFade = -1, cameraPos = -1, cameraForward = -1, fogMode = -1, fogColor = -1,
        fogParams = -1, additive = -1;
  // Must run on a linked program, and again if the program is ever relinked, since linking may
  // hand out different locations.
  void Find(GLuint p) {
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    viewProj = u("uViewProj");
    texture = u("uTexture");
    shadowMap = u("uShadowMap");
    lit = u("uLit");
    receiveShadows = u("uReceiveShadows");
    shadowsOn = u("uShadowsOn");
    toSun = u("uToSun");
    sunColor = u("uSunColor");
    ambient = u("uAmbient");
    lightViewProj = u("uLightViewProj");
    shadowTexel = u("uShadowTexel");
    shadowKernel = u("uShadowKernel");
    depthBias = u("uDepthBias");
    slopeBias = u("uSlopeBias");
    normalOffset = u("uNormalOffset");
    shadowStrength = u("uShadowStrength");
    shadowFade = u("uShadowFade");
    cameraPos = u("uCameraPos");
    cameraForward = u("uCameraForward");
    fogMode = u("uFogMode");
    fogColor = u("uFogColor");
    fogParams = u("uFogParams");
    additive = u("uAdditive");
  }
};

void SetVec3(GLint loc, const Vector3& v) { glUniform3f(loc, v.x, v.y, v.z); }
// Drops the alpha; the shaders take light and fog colours as vec3.
void SetRgb(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }

}  // namespace

// Gives code outside this anonymous namespace the same compile, link and log path. The caller has
// to delete the program, and gets 0 on failure.
unsigned LinkProgram(const std::string& vs, const std::string& fs, const char* name) {
  return Link(vs, fs, name);
}

// Holds the GL names and cached state of the device. A name of 0 means not created, which the
// methods use as their test for whether there is something to draw into.
struct GLDevice::Impl {
  // The sample count actually in use: 0 or at least 2. It falls to 0 for good if a multisampled
  // target cannot be made.
  int samples = 0;
  int shadowSize = kShadowMapSize;  // 0: no shadows (the map stays, one texel, for the sampler)
  GLuint meshProgram = 0, streamProgram = 0, depthProgram = 0;
  Uniforms mesh, stream;
  GLint depthLightViewProj = -1;
  // Each camera's instances and stream geometry in buffers of its own, kept while its plan is:
  // a frame that draws a kept plan uploads nothing.
  struct PlanBuffers {
    // Zero until BuffersFor creates them. There is no vertex array for instances because each mesh
    // has its own and is pointed at instanceVbo when drawn.
    GLuint instanceVbo = 0, streamVbo = 0, streamIbo = 0, streamVao = 0;
    std::uint64_t generation = 0;                                    // of the plan uploaded
    std::size_t instanceBytes = 0, vertexBytes = 0, indexBytes = 0;  // storage sizes
  };
  // Indexed by the slot passed to DrawCamera, so a camera must keep its slot from frame to frame
  // for its kept plan to be recognised.
  std::vector<PlanBuffers> planBuffers;
  // Set by DrawCamera before its first batch; MeshFor and DrawMeshBatch read it instead of taking
  // a parameter.
  GLuint instanceVbo = 0;  // of the camera being drawn
  GLuint shadowFbo = 0, shadowTex = 0;
  // The map starts at one texel and takes its size with the first shadow pass: clearing a
  // 2048² depth texture up front costs the first frame ~10 ms on a software rasterizer.
  bool shadowSized = false;
  // With multisampling the colour goes to the renderbuffer and is resolved into resolveTex;
  // without it the scene draws directly into sceneColorTex and the resolve pair stays 0.
  GLuint sceneFbo = 0, sceneColorRb = 0, sceneColorTex = 0, sceneDepthRb = 0;
  GLuint resolveFbo = 0, resolveTex = 0;
  // Below 1 the cameras draw into a smaller scene target, scaled up into the full-size overlay
  // target the UI then draws into sharp (fill rate is what a software rasterizer runs out of).
  float renderScale = 1.f;
  GLuint overlayFbo = 0, overlayTex = 0;
  PixelSize size;     // of the scene target
  PixelSize outSize;  // of the finished frame
  // Cleared by BeginFrame and set by EndFrame. Present and ReadFrame do nothing until it is set,
  // so a half-drawn frame is not shown.
  bool frameReady = false;
  std::int64_t frames = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture2D*, GpuTexture> textures;

  // Current state, so batches that agree skip the GL calls.
  GLuint boundProgram = 0;
  // False means the contents of state say nothing about GL, and the next ApplyState sends
  // everything.
  bool haveState = false;
  StateKey state;

  bool Init(int msaa, int shadowMapSize);
  void Shutdown();
  bool MakeTargets(PixelSize s, int wantSamples);
  void FreeTargets();
  GpuMesh& MeshFor(const Mesh* m);
  PlanBuffers& BuffersFor(std::size_t slot);
  // Uploads into fresh storage of a size that stays put while the data grows and shrinks a
  // little (the tail is whatever was there): the driver's allocator then hands the same blocks
  // back frame after frame, instead of new pages that fault in as they are first written (that
  // cost a moving frame of the stress load half its time).
  std::vector<unsigned char> staging;
  template <class T>
  void Stream(GLenum target, const std::vector<T>& data, std::size_t& storage) {
    // Storage is replaced when the data outgrows it or falls below a quarter of it, with an eighth
    // to spare, rounded to 4096. For 10000 bytes: 10000 + 1250 + 4095 = 15345, cut down to 12288.
    // That size then holds until the data passes 12288 or drops under 3072 bytes.
    const std::size_t bytes = data.size() * sizeof(T);
    if (bytes > storage || bytes < storage / 4)
      storage = (bytes + bytes / 8 + 4095) & ~std::size_t{4095};
    if (staging.size() < storage) staging.resize(storage);
    std::memcpy(staging.data(), data.data(), bytes);
    // The whole storage size is uploaded, which is why staging must be at least that large even
    // though just the first bytes are new.
    glBufferData(target, static_cast<GLsizeiptr>(storage), staging.data(), GL_STREAM_DRAW);
  }
  GLuint TextureFor(const Texture2D* t);
  void Collect();
  // Uniforms belong to a program, so after a switch the remembered state no longer tells what the
  // new program holds. Dropping haveState makes the next ApplyState send the per-batch uniforms
  // again.
  void UseProgram(GLuint p) {
    if (boundProgram != p) {
      glUseProgram(p);
      boundProgram = p;
      haveState = false;
    }
  }
  void ApplyState(const StateKey& k, const Uniforms& u, bool meshProgram);
  void DrawMeshBatch(const DrawBatch& b, const CameraPlan& plan, RenderStats& stats, bool shadow);
  void SetFrameUniforms(const Uniforms& u, const CameraPlan& plan, bool meshProgram);
  // A multisampled target cannot be scaled by a blit, so later steps read the resolved copy when
  // there is one. It holds the picture only after the resolve blit in BeginOverlays or EndFrame.
  GLuint sceneResult() const { return samples > 0 ? resolveFbo : sceneFbo; }
  GLuint finalFbo() const { return overlayFbo ? overlayFbo : sceneResult(); }
};

// Builds what does not depend on the frame size; the colour and depth targets wait for the first
// BeginFrame. Needs a current GL context. On false the caller should not go on to draw.
bool GLDevice::Impl::Init(int msaa, int shadowMapSize) {
  shadowSize = std::max(0, shadowMapSize);
  // A size of 0 or 1 already fits the one-texel map, so the first shadow pass has nothing to
  // enlarge.
  shadowSized = shadowSize <= 1;
  meshProgram = Link(kMeshVS, std::string("#version 330 core\n") + kFogGLSL + kMeshFS, "mesh");
  streamProgram =
      Link(kStreamVS, std::string("#version 330 core\n") + kFogGLSL + kStreamFS, "stream");
  depthProgram = Link(kDepthVS, kDepthFS, "depth");
  if (!meshProgram || !streamProgram || !depthProgram) return false;
  mesh.Find(meshProgram);
  stream.Find(streamProgram);
  depthLightViewProj = glGetUniformLocation(depthProgram, "uLightViewProj");
  glUseProgram(meshProgram);
  // Sampler units are stored in the program, so setting them once is enough. The shadow map needs
  // a unit of its own: GL refuses to draw when two samplers of different types point at the same
  // unit.
  glUniform1i(mesh.texture, 0);
  glUniform1i(mesh.shadowMap, 1);
  glUseProgram(streamProgram);
  glUniform1i(stream.texture, 0);
  glUseProgram(0);

  glGenTextures(1, &shadowTex);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  // The default minifying filter expects mipmaps, and without them the texture would be
  // incomplete. Linear filtering together with the compare mode below lets one lookup blend
  // neighbouring comparison results.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a sampler2DShadow lookup compare its reference depth with the stored one and return how
  // lit the point is, 1 where the reference is less or equal.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  // With no colour attachment, a draw or read buffer that names one would make this framebuffer
  // incomplete in GL 3.3.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!shadowOk) {
    Log::Error("render: the shadow-map framebuffer is incomplete");
    return false;
  }

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A request of 8 on a driver that allows 4 gives 4; a request of 1, or a driver limit below 2,
  // gives 0, which means the plain single-sample path.
  samples = msaa > 1 ? std::min(msaa, static_cast<int>(maxSamples)) : 0;
  if (samples < 2) samples = 0;
  return true;
}

// GL ignores the name 0 in deletes, so this works on a partly built set as well. Clearing the
// names matters: sceneFbo == 0 is what makes BeginFrame rebuild and the other frame steps return
// early.
void GLDevice::Impl::FreeTargets() {
  const GLuint fbos[] = {sceneFbo, resolveFbo, overlayFbo};
  glDeleteFramebuffers(3, fbos);
  const GLuint rbs[] = {sceneColorRb, sceneDepthRb};
  glDeleteRenderbuffers(2, rbs);
  const GLuint texs[] = {sceneColorTex, resolveTex, overlayTex};
  glDeleteTextures(3, texs);
  sceneFbo = resolveFbo = sceneColorRb = sceneDepthRb = sceneColorTex = resolveTex = 0;
  overlayFbo = overlayTex = 0;
  size = outSize = {};
}

// Builds the targets for a finished frame of size out, all or nothing: on failure every piece made
// so far is freed. At scale 0.5 a 1080 by 1920 frame gets a 540 by 960 scene target. Sizes are
// rounded and kept at 1 or more, as a zero-sized attachment is incomplete.
bool GLDevice::Impl::MakeTargets(PixelSize out, int wantSamples) {
  FreeTargets();
  PixelSize s = out;
  if (renderScale < 1.f) {
    s.width = std::max(1, static_cast<int>(static_cast<float>(out.width) * renderScale + 0.5f));
    s.height = std::max(1, static_cast<int>(static_cast<float>(out.height) * renderScale + 0.5f));
  }
  auto colorTexture = [](GLuint& tex, PixelSize size) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  };
  glGenFramebuffers(1, &sceneFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glGenRenderbuffers(1, &sceneDepthRb);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepthRb);
  if (wantSamples > 0) {
    // Depth and colour must have the same sample count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wantSamples, GL_DEPTH_COMPONENT24, s.width,
                                     s.height);
    glGenRenderbuffers(1, &sceneColorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColorRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wantSamples, GL_RGBA8, s.width, s.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColorRb);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, s.width, s.height);
    colorTexture(sceneColorTex, s);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColorTex, 0);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepthRb);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok && wantSamples > 0) {
    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    colorTexture(resolveTex, s);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  // Compares sizes, not the scale: if rounding gives the full size anyway, no overlay target is
  // made and the scene target doubles as the final one.
  if (ok && (s.width != out.width || s.height != out.height)) {
    glGenFramebuffers(1, &overlayFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, overlayFbo);
    colorTexture(overlayTex, out);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, overlayTex, 0);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    FreeTargets();
    return false;
  }
  // Recorded only on success, so BeginFrame can still see the old count after a failure and decide
  // to retry without multisampling.
  samples = wantSamples;
  size = s;
  outSize = out;
  return true;
}

// Returns the cached copy, uploading when it is new, changed or left over from another mesh at
// this address. The GL names are reused on a re-upload. The reference survives later insertions
// into the map, but not Collect or Shutdown. instanceVbo must be set before the first call.
GpuMesh& GLDevice::Impl::MeshFor(const Mesh* m) {
  GpuMesh& g = meshes[m];
  if (g.ref.get() == m && g.version == m->version()) return g;
  const bool fresh = g.vbo == 0;
  if (fresh) {
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glGenVertexArrays(1, &g.vaoInstanced);
    glGenVertexArrays(1, &g.vaoSingle);
  }
  g.ref = m;
  g.version = m->version();
  std::vector<float> data;
  data.reserve(m->vertices.size() * 8);
  const std::vector<Vector3>& normals = m->Normals();
  // Normals and uvs are used only when there is one per vertex; otherwise the mesh gets up normals
  // or zero uvs, so the 8-float vertex layout stays the same.
  const bool hasNormals = normals.size() == m->vertices.size();
  const bool hasUvs = m->uvs.size() == m->vertices.size();
  for (std::size_t i = 0; i < m->vertices.size(); ++i) {
    const Vector3& p = m->vertices[i];
    const Vector3 n = hasNormals ? normals[i] : Vector3::up;
    const Vector2 uv = hasUvs ? m->uvs[i] : Vector2::zero;
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  std::vector<GLuint> idx;
  idx.reserve(m->indices.size());
  const auto count = static_cast<int>(m->vertices.size());
  // An index outside the vertex list becomes 0, so the GPU never reads past the buffer: with 24
  // vertices, index 30 draws vertex 0.
  for (int i : m->indices) idx.push_back(static_cast<GLuint>(i >= 0 && i < count ? i : 0));
  g.indexCount = static_cast<GLsizei>(idx.size());
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  for (GLuint vao : {g.vaoInstanced, g.vaoSingle}) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The element buffer binding is recorded in the vertex array, so it has to be made once for
    // each of the two.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    constexpr GLsizei kStride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    // Needed just once, since the enables and divisors stay in the vertex array. The pointers set
    // here are provisional: DrawMeshBatch aims them at the right buffer and instance before each
    // draw.
    if (vao == g.vaoInstanced && fresh) {
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
      for (GLuint a = 3; a <= 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(static_cast<std::size_t>(a - 3) * 16));
        // Advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
      }
    }
  }
  // Must come before the vertex array is unbound: the last one bound still supplies the element
  // buffer this call fills.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)),
               idx.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  return g;
}

// Null gives the white texture, so an untextured material shows its plain colour. An upload binds
// the texture on whichever unit is active; ApplyState selects unit 0 first so that the shadow map
// on unit 1 is not replaced.
GLuint GLDevice::Impl::TextureFor(const Texture2D* t) {
  if (!t) t = Texture2D::whiteTexture();
  GpuTexture& g = textures[t];
  if (g.id && g.ref.get() == t && g.version == t->version()) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  g.ref = t;
  g.version = t->version();
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               t->pixels32().data());
  const bool point = t->filterMode == FilterMode::Point;
  // Must follow the upload of level 0, from which the smaller levels are made. Point textures use
  // a filter that never reads them.
  if (!point) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  const GLint wrap = t->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  haveState = false;  // the texture binding changed
  return g.id;
}

// Creates a slot's buffers on first use, with streamVao as the sign that they exist. Growing the
// vector may move its elements, so a reference from an earlier call must not be kept across a call
// with a new slot.
GLDevice::Impl::PlanBuffers& GLDevice::Impl::BuffersFor(std::size_t slot) {
  if (slot >= planBuffers.size()) planBuffers.resize(slot + 1);
  PlanBuffers& b = planBuffers[slot];
  if (b.streamVao) return b;
  glGenBuffers(1, &b.instanceVbo);
  glGenBuffers(1, &b.streamVbo);
  glGenBuffers(1, &b.streamIbo);
  glGenVertexArrays(1, &b.streamVao);
  glBindVertexArray(b.streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, b.streamVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.streamIbo);
  constexpr GLsizei kStride = sizeof(StreamVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<void*>(offsetof(StreamVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<void*>(offsetof(StreamVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<void*>(offsetof(StreamVertex, r)));
  glBindVertexArray(0);
  return b;
}

// GPU copies of meshes and textures that died go away now and then.
void GLDevice::Impl::Collect() {
  // Erasing returns the next entry, so the iterator moves on exactly once either way and no entry
  // is skipped.
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (!it->second.ref) {
      const GLuint bufs[] = {it->second.vbo, it->second.ibo};
      glDeleteBuffers(2, bufs);
      const GLuint vaos[] = {it->second.vaoInstanced, it->second.vaoSingle};
      glDeleteVertexArrays(2, vaos);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (!it->second.ref) {
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Sends only the differences from the last batch. The matching program must already be in use,
// because uniform writes go to the current one.
void GLDevice::Impl::ApplyState(const StateKey& k, const Uniforms& u, bool meshProg) {
  if (haveState && k == state) return;
  if (!haveState || k.mode != state.mode) {
    if (k.mode == RenderMode::Opaque) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    } else {
      glEnable(GL_BLEND);
      // Additive adds colour times alpha and leaves the target's alpha alone: 0.5 at alpha 0.4
      // over 0.3 gives 0.5. Alpha blending keeps an opaque target opaque, since a + 1 * (1 - a) is
      // 1.
      if (k.mode == RenderMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Blended surfaces are still tested against the depth of opaque ones but leave none of their
      // own, so they do not hide other blended surfaces drawn after them.
      glDepthMask(GL_FALSE);
    }
    glUniform1i(u.additive, k.mode == RenderMode::Additive);
  }
  if (!haveState || k.doubleSided != state.doubleSided) {
    if (k.doubleSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
  }
  // Textures are compared by pointer, so changed pixels go unnoticed between batches that agree.
  // Each camera starts with haveState false, and its first batch then runs the version check in
  // TextureFor.
  if (!haveState || k.texture != state.texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(k.texture));
  }
  if (meshProg) {
    if (!haveState || k.lit != state.lit) glUniform1i(u.lit, k.lit);
    if (!haveState || k.receiveShadows != state.receiveShadows)
      glUniform1i(u.receiveShadows, k.receiveShadows);
  }
  state = k;
  haveState = true;
}

// Sends what stays the same for a whole camera; the program must be in use. The mesh-only part is
// skipped for the stream program.
void GLDevice::Impl::SetFrameUniforms(const Uniforms& u, const CameraPlan& plan, bool meshProg) {
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, plan.viewProjection.m);
  SetVec3(u.cameraPos, plan.position);
  SetVec3(u.cameraForward, plan.forward);
  // The fog shader branches on 1, 2 and 3, so the values of the plan's enum have to match them; 0
  // is kept for no fog.
  glUniform1i(u.fogMode, plan.fog ? static_cast<int>(plan.fogMode) : 0);
  SetRgb(u.fogColor, plan.fogColor);
  glUniform3f(u.fogParams, plan.fogStart, plan.fogEnd, plan.fogDensity);
  if (!meshProg) return;
  // Without a sun the colour is black, which leaves the ambient light alone; the direction then
  // has no effect.
  SetVec3(u.toSun, plan.hasSun ? plan.toSun : Vector3::up);
  SetRgb(u.sunColor, plan.hasSun ? plan.sunColor : Color::black);
  SetRgb(u.ambient, plan.ambient);
  const ShadowSetup& s = plan.shadow;
  glUniform1i(u.shadowsOn, s.enabled);
  if (s.enabled) {
    glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, s.lightViewProj.m);
    glUniform1f(u.shadowTexel, 1.f / static_cast<float>(std::max(1, shadowSize)));
    glUniform1f(u.shadowKernel, s.kernel);
    glUniform1f(u.depthBias, s.depthBias);
    glUniform1f(u.slopeBias, s.slopeBias);
    glUniform1f(u.normalOffset, s.normalOffset);
    glUniform1f(u.shadowStrength, s.strength);
    glUniform2f(u.shadowFade, s.fadeStart, s.fadeEnd);
  }
}

// Draws b.count instances starting at b.first in plan.instances, for the shadow pass and the
// camera pass alike. The caller picks the program and state. With batching the instances must
// already be in instanceVbo; without it they are read from the plan.
void GLDevice::Impl::DrawMeshBatch(const DrawBatch& b, const CameraPlan& plan, RenderStats& stats,
                                   bool shadow) {
  GpuMesh& g = MeshFor(b.mesh);
  if (g.indexCount == 0) return;
  if (plan.batching) {
    glBindVertexArray(g.vaoInstanced);
    // GL 3.3 has no instanced draw with a starting instance, so the pointers are moved instead. If
    // InstanceData takes 80 bytes, a batch starting at 10 reads location 5 from 800 + 32 = 832.
    // The buffer must be bound first, because each pointer call captures the current one.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint a = 3; a <= 7; ++a)
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                            reinterpret_cast<void*>(b.first * sizeof(InstanceData) + (a - 3) * 16));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
    ++stats.drawCalls;
    if (shadow) ++stats.shadowDrawCalls;
  } else {
    // One draw per renderer, its placement and colour as constant attributes (the classic path).
    glBindVertexArray(g.vaoSingle);
    for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
      const InstanceData& d = plan.instances[i];
      // Locations 3 to 7 are not enabled as arrays in vaoSingle, so the shader reads these
      // constant values for every vertex.
      for (GLuint a = 0; a < 4; ++a) glVertexAttrib4fv(3 + a, d.model + a * 4);
      glVertexAttrib4fv(7, d.color);
      glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
      if (shadow) ++stats.shadowDrawCalls;
    }
  }
  // Counts the shadow pass too. A mesh of 36 indices drawn 40 times adds 12 * 40 = 480.
  stats.triangles += static_cast<std::int64_t>(g.indexCount / 3) * b.count;
}

// Needs the context still current. Resetting to a fresh Impl afterwards clears the names and also
// the render scale and sample count, so a later Init starts from defaults.
void GLDevice::Impl::Shutdown() {
  FreeTargets();
  for (auto& [m, g] : meshes) {
    const GLuint bufs[] = {g.vbo, g.ibo};
    glDeleteBuffers(2, bufs);
    const GLuint vaos[] = {g.vaoInstanced, g.vaoSingle};
    glDeleteVertexArrays(2, vaos);
  }
  meshes.clear();
  for (auto& [t, g] : textures) glDeleteTextures(1, &g.id);
  textures.clear();
  for (const PlanBuffers& b : planBuffers) {
    const GLuint bufs[] = {b.instanceVbo, b.streamVbo, b.streamIbo};
    glDeleteBuffers(3, bufs);
    glDeleteVertexArrays(1, &b.streamVao);
  }
  glDeleteFramebuffers(1, &shadowFbo);
  glDeleteTextures(1, &shadowTex);
  glDeleteProgram(meshProgram);
  glDeleteProgram(streamProgram);
  glDeleteProgram(depthProgram);
  *this = Impl{};
}

GLDevice::GLDevice() : _impl(std::make_unique<Impl>()) {}
// Deletes no GL objects; that is the job of Shutdown, which has to run earlier while the context
// exists.
GLDevice::~GLDevice() = default;

bool GLDevice::Init(int msaa, int shadowMapSize, float renderScale) {
  // Stored ahead of the first BeginFrame, which is where the targets are sized. Values above 1
  // become 1, so there is no supersampling.
  _impl->renderScale = std::clamp(renderScale, 0.25f, 1.f);
  return _impl->Init(msaa, shadowMapSize);
}
int GLDevice::shadowMapSize() const { return _impl->shadowSize; }
void GLDevice::Shutdown() { _impl->Shutdown(); }
int GLDevice::msaaSamples() const { return _impl->samples; }

// Rebuilds the targets if the frame size changed, then clears the whole scene target to black, so
// areas no camera covers are black.
void GLDevice::BeginFrame(PixelSize s) {
  Impl& d = *_impl;
  s.width = std::max(1, s.width);
  s.height = std::max(1, s.height);
  // Compared with the finished size, not the scene size, which differs at a reduced render scale
  // and would force a rebuild every frame.
  if (s.width != d.outSize.width || s.height != d.outSize.height || !d.sceneFbo) {
    // Retries once without multisampling. If that fails too, sceneFbo stays 0 and the later steps
    // skip the frame, while the next BeginFrame tries again.
    if (!d.MakeTargets(s, d.samples) && d.samples > 0) {
      Log::Warning("render: no multisampled target of this size; drawing without MSAA");
      d.MakeTargets(s, 0);
    }
  }
  // Every 600 frames, about ten seconds at 60 a second.
  if (++d.frames % 600 == 0) d.Collect();
  d.frameReady = false;
  // Code such as the UI may have changed the program and state since the last camera, so nothing
  // remembered can be relied on.
  d.haveState = false;
  d.boundProgram = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, d.sceneFbo);
  glViewport(0, 0, d.size.width, d.size.height);
  // Scissor and depth mask both limit glClear, so they are reset first or parts of the old frame
  // would remain.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // meshes wind clockwise seen from the front (see Mesh.h)
  glCullFace(GL_BACK);
}

// Draws one camera in three steps: upload, shadow map, scene. It has to run between BeginFrame and
// BeginOverlays. The slot picks the buffers and should be unique to the camera within a frame, or
// plans would overwrite each other and upload each time.
void GLDevice::DrawCamera(const CameraPlan& plan, std::size_t slot, RenderStats& stats) {
  Impl& d = *_impl;
  if (!d.sceneFbo) return;
  Impl::PlanBuffers& buffers = d.BuffersFor(slot);
  d.instanceVbo = buffers.instanceVbo;
  // Generation 0 marks a plan without identity, which is uploaded each time. Otherwise a slot that
  // last held 7 skips the upload for 7 and uploads for 8.
  const bool upload = plan.generation == 0 || plan.generation != buffers.generation;
  buffers.generation = plan.generation;
  if (upload && plan.batching && !plan.instances.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, buffers.instanceVbo);
    d.Stream(GL_ARRAY_BUFFER, plan.instances, buffers.instanceBytes);
  }
  if (upload && !plan.indices.empty()) {
    // Binding the vertex array first brings its own element buffer with it, so the index upload
    // below reaches streamIbo.
    glBindVertexArray(buffers.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.streamVbo);
    d.Stream(GL_ARRAY_BUFFER, plan.vertices, buffers.vertexBytes);
    d.Stream(GL_ELEMENT_ARRAY_BUFFER, plan.indices, buffers.indexBytes);
    glBindVertexArray(0);
  }

  if (plan.shadow.enabled) {
    // The framebuffer refers to the texture object, so giving it larger storage needs no new
    // attachment.
    if (!d.shadowSized) {
      glBindTexture(GL_TEXTURE_2D, d.shadowTex);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, d.shadowSize, d.shadowSize, 0,
                   GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
      d.shadowSized = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glViewport(0, 0, d.shadowSize, d.shadowSize);
    glDisable(GL_SCISSOR_TEST);
    // Sets directly what the shadow pass needs, past ApplyState; that is why haveState is dropped
    // after it.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces cast (planes and quads have one), with a slope-scaled offset against acne.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.f, 1.f);
    d.UseProgram(d.depthProgram);
    glUniformMatrix4fv(d.depthLightViewProj, 1, GL_FALSE, plan.shadow.lightViewProj.m);
    for (const DrawBatch& b : plan.shadow.batches) d.DrawMeshBatch(b, plan, stats, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    d.haveState = false;
  }

  glBindFramebuffer(GL_FRAMEBUFFER, d.sceneFbo);
  // Camera rects are in pixels of the finished frame.
  const float kx = static_cast<float>(d.size.width) / static_cast<float>(d.outSize.width),
              ky = static_cast<float>(d.size.height) / static_cast<float>(d.outSize.height);
  const GLint vx = static_cast<GLint>(plan.viewport.x * kx),
              vy = static_cast<GLint>(plan.viewport.y * ky);
  const GLsizei vw = static_cast<GLsizei>(plan.viewport.width * kx + 0.5f),
                vh = static_cast<GLsizei>(plan.viewport.height * ky + 0.5f);
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport but obeys the scissor, so this keeps a camera from clearing its
  // neighbours' parts of the frame.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glDepthMask(GL_TRUE);
  d.haveState = false;
  switch (plan.clearFlags) {
    // Skybox is cleared with the plain background colour, the same as SolidColor.
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      glClearColor(plan.background.r, plan.background.g, plan.background.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    // Keeps the colour of earlier cameras but forgets their depth, so this camera draws on top of
    // them.
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  // Goes back to unit 0 afterwards because the batch textures are bound there.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, d.shadowTex);
  glActiveTexture(GL_TEXTURE0);

  bool meshUniformsSet = false, streamUniformsSet = false;
  // The program comes first, then the camera's uniforms once per program, then the batch state, as
  // both of the latter write to the program in use. The flags are local, so the next camera sends
  // its own values.
  auto draw = [&](const DrawBatch& b) {
    if (b.stream) {
      d.UseProgram(d.streamProgram);
      if (!streamUniformsSet) {
        d.SetFrameUniforms(d.stream, plan, false);
        streamUniformsSet = true;
      }
      d.ApplyState(b.state, d.stream, false);
      glBindVertexArray(buffers.streamVao);
      // For stream batches first and count are indices, not instances, and GL wants a byte offset:
      // first 30 starts at byte 120.
      glDrawElements(
          GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
          reinterpret_cast<void*>(static_cast<std::size_t>(b.first) * sizeof(std::uint32_t)));
      ++stats.drawCalls;
      stats.triangles += b.count / 3;
    } else {
      d.UseProgram(d.meshProgram);
      if (!meshUniformsSet) {
        d.SetFrameUniforms(d.mesh, plan, true);
        meshUniformsSet = true;
      }
      d.ApplyState(b.state, d.mesh, true);
      d.DrawMeshBatch(b, plan, stats, false);
    }
  };
  // Opaque first: it fills in the colour that blended batches mix with and the depth they are
  // tested against. Each list is drawn in the order of the plan.
  for (const DrawBatch& b : plan.opaque) draw(b);
  for (const DrawBatch& b : plan.transparent) draw(b);

  glBindVertexArray(0);
  // Left off by a last transparent batch, the depth mask would stop the next depth clear from
  // working.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  d.haveState = false;
}

// At a reduced render scale this must be called after the last camera, since it is the one place
// that copies the scene into the target finalFbo returns. At full scale it does nothing and
// overlays go straight into the scene target, still bound from the last camera.
void GLDevice::BeginOverlays() {
  Impl& d = *_impl;
  if (!d.sceneFbo || !d.overlayFbo) return;  // overlays draw over the scene in its own target
  if (d.samples > 0) {
    // Resolving and scaling take two blits, because GL requires equal source and target rectangles
    // when the source is multisampled.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolveFbo);
    glBlitFramebuffer(0, 0, d.size.width, d.size.height, 0, 0, d.size.width, d.size.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneResult());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.overlayFbo);
  glBlitFramebuffer(0, 0, d.size.width, d.size.height, 0, 0, d.outSize.width, d.outSize.height,
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Stays bound with a full-size viewport so that the overlays drawn next land here.
  glBindFramebuffer(GL_FRAMEBUFFER, d.overlayFbo);
  glViewport(0, 0, d.outSize.width, d.outSize.height);
}

// With an overlay target the resolve already happened in BeginOverlays, before the enlarged copy
// was made, so it is skipped here.
void GLDevice::EndFrame() {
  Impl& d = *_impl;
  if (!d.sceneFbo) return;
  if (d.samples > 0 && !d.overlayFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolveFbo);
    glBlitFramebuffer(0, 0, d.size.width, d.size.height, 0, 0, d.size.width, d.size.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  d.frameReady = true;
}

// Copies the finished frame into the view rectangle of the window. It leaves frameReady set, so
// the same frame can be shown again, for instance after the window was resized; a drawable without
// area is ignored.
void GLDevice::Present(PixelSize drawable, const ViewRect& view) {
  Impl& d = *_impl;
  if (!d.frameReady || drawable.width <= 0 || drawable.height <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.finalFbo());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.width, drawable.height);
  if (view.x != 0 || view.y != 0 || view.width != drawable.width ||
      view.height != drawable.height) {
    // The bars beside the view.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // At equal size the copy is pixel for pixel; otherwise linear filtering smooths the scaling.
  const bool same = view.width == d.outSize.width && view.height == d.outSize.height;
  glBlitFramebuffer(0, 0, d.outSize.width, d.outSize.height, view.x, view.y, view.x + view.width,
                    view.y + view.height, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Works after EndFrame with or without Present, and waits for the GPU to finish the frame. Returns
// tightly packed RGB, three bytes a pixel; on false the arguments are untouched.
bool GLDevice::ReadFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) {
  Impl& d = *_impl;
  if (!d.frameReady) return false;
  width = d.outSize.width;
  height = d.outSize.height;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.finalFbo());
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  // Rows without padding, matching the size of the rgba vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // GL rows start at the bottom; image files start at the top.
  for (int y = 0; y < height; ++y) {
    // In an image 4 rows high, output row 0 comes from GL row 3 and output row 3 from GL row 0.
    const std::uint8_t* src = &rgba[static_cast<std::size_t>((height - 1 - y) * width) * 4];
    std::uint8_t* dst = &rgb[static_cast<std::size_t>(y * width) * 3];
    for (int x = 0; x < width; ++x) {
      dst[x * 3] = src[x * 4];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return true;
}

}  // namespace aegis::render_detail
