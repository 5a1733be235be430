// The tag and layer-name registry. Tags must be known before objects use them; layers are
// 0–31 with optional names.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace aegis {

class Tags {
 public:
  static bool IsDefined(std::string_view tag);
  static void Define(std::string_view tag);
  static const std::vector<std::string>& All();
  static void Reset();  // back to the built-in tags
};

class LayerMask {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);      // "" when unnamed
  static void SetLayerName(int layer, std::string_view name);
  static unsigned GetMask(std::initializer_list<std::string_view> names);
  static constexpr unsigned Everything = 0xFFFFFFFFu;
  static void Reset();
};

}  // namespace aegis
