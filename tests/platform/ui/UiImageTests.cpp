// Image geometry: each fill method covers the right share and the right part of its rectangle
// (measured on the triangles it emits), and 9-slicing keeps the borders' size.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace aegis {
namespace {

// A wide rectangle: radial fills must measure their angles in the normalised square.
constexpr Rect kRect{-100.f, -50.f, 400.f, 100.f};

float Area(const UiMesh& m) {
  float a = 0.f;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vector2 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
                  r = m.vertices[m.indices[i + 2]].position;
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

// Bounds of the emitted vertices in normalised rectangle coordinates.
Rect Bounds(const UiMesh& m) {
  Vector2 lo = Vector2::positiveInfinity, hi = Vector2::negativeInfinity;
  for (const UiMeshVertex& v : m.vertices) {
    const Vector2 n{(v.position.x - kRect.x) / kRect.width,
                    (v.position.y - kRect.y) / kRect.height};
    lo = Vector2::Min(lo, n);
    hi = Vector2::Max(hi, n);
  }
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float share;  // of the rectangle's area
  Rect bounds;  // normalised
};

const FillCase kFills[] = {
    {"HorizontalLeft", FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {0, 0, 0.3f, 1}},
    {"HorizontalRight", FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {0.7f, 0, 0.3f, 1}},
    {"VerticalBottom", FillMethod::Vertical, 0, true, 0.6f, 0.6f, {0, 0, 1, 0.6f}},
    {"VerticalTop", FillMethod::Vertical, 1, true, 0.6f, 0.6f, {0, 0.4f, 1, 0.6f}},
    // Half of a corner sweep reaches the opposite corner.
    {"Radial90BottomLeftHalf", FillMethod::Radial90, 0, true, 0.5f, 0.5f, {0, 0, 1, 1}},
    {"Radial90TopRightFull", FillMethod::Radial90, 2, false, 1.f, 1.f, {0, 0, 1, 1}},
    // From the bottom edge's middle, clockwise starts on the left: a quarter turn is the left half.
    {"Radial180BottomCwHalf", FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0, 0, 0.5f, 1}},
    {"Radial180BottomCcwHalf", FillMethod::Radial180, 0, false, 0.5f, 0.5f, {0.5f, 0, 0.5f, 1}},
    {"Radial180BottomCwQuarter", FillMethod::Radial180, 0, true, 0.25f, 0.125f, {0, 0, 0.5f, 0.5f}},
    {"Radial180LeftCwHalf", FillMethod::Radial180, 1, true, 0.5f, 0.5f, {0, 0.5f, 1, 0.5f}},
    // Clockwise from six o'clock the first quarter is the lower-left quadrant.
    {"Radial360BottomCwQuarter", FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0, 0, 0.5f, 0.5f}},
    {"Radial360BottomCcwQuarter",
     FillMethod::Radial360,
     0,
     false,
     0.25f,
     0.25f,
     {0.5f, 0, 0.5f, 0.5f}},
    {"Radial360TopCwQuarter",
     FillMethod::Radial360,
     2,
     true,
     0.25f,
     0.25f,
     {0.5f, 0.5f, 0.5f, 0.5f}},
    {"Radial360Eighth", FillMethod::Radial360, 0, true, 0.125f, 0.125f, {0, 0, 0.5f, 0.5f}},
    {"Radial360ThreeQuarters", FillMethod::Radial360, 1, true, 0.75f, 0.75f, {0, 0, 1, 1}},
    {"Radial360Full", FillMethod::Radial360, 3, false, 1.f, 1.f, {0, 0, 1, 1}},
    {"Empty", FillMethod::Radial360, 0, true, 0.f, 0.f, {}},
    {"AboveOneClamps", FillMethod::Horizontal, 0, true, 1.5f, 1.f, {0, 0, 1, 1}},
};

class UiImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(UiImageFill, CoversItsShareAndPart) {
  const FillCase& c = GetParam();
  UiMesh mesh;
  UiAddFilled(mesh, kRect, {0, 0, 1, 1}, c.method, c.origin, c.amount, c.clockwise, Color::white);
  EXPECT_NEAR(Area(mesh) / (kRect.width * kRect.height), c.share, 1e-4f);
  if (c.share == 0.f) {
    EXPECT_TRUE(mesh.indices.empty());
    return;
  }
  const Rect b = Bounds(mesh);
  EXPECT_NEAR(b.x, c.bounds.x, 1e-4f);
  EXPECT_NEAR(b.y, c.bounds.y, 1e-4f);
  EXPECT_NEAR(b.width, c.bounds.width, 1e-4f);
  EXPECT_NEAR(b.height, c.bounds.height, 1e-4f);
  // Texture coordinates follow the positions: the picture is cut, never squeezed.
  for (const UiMeshVertex& v : mesh.vertices) {
    EXPECT_NEAR(v.uv.x, (v.position.x - kRect.x) / kRect.width, 1e-5f);
    EXPECT_NEAR(v.uv.y, (v.position.y - kRect.y) / kRect.height, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UiImageFill, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiImageFillRadial, GrowsMonotonicallyWithAmount) {
  for (const FillMethod m : {FillMethod::Radial90, FillMethod::Radial180, FillMethod::Radial360}) {
    float last = 0.f;
    for (int i = 1; i <= 64; ++i) {
      UiMesh mesh;
      UiAddFilled(mesh, kRect, {0, 0, 1, 1}, m, 0, static_cast<float>(i) / 64.f, true,
                  Color::white);
      const float a = Area(mesh);
      EXPECT_GT(a, last) << static_cast<int>(m) << " at " << i;
      last = a;
    }
    EXPECT_NEAR(last, kRect.width * kRect.height, 0.01f);
  }
}

TEST(UiImageSliced, BordersKeepTheirSizeAndTexels) {
  testing::UiWorld ui;
  Texture2D* tex = Texture2D::Create(40, 40);
  Sprite* sprite = Sprite::Create(tex, Rect::zero, {10, 10, 10, 10});
  RectTransform* rt = ui.Box("Panel", {0, 0}, {400, 100});
  Image* img = ui.Add<Image>(rt);
  img->sprite = sprite;
  img->type = ImageType::Sliced;
  UiMesh mesh;
  img->OnPopulateMesh(mesh, rt->rect(), {});
  ASSERT_EQ(mesh.vertices.size(), 9u * 4u);
  EXPECT_NEAR(Area(mesh), 400.f * 100.f, 0.01f);
  // The bottom-left corner piece: 10 × 10 units showing the sprite's 10 × 10 corner texels.
  const UiMeshVertex& lo = mesh.vertices[0];
  const UiMeshVertex& hi = mesh.vertices[2];
  EXPECT_EQ(lo.position, Vector2(-200, -50));
  EXPECT_EQ(hi.position, Vector2(-190, -40));
  EXPECT_EQ(hi.uv, Vector2(0.25f, 0.25f));
  // Without its middle, a 400 × 100 panel keeps only the frame.
  img->fillCenter = false;
  mesh.Clear();
  img->OnPopulateMesh(mesh, rt->rect(), {});
  EXPECT_NEAR(Area(mesh), 400.f * 100.f - 380.f * 80.f, 0.01f);
}

}  // namespace
}  // namespace aegis
