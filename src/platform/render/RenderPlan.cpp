/*
 * Turns a camera and the live renderers into a CameraPlan: lists of batches that point into shared
 * instance, vertex and index arrays, plus a shadow setup. Build first compares the camera's
 * inputs, a key per renderer and the content of lines, trails and particles with those stored in
 * the plan; when all agree it only marks what was seen. Otherwise it culls, sorts the visible
 * renderers into three lists, writes their draws and fits the shadow map last, since that needs
 * the box of the visible receivers. Scratch lists are members reused between calls, so one planner
 * builds one plan at a time.
 */
#include "platform/render/RenderPlan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderInternal.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TrailRenderer.h"

namespace aegis::render_detail {

namespace {

StateKey KeyFor(const Material* m, bool receiveShadows, bool dynamic) {
  StateKey k;
  k.texture = m->mainTexture();
  k.mode = !m->IsTransparent()                     ? RenderMode::Opaque
           : m->renderMode == RenderMode::Additive ? RenderMode::Additive
                                                   : RenderMode::Transparent;
  // Ribbons and particles face the camera: always two-sided and unlit.
  k.lit = !dynamic && m->lit;
  k.doubleSided = dynamic || m->doubleSided;
  // Cleared for unlit materials, so that renderers differing in this flag alone still share a
  // batch.
  k.receiveShadows = k.lit && receiveShadows;
  return k;
}

// Total order on state, so equal states end up next to each other after sorting.
bool StateLess(const StateKey& a, const StateKey& b) {
  // Unrelated pointers have no dependable order under <, so the addresses are compared as
  // integers.
  const auto ta = reinterpret_cast<std::uintptr_t>(a.texture);
  const auto tb = reinterpret_cast<std::uintptr_t>(b.texture);
  if (ta != tb) return ta < tb;
  // The mode sits above three flag bits, so different states cannot give the same number: mode 1,
  // lit and receiving shadows, is 8 + 4 + 1 = 13.
  const int fa = static_cast<int>(a.mode) << 3 | a.lit << 2 | a.doubleSided << 1 | a.receiveShadows;
  const int fb = static_cast<int>(b.mode) << 3 | b.lit << 2 | b.doubleSided << 1 | b.receiveShadows;
  return fa < fb;
}

// The result encloses the turned box and may be larger than needed: a unit-extent box turned 45
// degrees about z gets extents of about 1.41 in x and y.
Bounds TransformBounds(const Bounds& b, const Matrix4x4& m) {
  Bounds out;
  out.center = m.MultiplyPoint3x4(b.center);
  for (int row = 0; row < 3; ++row)
    out.extents[row] = std::abs(m(row, 0)) * b.extents.x + std::abs(m(row, 1)) * b.extents.y +
                       std::abs(m(row, 2)) * b.extents.z;
  return out;
}

InstanceData Instance(const Matrix4x4& m, const Color& c) {
  InstanceData d;
  // The matrix is copied in its own storage order, so d.model must keep the same layout and
  // element type as Matrix4x4's m.
  std::memcpy(d.model, m.m, sizeof d.model);
  d.color[0] = c.r;
  d.color[1] = c.g;
  d.color[2] = c.b;
  d.color[3] = c.a;
  return d;
}

// Appends to the last batch when it draws the same thing with the same state, else starts one.
void AddToBatches(std::vector<DrawBatch>& batches, bool merge, bool stream, const Mesh* mesh,
                  const StateKey& state, std::uint32_t first, std::uint32_t count) {
  // A ribbon with fewer than two points, or a system with no particles, adds no indices and must
  // leave no batch behind.
  if (count == 0) return;
  if (merge && !batches.empty()) {
    DrawBatch& last = batches.back();
    // Only the last batch is tried, because joining an earlier one would change the draw order
    // that transparency depends on. The ranges must also touch: a batch covering 0 to 5 can take
    // one that starts at 6.
    if (last.stream == stream && last.mesh == mesh && last.state == state &&
        last.first + last.count == first) {
      last.count += count;
      return;
    }
  }
  batches.push_back({stream, mesh, state, first, count});
}

}  // namespace

// Reads the six planes out of the combined matrix. A point is inside when its clip x, y and z each
// lie between -w and w, so row 3 plus or minus another row gives a plane that is positive on the
// inside.
Frustum Frustum::FromMatrix(const Matrix4x4& m) {
  const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
  Frustum f;
  const Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    const float len = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y + p[i].z * p[i].z);
    // A plane without a direction is left as it is instead of being divided by zero.
    f.planes[i] = len > 0.f ? p[i] / len : p[i];
  }
  return f;
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const Vector4& p : planes) {
    // d is the signed distance of the box's centre and r how far the box reaches along the plane's
    // normal. For the plane x >= 0, a centre at x = -2 with extent 1 gives -1 and is outside; with
    // extent 3 it gives 1 and passes. Planes are tested one by one, so a box near a corner of the
    // frustum can pass without being in view.
    const float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
    const float r =
        std::abs(p.x) * b.extents.x + std::abs(p.y) * b.extents.y + std::abs(p.z) * b.extents.z;
    if (d + r < 0.f) return false;
  }
  return true;
}

namespace {
// A renderer that draws something, on a layer the camera renders.
bool Candidate(const Camera* cam, const Renderer* r) {
  return r->_kind != Renderer::Kind::None &&
         ((cam->cullingMask >> (r->gameObject->layer & 31)) & 1u);
}
}  // namespace

