// What one camera draws in one frame, worked out on the CPU: culled renderers grouped into
// draw batches with their instance and stream data. The GL device executes a plan; headless
// runs only build it (for visibility and draw-call counts). Module-internal.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTypes.h"

namespace aegis {

class Camera;
class GameObject;
class Mesh;
class MeshFilter;
class Transform;
class Renderer;
class Texture2D;

namespace render_detail {

// Everything about a material that needs a GL state change; colour travels per instance.
struct StateKey {
  const Texture2D* texture = nullptr;  // nullptr: white
  RenderMode mode = RenderMode::Opaque;
  bool lit = true;
  bool doubleSided = false;
  bool receiveShadows = true;
  friend bool operator==(const StateKey&, const StateKey&) = default;
};

struct InstanceData {
  float model[16];  // column-major local-to-world
  float color[4];
};

struct StreamVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

// One draw call: instances of a mesh, or a range of the stream's indices.
struct DrawBatch {
  bool stream = false;
  const Mesh* mesh = nullptr;
  StateKey state;
  std::uint32_t first = 0;  // first instance, or first index
  std::uint32_t count = 0;  // instances, or indices
};

struct ShadowSetup {
  bool enabled = false;
  bool soft = true;
  Matrix4x4 lightViewProj;
  float texelWorld = 0.f;    // world size of one shadow-map texel
  float kernel = 1.f;        // PCF tap spacing, texels
  float depthBias = 0.f;     // in shadow-map depth units (0..1)
  float slopeBias = 0.f;     // the same, per unit of tan(angle to the light)
  float normalOffset = 0.f;  // world units along the receiver's normal
  float strength = 1.f;
  float fadeStart = 0.f, fadeEnd = 0.f;  // view depth over which shadows fade out
  std::vector<DrawBatch> batches;        // instances live in CameraPlan::instances
};

// Everything a plan reads besides the renderers: the camera, the sun and the scene's settings.
// Compared bytewise (exactly, unlike Vector3's ==), so it is built on zeroed memory.
struct PlanInputs {
  const Camera* camera;
  const void* sun;
  Matrix4x4 view, projection;
  Rect viewport;
  Color background, sunColor, ambient, fogColor;
  Quaternion sunRotation;
  Vector3 position, forward;
  float fieldOfView, nearClip, farClip, aspect, orthographicSize;
  float sunIntensity, shadowStrength, shadowBias, shadowNormalBias;
  float fogStart, fogEnd, fogDensity, shadowDistance;
  std::uint32_t cullingMask;
  std::int32_t clearFlags, orthographic, batching, shadowMapSize, shadows, fog, fogMode;
};

// What one renderer looked like to the plan; any difference means the plan is built again.
struct RendererKey {
  const Renderer* renderer = nullptr;
  const Material* material = nullptr;
  const Mesh* mesh = nullptr;
  std::uint32_t transformVersion = 0, materialVersion = 0, meshVersion = 0, meshIndices = 0;
  // A new asset made where a destroyed one lived is told apart by its id.
  std::int32_t materialId = 0, meshId = 0;
  std::int32_t layer = 0, sortingOrder = 0;
  bool castShadows = false, receiveShadows = false;
  // Where each part was found, so that while no object has died a later frame can read the
  // parts straight (side by side, none waiting on another) instead of looking them up again.
  const Transform* transform = nullptr;
  const GameObject* gameObject = nullptr;
  const MeshFilter* filter = nullptr;  // a mesh renderer's; nullptr: looked up each time
  const Material* instance = nullptr;
  std::uint64_t sharedMaterial = 0, sharedMesh = 0;  // the handles' bits
  std::int32_t primitive = -1;
  friend bool operator==(const RendererKey&, const RendererKey&) = default;
};

struct CameraPlan {
  Camera* camera = nullptr;
  Rect viewport;  // pixels
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color background;
  Matrix4x4 view, projection, viewProjection;
  Vector3 position, forward;
  bool orthographic = false;

  bool hasSun = false;
  Vector3 toSun;  // unit, towards the light
  Color sunColor;
  Color ambient;
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor;
  float fogStart = 0.f, fogEnd = 1.f, fogDensity = 0.f;

