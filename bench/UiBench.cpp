// UI: one pointer event routed over a canvas of 500 graphics (layout pass, raycast, dispatch),
// a whole UI frame of that canvas (layout and draw list), and the layout of a 200-character
// label. Baselines are the bare loops any hand-written UI would run: place 500 rectangles and
// scan them for the pointer; write their quads; sum the label's advances.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Ratios.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace aegis;

constexpr int kCards = 100;  // five graphics each: 500
constexpr int kColumns = 10;
constexpr float kFrame = 1.f / 60.f;

// Creates a named child and sets only its position and size; anchors and pivot stay at their
// defaults. BareCanvas() repeats these numbers as offsets between centres, so a change to the grid
// has to be made in both places.
RectTransform* Child(Transform* parent, const char* name, Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent);
  RectTransform* rt = RectTransform::Of(go);
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// A store-like grid: each card is a button (image + label + icon + badge + price tag).
void BuildCanvas() {
  Engine::Reset();
  // Half of this size, (540, 960), is the canvas centre that kDeepest and both bare loops are
  // written against.
  Input::SetScreenSize(1080, 1920);
  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<Canvas>();
  for (int i = 0; i < kCards; ++i) {
    // Offsets from the canvas centre: x runs from -486 to 486 and y from 860 down to -670. Card 23
    // is in column 3, row 2, at (-162, 520).
    const Vector2 at{-486.f + 108.f * static_cast<float>(i % kColumns),
                     860.f - 170.f * static_cast<float>(i / kColumns)};
    RectTransform* card = Child(root->transform, "Card", at, {100, 160});
    card->gameObject->AddComponent<Image>();
    card->gameObject->AddComponent<Button>();
    RectTransform* icon = Child(card->transform, "Icon", {0, 20}, {80, 80});
    // The icon spans -20 to 60 vertically around the card's centre and so covers it. Taking it out
    // of raycasts lets a pointer at the middle of the card reach the button beneath.
    icon->gameObject->AddComponent<Image>()->raycastTarget = false;
    RectTransform* badge = Child(icon->transform, "Badge", {30, 30}, {24, 24});
    badge->gameObject->AddComponent<Image>()->raycastTarget = false;
    RectTransform* tag = Child(card->transform, "Tag", {0, -55}, {90, 36});
    tag->gameObject->AddComponent<Image>()->color = Color::yellow;
    RectTransform* label = Child(tag->transform, "Label", {0, 0}, {90, 36});
    Text* t = label->gameObject->AddComponent<Text>();
    // The labels run from 100 to 199, so each has three digits and the cards cost the same to lay
    // out.
    t->text = std::to_string(100 + i);
    t->fontSize = 24;
    t->alignment = TextAnchor::MiddleCenter;
  }
  // Wake everything and fill the glyph atlas.
  for (int i = 0; i < 3; ++i) {
    // Input, events, layout, then draw list: the order in which the measured loops use these
    // steps.
    Input::_Pump(kFrame);
    EventSystem::_Process();
    ui_detail::UiSystem::Refresh();
    UiDrawList list;
    ui_detail::UiSystem::BuildDrawList(list);
  }
}

// The first card drawn: the raycast walks every graphic above it first.
const Vector2 kDeepest{540.f - 486.f, 960.f + 860.f};

// The pointer stays at (54, 1820), the middle of card 0, and only its button changes. Presses and
// releases alternate, so the reported time is the average of the two.
void BM_UiPointerRoute500(benchmark::State& state) {
  BuildCanvas();
  bool held = false;
  for (auto _ : state) {
    held = !held;  // a press, then a release: one event per frame
    // Set before the pump, which has to see the new state for _Process() to have an event to
    // route.
    Input::SetScriptedPointer(kDeepest, held);
    Input::_Pump(kFrame);
    EventSystem::_Process();
  }
  benchmark::DoNotOptimize(EventSystem::IsPointerOverGameObject());
  // Read before Engine::Reset(), while the canvas still exists.
  state.counters["graphics"] = static_cast<double>(ui_detail::UiSystem::nodes().size());
  Engine::Reset();
}
BENCHMARK(BM_UiPointerRoute500)->Unit(benchmark::kMicrosecond);

// offset is measured from the parent's centre, and parent is an index into the same vector, or -1
// for the canvas itself. A parent must stand before its children, because the loops work out
// centres in a single forward pass.
struct BareRect {
  Vector2 offset, size;
  int parent;
};

// Hand-placed rectangles, positioned under their parents and scanned from the top.
std::vector<BareRect> BareCanvas() {
  std::vector<BareRect> rects;
  for (int i = 0; i < kCards; ++i) {
    // Each card adds five entries, so card i starts at index 5i, followed by icon, badge, tag and
    // label. For i = 2 the card is 10, the badge hangs from the icon at 11 and the label from the
    // tag at 13.
    const int card = static_cast<int>(rects.size());
    rects.push_back({{-486.f + 108.f * static_cast<float>(i % kColumns),
                      860.f - 170.f * static_cast<float>(i / kColumns)},
                     {100, 160},
                     -1});
    rects.push_back({{0, 20}, {80, 80}, card});
    rects.push_back({{30, 30}, {24, 24}, card + 1});
    rects.push_back({{0, -55}, {90, 36}, card});
    rects.push_back({{0, 0}, {90, 36}, card + 3});
  }
  return rects;
}