// Answers for a single renderer outside a planning pass, so it asks for bounds() directly and
// leaves the stamped copy alone. The first camera that sees it ends the search.
bool SeenByAnyCamera(const Renderer* r) {
  for (Camera* cam : GetWorld().cameras) {
    if (!Candidate(cam, r)) continue;
    const Frustum f = Frustum::FromMatrix(cam->projectionMatrix() * cam->worldToCameraMatrix());
    if (f.Intersects(r->bounds())) return true;
  }
  return false;
}

// Finds and counts what the camera sees without making anything to draw. Build reuses a plan only
// when its generation is not 0, so the next Build after this one starts afresh.
void Planner::Cull(Camera* cam, CameraPlan& out) {
  out.generation = 0;  // no longer a drawable plan
  out.camera = cam;
  out.viewProjection = cam->projectionMatrix() * cam->worldToCameraMatrix();
  out.opaque.clear();
  out.transparent.clear();
  out.shadow.enabled = false;
  out.shadow.batches.clear();
  out.visibleRenderers = 0;
  out.shadowCasters = 0;
  // A new stamp makes BoundsOf ask each renderer again. Zero is stepped over when the counter
  // wraps, so no pass ever runs under it.
  if (++_stamp == 0) ++_stamp;
  const Frustum frustum = Frustum::FromMatrix(out.viewProjection);
  for (Renderer* r : GetWorld().renderers) {
    if (!Candidate(cam, r)) continue;
    if (!frustum.Intersects(BoundsOf(r))) continue;
    r->_visibleNow = true;
    ++out.visibleRenderers;
  }
}

// Gathers what a plan depends on apart from the renderers. A setting that Build starts to read
// belongs here as well, or a change to it would leave the old plan in use.
PlanInputs Planner::InputsOf(Camera* cam, bool batching, int shadowMapSize) const {
  PlanInputs in;
  std::memset(static_cast<void*>(&in), 0, sizeof in);  // padding too: compared bytewise
  in.camera = cam;
  in.view = cam->worldToCameraMatrix();
  in.projection = cam->projectionMatrix();
  in.viewport = cam->pixelRect();
  in.background = cam->backgroundColor;
  in.position = cam->transform->position();
  in.forward = cam->transform->forward();
  in.fieldOfView = cam->fieldOfView;
  in.nearClip = cam->nearClipPlane;
  in.farClip = cam->farClipPlane;
  in.aspect = cam->aspect();
  in.orthographicSize = cam->orthographicSize;
  in.cullingMask = cam->cullingMask;
  in.clearFlags = static_cast<std::int32_t>(cam->clearFlags);
  in.orthographic = cam->orthographic;
  in.batching = batching;
  in.shadowMapSize = shadowMapSize;
  // Without a sun these fields keep the zeros from the memset, so two frames without one compare
  // equal.
  if (const Light* sun = Light::sun()) {
    in.sun = sun;
    in.sunRotation = sun->transform->rotation();
    in.sunColor = sun->color;
    in.sunIntensity = sun->intensity;
    in.shadows = static_cast<std::int32_t>(sun->shadows);
    in.shadowStrength = sun->shadowStrength;
    in.shadowBias = sun->shadowBias;
    in.shadowNormalBias = sun->shadowNormalBias;
  }
  in.ambient = RenderSettings::ambientLight;
  in.fog = RenderSettings::fog;
  in.fogMode = static_cast<std::int32_t>(RenderSettings::fogMode);
  in.fogColor = RenderSettings::fogColor;
  in.fogStart = RenderSettings::fogStartDistance;
  in.fogEnd = RenderSettings::fogEndDistance;
  in.fogDensity = RenderSettings::fogDensity;
  in.shadowDistance = RenderSettings::shadowDistance;
  return in;
}

namespace {
template <class T>
void AddWords(std::vector<std::uint32_t>& out, const T& v) {
  // Values are stored as raw 32-bit words and compared by their bits. A type of another size, or
  // one owning memory, could not be compared that way.
  static_assert(sizeof(T) % 4 == 0 && std::is_trivially_copyable_v<T>);
  const std::size_t at = out.size();
  out.resize(at + sizeof(T) / 4);
  std::memcpy(out.data() + at, &v, sizeof v);
}
template <class T>
void AddArray(std::vector<std::uint32_t>& out, const std::vector<T>& v) {
  // The length goes first so that neighbouring arrays cannot be confused: two keys followed by one
  // differ from one followed by two, even with the same values.
  out.push_back(static_cast<std::uint32_t>(v.size()));
  for (const T& x : v) AddWords(out, x);
}
// The widths and colours trails and lines share.
template <class R>
void AddRibbonLook(std::vector<std::uint32_t>& out, const R& r) {
  AddWords(out, r.startWidth);
  AddWords(out, r.endWidth);
  AddWords(out, r.widthMultiplier);
  AddWords(out, r.startColor);
  AddWords(out, r.endColor);
}
}  // namespace

namespace {
template <class T>
std::uint64_t Bits(const Ref<T>& handle) {
  // Compares the handle itself without resolving it. This compiles only while Ref is trivially
  // copyable and 64 bits wide.
  return std::bit_cast<std::uint64_t>(handle);
}

std::int32_t PrimitiveOf(const MeshFilter* f) {
  // -1 stands for no primitive and cannot clash with a type, since types serve as array indices
  // from 0.
  return f->primitive ? static_cast<std::int32_t>(*f->primitive) : -1;
}
}  // namespace

