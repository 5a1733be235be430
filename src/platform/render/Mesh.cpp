/*
 * Derives bounds and normals from a mesh's vertices and triangles, checks loaded data, and
 * generates the built-in shapes. MakePrimitive builds a shape on first request and then returns
 * the same shared mesh. The shape functions append through Builder, which keeps positions, normals
 * and uvs the same length and settles the winding of each triangle. Code that changes the arrays
 * directly has to call MarkModified afterwards, since that flags the bounds as stale and moves the
 * version on.
 */
#include "platform/render/Mesh.h"

#include <array>
#include <cmath>
#include <memory>

#include "platform/render/RenderInternal.h"

namespace aegis {

AEGIS_REGISTER_CLASS(Mesh);

void Mesh::RecalculateBounds() {
  _boundsStale = false;
  if (vertices.empty()) {
    _bounds = Bounds();
    return;
  }
  // Starting from a real vertex instead of zero keeps the origin out of the box: x values of 2 to
  // 5 give 2..5, not 0..5.
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  _bounds.SetMinMax(lo, hi);
}

const std::vector<Vector3>& Mesh::Normals() const {
  // Logically const: the normals are a function of the vertices.
  if (_normalsStale) const_cast<Mesh*>(this)->RecalculateNormals();
  return normals;
}

void Mesh::RecalculateNormals() {
  _normalsStale = false;
  normals.assign(vertices.size(), Vector3::zero);
  const std::size_t n = vertices.size();
  // One or two leftover indices are ignored: with 7, the loop takes triangles at 0 and 3 and stops
  // at 6.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const auto a = static_cast<std::size_t>(indices[i]),
               b = static_cast<std::size_t>(indices[i + 1]),
               c = static_cast<std::size_t>(indices[i + 2]);
    // A negative index turns into a huge unsigned value, so this one test rejects both ends of the
    // range.
    if (a >= n || b >= n || c >= n) continue;
    // The cross product is left unnormalised on purpose: its length is twice the triangle's area,
    // so larger faces weigh more in the normals of shared vertices.
    const Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  for (Vector3& v : normals) v = v.normalized();
}

void Mesh::MarkModified() {
  _boundsStale = true;
  ++_version;
}

// Normals that do not match the vertices one for one are rebuilt, while mismatched uvs are dropped
// because they cannot be derived; a mesh without uvs is accepted.
void Mesh::OnLoaded() {
  if (normals.size() != vertices.size()) RecalculateNormals();
  if (!uvs.empty() && uvs.size() != vertices.size()) uvs.clear();
  MarkModified();
}

void Mesh::CheckValues(std::vector<std::string>& problems) const {
  if (indices.size() % 3 != 0)
    problems.push_back("indices: " + std::to_string(indices.size()) +
                       " is not a whole number of triangles");
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size()) {
      problems.push_back("indices[" + std::to_string(i) + "]: " + std::to_string(indices[i]) +
                         " is not one of the " + std::to_string(vertices.size()) + " vertices");
      // The first bad index is enough; one wrong vertex count could otherwise report thousands of
      // entries.
      break;
    }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vector3& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      problems.push_back("vertices[" + std::to_string(i) + "]: not a number");
      break;
    }
  }
}

Mesh* Mesh::Create(std::string name) {
  auto m = std::make_unique<Mesh>();
  m->SetName(std::move(name));
  return render_detail::OwnUntilReset(std::move(m));
}

namespace {

// Builds a primitive; triangles are turned to face along their vertex normals, so generators
// need not care about winding.
struct Builder {
  Mesh* mesh;