  bool batching = true;
  std::vector<DrawBatch> opaque;
  std::vector<DrawBatch> transparent;
  ShadowSetup shadow;
  std::vector<InstanceData> instances;
  std::vector<StreamVertex> vertices;
  std::vector<std::uint32_t> indices;

  int visibleRenderers = 0;
  int shadowCasters = 0;

  // Changes whenever the plan is built anew (0: never built, or forgotten); while it stands,
  // the device may keep what it uploaded for it.
  std::uint64_t generation = 0;
  // What the plan was built from: a frame with the same inputs draws the same plan.
  PlanInputs inputs{};
  std::uint32_t renderersVersion = 0;
  std::uint64_t releases = 0;          // the object table's count when the keys were made
  std::vector<RendererKey> keys;       // one per live renderer, in the world's order
  std::vector<std::uint32_t> content;  // what trails, lines and particles drew from
  std::vector<Renderer*> visible;      // the renderers this camera saw
  bool usesTime = false;               // a trail was drawn: its ribbon ages with `now`
  float builtAt = 0.f;
};

// Builds plans; keeps its scratch space between frames.
class Planner {
 public:
  // `now` is the game time trails age by; `shadowMapSize` sizes the texel snapping.
  void Build(Camera* camera, bool batching, float now, int shadowMapSize, CameraPlan& out);
  // Visibility only (the null renderer): marks what the camera sees and counts it, no draws.
  void Cull(Camera* camera, CameraPlan& out);

 private:
  struct OpaqueItem {
    const Mesh* mesh;
    StateKey state;
    Renderer* renderer;
    const Material* material;
  };
  struct SortedItem {
    int order;
    float distance;
    Renderer* renderer;
    const Material* material;
    StateKey state;
  };
  PlanInputs InputsOf(Camera* camera, bool batching, int shadowMapSize) const;
  // Fills `_keys` and `_content` for the world's renderers now; false as soon as one differs
  // from `plan` (when `plan` is given), true when all of them match.
  bool KeysMatch(const CameraPlan* plan);
  void KeyOf(Renderer* r, RendererKey& key);
  // What trails, lines and particles drew from, appended to `_content`.
  void ContentOf(const Renderer* r);
  // Whether `key` still describes its renderer, read from the parts it points at; only sound
  // while no object has died since the key was made.
  bool StillMatches(const RendererKey& key);
  void BuildShadows(Camera* camera, CameraPlan& out, const Bounds& receivers, int mapSize);
  // Writes the items' instances grouped by mesh and state (first-seen order), one batch per
  // group, or one per item without batching.
  void EmitGrouped(const std::vector<OpaqueItem>& items, bool withColor,
                   std::vector<DrawBatch>& batches, CameraPlan& out);
  const Bounds& BoundsOf(Renderer* r);
  void AppendDynamic(Renderer* r, const Material* m, CameraPlan& out);
  // A camera-facing strip through `_pts`; `attributes(i, u, width, colour)` gives each point's
  // rest.
  template <class Attributes>
  void AppendRibbon(std::size_t n, bool closed, CameraPlan& out, Attributes&& attributes);

  std::vector<OpaqueItem> _opaque;
  std::vector<SortedItem> _sorted;
  std::vector<SortedItem> _opaqueDynamic;
  std::vector<OpaqueItem> _casters;
  struct Group {
    const Mesh* mesh;
    StateKey state;
    std::uint32_t count, next;
  };
  std::vector<Group> _groups;
  std::vector<std::uint32_t> _groupOf;
  std::uint32_t _stamp = 0;
  float _now = 0.f;
  // Ribbon scratch: points, widths, colours and texture u per point.
  std::vector<Vector3> _pts;
  std::vector<float> _widths;
  std::vector<Color> _colors;
  std::vector<float> _us;
  std::vector<std::uint32_t> _order;
  std::vector<float> _depths;
  std::vector<RendererKey> _keys;
  std::vector<std::uint32_t> _content;
  inline static std::uint64_t _generations = 0;
};

// World-space frustum of a view-projection matrix, as six inward-facing planes.
struct Frustum {
  Vector4 planes[6];
  static Frustum FromMatrix(const Matrix4x4& viewProjection);
  bool Intersects(const Bounds& b) const;
};

// Whether any live camera would see `r` now, by the rules of culling.
bool SeenByAnyCamera(const Renderer* r);

}  // namespace render_detail
}  // namespace aegis