// Records what decides how this renderer is drawn. For lines, trails and particles it also appends
// to _content, so keys have to be made in registry order for that list to line up with the stored
// one.
void Planner::KeyOf(Renderer* r, RendererKey& k) {
  const Material* m = r->drawnMaterial();
  k.renderer = r;
  k.material = m;
  k.materialVersion = m->_DrawVersion(_stamp);
  k.materialId = m->GetInstanceID();
  k.transformVersion = r->transform->changeVersion();
  k.layer = r->gameObject->layer;
  k.sortingOrder = r->sortingOrder;
  k.castShadows = r->castShadows;
  k.receiveShadows = r->receiveShadows;
  k.transform = r->transform;
  k.gameObject = r->gameObject;
  k.instance = r->_Instance();
  k.sharedMaterial = Bits(r->sharedMaterial);
  // Keys are reused from earlier passes, so the mesh fields are reset first; leftovers would make
  // equal renderers look different.
  k.filter = nullptr;
  k.sharedMesh = 0;
  k.primitive = -1;
  k.mesh = nullptr;
  k.meshVersion = k.meshIndices = 0;
  k.meshId = 0;
  if (r->_kind != Renderer::Kind::Mesh) {
    ContentOf(r);
    return;
  }
  const auto* mr = static_cast<const MeshRenderer*>(r);
  // Has to come before _FoundFilter: mesh() is what looks the filter up when none is held yet.
  const Mesh* mesh = mr->mesh();
  if (const MeshFilter* f = mr->_FoundFilter()) {
    k.filter = f;
    k.sharedMesh = Bits(f->sharedMesh);
    k.primitive = PrimitiveOf(f);
  }
  if (mesh) {
    k.mesh = mesh;
    k.meshId = mesh->GetInstanceID();
    k.meshVersion = mesh->version();
    // The index count stands beside the version, so a change in the number of triangles shows even
    // if the version did not move.
    k.meshIndices = static_cast<std::uint32_t>(mesh->indices.size());
  }
}

// A cheaper test than making a new key: it reads through the pointers kept in the old one. They
// are valid only while no object has been released since the key was made, which Build checks
// before calling.
bool Planner::StillMatches(const RendererKey& k) {
  const Renderer* r = k.renderer;
  if (r->_Instance() != k.instance || Bits(r->sharedMaterial) != k.sharedMaterial ||
      r->sortingOrder != k.sortingOrder || r->castShadows != k.castShadows ||
      r->receiveShadows != k.receiveShadows || k.gameObject->layer != k.layer ||
      k.transform->changeVersion() != k.transformVersion ||
      k.material->_DrawVersion(_stamp) != k.materialVersion)
    return false;
  if (r->_kind != Renderer::Kind::Mesh) {
    // True here covers the key alone. The words appended are compared with the stored content once
    // all renderers are through.
    ContentOf(r);
    return true;
  }
  const MeshFilter* f = k.filter;
  if (!f) {  // the mesh is looked up on the object each time: so is the key
    RendererKey now;
    // This renderer draws a mesh, so KeyOf appends nothing to _content and the list stays in step.
    KeyOf(const_cast<Renderer*>(r), now);
    return now == k;
  }
  if (Bits(f->sharedMesh) != k.sharedMesh || PrimitiveOf(f) != k.primitive) return false;
  const Mesh* mesh = k.mesh;
  // With no mesh then, and the same handle and primitive now, there is nothing further to compare.
  return !mesh || (mesh->version() == k.meshVersion && mesh->indices.size() == k.meshIndices);
}

// Appends the state that shapes the stream geometry of lines, trails and particles. A property
// that AppendDynamic starts to read must be added here too, unless a version already covers it.
void Planner::ContentOf(const Renderer* r) {
  switch (r->_kind) {
    case Renderer::Kind::Trail: {
      const auto* t = static_cast<const TrailRenderer*>(r);
      _content.push_back(t->_drawVersion);
      AddWords(_content, t->time);
      AddRibbonLook(_content, *t);
      _content.push_back(t->emitting);
      return;
    }
    case Renderer::Kind::Line: {
      const auto* l = static_cast<const LineRenderer*>(r);
      // Positions are copied whole, as no version number is read for a line; an edit to any point
      // then shows up as a difference.
      AddArray(_content, l->positions);
      AddRibbonLook(_content, *l);
      // Two flags in one word: loop is worth 1 and useWorldSpace 2, so both together give 3.
      _content.push_back(l->loop | l->useWorldSpace << 1);
      return;
    }
    case Renderer::Kind::Particles: {
      const auto* p = static_cast<const ParticleSystem*>(r);
      // Emission and shape settings are left out: they act through the live particles, whose
      // changes move this version.
      _content.push_back(p->_drawVersion);
      _content.push_back(static_cast<std::uint32_t>(p->particles().size()));
      _content.push_back(static_cast<std::uint32_t>(p->main.simulationSpace));
      _content.push_back(p->colorOverLifetime.enabled | p->sizeOverLifetime.enabled << 1);
      AddArray(_content, p->colorOverLifetime.color.colorKeys);
      AddArray(_content, p->colorOverLifetime.color.alphaKeys);
      AddWords(_content, p->sizeOverLifetime.start);
      AddWords(_content, p->sizeOverLifetime.end);
      return;
    }
    case Renderer::Kind::None:
    case Renderer::Kind::Mesh:
      return;
  }
}