  int Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
    mesh->vertices.push_back(p);
    mesh->normals.push_back(n);
    mesh->uvs.push_back(uv);
    return static_cast<int>(mesh->vertices.size()) - 1;
  }
  // Expects the normals of all three vertices to be in place already, as they decide which way the
  // triangle faces.
  void Triangle(int a, int b, int c) {
    const auto& v = mesh->vertices;
    const auto& n = mesh->normals;
    const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b),
               ic = static_cast<std::size_t>(c);
    const Vector3 face = Vector3::Cross(v[ib] - v[ia], v[ic] - v[ia]);
    // Only the collapsed half of a quad at a pole is dropped; its other triangle still closes the
    // surface.
    if (face.sqrMagnitude() < 1e-14f) return;  // degenerate (a pole of a sphere)
    // A face pointing against the summed vertex normals is turned round by swapping two corners.
    if (Vector3::Dot(face, n[ia] + n[ib] + n[ic]) < 0.f) std::swap(b, c);
    mesh->indices.insert(mesh->indices.end(), {a, b, c});
  }
  void Quad(int a, int b, int c, int d) {  // a b c d around the quad
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
};

void BuildCube(Builder& b) {
  const Vector3 axes[3] = {Vector3::right, Vector3::up, Vector3::forward};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.f, -1.f}) {
      const Vector3 n = axes[axis] * sign;
      // Taking the next two axes in cyclic order makes u x v point along the positive axis; on the
      // negative sides Triangle reverses the winding.
      const Vector3 u = axes[(axis + 1) % 3] * 0.5f, v = axes[(axis + 2) % 3] * 0.5f;
      const Vector3 c = n * 0.5f;
      const int i0 = b.Vertex(c - u - v, n, {0, 0}), i1 = b.Vertex(c + u - v, n, {1, 0}),
                i2 = b.Vertex(c + u + v, n, {1, 1}), i3 = b.Vertex(c - u + v, n, {0, 1});
      b.Quad(i0, i1, i2, i3);
    }
  }
}

// A ring-by-ring surface of revolution about y: `profile(t)` gives (radius, height, normal
// radial part, normal y) for t in 0..1 from bottom to top.
template <class Profile>
void BuildRevolution(Builder& b, int slices, int rings, Profile profile) {
  // Vertices may already be present, so the indices below count from this offset.
  const int base = static_cast<int>(b.mesh->vertices.size());
  for (int r = 0; r <= rings; ++r) {
    const float t = static_cast<float>(r) / static_cast<float>(rings);
    const auto [radius, y, nr, ny] = profile(t);
    // The last column repeats the first one's position with u = 1 instead of 0; sharing the
    // vertices would squeeze the whole texture backwards into the final slice.
    for (int s = 0; s <= slices; ++s) {
      const float a = static_cast<float>(s) / static_cast<float>(slices) * 2.f * Mathf::PI;
      const float cx = std::sin(a), cz = std::cos(a);
      b.Vertex({cx * radius, y, cz * radius}, Vector3(cx * nr, ny, cz * nr).normalized(),
               {static_cast<float>(s) / static_cast<float>(slices), t});
    }
  }
  const int row = slices + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < slices; ++s) {
      // With 24 slices a row holds 25 vertices, so r = 1, s = 2 starts at base + 27 and its quad
      // joins offsets 27, 28, 53 and 52.
      const int i0 = base + r * row + s;
      b.Quad(i0, i0 + 1, i0 + 1 + row, i0 + row);
    }
}

