/*
 * Draws the UI's triangle list over the current frame, keeping its GL objects and texture copies
 * in one state shared by all calls. Draw first drops that state if the context is new, builds the
 * program and buffers when needed, uploads the whole list once, then walks the commands, setting
 * scissor and texture for each. Textures are uploaded on first use and again when their version
 * moves. At the end it puts back the depth and blend settings that the scene passes rely on.
 */
#include "platform/render/UiRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/render/GLDevice.h"
#include "platform/render/Texture2D.h"

namespace aegis {

namespace {

// Maps pixels to clip space: on a target 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5. Both
// count y upwards, so nothing is flipped.
constexpr const char* kVS = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uTarget;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uTarget * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vertex colour tints the texture, so with the white texture it shows unchanged.
constexpr const char* kFS = R"(#version 330 core
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// One uploaded copy: the version tells whether its pixels are current, the reference whether its
// texture still lives.
struct GpuTexture {
  GLuint id = 0;
  std::uint32_t version = 0;
  Ref<Texture2D> ref;
};

struct State {
  std::uint32_t generation = 0;
  bool ready = false;
  // Set when the program cannot be built, so that it is not tried again every frame; only a new
  // context generation clears it.
  bool failed = false;
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
  GLint uTarget = -1, uTexture = -1;
  std::unordered_map<const Texture2D*, GpuTexture> textures;
  std::int64_t draws = 0;
  int lastDrawCalls = 0;
};

State& S() {
  static State s;
  return s;
}

bool MakeObjects(State& s) {
  s.program = render_detail::LinkProgram(kVS, kFS, "ui");
  if (!s.program) return false;
  s.uTarget = glGetUniformLocation(s.program, "uTarget");
  s.uTexture = glGetUniformLocation(s.program, "uTexture");
  glGenVertexArrays(1, &s.vao);
  glGenBuffers(1, &s.vbo);
  glGenBuffers(1, &s.ibo);
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  // The vertex array records this binding, so it must be made while the array is bound. Draw then
  // gets the index buffer back just by binding the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
  constexpr GLsizei kStride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  // Normalized: bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                        reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glBindVertexArray(0);
  return true;
}

GLuint TextureFor(State& s, const Texture2D* t, bool glyphAtlas) {
  if (!t) t = Texture2D::whiteTexture();
  GpuTexture& g = s.textures[t];
  // The address alone is not enough: a new texture can be allocated where a dead one was, and the
  // reference then no longer matches. A reused entry keeps its GL name and is filled again.
  if (g.id && g.ref.get() == t && g.version == t->version()) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  g.ref = t;
  g.version = t->version();
  glBindTexture(GL_TEXTURE_2D, g.id);
  // Rows are packed without padding. A row 3 pixels wide has 12 bytes, which an alignment of 8
  // would read as 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               t->pixels32().data());
  const bool point = t->filterMode == FilterMode::Point;
  const bool mips = !point && !glyphAtlas;
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  // A mipmap filter on a texture without mipmaps would leave it incomplete and unusable for
  // sampling. Filter and wrap are set only on upload, so changing them on a texture shows after
  // its next Apply.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  // UI quads end at the texture's edges: repeating would bleed the opposite edge in.
  const GLint wrap =
      glyphAtlas || t->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return g.id;
}

// GPU copies of textures that died go away now and then.
void Collect(State& s) {
  for (auto it = s.textures.begin(); it != s.textures.end();) {
    if (!it->second.ref) {
      glDeleteTextures(1, &it->second.id);
      it = s.textures.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

int UiRenderer::lastDrawCalls() { return S().lastDrawCalls; }

void UiRenderer::Draw(const UiDrawList& list, PixelSize target, std::uint32_t contextGeneration) {
  State& s = S();
  s.lastDrawCalls = 0;
  // The generation is stored after the reset because the reset sets it back to zero.
  if (s.generation != contextGeneration) {
    // The old context took its objects with it.
    s = State{};
    s.generation = contextGeneration;
  }
  if (list.empty() || target.width <= 0 || target.height <= 0 || s.failed) return;
  if (!s.ready) {
    s.ready = MakeObjects(s);
    if (!s.ready) {
      s.failed = true;
      return;
    }
  }
  // Counts only calls that get as far as drawing, so empty lists do not bring the next clean-up
  // closer.
  if (++s.draws % 600 == 0) Collect(s);

  glViewport(0, 0, target.width, target.height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives 0.5 +
  // 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(s.program);
  glUniform2f(s.uTarget, static_cast<float>(target.width), static_cast<float>(target.height));
  glUniform1i(s.uTexture, 0);
  glActiveTexture(GL_TEXTURE0);

  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
               list.vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);

  const Texture2D* bound = nullptr;
  // A null texture is a valid choice (white), so a null `bound` cannot mean that nothing is bound
  // yet; the flag tells the two apart.
  bool haveBound = false, scissor = false;
  for (const UiDrawCommand& c : list.commands) {
    if (c.indexCount == 0) continue;
    if (c.clip) {
      // An empty clip rectangle hides the whole command.
      if (c.clipWidth <= 0 || c.clipHeight <= 0) continue;
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      glScissor(c.clipX, c.clipY, c.clipWidth, c.clipHeight);
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    // TextureFor binds when it uploads, so it always runs before the bind check.
    const GLuint id = TextureFor(s, c.texture, c.glyphAtlas);
    if (!haveBound || bound != c.texture) {
      glBindTexture(GL_TEXTURE_2D, id);
      bound = c.texture;
      haveBound = true;
    }
    // The offset is in bytes: firstIndex 6 starts at byte 24. No base vertex is added, so indices
    // count from the start of the whole vertex list.
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::size_t>(c.firstIndex) * sizeof(std::uint32_t)));
    ++s.lastDrawCalls;
  }

  // Back to what the scene passes expect at the start of their work.
  glBindVertexArray(0);
  glUseProgram(0);
  // Done without a check, as the last command may have left the scissor on.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace aegis