void Planner::Build(Camera* cam, bool batching, float now, int shadowMapSize, CameraPlan& out) {
  const PlanInputs in = InputsOf(cam, batching, shadowMapSize);
  // Raised before any key or box is taken, so that nothing remembered under the previous stamp
  // counts as current.
  if (++_stamp == 0) ++_stamp;
  const World& world = GetWorld();
  const std::size_t n = world.renderers.size();
  _keys.resize(n);
  _content.clear();
  // The same camera, settings and renderers as last time draw the same plan: only who was seen
  // needs telling again. Each key is compared as it is made, while it is at hand.
  bool same = out.generation != 0 && std::memcmp(&in, &out.inputs, sizeof in) == 0 &&
              out.renderersVersion == world.renderersVersion &&
              (!out.usesTime || out.builtAt == now) && out.keys.size() == n;
  // The release count picks one of two ways to compare. If it has not moved, the objects behind
  // the old keys still exist and StillMatches can read through them. If it has, new keys are made
  // from the registry and compared by value, without touching the old pointers.
  const std::uint64_t releases = ObjectTable::Releases();
  if (same && out.releases == releases) {
    // Nothing died since the keys were made: their parts are read where they were found.
    for (const RendererKey& k : out.keys)
      if (!StillMatches(k)) {
        same = false;
        break;
      }
    if (same && _content == out.content) {
      for (Renderer* r : out.visible) r->_visibleNow = true;
      return;
    }
    // Something differed, so the loop below makes fresh keys without comparing them. The content
    // is emptied because the attempt above has partly or wholly filled it.
    same = false;
    _content.clear();
  }
  for (std::size_t i = 0; i < n; ++i) {
    KeyOf(world.renderers[i], _keys[i]);
    // A mismatch does not end the loop: the remaining keys are needed for the next comparison.
    same = same && _keys[i] == out.keys[i];
  }
  out.keys.swap(_keys);  // the same, or the plan is built from these
  // Stored even if the plan turns out unchanged, so the next frame can take the quicker way again.
  out.releases = releases;
  if (same && _content == out.content) {
    for (Renderer* r : out.visible) r->_visibleNow = true;
    return;
  }
  out.inputs = in;
  out.renderersVersion = world.renderersVersion;
  out.content.swap(_content);
  out.builtAt = now;
  // Starts false and is set when a trail is drawn. A trail's widths and colours follow its age, so
  // such a plan is reused only for the same `now`.
  out.usesTime = false;
  // Counted up from the planner's own counter: a rebuilt plan gets a new number and a reused one
  // keeps its old one.
  out.generation = ++_generations;
  out.visible.clear();

  // Kept for AppendDynamic, which works out the age of trail points from it.
  _now = now;
  out.camera = cam;
  out.viewport = in.viewport;
  out.clearFlags = cam->clearFlags;
  out.background = cam->backgroundColor;
  out.view = in.view;
  out.projection = in.projection;
  out.viewProjection = out.projection * out.view;
  out.position = in.position;
  out.forward = in.forward;
  out.orthographic = cam->orthographic;
  out.batching = batching;

  Light* sun = Light::sun();
  out.hasSun = sun != nullptr;
  if (sun) {
    // The light shines along its forward axis, so the direction towards it is the opposite.
    out.toSun = -sun->transform->forward();
    out.sunColor = sun->color * sun->intensity;
  }
  out.ambient = RenderSettings::ambientLight;
  out.fog = RenderSettings::fog;
  out.fogMode = RenderSettings::fogMode;
  out.fogColor = RenderSettings::fogColor;
  out.fogStart = RenderSettings::fogStartDistance;
  out.fogEnd = RenderSettings::fogEndDistance;
  out.fogDensity = RenderSettings::fogDensity;

  out.opaque.clear();
  out.transparent.clear();
  out.shadow.enabled = false;
  out.shadow.batches.clear();
  out.instances.clear();
  out.vertices.clear();
  out.indices.clear();
  out.visibleRenderers = 0;
  out.shadowCasters = 0;
  _opaque.clear();
  _sorted.clear();
  _opaqueDynamic.clear();

  const Frustum frustum = Frustum::FromMatrix(out.viewProjection);
  // Grows to hold the visible opaque meshes that receive shadows; BuildShadows later cuts the
  // shadow map down to it.
  Bounds receivers;
  bool anyReceiver = false;
  for (Renderer* r : GetWorld().renderers) {
    if (!Candidate(cam, r)) continue;
    const Bounds& b = BoundsOf(r);
    if (!frustum.Intersects(b)) continue;
    r->_visibleNow = true;
    out.visible.push_back(r);
    ++out.visibleRenderers;
    const Material* m = r->drawnMaterial();
    // Used for ordering alone, so the perspective case skips the square root. The two measures
    // never mix within one plan. Both start from the centre of the box, not its nearest point.
    const float dist = out.orthographic ? Vector3::Dot(b.center - out.position, out.forward)
                                        : (b.center - out.position).sqrMagnitude();
    if (r->_kind == Renderer::Kind::Mesh) {
      const Mesh* mesh = static_cast<MeshRenderer*>(r)->mesh();
      // Already counted as visible above, though there is nothing to draw.
      if (!mesh || mesh->indices.empty()) continue;
      const StateKey k = KeyFor(m, r->receiveShadows, false);
      if (k.mode == RenderMode::Opaque) {
        _opaque.push_back({mesh, k, r, m});
        if (k.receiveShadows) {
          if (anyReceiver)
            receivers.Encapsulate(b);
          else
            receivers = b;
          anyReceiver = true;
        }
      } else {
        _sorted.push_back({r->sortingOrder, dist, r, m, k});
      }
    } else {
      const StateKey k = KeyFor(m, false, true);
      if (k.mode == RenderMode::Opaque)
        _opaqueDynamic.push_back({r->sortingOrder, dist, r, m, k});
      else
        _sorted.push_back({r->sortingOrder, dist, r, m, k});
    }
  }

  // Opaque meshes: grouped by mesh and state, one instanced draw per group.
  EmitGrouped(_opaque, true, out.opaque, out);
  // Brings equal states next to each other, since AddToBatches looks only at the last batch. Depth
  // does not matter to opaque draws, so distance is ignored here.
  std::sort(_opaqueDynamic.begin(), _opaqueDynamic.end(),
            [](const SortedItem& a, const SortedItem& b) { return StateLess(a.state, b.state); });
  for (const SortedItem& it : _opaqueDynamic) {
    // Taken before appending: the growth of the index list afterwards is the number of indices
    // this renderer added.
    const auto first = static_cast<std::uint32_t>(out.indices.size());
    AppendDynamic(it.renderer, it.material, out);
    out.usesTime = out.usesTime || it.renderer->_kind == Renderer::Kind::Trail;
    AddToBatches(out.opaque, batching, true, nullptr, it.state, first,
                 static_cast<std::uint32_t>(out.indices.size()) - first);
  }

  // Transparent: back to front (after sorting order); neighbours with equal state still merge.
  std::stable_sort(_sorted.begin(), _sorted.end(), [](const SortedItem& a, const SortedItem& b) {
    // Items of order 0 at distances 5 and 20 and one of order 1 at 50 are drawn as 20, 5, 50. The
    // sort is stable, so ties keep registry order and do not swap from one build to the next.
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  });
  for (const SortedItem& it : _sorted) {
    if (it.renderer->_kind == Renderer::Kind::Mesh) {
      const Mesh* mesh = static_cast<MeshRenderer*>(it.renderer)->mesh();
      const auto first = static_cast<std::uint32_t>(out.instances.size());
      // Instances are written in draw order, so neighbours with the same mesh and state lie side
      // by side and can become one draw.
      out.instances.push_back(
          Instance(it.renderer->transform->localToWorldMatrix(), it.material->color));
      AddToBatches(out.transparent, batching, false, mesh, it.state, first, 1);
    } else {
      const auto first = static_cast<std::uint32_t>(out.indices.size());
      AppendDynamic(it.renderer, it.material, out);
      out.usesTime = out.usesTime || it.renderer->_kind == Renderer::Kind::Trail;
      AddToBatches(out.transparent, batching, true, nullptr, it.state, first,
                   static_cast<std::uint32_t>(out.indices.size()) - first);
    }
  }

  // Comes last because it needs the finished receiver box, and its instances go behind the visible
  // ones in the same array. If a condition fails, the shadow stays disabled as set above.
  if (sun && sun->shadows != LightShadows::None && sun->shadowStrength > 0.f && anyReceiver &&
      shadowMapSize > 0)
    BuildShadows(cam, out, receivers, shadowMapSize);
}