// The rim gets its own vertices with a flat normal `ny`, and the uvs cut a circle out of the
// texture centred on (0.5, 0.5).
void BuildDisc(Builder& b, int slices, float y, float radius, float ny) {
  const int center = b.Vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  const int first = static_cast<int>(b.mesh->vertices.size());
  for (int s = 0; s <= slices; ++s) {
    const float a = static_cast<float>(s) / static_cast<float>(slices) * 2.f * Mathf::PI;
    b.Vertex({std::sin(a) * radius, y, std::cos(a) * radius}, {0, ny, 0},
             {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
  }
  for (int s = 0; s < slices; ++s) b.Triangle(center, first + s, first + s + 1);
}

void BuildSphere(Builder& b) {
  BuildRevolution(b, 24, 16, [](float t) {
    const float phi = (t - 0.5f) * Mathf::PI;  // -90..90 degrees
    return std::array<float, 4>{0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi),
                                std::sin(phi)};
  });
}

void BuildCapsule(Builder& b) {
  // Two hemispheres of radius 0.5 joined by a straight part: 2 units tall in all.
  constexpr int kCap = 8;
  // Of the 17 rings, rows 0 to 8 form the lower cap and rows 9 to 17 the upper one. Rows 8 and 9
  // both have phi = 0, at heights -0.5 and 0.5, so the ring between them is the straight part.
  BuildRevolution(b, 24, 2 * kCap + 1, [](float t) {
    const float rings = 2.f * kCap + 1.f;
    const float r = t * rings;
    if (r <= kCap) {
      const float phi = (r / kCap - 1.f) * Mathf::PI * 0.5f;
      return std::array<float, 4>{0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), std::cos(phi),
                                  std::sin(phi)};
    }
    const float phi = ((r - kCap - 1.f) / kCap) * Mathf::PI * 0.5f;
    return std::array<float, 4>{0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), std::cos(phi),
                                std::sin(phi)};
  });
}

void BuildCylinder(Builder& b) {
  BuildRevolution(b, 24, 1, [](float t) {
    return std::array<float, 4>{0.5f, -1.f + 2.f * t, 1.f, 0.f};
  });
  // Separate discs keep the edges sharp: their normals point straight up or down, while those of
  // the side are horizontal.
  BuildDisc(b, 24, 1.f, 0.5f, 1.f);
  BuildDisc(b, 24, -1.f, 0.5f, -1.f);
}

void BuildPlane(Builder& b) {
  constexpr int kCells = 10;
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells; ++x)
      b.Vertex({static_cast<float>(x) - 5.f, 0.f, static_cast<float>(z) - 5.f}, Vector3::up,
               {static_cast<float>(x) / kCells, static_cast<float>(z) / kCells});
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x) {
      // Each row has 11 vertices for 10 cells: x = 3, z = 2 gives i = 25 and the quad 25, 26, 37,
      // 36.
      const int i = z * (kCells + 1) + x;
      b.Quad(i, i + 1, i + 2 + kCells, i + 1 + kCells);
    }
}

void BuildQuad(Builder& b) {
  const Vector3 n = Vector3::back;  // faces a camera looking down +z
  const int i0 = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0}), i1 = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0}),
            i2 = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1}), i3 = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
  b.Quad(i0, i1, i2, i3);
}

}  // namespace

// Callers share the returned mesh, so editing it changes every object that uses that primitive. A
// value outside the cache yields nullptr.
Mesh* Mesh::MakePrimitive(PrimitiveType type) {
  auto& cache = _primitives;
  const auto i = static_cast<std::size_t>(type);
  if (i >= cache.size()) return nullptr;
  if (!cache[i]) {
    auto* m = new Mesh();  // lives for the process, like the GPU copies made from it
    Builder b{m};
    switch (type) {
      case PrimitiveType::Sphere:
        BuildSphere(b);
        m->SetName("Sphere");
        break;
      case PrimitiveType::Capsule:
        BuildCapsule(b);
        m->SetName("Capsule");
        break;
      case PrimitiveType::Cylinder:
        BuildCylinder(b);
        m->SetName("Cylinder");
        break;
      case PrimitiveType::Cube:
        BuildCube(b);
        m->SetName("Cube");
        break;
      case PrimitiveType::Plane:
        BuildPlane(b);
        m->SetName("Plane");
        break;
      case PrimitiveType::Quad:
        BuildQuad(b);
        m->SetName("Quad");
        break;
    }
    // The builders wrote straight into the arrays, so the bounds must be flagged before the mesh
    // is handed out.
    m->MarkModified();
    cache[i] = m;
  }
  return cache[i];
}

}  // namespace aegis
