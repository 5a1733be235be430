/*
 * Lays out the live canvases, draws them and finds which graphic lies under a point. Refresh walks
 * the root canvases depth first and appends a node per graphic, parents before children, so the
 * node list is also the painting order: the draw list builder reads it forwards and the raycasts
 * backwards. Nodes, clips and canvas entries sit in one shared state that Refresh empties and
 * refills, so drawing and raycasts need a Refresh before them. An input hook drives the event
 * system, and the overlay pass refreshes again before it builds and draws the list.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace aegis::ui_detail {

namespace {

// Nodes name their canvas and clip by index into the vectors here, so canvases, nodes, refs and
// clips must be cleared and filled together.
struct State {
  std::vector<Canvas*> live;  // in the order they became live
  std::uint64_t nextLiveOrder = 0;
  std::vector<CanvasEntry> canvases;
  std::vector<Node> nodes;
  std::vector<Ref<Graphic>> refs;  // beside nodes: raycasts between refreshes check these
  std::vector<Rect> clips;
  std::vector<std::unique_ptr<Object>> owned;
  UiMesh mesh;
  // Plain-colour quads borrow the white block of the glyph atlas used last, so they batch
  // with the text around them.
  Ref<Texture2D> whiteAtlas;
  UiDrawList drawList;
};

State& S() {
  static State s;
  return s;
}

// What a subtree inherits. It is handed down by value, so a change made at one object reaches its
// descendants but not its siblings. A clip of -1 means unclipped.
struct VisitState {
  float alpha = 1.f;
  bool blocks = true;
  bool interactable = true;
  int clip = -1;
  int canvas = 0;
};

// Finds the components the layout needs on an object, again only when the UI version has moved.
// Without a RectTransform there is nowhere to keep the result: it goes into the caller's scratch,
// and the returned reference lives no longer than that.
const RectTransform::Cache& CacheOf(GameObject* go, RectTransform* rt,
                                    RectTransform::Cache& scratch) {
  RectTransform::Cache& c = rt ? rt->_cache : scratch;
  const std::uint32_t version = UIBehaviour::_Version();
  if (rt && c.version == version) return c;
  c.graphic = nullptr;
  c.group = nullptr;
  c.mask = nullptr;
  c.canvas = nullptr;
  c.controllers.clear();
  // Only live components count: any of them coming or going changes the version.
  for (const auto& comp : go->components()) {
    Component* p = comp.get();
    // Taken before the active check, so a disabled canvas is still found and VisitObject can skip
    // its subtree.
    if (auto* cv = dynamic_cast<Canvas*>(p)) c.canvas = cv;
    if (!p->isActiveAndEnabled()) continue;
    // The first live graphic and the first live group win, while a later mask replaces an earlier
    // one.
    if (auto* g = dynamic_cast<Graphic*>(p); g && !c.graphic) c.graphic = g;
    if (auto* cg = dynamic_cast<CanvasGroup*>(p); cg && !c.group) c.group = cg;
    if (auto* m = dynamic_cast<RectMask2D*>(p)) c.mask = m;
    if (auto* u = dynamic_cast<UIBehaviour*>(p); u && u->_wantsUiLayout) c.controllers.push_back(u);
  }
  c.version = version;
  return c;
}

Vector2 ScreenSize() {
  return {static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight())};
}

// Takes a point from root space to screen pixels. It can clear visible but does not set it, so
// callers start with true and can run several points through one flag.
Vector2 Project(const CanvasEntry& e, const Vector2& p, bool& visible) {
  if (!e.world) return p;
  if (!e.camera) {
    visible = false;
    return p;
  }
  const Vector3 s = e.camera->WorldToScreenPoint(e.toWorld.MultiplyPoint3x4({p.x, p.y, 0.f}));
  if (s.z <= e.camera->nearClipPlane) visible = false;
  return {s.x, s.y};
}

// Shoelace formula: the cross products of neighbouring corners sum to twice the area. The absolute
// value makes the winding irrelevant, which a canvas seen from behind reverses.
float QuadArea(const Vector2 (&c)[4]) {
  float a = 0.f;
  for (int i = 0; i < 4; ++i) {
    const Vector2& p = c[i];
    const Vector2& q = c[(i + 1) % 4];
    a += p.x * q.y - q.x * p.y;
  }
  return std::abs(a) * 0.5f;
}

// The point is inside when it lies on the same side of all four edges, whichever way the corners
// wind. A point on an edge gives a cross product of 0, which counts for neither side, so it is
// inside too. This holds for convex quads.
bool InQuad(const Vector2 (&c)[4], const Vector2& p) {
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    const Vector2 e = c[(i + 1) % 4] - c[i];
    const Vector2 d = p - c[i];
    const float cross = e.x * d.y - e.y * d.x;
    if (cross > 0.f) pos = true;
    if (cross < 0.f) neg = true;
    if (pos && neg) return false;
  }
  return pos || neg;  // a degenerate quad holds nothing
}

// Appends to nodes and refs together, which keeps index i in both about the same graphic.
void EmitNode(State& s, Graphic* g, const Rect& rect, const Affine2D& toRoot,
              const VisitState& st) {
  Node n;
  n.graphic = g;
  n.rect = rect;
  n.toRoot = toRoot;
  n.alpha = st.alpha;
  n.blocksRaycasts = st.blocks;
  n.clip = st.clip;
  n.canvas = st.canvas;
  const CanvasEntry& e = s.canvases[static_cast<std::size_t>(st.canvas)];
  // Corner order is bottom left, top left, top right, bottom right; the draw list builder relies
  // on 1 and 3 being the neighbours of 0.
  const Vector2 local[4] = {
      rect.min(), {rect.xMin(), rect.yMax()}, rect.max(), {rect.xMax(), rect.yMin()}};
  bool visible = true;
  for (int i = 0; i < 4; ++i) n.corners[i] = Project(e, toRoot.Apply(local[i]), visible);
  n.onScreen = visible;
  if (!e.world) {
    n.pixelScale = toRoot.scale();
  } else {
    const float area = rect.width * rect.height;
    // The square root of the area ratio is the mean scale: a 100 by 50 rectangle covering 200 by
    // 100 pixels gives sqrt(20000 / 5000) = 2.
    n.pixelScale = area > 0.f ? std::sqrt(QuadArea(n.corners) / area) : 1.f;
  }
  s.nodes.push_back(n);
  s.refs.emplace_back(g);
}

void VisitObject(State& s, Transform* t, const Rect& parentRect, const Affine2D& parentToRoot,
                 VisitState st, bool root);

void VisitChildren(State& s, Transform* t, const Rect& rect, const Affine2D& toRoot,
                   const VisitState& st) {
  const auto& children = t->children();
  // By index, with the size read again each round, since the controllers run during the visit may
  // change the hierarchy.
  for (std::size_t i = 0; i < children.size(); ++i) {
    Transform* child = children[i];
    if (child->gameObject->activeInHierarchy()) VisitObject(s, child, rect, toRoot, st, false);
  }
}

// Places one object, then its subtree. The order matters: the rectangle comes first, then the
// group's settings, the controllers, the object's own node, its mask and last the children, each
// step using what the earlier ones left in st.
void VisitObject(State& s, Transform* t, const Rect& parentRect, const Affine2D& parentToRoot,
                 VisitState st, bool root) {
  GameObject* go = t->gameObject;
  RectTransform* rt = RectTransform::On(go);
  RectTransform::Cache scratch;
  const RectTransform::Cache& c = CacheOf(go, rt, scratch);
  if (c.canvas && !c.canvas->enabled()) return;  // a switched-off canvas hides its subtree

  Rect rect;
  Affine2D toRoot;
  if (root) {
    const CanvasEntry& e = s.canvases[static_cast<std::size_t>(st.canvas)];
    const Vector2 pivot = rt ? rt->pivot : Vector2(0.5f, 0.5f);
    if (!e.world) {
      const float k = e.canvas->scale();
      const Vector2 screen = ScreenSize();
      // A 1920 by 1080 screen at scale 2 gives a root of 960 by 540 units. With a centred pivot
      // the rectangle starts at (-480, -270), and toRoot carries its origin to pixel (960, 540).
      const Vector2 size = screen / k;
      rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
      const Vector2 at = Vector2::Scale(pivot, screen);
      toRoot = Affine2D::Translate(at) * Affine2D::Scale({k, k});
      if (rt) rt->sizeDelta = size;
      // At the root, the Transform holds the screen placement, so world positions below are
      // screen pixels.
      if (!t->parent()) {
        const Vector3 lp = t->localPosition();
        if (lp.x != at.x || lp.y != at.y) t->SetLocalPosition({at.x, at.y, lp.z});
        if (t->localScale() != Vector3(k, k, 1.f)) t->SetLocalScale({k, k, 1.f});
        if (rt) rt->_writtenLocal = t->localPosition();
      }
    } else {
      // toRoot stays the identity here: root space is the canvas's own local space, and Project
      // applies the world matrix and the camera later.
      const Vector2 size = rt ? rt->sizeDelta : Vector2(100.f, 100.f);
      rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    }
  } else if (rt) {
    toRoot = parentToRoot * rt->_Layout(parentRect, rect);
  } else {
    // A plain Transform has no rectangle of its own, so its children are laid out against the one
    // it was given.
    rect = parentRect;
    const Vector3 lp = t->localPosition();
    toRoot = parentToRoot * UiLocalToParent(t, {lp.x, lp.y});
  }

  // Groups multiply down the tree: alpha 0.5 inside alpha 0.5 gives 0.25. One that ignores its
  // parents starts afresh at 0.5, and its two flags replace the inherited ones instead of being
  // combined with them.
  if (c.group) {
    const float a = Mathf::Clamp01(c.group->alpha);
    if (c.group->ignoreParentGroups) {
      st.alpha = a;
      st.blocks = c.group->blocksRaycasts;
      st.interactable = c.group->interactable;
    } else {
      st.alpha *= a;
      st.blocks = st.blocks && c.group->blocksRaycasts;
      st.interactable = st.interactable && c.group->interactable;
    }
  }
  // Controllers run before the children are visited, so what they change below this object is laid
  // out in the same pass. The interaction flag is set first because they may read it during the
  // call.
  for (std::size_t i = 0; i < c.controllers.size(); ++i) {
    c.controllers[i]->_groupsAllowInteraction = st.interactable;
    c.controllers[i]->_OnUiLayout();
  }
  if (c.graphic) EmitNode(s, c.graphic, rect, toRoot, st);
  // Set up after the object's own node, so a mask clips its descendants but not the graphic beside
  // it.
  if (c.mask) {
    const CanvasEntry& e = s.canvases[static_cast<std::size_t>(st.canvas)];
    const Vector2 local[4] = {
        rect.min(), {rect.xMin(), rect.yMax()}, rect.max(), {rect.xMax(), rect.yMin()}};
    bool visible = true;
    // Clips are upright boxes in screen pixels, so a rotated or projected mask clips to the box
    // around its four corners.
    Vector2 lo = Vector2::positiveInfinity, hi = Vector2::negativeInfinity;
    for (const Vector2& l : local) {
      const Vector2 p = Project(e, toRoot.Apply(l), visible);
      lo = Vector2::Min(lo, p);
      hi = Vector2::Max(hi, p);
    }
    Rect clip = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    // Nested masks intersect: 20 to 80 within 0 to 50 leaves 20 to 50. The result is stored as a
    // new entry, because earlier nodes still refer to the outer one.
    if (st.clip >= 0) {
      const Rect& outer = s.clips[static_cast<std::size_t>(st.clip)];
      clip = Rect::MinMaxRect(Mathf::Max(clip.xMin(), outer.xMin()),
                              Mathf::Max(clip.yMin(), outer.yMin()),
                              Mathf::Max(Mathf::Min(clip.xMax(), outer.xMax()), clip.xMin()),
                              Mathf::Max(Mathf::Min(clip.yMax(), outer.yMax()), clip.yMin()));
    }
    s.clips.push_back(clip);
    st.clip = static_cast<int>(s.clips.size() - 1);
  }
  VisitChildren(s, t, rect, toRoot, st);
}

// Adding a half rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.f + 0.5f); }

// Rounds outwards so that partly covered pixels are kept: 10.4 to 20.2 becomes x = 10 with a width
// of 21 - 10 = 11.
void ClipOf(const Rect& r, UiDrawCommand& c) {
  c.clip = true;
  c.clipX = static_cast<int>(std::floor(r.xMin()));
  c.clipY = static_cast<int>(std::floor(r.yMin()));
  c.clipWidth = static_cast<int>(std::ceil(r.xMax())) - c.clipX;
  c.clipHeight = static_cast<int>(std::ceil(r.yMax())) - c.clipY;
}

// Whether two commands can share one draw call. The clip numbers count only when clipping is on.
bool SameState(const UiDrawCommand& a, const UiDrawCommand& b) {
  return a.texture == b.texture && a.glyphAtlas == b.glyphAtlas && a.clip == b.clip &&
         (!a.clip || (a.clipX == b.clipX && a.clipY == b.clipY && a.clipWidth == b.clipWidth &&
                      a.clipHeight == b.clipHeight));
}

void DrawPass(const OverlayContext& ctx) {
  State& s = S();
  if (s.live.empty()) return;
  // Layout and the nodes pointer events hit are behaviour, headless too, and the input phase
  // lays out every frame before anything reads them. Vertices are not: without GL no list is
  // built (a list built on demand finds the atlas its plain quads borrow by itself).
  if (!ctx.gl) return;
  // Laid out again after the input phase, so that changes made since then show in this frame.
  UiSystem::Refresh();
  UiSystem::BuildDrawList(s.drawList);
  UiRenderer::Draw(s.drawList, ctx.size, ctx.contextGeneration);
}

// The value itself is of no interest: its initialiser registers the hooks while static objects are
// being constructed.
const bool s_installed = [] {
  // After the input pump (order -1000), before anything reads the pointer.
  PlayerLoop::AddHook(
      LoopPhase::Input, [](float) { EventSystem::_Process(); }, -900);
  RenderSystem::AddOverlayPass(DrawPass);
  Engine::AddResetHook([] {
    UiSystem::_Reset();
    EventSystem::_Reset();
  });
  return true;
}();

}  // namespace

// Takes ownership; the returned pointer stays valid until _Reset empties the list.
Object* OwnUntilReset(std::unique_ptr<Object> obj) {
  S().owned.push_back(std::move(obj));
  return S().owned.back().get();
}

// Registering a canvas twice changes nothing. The order number keeps rising, so a canvas that goes
// and comes back sorts after those that stayed.
void UiSystem::_Register(Canvas* c) {
  State& s = S();
  if (std::find(s.live.begin(), s.live.end(), c) != s.live.end()) return;
  c->_liveOrder = ++s.nextLiveOrder;
  s.live.push_back(c);
}

void UiSystem::_Unregister(Canvas* c) { std::erase(S().live, c); }

void UiSystem::_Reset() {
  State& s = S();
  s.live.clear();
  s.canvases.clear();
  s.nodes.clear();
  s.refs.clear();
  s.clips.clear();
  s.owned.clear();
  s.whiteAtlas = nullptr;
  s.drawList.Clear();
}

bool UiSystem::HasCanvases() { return !S().live.empty(); }
const std::vector<Node>& UiSystem::nodes() { return S().nodes; }
const std::vector<Rect>& UiSystem::clips() { return S().clips; }
const std::vector<CanvasEntry>& UiSystem::canvases() { return S().canvases; }

// Rebuilds everything from the hierarchy. Pointers and references into the previous nodes, clips
// and canvases must not be kept across a call.
void UiSystem::Refresh() {
  State& s = S();
  s.canvases.clear();
  s.nodes.clear();
  s.refs.clear();
  s.clips.clear();
  if (s.live.empty()) return;
  std::vector<Canvas*> roots;
  for (Canvas* c : s.live)
    if (c->isRootCanvas()) roots.push_back(c);
  // World-space canvases first: the overlays cover them.
  std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->isWorldSpace() != b->isWorldSpace()) return a->isWorldSpace();
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    // Live orders are distinct, so equal sorting orders fall out the same way each time although
    // std::sort is not stable.
    return a->_liveOrder < b->_liveOrder;
  });
  for (Canvas* c : roots) {
    CanvasEntry e;
    e.canvas = c;
    e.world = c->isWorldSpace();
    if (e.world) {
      e.toWorld = c->transform->localToWorldMatrix();
      e.camera = c->eventCamera();
    }
    // The entry has to be in place before the visit, which looks it up through st.canvas.
    s.canvases.push_back(e);
    VisitState st;
    st.canvas = static_cast<int>(s.canvases.size() - 1);
    VisitObject(s, c->transform, Rect::zero, Affine2D{}, st, true);
  }
}

namespace {
// Node i takes the pointer at `screen`: a live raycast target, inside its clip and its quad.
bool Hits(const State& s, std::size_t i, const Vector2& screen) {
  const Node& n = s.nodes[i];
  // Alpha plays no part here: a graphic faded to nothing still takes the pointer unless a group or
  // its own raycastTarget says otherwise.
  if (!n.blocksRaycasts || !n.onScreen) return false;
  const Graphic* g = s.refs[i].get();
  if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) return false;
  if (n.clip >= 0 && !s.clips[static_cast<std::size_t>(n.clip)].Contains(screen)) return false;
  return InQuad(n.corners, screen);
}
}  // namespace

// Goes from the last node to the first, since later nodes are painted over earlier ones; the first
// hit is the topmost. The pointer leads into the node list, so the next Refresh invalidates it.
const Node* UiSystem::Raycast(const Vector2& screen) {
  const State& s = S();
  for (std::size_t i = s.nodes.size(); i-- > 0;)
    if (Hits(s, i, screen)) return &s.nodes[i];
  return nullptr;
}

void UiSystem::RaycastAll(const Vector2& screen, std::vector<const Node*>& out) {
  out.clear();
  const State& s = S();
  for (std::size_t i = s.nodes.size(); i-- > 0;)
    if (Hits(s, i, screen)) out.push_back(&s.nodes[i]);
}

Vector2 UiSystem::RootToScreen(const Canvas* canvas, const Vector2& p, bool* visible) {
  if (visible) *visible = true;
  if (!canvas || !canvas->isWorldSpace()) return p;
  // A temporary entry with the current matrix and camera, so the answer does not depend on the
  // last Refresh.
  CanvasEntry e;
  e.world = true;
  e.toWorld = canvas->transform->localToWorldMatrix();
  e.camera = canvas->eventCamera();
  bool v = true;
  const Vector2 out = Project(e, p, v);
  if (visible) *visible = v;
  return out;
}

void UiSystem::BuildDrawList(UiDrawList& out) {
  State& s = S();
  const bool hadAtlas = s.whiteAtlas.get() != nullptr;
  // Becomes true when a plain quad found no atlas to borrow, which is what makes a second build
  // worthwhile.
  bool alone = false;
  _BuildDrawListOnce(out, alone);
  // The first list has no atlas from an earlier one for the plain quads before its first text:
  // built again with the atlas it found, it batches as every later list does.
  if (!hadAtlas && alone && s.whiteAtlas) _BuildDrawListOnce(out, alone);
}

// Fills the list from the nodes in painting order. Each graphic writes a mesh in its own space;
// its vertices are projected and tinted, and each section then extends the last command or starts
// a new one.
void UiSystem::_BuildDrawListOnce(UiDrawList& out, bool& alone) {
  State& s = S();
  out.Clear();
  alone = false;
  const Texture2D* white = s.whiteAtlas.get();
  const Texture2D* firstAtlas = nullptr;
  const Vector2 whiteUv = GlyphAtlas::WhiteUV();
  for (std::size_t ni = 0; ni < s.nodes.size(); ++ni) {
    const Node& n = s.nodes[ni];
    Graphic* g = s.refs[ni].get();
    if (!g || !n.onScreen) continue;
    Color tint = g->_tint;
    tint.a *= n.alpha * g->_visibility;
    // Tint, inherited alpha and the graphic's own visibility multiply, so any one of them at 0
    // skips the graphic before it builds a mesh.
    if (tint.a <= 0.f || g->color.a <= 0.f) continue;

    const CanvasEntry& e = s.canvases[static_cast<std::size_t>(n.canvas)];
    UiPopulateContext ctx;
    ctx.canvas = e.canvas;
    ctx.pixelScale = n.pixelScale;
    if (!e.world) {
      ctx.toPixels = n.toRoot;
      const Affine2D& m = n.toRoot;
      // Snapping to whole pixels makes sense only without rotation or mirroring and with the same
      // scale on both axes.
      ctx.pixelAligned = m.axisAligned() && m.a > 0.f && std::abs(m.a - m.d) < 1e-4f;
    } else {
      // A close affine fit of the projected rectangle; the vertices themselves are projected.
      const Vector2 o = n.corners[0];
      // The lower bound keeps an empty rectangle from dividing by zero.
      const float w = Mathf::Max(n.rect.width, 1e-6f), h = Mathf::Max(n.rect.height, 1e-6f);
      const Vector2 ex = (n.corners[3] - o) / w, ey = (n.corners[1] - o) / h;
      // The columns say how many pixels one unit moves: if the bottom edge of a rectangle 100 wide
      // spans (200, 0), ex is (2, 0).
      ctx.toPixels = {ex.x, ex.y, ey.x, ey.y, 0.f, 0.f};
      // The offset is chosen so that the rectangle's minimum lands on corner 0, which needs the
      // linear part already set.
      const Vector2 at = o - ctx.toPixels.ApplyVector(n.rect.min());
      ctx.toPixels.tx = at.x;
      ctx.toPixels.ty = at.y;
      ctx.pixelAligned = false;
    }
    s.mesh.Clear();
    g->OnPopulateMesh(s.mesh, n.rect, ctx);
    if (s.mesh.indices.empty()) continue;

    // Mesh indices start at 0 for each graphic: with 8 vertices already in the list, index 2
    // becomes 10.
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (const UiMeshVertex& v : s.mesh.vertices) {
      bool visible = true;
      const Vector2 p = Project(e, n.toRoot.Apply(v.position), visible);
      const Color c = v.color * tint;
      out.vertices.push_back(
          {p.x, p.y, v.uv.x, v.uv.y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    }
    for (const UiMesh::Section& sec : s.mesh.sections) {
      if (sec.indexCount == 0) continue;
      UiDrawCommand cmd;
      cmd.texture = sec.texture;
      cmd.glyphAtlas = sec.glyphAtlas;
      if (n.clip >= 0) ClipOf(s.clips[static_cast<std::size_t>(n.clip)], cmd);
      if (sec.glyphAtlas && !firstAtlas) firstAtlas = sec.texture;
      if (!cmd.texture) {
        // Plain colour: the current atlas if there is one, else the one of the last frame.
        const Texture2D* atlas = nullptr;
        // The atlas of the last command is preferred, but only if the clip matches too; otherwise
        // the quad could not join that command anyway.
        if (!out.commands.empty() && out.commands.back().glyphAtlas) {
          UiDrawCommand probe = cmd;
          probe.texture = out.commands.back().texture;
          probe.glyphAtlas = true;
          if (SameState(probe, out.commands.back())) atlas = probe.texture;
        }
        if (!atlas) atlas = white;
        alone = alone || !atlas;
        if (atlas) {
          cmd.texture = atlas;
          cmd.glyphAtlas = true;
          // Pointing the vertices at the white block leaves their colour unchanged when it is
          // multiplied by the texture.
          for (std::uint32_t k = 0; k < sec.indexCount; ++k) {
            UiVertex& v = out.vertices[base + s.mesh.indices[sec.firstIndex + k]];
            v.u = whiteUv.x;
            v.v = whiteUv.y;
          }
        }
      }
      const auto first = static_cast<std::uint32_t>(out.indices.size());
      for (std::uint32_t k = 0; k < sec.indexCount; ++k)
        out.indices.push_back(base + s.mesh.indices[sec.firstIndex + k]);
      // Only the last command may grow. Joining an earlier one would paint this section beneath
      // what was drawn in between.
      if (!out.commands.empty()) {
        UiDrawCommand& last = out.commands.back();
        // The index ranges must also touch: a command covering 0 to 5 takes in a section that
        // starts at 6, and six more indices make its count 12.
        if (SameState(last, cmd) && last.firstIndex + last.indexCount == first) {
          last.indexCount += sec.indexCount;
          continue;
        }
      }
      cmd.firstIndex = first;
      cmd.indexCount = sec.indexCount;
      out.commands.push_back(cmd);
    }
  }
  // Kept for the next list, whose plain quads may come before its first text. A list without text
  // leaves the earlier atlas in place.
  if (firstAtlas) s.whiteAtlas = firstAtlas;
}

}  // namespace aegis::ui_detail