// Fits an orthographic box, seen from the light, around the part of the view that can show
// shadows, then gathers the meshes that cast into it. Each early return leaves the shadow disabled
// and without batches.
void Planner::BuildShadows(Camera* cam, CameraPlan& out, const Bounds& receivers, int mapSize) {
  Light* sun = Light::sun();
  const float nearD = cam->nearClipPlane;
  const float farD = std::min(cam->farClipPlane, RenderSettings::shadowDistance);
  if (farD <= nearD) return;

  // The light looks along its forward axis; its view has no translation (only directions count).
  const Quaternion q = sun->transform->rotation();
  const Vector3 axes[3] = {q * Vector3::right, q * Vector3::up, q * Vector3::forward};
  Matrix4x4 lightView = Matrix4x4::identity;
  // With the light's axes as rows, multiplying a point takes its dot product with each axis, which
  // gives its coordinates as the light sees them.
  for (int i = 0; i < 3; ++i) lightView.SetRow(i, Vector4(axes[i].x, axes[i].y, axes[i].z, 0.f));

  // Light-space box of the shadowed part of the view, cut down to where receivers are.
  const Matrix4x4 camToWorld = cam->cameraToWorldMatrix();
  const float aspect = cam->aspect();
  const float tanHalf = std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
  Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
  // Takes the eight corners of the view between the near distance and the shadow distance. At a 60
  // degree field of view, the half height at depth 10 is about 5.77; an orthographic view has the
  // same height at both ends.
  for (float d : {nearD, farD}) {
    const float ey = cam->orthographic ? cam->orthographicSize : tanHalf * d;
    const float ex = ey * aspect;
    for (float sx : {-1.f, 1.f})
      for (float sy : {-1.f, 1.f}) {
        const Vector3 w = camToWorld.MultiplyPoint3x4(Vector3(sx * ex, sy * ey, d));
        const Vector3 l = lightView.MultiplyPoint3x4(w);
        lo = Vector3::Min(lo, l);
        hi = Vector3::Max(hi, l);
      }
  }
  const Bounds recv = TransformBounds(receivers, lightView);
  lo = Vector3::Max(lo, recv.min());
  hi = Vector3::Min(hi, recv.max());
  // The view and the receivers do not overlap as seen from the light, so no visible shadow could
  // fall.
  if (lo.x >= hi.x || lo.y >= hi.y) return;
  // The far end stays at the last receiver in view, as anything behind it cannot shade it.
  float zFar = hi.z;

  // Sizes move in coarse steps and the origin in whole texels, so the map does not shimmer
  // while the view slides.
  auto quantize = [](float size) {
    // The step is a power of two near a sixteenth of the size. A size of 20 gives 1.25, rounded up
    // to a step of 2, and a result of 20 + 2 = 22; anything above 20 up to 22 gives 24. The added
    // step leaves room for the origin being rounded down.
    const float step =
        std::max(0.25f, std::exp2(std::ceil(std::log2(std::max(size, 1e-3f) / 16.f))));
    return std::ceil(size / step) * step + step;
  };
  const float w = quantize(hi.x - lo.x), h = quantize(hi.y - lo.y);
  // World size of one shadow texel along each axis; 22 units over 2048 texels is about 0.0107.
  const float tx = w / static_cast<float>(mapSize), ty = h / static_cast<float>(mapSize);
  const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
  const float x0 = std::floor((cx - w * 0.5f) / tx) * tx,
              y0 = std::floor((cy - h * 0.5f) / ty) * ty;
  const float x1 = x0 + w, y1 = y0 + h;

  // Casters: anything opaque-ish inside the box's footprint and not beyond its far side, even
  // when out of view (a tree behind the camera still shades the ground in front).
  _casters.clear();
  // The near side starts at the view or the receivers, whichever is closer to the light, and
  // casters in front of them pull it closer still.
  float zNear = std::min(lo.z, recv.min().z);
  for (Renderer* r : GetWorld().renderers) {
    if (r->_kind != Renderer::Kind::Mesh || !r->castShadows) continue;
    const Material* m = r->drawnMaterial();
    if (m->renderMode == RenderMode::Additive) continue;
    const Mesh* mesh = static_cast<MeshRenderer*>(r)->mesh();
    if (!mesh || mesh->indices.empty()) continue;
    const Bounds lb = TransformBounds(BoundsOf(r), lightView);
    const Vector3 bmin = lb.min(), bmax = lb.max();
    // There is no test against the near side: a mesh between the light and the box still throws
    // its shadow into it.
    if (bmax.x < x0 || bmin.x > x1 || bmax.y < y0 || bmin.y > y1 || bmin.z > zFar) continue;
    zNear = std::min(zNear, bmin.z);
    // The blank state makes casters group by mesh alone, since material differences do not matter
    // here.
    _casters.push_back({mesh, StateKey{}, r, m});
  }
  if (_casters.empty()) return;
  // With a caster found, zNear is not beyond zFar, so this padding makes the box at least 1 deep
  // and the division by its depth below is defined.
  zNear -= 0.5f;
  zFar += 0.5f;

  ShadowSetup& s = out.shadow;
  s.enabled = true;
  s.soft = sun->shadows == LightShadows::Soft;
  s.lightViewProj = Matrix4x4::Ortho(x0, x1, y0, y1, zNear, zFar) * lightView;
  s.texelWorld = std::max(tx, ty);
  // A 3x3 filter with this spacing, each tap bilinear, reaches this far from the centre.
  s.kernel = s.soft ? 1.5f : 0.75f;
  // The filter's spread plus one more texel: 2.5 texels for soft shadows and 1.75 for hard ones.
  const float reach = s.kernel + 1.f;
  // One texel's width as a share of the depth range, so the biases follow the map's resolution. A
  // texel of 0.02 over a depth of 50 is 0.0004, which gives a slope bias of 0.001 for soft
  // shadows.
  const float texelDepth = s.texelWorld / (zFar - zNear);
  s.depthBias = sun->shadowBias * texelDepth;
  s.slopeBias = reach * texelDepth;
  s.normalOffset = sun->shadowNormalBias * s.texelWorld;
  s.strength = Mathf::Clamp01(sun->shadowStrength);
  s.fadeEnd = farD;
  // Shadows fade over the last 15 percent: with a far distance of 100, from 85 to 100.
  s.fadeStart = farD * 0.85f;

  EmitGrouped(_casters, false, s.batches, out);
  out.shadowCasters = static_cast<int>(_casters.size());
}

