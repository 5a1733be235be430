/*
 * Builds 2D affine maps and fills meshes whose indices are split into runs by texture: the texture
 * is set first, then the geometry added extends the last run.
 */
#include "platform/ui/UiTypes.h"

namespace aegis {

Affine2D Affine2D::TRS(const Vector2& t, float degrees, const Vector2& s) {
  const float r = degrees * Mathf::Deg2Rad;
  const float cs = std::cos(r), sn = std::sin(r);
  // At 90 degrees with s = (2, 1), local (1, 0) lands at t + (0, 2).
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

void UiMesh::SetTexture(const Texture2D* texture, bool glyphAtlas) {
  if (!sections.empty()) {
    Section& last = sections.back();
    if (last.texture == texture && last.glyphAtlas == glyphAtlas) return;
    // A section that has drawn nothing is retargeted, so no empty run stays behind.
    if (last.indexCount == 0) {
      last.texture = texture;
      last.glyphAtlas = glyphAtlas;
      return;
    }
  }
  sections.push_back({texture, glyphAtlas, static_cast<std::uint32_t>(indices.size()), 0});
}

void UiMesh::AddTriangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
  if (sections.empty()) sections.push_back({});
  indices.push_back(i0);
  indices.push_back(i1);
  indices.push_back(i2);
  sections.back().indexCount += 3;
}

void UiMesh::AddQuad(const Vector2& min, const Vector2& max, const Vector2& uvMin,
                     const Vector2& uvMax, const Color& c) {
  const std::uint32_t i = AddVertex(min, uvMin, c);
  AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, c);
  AddVertex(max, uvMax, c);
  AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, c);
  // Both triangles share the min-max diagonal: i = 4 gives 4 5 6 and 6 7 4.
  AddTriangle(i, i + 1, i + 2);
  AddTriangle(i + 2, i + 3, i);
}

}  // namespace aegis
