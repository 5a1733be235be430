// A mesh given in data is checked as the validator reads it: what the renderer would draw
// wrongly is named, one line per fault.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace aegis {
namespace {

TEST(MeshData, ProblemsNameTheFaultyArray) {
  struct Row {
    const char* name;
    std::vector<int> indices;
    float x0;             // the first vertex's x
    const char* problem;  // the start of the one line expected, or nullptr for none
  };
  const float nan = std::nanf("");
  const Row rows[] = {
      {"a triangle", {0, 1, 2}, 0.f, nullptr},
      {"a cut-off triangle", {0, 1, 2, 0}, 0.f, "indices: 4 is not a whole number"},
      {"an index past the vertices", {0, 1, 3}, 0.f, "indices[2]: 3 is not one of the 3"},
      {"a negative index", {0, -1, 2}, 0.f, "indices[1]: -1 is not one of the 3"},
      {"a vertex that is no number", {0, 1, 2}, nan, "vertices[0]: not a number"},
  };
  for (const Row& row : rows) {
    Mesh mesh;
    mesh.vertices = {{row.x0, 0.f, 0.f}, {0.f, 1.f, 0.f}, {1.f, 0.f, 0.f}};
    mesh.indices = row.indices;
    std::vector<std::string> problems;
    mesh.CheckValues(problems);
    if (!row.problem) {
      EXPECT_TRUE(problems.empty()) << row.name << ": " << problems.front();
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << row.name;
    EXPECT_EQ(problems[0].rfind(row.problem, 0), 0u) << row.name << ": " << problems[0];
  }
}

}  // namespace
}  // namespace aegis