// Asks a renderer for its box once per stamp, so culling and the caster search share one answer.
// The reference points into the renderer, and the next pass overwrites it.
const Bounds& Planner::BoundsOf(Renderer* r) {
  if (r->_planStamp != _stamp) {
    r->_planBounds = r->bounds();
    r->_planStamp = _stamp;
  }
  return r->_planBounds;
}

// Groups items by mesh and state without sorting them: count each group, give each a start, then
// put every instance in its place. Items A, B, A give counts 2 and 1 and starts 0 and 2, so the
// instances land at 0, 2 and 1. Groups keep the order in which they were first met.
void Planner::EmitGrouped(const std::vector<OpaqueItem>& items, bool withColor,
                          std::vector<DrawBatch>& batches, CameraPlan& out) {
  _groups.clear();
  _groupOf.resize(items.size());
  std::size_t last = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const OpaqueItem& it = items[i];
    auto same = [&](const Group& g) { return g.mesh == it.mesh && g.state == it.state; };
    // The group of the previous item is tried first, so runs of equal items skip the search.
    if (_groups.empty() || !same(_groups[last])) {
      last = 0;
      while (last < _groups.size() && !same(_groups[last])) ++last;
      if (last == _groups.size()) _groups.push_back({it.mesh, it.state, 0, 0});
    }
    ++_groups[last].count;
    _groupOf[i] = static_cast<std::uint32_t>(last);
  }
  // Starts behind the instances already in the plan, because casters are added after the visible
  // meshes.
  auto next = static_cast<std::uint32_t>(out.instances.size());
  for (Group& g : _groups) {
    g.next = next;
    next += g.count;
  }
  out.instances.resize(next);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const OpaqueItem& it = items[i];
    out.instances[_groups[_groupOf[i]].next++] =
        Instance(it.renderer->transform->localToWorldMatrix(),
                 withColor ? it.material->color : Color::white);
  }
  for (const Group& g : _groups) {
    // Placing the instances has moved g.next to the end of the group, so its start is one count
    // back.
    const std::uint32_t first = g.next - g.count;
    // The instances are the same either way; without batching each one gets its own draw.
    if (out.batching)
      batches.push_back({false, g.mesh, g.state, first, g.count});
    else
      for (std::uint32_t k = 0; k < g.count; ++k)
        batches.push_back({false, g.mesh, g.state, first + k, 1});
  }
}