void BM_UiBareHitTest500Baseline(benchmark::State& state) {
  const std::vector<BareRect> rects = BareCanvas();
  std::vector<Vector2> centre(rects.size());
  bool held = false;
  for (auto _ : state) {
    held = !held;
    // Placement is redone in every iteration, as the counterpart of the layout pass. The badge of
    // card 0 lands at (54, 1820) + (0, 20) + (30, 30) = (84, 1870).
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const BareRect& r = rects[i];
      centre[i] =
          (r.parent < 0 ? Vector2(540.f, 960.f) : centre[static_cast<std::size_t>(r.parent)]) +
          r.offset;
    }
    int hit = -1;
    // Later entries are drawn on top, so the scan runs backwards and stops at the first hit. These
    // rectangles carry no raycast flag, so it ends at index 1, the icon of card 0, after looking
    // at 499 of the 500.
    for (std::size_t i = rects.size(); i-- > 0;) {
      const Vector2 d = kDeepest - centre[i];
      // Twice the distance from the centre against the full size avoids halving it. A point
      // exactly on the edge is a hit.
      if (std::abs(d.x) * 2.f <= rects[i].size.x && std::abs(d.y) * 2.f <= rects[i].size.y) {
        hit = static_cast<int>(i);
        break;
      }
    }
    benchmark::DoNotOptimize(hit);
    benchmark::DoNotOptimize(held);
  }
}
BENCHMARK(BM_UiBareHitTest500Baseline)->Unit(benchmark::kMicrosecond);
AEGIS_BENCH_RATIO("ui_pointer_route_500", "BM_UiPointerRoute500", "BM_UiBareHitTest500Baseline");

// Nothing on the canvas changes between iterations and no input is pumped, so this times layout
// and drawing of a still screen.
void BM_UiFrame500(benchmark::State& state) {
  BuildCanvas();
  UiDrawList list;
  for (auto _ : state) {
    ui_detail::UiSystem::Refresh();
    ui_detail::UiSystem::BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["draws"] = static_cast<double>(list.commands.size());
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  Engine::Reset();
}
BENCHMARK(BM_UiFrame500)->Unit(benchmark::kMicrosecond);

void BM_UiBareQuads500Baseline(benchmark::State& state) {
  const std::vector<BareRect> rects = BareCanvas();
  std::vector<Vector2> centre(rects.size());
  UiDrawList list;
  for (auto _ : state) {
    // Without this the list would grow by 2000 vertices and 3000 indices in every iteration.
    list.Clear();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const BareRect& r = rects[i];
      centre[i] =
          (r.parent < 0 ? Vector2(540.f, 960.f) : centre[static_cast<std::size_t>(r.parent)]) +
          r.offset;
      // Card 0, centred at (54, 1820) and 100 by 160 in size, gets the corners (4, 1740) and (104,
      // 1900).
      const Vector2 lo = centre[i] - r.size * 0.5f, hi = centre[i] + r.size * 0.5f;
      // Taken before the four pushes, so it is the index of this quad's first corner. Rectangle 3
      // gets base 12 and the indices 12, 13, 14, 14, 15, 12: two triangles sharing the diagonal
      // from lo to hi.
      const auto base = static_cast<std::uint32_t>(list.vertices.size());
      list.vertices.push_back({lo.x, lo.y, 0, 0});
      list.vertices.push_back({lo.x, hi.y, 0, 1});
      list.vertices.push_back({hi.x, hi.y, 1, 1});
      list.vertices.push_back({hi.x, lo.y, 1, 0});
      list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
    benchmark::DoNotOptimize(list.vertices.data());
  }
}
BENCHMARK(BM_UiBareQuads500Baseline)->Unit(benchmark::kMicrosecond);
AEGIS_BENCH_RATIO("ui_frame_500", "BM_UiFrame500", "BM_UiBareQuads500Baseline");

// 200 characters, Latin and Cyrillic, as a popup's body text.
const std::string kLabel =
    "Shield the civilians and turn every bullet back at the gunmen. Щит отражает пули: "
    "отражённая пуля ранит врагов и пролетает сквозь мирных жителей. Win the level to earn "
    "coins and new skins!";

// The text is decoded inside the timed loop here and in the baseline, so decoding weighs on both
// sides and the ratio reflects the layout work added to it.
void BM_UiTextLayout200(benchmark::State& state) {
  ui_detail::FontFace* face = Font::Default()->Face(FontStyle::Normal);
  if (!face) {
    state.SkipWithError("no font");
    return;
  }
  ui_detail::TextLayoutSettings s;
  // The baseline asks for its advances at the same 40 pixels; the two sizes have to change
  // together.
  s.pixelSize = 40;
  s.width = 900.f;
  s.height = 1000.f;
  ui_detail::TextLayoutResult r;
  for (auto _ : state) {
    ui_detail::LayoutText(*face, ui_detail::DecodeUtf8(kLabel), s, r);
    benchmark::DoNotOptimize(r.glyphs.data());
  }
  // Counts code points, not bytes: each Cyrillic letter takes two bytes in UTF-8, so kLabel.size()
  // would be larger.
  state.counters["chars"] = static_cast<double>(ui_detail::DecodeUtf8(kLabel).size());
  state.counters["lines"] = r.lineCount;
}
BENCHMARK(BM_UiTextLayout200)->Unit(benchmark::kMicrosecond);

void BM_UiTextAdvances200Baseline(benchmark::State& state) {
  ui_detail::FontFace* face = Font::Default()->Face(FontStyle::Normal);
  if (!face) {
    state.SkipWithError("no font");
    return;
  }
  for (auto _ : state) {
    float pen = 0.f;
    // One running sum over the whole text, with no wrapping, alignment or glyph output.
    for (char32_t c : ui_detail::DecodeUtf8(kLabel)) pen += face->Advance(c, 40);
    benchmark::DoNotOptimize(pen);
  }
}
BENCHMARK(BM_UiTextAdvances200Baseline)->Unit(benchmark::kMicrosecond);
AEGIS_BENCH_RATIO("ui_text_layout_200", "BM_UiTextLayout200", "BM_UiTextAdvances200Baseline");

}  // namespace
