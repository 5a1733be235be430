/*
 * Keeps the known tags and the names of the 32 layers in two tables built on first use. Lookups
 * scan them linearly, and GetMask turns layer names into bits through NameToLayer. Each Reset
 * restores its own table and leaves the other alone.
 */
#include "platform/core/Tags.h"

#include <algorithm>
#include <array>

namespace aegis {

namespace {
const std::vector<std::string> kBuiltinTags = {"Untagged", "Respawn", "Finish", "EditorOnly",
                                               "MainCamera", "Player", "GameController",
                                               // the shield: only it marks bullets reflected
                                               "PlayerShield",
                                               // hidden while a developer screenshot is taken
                                               "IgnoreForScreenshot"};
std::vector<std::string>& TagList() {
  // A copy, so that tags added by Define never touch the built-in list Reset restores from.
  static std::vector<std::string> tags = kBuiltinTags;
  return tags;
}
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

bool Tags::IsDefined(std::string_view tag) {
  const auto& t = TagList();
  return std::find(t.begin(), t.end(), tag) != t.end();
}
void Tags::Define(std::string_view tag) {
  // Empty and already known tags are ignored, so the list holds no duplicates.
  if (!tag.empty() && !IsDefined(tag)) TagList().emplace_back(tag);
}
const std::vector<std::string>& Tags::All() { return TagList(); }
void Tags::Reset() { TagList() = kBuiltinTags; }

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers are skipped; otherwise an empty name would match layer 3.
  const auto& n = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (!n[static_cast<std::size_t>(i)].empty() && n[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}
std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return LayerNames()[static_cast<std::size_t>(layer)];
}
void LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer >= 0 && layer <= 31) LayerNames()[static_cast<std::size_t>(layer)] = std::string(name);
}
unsigned LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned m = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Unknown names add no bit. "Water" and "UI" give bits 4 and 5, a mask of 48. The shift is
    // unsigned so that layer 31 fits.
    if (l >= 0) m |= 1u << l;
  }
  return m;
}
void LayerMask::Reset() {
  auto& n = LayerNames();
  n = {};
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
}

}  // namespace aegis