// Builds a camera-facing strip through the first n entries of _pts, with two vertices per point
// and two triangles per segment: 4 points give 8 vertices and 18 indices. The callback supplies
// the texture coordinate, width and colour of point i. A closed strip expects its first point
// repeated at the end.
template <class Attributes>
void Planner::AppendRibbon(std::size_t n, bool closed, CameraPlan& out, Attributes&& attributes) {
  if (n < 2) return;
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  out.vertices.resize(base + 2 * n);
  StreamVertex* v = &out.vertices[base];
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3& p = _pts[i];
    // On a closed strip the last point repeats the first, so the neighbour before point 0 is n -
    // 2. For A B C D A, both copies of A get D and B as neighbours, and so the same direction,
    // which lets the ends meet without a gap.
    Vector3 prev = i > 0 ? _pts[i - 1] : (closed && n > 2 ? _pts[n - 2] : p);
    Vector3 next = i + 1 < n ? _pts[i + 1] : (closed && n > 2 ? _pts[1] : p);
    Vector3 tangent = next - prev;
    // Neighbours in the same place give no direction, so a fixed one stands in.
    if (tangent.sqrMagnitude() < 1e-12f) tangent = Vector3::forward;
    const Vector3 toCam = out.orthographic ? -out.forward : out.position - p;
    Vector3 side = Vector3::Cross(tangent, toCam).normalized();
    // The cross product vanishes when the strip runs straight at the camera. A unit vector has
    // squared length 1, so 0.5 tells a usable side from none; world up is tried next, then a fixed
    // axis, so the strip keeps its width.
    if (side.sqrMagnitude() < 0.5f) side = Vector3::Cross(tangent, Vector3::up).normalized();
    if (side.sqrMagnitude() < 0.5f) side = Vector3::right;
    float u, width;
    Color c;
    attributes(i, u, width, c);
    const Vector3 half = side * (width * 0.5f);
    const Vector3 a = p - half, b = p + half;
    v[2 * i] = {a.x, a.y, a.z, u, 0.f, c.r, c.g, c.b, c.a};
    v[2 * i + 1] = {b.x, b.y, b.z, u, 1.f, c.r, c.g, c.b, c.a};
  }
  const std::size_t at = out.indices.size();
  out.indices.resize(at + 6 * (n - 1));
  std::uint32_t* idx = &out.indices[at];
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    // q and q + 1 are the two edges at this point, q + 2 and q + 3 those at the next. The base is
    // added because the vertex array is shared by all stream draws in the plan.
    const std::uint32_t q = base + 2 * i;
    idx[6 * i] = q;
    idx[6 * i + 1] = q + 1;
    idx[6 * i + 2] = q + 3;
    idx[6 * i + 3] = q;
    idx[6 * i + 4] = q + 3;
    idx[6 * i + 5] = q + 2;
  }
}

