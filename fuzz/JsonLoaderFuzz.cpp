// Feeds arbitrary text to the data loaders: as a data asset or template (whichever it looks
// like), as a scene, and as a record with every field kind. Run by tools/fuzz.sh with the
// resource folder as seed corpus, so "@" references reach real files.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/assets/Json.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/BoundEvent.h"
#include "platform/core/Curve.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "support/SameJsonTree.h"

namespace {

using namespace aegis;

enum class FuzzMood { Calm, Angry = 7 };
BOOST_DESCRIBE_ENUM(FuzzMood, Calm, Angry)

class FuzzShape : public Object {
 public:
  float size = 1.f;
  std::shared_ptr<FuzzShape> child;  // a type that holds itself: nesting as deep as the file
  BOOST_DESCRIBE_CLASS(FuzzShape, (Object), (size, child), (), ())
};
AEGIS_REGISTER_CLASS(FuzzShape);

struct FuzzRecord {
  bool b = false;
  int i = 0;
  std::int64_t l = 0;
  std::uint8_t u8 = 0;
  float f = 0;
  double d = 0;
  std::string s;
  FuzzMood e = FuzzMood::Calm;
  Vector2 v2;
  Vector3 v3;
  Vector4 v4;
  Quaternion q;
  Color c;
  std::vector<int> list;
  std::array<float, 2> arr{};
  std::vector<bool> bits;
  std::optional<std::string> opt;
  std::shared_ptr<FuzzShape> shape;
  Curve curve;
  Ref<Object> ref;
  BoundEvent1<float> ev;
};
BOOST_DESCRIBE_STRUCT(FuzzRecord, (),
                      (b, i, l, u8, f, d, s, e, v2, v3, v4, q, c, list, arr, bits, opt, shape,
                       curve, ref, ev))

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool init = [] {
    Engine::Reset();
    return true;
  }();
  (void)init;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Log::Capture quiet;  // thousands of error lines a second help nobody

  Json parsed;
  if (ParseJson(text, "Fuzz/Tree.json", parsed)) {
    const Json library = Json::parse(text.begin(), text.end(), nullptr, false, true);
    if (!aegis::testing::SameJsonTree(parsed, library)) __builtin_trap();
  }

  Resources::_LoadText(text, "Fuzz/Input");
  {
    Scene scratch;
    scratch.isTemplateStore = true;  // nothing wakes
    SceneLoader::LoadText(scratch, text, "Fuzz/Scene.json");
    for (GameObject* root : scratch.GetRootGameObjects()) Object::DestroyImmediate(root);
    scratch._objects.clear();
  }
  FuzzRecord record;
  if (FromJson(text, record, "Fuzz/Record.json")) {
    FuzzRecord again;
    FromJson(ToJson(record), again, "Fuzz/Again.json");
  }
  Resources::UnloadAll();
  return 0;
}