// Writes the vertices and indices of one line, trail or particle system into the plan. Returning
// early adds none, which the caller sees as a count of zero.
void Planner::AppendDynamic(Renderer* r, const Material* m, CameraPlan& out) {
  const Color tint = m->color;
  _pts.clear();
  _widths.clear();
  _colors.clear();
  _us.clear();
  switch (r->_kind) {
    case Renderer::Kind::Line: {
      auto* line = static_cast<LineRenderer*>(r);
      line->WorldPoints(_pts);
      if (_pts.size() < 2) return;
      // Repeats the first point to close the loop, as AppendRibbon expects; with two points there
      // is no loop to close.
      if (line->loop && _pts.size() > 2) _pts.push_back(_pts.front());
      float total = 0.f;
      _us.push_back(0.f);
      for (std::size_t i = 1; i < _pts.size(); ++i) {
        total += (_pts[i] - _pts[i - 1]).magnitude();
        _us.push_back(total);
      }
      // The total length is known only after the walk above, so distances become fractions in this
      // second pass: segments of 1 and 3 turn 0, 1, 4 into 0, 0.25, 1. If all points coincide,
      // every fraction is 0.
      for (float& u : _us) {
        const float s = total > 0.f ? u / total : 0.f;
        u = s;
        _widths.push_back(Mathf::Lerp(line->startWidth, line->endWidth, s) * line->widthMultiplier);
        _colors.push_back(Color::Lerp(line->startColor, line->endColor, s) * tint);
      }
      AppendRibbon(_pts.size(), line->loop, out, [&](std::size_t i, float& u, float& w, Color& c) {
        u = _us[i];
        w = _widths[i];
        c = _colors[i];
      });
      return;
    }
    case Renderer::Kind::Trail: {
      auto* trail = static_cast<TrailRenderer*>(r);
      // The floor keeps a trail time of zero from dividing by zero.
      const float invLife = 1.f / std::max(1e-4f, trail->time);
      // Newest first, so the head (the object itself) leads.
      const Vector3 head = trail->transform->position();
      const auto& pts = trail->points();
      // The object's own position is added unless the newest point is already within 0.0001 units
      // of it, which would make a segment with no length.
      const bool withHead =
          trail->emitting && (pts.empty() || (pts.back().position - head).sqrMagnitude() > 1e-8f);
      const std::size_t n = pts.size() + (withHead ? 1 : 0);
      if (n < 2) return;
      // Points and how far along their life each is; width and colour follow from that.
      _pts.resize(n);
      _us.resize(n);
      const float w0 = trail->startWidth * trail->widthMultiplier;
      const float w1 = trail->endWidth * trail->widthMultiplier;
      const Color c0 = trail->startColor * tint, c1 = trail->endColor * tint;
      std::size_t k = 0;
      auto add = [&](const Vector3& p, float age) {
        _pts[k] = p;
        // Share of life used up: an age of 0.5 with a trail time of 2 gives 0.25. The clamp holds
        // overdue points at the end values.
        _us[k] = Mathf::Clamp01(age * invLife);
        ++k;
      };
      if (withHead) add(head, 0.f);
      // Points are stored oldest first, so they are walked backwards; testing before the decrement
      // lets the unsigned index stop at 0.
      for (std::size_t i = pts.size(); i-- > 0;) add(pts[i].position, _now - pts[i].birth);
      AppendRibbon(n, false, out, [&](std::size_t i, float& u, float& w, Color& c) {
        const float t = _us[i];
        u = t;
        w = w0 + (w1 - w0) * t;
        // t was clamped when it was stored, so the unclamped blend cannot overshoot.
        c = Color::LerpUnclamped(c0, c1, t);
      });
      return;
    }
    case Renderer::Kind::Particles: {
      auto* ps = static_cast<ParticleSystem*>(r);
      const auto& parts = ps->particles();
      if (parts.empty()) return;
      const bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local;
      const Matrix4x4& toWorld = ps->transform->localToWorldMatrix();
      // The first two rows of the view matrix are the camera's right and up axes in world space,
      // so quads built on them lie parallel to the screen.
      const Vector4 r0 = out.view.GetRow(0), r1 = out.view.GetRow(1);
      const Vector3 right(r0.x, r0.y, r0.z), up(r1.x, r1.y, r1.z);
      _pts.resize(parts.size());
      _depths.resize(parts.size());
      _order.resize(parts.size());
      for (std::size_t i = 0; i < parts.size(); ++i) {
        _pts[i] = local ? toWorld.MultiplyPoint3x4(parts[i].position) : parts[i].position;
        _depths[i] = Vector3::Dot(_pts[i] - out.position, out.forward);
        _order[i] = static_cast<std::uint32_t>(i);
      }
      // Additive colours sum to the same result in any order, so they skip the sort; other modes
      // draw the farthest particle first. Indices are sorted, which leaves the particle list as it
      // was.
      if (m->renderMode != RenderMode::Additive)
        std::sort(_order.begin(), _order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return _depths[a] > _depths[b]; });
      out.vertices.reserve(out.vertices.size() + parts.size() * 4);
      for (std::uint32_t i : _order) {
        const Particle& p = parts[i];
        // Halved because the corners are measured from the centre.
        const float size = p.GetCurrentSize(ps) * 0.5f;
        const Color c = p.GetCurrentColor(ps) * tint;
        Vector3 rx = right, ry = up;
        if (p.rotation != 0.f) {
          const float a = p.rotation * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
          // Turns both axes together so the quad stays square: at 90 degrees rx becomes up and ry
          // becomes minus right.
          rx = right * cs + up * sn;
          ry = up * cs - right * sn;
        }
        rx *= size;
        ry *= size;
        const Vector3& w = _pts[i];
        // Read before the four corners are pushed, so it is the index of the first.
        const auto v = static_cast<std::uint32_t>(out.vertices.size());
        const Vector3 q0 = w - rx - ry, q1 = w + rx - ry, q2 = w + rx + ry, q3 = w - rx + ry;
        out.vertices.push_back({q0.x, q0.y, q0.z, 0.f, 0.f, c.r, c.g, c.b, c.a});
        out.vertices.push_back({q1.x, q1.y, q1.z, 1.f, 0.f, c.r, c.g, c.b, c.a});
        out.vertices.push_back({q2.x, q2.y, q2.z, 1.f, 1.f, c.r, c.g, c.b, c.a});
        out.vertices.push_back({q3.x, q3.y, q3.z, 0.f, 1.f, c.r, c.g, c.b, c.a});
        // Two triangles sharing the diagonal from q0 to q2.
        out.indices.insert(out.indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
      }
      return;
    }
    case Renderer::Kind::None:
    case Renderer::Kind::Mesh:
      return;
  }
}

}  // namespace aegis::render_detail
