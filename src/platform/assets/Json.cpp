/*
 * Turns JSON text into values described by TypeDesc, and such values back into JSON. ParseJson
 * measures the nesting and builds a Json tree; JsonReader::Read walks that tree beside a type
 * descriptor and writes into the memory it is given; WriteValue walks the same descriptors in the
 * other direction. A fault met while reading is logged with its path and counted in _errors, and
 * reading then goes on with the next field or element where it can. Steps that return nothing are
 * judged by comparing _errors before and after them. References need a resolver for reading and
 * take an optional RefWriter for writing.
 */
#include "platform/assets/Json.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "platform/assets/Resources.h"
#include "platform/core/BoundEvent.h"
#include "platform/core/Curve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace aegis {

namespace {

// The root has an empty path, so its keys get no leading dot: "" and "speed" give "speed", then
// "speed" and "x" give "speed.x".
std::string Child(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}
// Builds the list part of a path, so element 2 of "items" is reported as "items[2]".
std::string Index(const std::string& path, std::size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

// ---- integers: TypeDesc has no width, so each integer type is known by its descriptor -------

template <class I>
bool FitInt(const Json& j, I& out) {
  using L = std::numeric_limits<I>;
  // The unsigned test has to come first, because is_number_integer() is also true for unsigned
  // numbers. In the other order a value above the int64 maximum would be fetched as signed and
  // lose its meaning. On any refusal out keeps its old value.
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(L::max())) return false;
    out = static_cast<I>(u);
    return true;
  }
  if (j.is_number_integer()) {
    const auto s = j.get<std::int64_t>();
    // The sign is tested before the cast in the unsigned branch: with a 64-bit unsigned I, -1
    // would turn into the maximum and pass the upper check.
    if constexpr (L::is_signed) {
      if (s < static_cast<std::int64_t>(L::min()) || s > static_cast<std::int64_t>(L::max()))
        return false;
    } else {
      if (s < 0 || static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(L::max()))
        return false;
    }
    out = static_cast<I>(s);
    return true;
  }
  // A number written with a fraction or exponent is taken when it is whole: 1e3 gives 1000, while
  // 2.5 is refused rather than rounded.
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // max() + 1 rounds to a power of two, so `<` keeps the cast defined for 64-bit types too.
    if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(L::min()) ||
        !(d < static_cast<double>(L::max()) + 1.0))
      return false;
    out = static_cast<I>(d);
    return true;
  }
  return false;
}

// One row per integer type. The function pointers hide the type, so Read and WriteValue can work
// on a bare void* once the row is found; range is the wording for the mismatch message.
struct IntCodec {
  const TypeDesc* type;
  bool (*read)(void*, const Json&);
  Json (*write)(const void*);
  const char* range;
};

// The lambdas capture nothing, which is what lets them convert to plain function pointers. The
// range pointer is stored, not copied, so it must outlive the table; string literals do.
template <class I>
IntCodec MakeInt(const char* range) {
  return IntCodec{TypeOf<I>(),
                  [](void* v, const Json& j) { return FitInt<I>(j, *static_cast<I*>(v)); },
                  [](const void* v) { return Json(*static_cast<const I*>(v)); }, range};
}

// Finds the row by descriptor address, so it relies on TypeOf giving one descriptor per type. long
// and long long are distinct types even at equal width and need their own rows, as do char and
// signed char. The table is static, so the returned pointer stays valid; a type not listed gives
// null.
const IntCodec* FindInt(const TypeDesc* t) {
  static const IntCodec table[] = {
      MakeInt<int>("a 32-bit integer"),
      MakeInt<unsigned>("an unsigned 32-bit integer"),
      MakeInt<long>("a 64-bit integer"),
      MakeInt<unsigned long>("an unsigned 64-bit integer"),
      MakeInt<long long>("a 64-bit integer"),
      MakeInt<unsigned long long>("an unsigned 64-bit integer"),
      MakeInt<short>("a 16-bit integer"),
      MakeInt<unsigned short>("an unsigned 16-bit integer"),
      MakeInt<signed char>("an 8-bit integer"),
      MakeInt<unsigned char>("an unsigned 8-bit integer"),
      MakeInt<char>("an 8-bit integer"),
  };
  for (const IntCodec& c : table)
    if (c.type == t) return &c;
  return nullptr;
}

// std::vector<bool> packs its elements into bits, so none of them has an address that t->at could
// return. Both the reading and the writing of lists test for it before they touch t->at.
bool IsBoolVector(const TypeDesc* t) { return t == TypeOf<std::vector<bool>>(); }

// Accepts six or eight hex digits after '#', in either case. Digits are shifted in from the left,
// four bits at a time, and out is written only once the whole string has passed.
bool ParseHexColor(std::string_view s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  std::uint32_t v = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v << 4 | static_cast<std::uint32_t>(d);
  }
  // Six digits carry no alpha, so a full one is appended: "#FF8000" gives 0xFF8000, then
  // 0xFF8000FF.
  if (s.size() == 7) v = v << 8 | 0xffu;
  out = Color::FromRGBA8(v);
  return true;
}

// Json stores floating numbers as doubles, so each float is widened exactly and narrows back to
// the same float on reading, though 0.1f shows as 0.10000000149011612 in the text.
Json FloatArray(std::initializer_list<float> v) {
  Json a = Json::array();
  for (float f : v) a.push_back(f);
  return a;
}

// Gives phrases that fit after "takes" and "the event passes" in the errors of ReadBoundEvent.
const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Int:
      return "an integer";
    case ArgKind::Float:
      return "a number";
    case ArgKind::Bool:
      return "true or false";
    case ArgKind::String:
      return "a string";
    case ArgKind::Object:
      return "an object reference";
  }
  return "?";
}

// Mirrors InvokeMethod's conversions, so a bound call that could never run is caught on load.
bool ArgFits(const Argument& a, ArgKind want) {
  // The table is not symmetric: Int and Bool both accept an int, a float or a bool, but Float
  // refuses a bool. An unset argument (monostate) fits every kind. A change in InvokeMethod's
  // conversions has to be repeated here.
  switch (want) {
    case ArgKind::None:
      return true;
    case ArgKind::Int:
    case ArgKind::Bool:
      return std::holds_alternative<int>(a) || std::holds_alternative<float>(a) ||
             std::holds_alternative<bool>(a) || std::holds_alternative<std::monostate>(a);
    case ArgKind::Float:
      return std::holds_alternative<int>(a) || std::holds_alternative<float>(a) ||
             std::holds_alternative<std::monostate>(a);
    case ArgKind::String:
      return std::holds_alternative<std::string>(a) || std::holds_alternative<std::monostate>(a);
    case ArgKind::Object:
      return std::holds_alternative<Object*>(a) || std::holds_alternative<std::monostate>(a);
  }
  return false;
}

// A null object and an object without class information give the same text, so callers can put the
// result straight into a message.
std::string ClassNameOf(const Object* o) {
  const ClassInfo* c = o ? o->GetClass() : nullptr;
  return c ? c->Label() : std::string("an unregistered class");
}

}  // namespace

RefResolver* FolderRefs() { return Resources::FolderRefs(); }

std::string DescribeJson(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
      // dump() adds the quotes and escapes control characters, which keeps the log entry on one
      // line. The replace handler matters: with the default one, invalid UTF-8 in the string would
      // throw while an error is being reported.
      std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
      // Long strings are cut to 40 bytes in all, 37 of the text and three dots.
      if (s.size() > 40) s = s.substr(0, 37) + "...";
      return "string " + s;
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "number " + j.dump();
    case Json::value_t::array:
      return "a list of " + std::to_string(j.size());
    case Json::value_t::object:
      return "an object";
    default:
      return "a binary value";
  }
}

// Logs "file: path: message", leaving out the path at the root. The counter is as important as the
// log line: records, polymorphic values and curve keys learn from it whether something below them
// failed.
void JsonReader::Error(const std::string& path, std::string_view message) {
  ++_errors;
  std::string line = _file;
  if (!path.empty()) line += ": " + path;
  line += ": ";
  line += message;
  Log::Error(line);
}

// Returns false in every case, so that callers can report and fail in one statement, as in "return
// Mismatch(...)" or "good = Mismatch(...)".
bool JsonReader::Mismatch(const std::string& path, std::string_view expected, const Json& found) {
  Error(path, "expected " + std::string(expected) + ", found " + DescribeJson(found));
  return false;
}

// Callers must pass n of at most 4, the size of tmp, and a list with at least n elements; neither
// is checked here. Values collect in tmp first, so a bad third number does not leave out half
// changed.
bool JsonReader::ReadFloats(float* out, int n, const Json& j, const std::string& path) {
  float tmp[4];
  for (int i = 0; i < n; ++i) {
    const Json& e = j[static_cast<std::size_t>(i)];
    if (!e.is_number()) return Mismatch(Index(path, static_cast<std::size_t>(i)), "a number", e);
    const double d = e.get<double>();
    // The comparison is negated so that NaN, which compares false with everything, is refused too.
    // It has to come before the cast, since converting a double outside float range is undefined.
    if (!(std::fabs(d) <= FLT_MAX))
      return Mismatch(Index(path, static_cast<std::size_t>(i)), "a number within float range", e);
    tmp[i] = static_cast<float>(d);
  }
  std::copy(tmp, tmp + n, out);
  return true;
}

// Goes through the keys of the file, not through the fields of the type, so a field the file does
// not mention keeps the value it had. That is how defaults and overrides work. An unknown or
// unreadable key is reported and the others are still read; the caller learns of it through
// _errors.
void JsonReader::ReadFields(const std::vector<FieldInfo>& fields, std::string_view owner,
                            void* self, const Json& j, const std::string& path,
                            std::initializer_list<std::string_view> skip) {
  if (!j.is_object()) {
    Mismatch(path, "an object", j);
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    // Keys in skip belong to the caller, such as "$type", and would otherwise be reported as
    // unknown fields.
    if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
    const FieldInfo* f = nullptr;
    // The search does not stop at the first hit, so if two fields share a name the later one is
    // used.
    for (const FieldInfo& fi : fields)
      if (key == fi.name) f = &fi;
    if (!f) {
      Error(Child(path, key), "unknown field of " + std::string(owner));
      continue;
    }
    Read(f->type, f->ptr(self), it.value(), Child(path, key));
  }
}

// Reads j over the value at v, which must really be of the type t describes, as the casts below
// take it on trust. Scalars are checked before they are written, so a refused one keeps its old
// value; lists and records may be partly changed when false comes back.
bool JsonReader::Read(const TypeDesc* t, void* v, const Json& j, const std::string& path) {
  // Types that hold themselves (a record with a polymorphic list of its own kind) could recurse
  // as deep as the file nests; the parser already caps that, this is the second guard.
  if (_depth > kMaxJsonDepth) {
    Error(path, "nested too deeply");
    return false;
  }
  // Raises _depth for this call and lowers it in the destructor, so that each of the many returns
  // below restores the count. Without that, siblings would add up as if they were nested.
  struct DepthGuard {
    int& d;
    explicit DepthGuard(int& x) : d(x) { ++d; }
    ~DepthGuard() { --d; }
  } guard(_depth);

  switch (t->kind) {
    case TypeKind::Bool:
      // There is no conversion from other kinds: 1 and "true" are both refused.
      if (!j.is_boolean()) return Mismatch(path, "true or false", j);
      *static_cast<bool*>(v) = j.get<bool>();
      return true;
    case TypeKind::Int: {
      const IntCodec* c = FindInt(t);
      if (!c) {
        Error(path, "integer type " + t->name + " cannot be read");
        return false;
      }
      // Tested apart from the codec to give a better message: a string is told "an integer" was
      // expected, while 300 for an unsigned char is told the range.
      if (!j.is_number()) return Mismatch(path, "an integer", j);
      if (!c->read(v, j)) return Mismatch(path, c->range, j);
      return true;
    }
    case TypeKind::Float:
    case TypeKind::Double: {
      if (!j.is_number()) return Mismatch(path, "a number", j);
      const double d = j.get<double>();
      if (t->kind == TypeKind::Float) {
        // Only the float case needs this limit: 1e39 fits a double but not a float.
        if (!(std::fabs(d) <= FLT_MAX)) return Mismatch(path, "a number within float range", j);
        *static_cast<float*>(v) = static_cast<float>(d);
      } else {
        *static_cast<double*>(v) = d;
      }
      return true;
    }
    case TypeKind::String:
      if (!j.is_string()) return Mismatch(path, "a string", j);
      *static_cast<std::string*>(v) = j.get<std::string>();
      return true;
    // Names are compared exactly, including case. When none fits, the error lists all the
    // enumerators so that the file can be corrected from the log.
    case TypeKind::Enum: {
      if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        for (const auto& [name, value] : t->enumerators) {
          if (name == s) {
            t->setEnum(v, value);
            return true;
          }
        }
        std::string names;
        for (const auto& e : t->enumerators) names += (names.empty() ? "" : ", ") + e.first;
        return Mismatch(path, "one of " + t->name + " (" + names + ")", j);
      }
      // WriteValue puts out a plain number for a value that has no name, so numbers must be
      // readable too. They are not compared with the enumerators.
      std::int64_t n = 0;
      if (j.is_number() && FitInt<std::int64_t>(j, n)) {
        t->setEnum(v, n);
        return true;
      }
      return Mismatch(path, "a name of " + t->name + " or an integer", j);
    }
    case TypeKind::Vector2:
    case TypeKind::Vector3:
    case TypeKind::Vector4: {
      // The kind fixes the component count n, and the rest of the case is shared by the three
      // vector types.
      const int n = t->kind == TypeKind::Vector2 ? 2 : t->kind == TypeKind::Vector3 ? 3 : 4;
      const char* expect = n == 2 ? "[x, y]" : n == 3 ? "[x, y, z]" : "[x, y, z, w]";
      float f[4] = {0, 0, 0, 0};
      if (j.is_array()) {
        if (j.size() != static_cast<std::size_t>(n)) return Mismatch(path, expect, j);
        if (!ReadFloats(f, n, j, path)) return false;
      } else if (j.is_object()) {
        // In the object form a component left out becomes 0 and does not keep its old value: {"y":
        // 2} read into a Vector3 gives (0, 2, 0).
        static const char* const names[] = {"x", "y", "z", "w"};
        Json arr = Json::array();
        // Only the first n names count as known, so "z" is refused for a Vector2 instead of being
        // ignored.
        for (auto it = j.begin(); it != j.end(); ++it)
          if (std::find(names, names + n, it.key()) == names + n)
            return Mismatch(Child(path, it.key()), "one of x, y, z, w", it.value());
        for (int i = 0; i < n; ++i) {
          auto e = j.find(names[i]);
          // ReadFloats would catch this too, but would name the place as an index; checking here
          // lets the error say ".y".
          if (e != j.end() && !e->is_number())
            return Mismatch(Child(path, names[i]), "a number", *e);
          arr.push_back(e != j.end() ? *e : Json(0.0));
        }
        if (!ReadFloats(f, n, arr, path)) return false;
      } else {
        return Mismatch(path, expect, j);
      }
      if (n == 2)
        *static_cast<Vector2*>(v) = Vector2(f[0], f[1]);
      else if (n == 3)
        *static_cast<Vector3*>(v) = Vector3(f[0], f[1], f[2]);
      else
        *static_cast<Vector4*>(v) = Vector4(f[0], f[1], f[2], f[3]);
      return true;
    }
    // The length decides the meaning: three numbers are Euler degrees, four are the components x,
    // y, z, w. WriteValue uses the four-number form, so a written rotation comes back without a
    // detour through angles.
    case TypeKind::Quaternion: {
      auto* q = static_cast<Quaternion*>(v);
      if (j.is_array() && j.size() == 3) {
        float e[3];
        if (!ReadFloats(e, 3, j, path)) return false;
        *q = Quaternion::Euler(e[0], e[1], e[2]);
        return true;
      }
      if (j.is_array() && j.size() == 4) {
        float c[4];
        if (!ReadFloats(c, 4, j, path)) return false;
        *q = Quaternion(c[0], c[1], c[2], c[3]);
        return true;
      }
      return Mismatch(path, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]", j);
    }
    case TypeKind::Color: {
      auto* c = static_cast<Color*>(v);
      if (j.is_string()) {
        if (!ParseHexColor(j.get_ref<const std::string&>(), *c))
          return Mismatch(path, "\"#RRGGBB\" or \"#RRGGBBAA\"", j);
        return true;
      }
      if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a list of three numbers gives an opaque colour. ReadFloats tests
        // only the float range, so a component such as 1.5 passes it.
        float f[4] = {0, 0, 0, 1};
        if (!ReadFloats(f, static_cast<int>(j.size()), j, path)) return false;
        *c = Color(f[0], f[1], f[2], f[3]);
        return true;
      }
      return Mismatch(path, "[r, g, b, a] or \"#RRGGBBAA\"", j);
    }
    case TypeKind::List: {
      if (!j.is_array()) return Mismatch(path, "a list", j);
      if (IsBoolVector(t)) {
        auto& bits = *static_cast<std::vector<bool>*>(v);
        // Sizes the list and sets every bit to false in one step, which drops the old contents. An
        // element of the wrong kind is logged and simply stays false.
        bits.assign(j.size(), false);
        for (std::size_t i = 0; i < j.size(); ++i) {
          if (!j[i].is_boolean())
            Mismatch(Index(path, i), "true or false", j[i]);
          else
            bits[i] = j[i].get<bool>();
        }
        return true;
      }
      // Without an element accessor the list cannot be filled. This is tested before the resize,
      // so the old contents survive.
      if (!t->at) {
        Error(path, "list type " + t->name + " cannot be read");
        return false;
      }
      // A list is replaced as a whole: fresh elements, then each read over its defaults.
      t->resize(v, 0);
      t->resize(v, j.size());
      // Read stands to the left of && on purpose: with ok first, one failed element would
      // short-circuit the rest, and their faults would go unreported.
      bool ok = true;
      for (std::size_t i = 0; i < j.size(); ++i)
        ok = Read(t->element, t->at(v, i), j[i], Index(path, i)) && ok;
      return ok;
    }
    case TypeKind::Array: {
      // The size is fixed by the type. A longer list is refused before anything is written; a
      // shorter one fills the front and leaves the remaining elements as they were.
      const std::size_t n = t->count(v);
      if (!j.is_array() || j.size() > n)
        return Mismatch(path, "a list of at most " + std::to_string(n), j);
      bool ok = true;
      for (std::size_t i = 0; i < j.size(); ++i)
        ok = Read(t->element, t->at(v, i), j[i], Index(path, i)) && ok;
      return ok;
    }
    case TypeKind::Optional:
      if (j.is_null()) {
        t->resize(v, 0);
        return true;
      }
      // The element must exist before t->at can give its address, so the optional is filled first
      // and then read like any other value.
      t->resize(v, 1);
      return Read(t->element, t->at(v, 0), j, path);
    case TypeKind::Record: {
      if (!j.is_object()) return Mismatch(path, "an object of " + t->name, j);
      // ReadFields returns nothing, so success is read off the error count. This also catches
      // faults deep inside nested fields.
      const int before = _errors;
      ReadFields(t->fields, t->name, v, j, path);
      return _errors == before;
    }
    case TypeKind::Polymorphic:
      return ReadPolymorphic(t, v, j, path);
    case TypeKind::Ref:
      return ReadRef(t, v, j, path);
    case TypeKind::Opaque:
      // Opaque types have no field list to walk, so the tag picks a hand-written reader.
      // WriteValue handles the same two tags, and a new one needs a branch in both.
      if (t->opaque == "Curve") return ReadCurve(v, j, path);
      if (t->opaque == "BoundEvent") return ReadBoundEvent(t, v, j, path);
      Error(path, "values of " + t->name + " cannot be read from data");
      return false;
  }
  return false;
}

bool JsonReader::ReadPolymorphic(const TypeDesc* t, void* v, const Json& j,
                                 const std::string& path) {
  if (j.is_null()) {
    t->clear(v);
    return true;
  }
  // Used in messages only; a descriptor without a base class falls back to its own name.
  const std::string baseName = t->baseClass ? t->baseClass->name : t->name;
  if (!j.is_object()) return Mismatch(path, "an object with \"$type\" (a " + baseName + ")", j);
  // The class is chosen in a fixed order: "$type" if the file names one, else the class of the
  // object already held, else the base class if it can be created. Only when all three fail is the
  // missing "$type" an error.
  const ClassInfo* cls = nullptr;
  auto it = j.find("$type");
  if (it != j.end()) {
    if (!it->is_string()) return Mismatch(Child(path, "$type"), "a class name", *it);
    cls = ClassRegistry::Find(it->get_ref<const std::string&>());
    if (!cls) {
      Error(Child(path, "$type"), "unknown class " + it->get<std::string>());
      return false;
    }
  } else if (const ClassInfo* held = t->dynamicClass(v)) {
    cls = held;  // merging into the value already there (an override)
  } else if (t->baseClass && t->baseClass->createObject) {
    cls = t->baseClass;
  } else {
    Error(path, "\"$type\" is missing: " + baseName + " is abstract");
    return false;
  }
  // Applies to whichever way the class was chosen, and comes before emplace, so a class that does
  // not belong here leaves the held object untouched.
  if (!t->baseClass || !cls->IsSubclassOf(t->baseClass)) {
    Error(Child(path, "$type"), cls->name + " is not a " + baseName);
    return false;
  }
  if (!cls->createObject) {
    Error(Child(path, "$type"), cls->name + " is abstract");
    return false;
  }
  // An object of the right class is kept, so the fields below are merged into it. A different
  // class means a new object, and the values of the old one are gone: an override that changes
  // "$type" starts from that class's defaults.
  if (t->dynamicClass(v) != cls && !t->emplace(v, cls)) {
    Error(Child(path, "$type"), cls->name + " cannot be made as a " + baseName);
    return false;
  }
  const int before = _errors;
  // heldSelf is asked after emplace, because the object may just have been replaced.
  ReadFields(cls->fields, cls->name, t->heldSelf(v), j, path, {"$type"});
  return _errors == before;
}

// Turns reference text into an object. Each failed check logs its own error before returning null,
// so callers only pass the failure on. The object's final class is not checked here; ReadRef does
// that for fields.
Object* JsonReader::ResolveRef(const Json& j, const ClassInfo* want, const std::string& path) {
  if (!j.is_string()) {
    Mismatch(path, "a reference (\"@path\" or \"#id\")", j);
    return nullptr;
  }
  const std::string& text = j.get_ref<const std::string&>();
  // The empty test must come first, as text[0] means nothing for an empty string. The prefix stays
  // in the text and is passed to the resolver with it.
  if (text.empty() || (text[0] != '@' && text[0] != '#')) {
    Mismatch(path, "a reference (\"@path\" or \"#id\")", j);
    return nullptr;
  }
  // Without a resolver even a well-formed reference is an error, not a silent null.
  if (!_refs) {
    Error(path, "references cannot be resolved here: " + text);
    return nullptr;
  }
  std::string err;
  Object* o = _refs->Resolve(text, want, err);
  if (!o) {
    // The resolver's own explanation is preferred; the general text is used only if it gave none.
    Error(path, err.empty() ? "dangling reference " + text : err);
    return nullptr;
  }
  // A reference to an object stands for its component of the wanted class, and back.
  if (want && want->isComponent) {
    // For example, a field that wants a component class and a reference that names a game object
    // give that object's component. Having no such component is an error, since a null here would
    // look like an intended empty reference.
    if (auto* go = dynamic_cast<GameObject*>(o)) {
      Component* c = go->GetComponent(want);
      if (!c) {
        Error(path, text + " has no " + want->name + " component");
        return nullptr;
      }
      o = c;
    }
  } else if (want == ClassOf<GameObject>()) {
    if (auto* c = dynamic_cast<Component*>(o)) o = c->gameObject;
  }
  return o;
}

// A JSON null clears the field and counts as success, while a reference that does not resolve
// leaves the field as it was.
bool JsonReader::ReadRef(const TypeDesc* t, void* v, const Json& j, const std::string& path) {
  if (j.is_null()) {
    t->setRef(v, nullptr);
    return true;
  }
  Object* o = ResolveRef(j, t->refClass, path);
  if (!o) return false;
  t->setRef(v, o);
  // The check of the class: the object is stored and read back, and if the field does not return
  // the same pointer, it cannot hold this object. The field is then set to null before the error
  // is logged.
  if (t->getRef(v) != o) {
    t->setRef(v, nullptr);
    Error(path, "expected a reference to " + (t->refClass ? t->refClass->name : t->name) +
                    ", found " + ClassNameOf(o) + " (" + j.get<std::string>() + ")");
    return false;
  }
  return true;
}

// Accepts a bare list of keys, which is what WriteValue produces, or an object holding that list
// under "keys".
bool JsonReader::ReadCurve(void* v, const Json& j, const std::string& path) {
  auto* curve = static_cast<Curve*>(v);
  const Json* keys = &j;
  std::string keysPath = path;
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "keys") Error(Child(path, it.key()), "unknown field of Curve");
    auto k = j.find("keys");
    if (k == j.end()) return Mismatch(path, "a curve {\"keys\": [...]}", j);
    keys = &*k;
    // The path moves along with the pointer, so errors in the object form read "curve.keys[1]" and
    // in the bare form "curve[1]".
    keysPath = Child(path, "keys");
  }
  if (!keys->is_array()) return Mismatch(keysPath, "a list of keys [time, value, in, out]", *keys);
  std::vector<Keyframe> out;
  bool ok = true;
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const Json& k = (*keys)[i];
    const std::string kp = Index(keysPath, i);
    Keyframe key;
    if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
      // A key of two numbers has both tangents 0: [0.5, 2] becomes time 0.5, value 2, tangents 0
      // and 0.
      float f[4] = {0, 0, 0, 0};
      if (!ReadFloats(f, static_cast<int>(k.size()), k, kp)) {
        ok = false;
        continue;
      }
      key = Keyframe{f[0], f[1], f[2], f[3]};
    } else if (k.is_object()) {
      // Only the object form goes through ReadFields, so the error count is compared around this
      // one key. A key with a fault is left out, and the loop goes on to the next.
      const int before = _errors;
      ReadFields(TypeOf<Keyframe>()->fields, "Keyframe", &key, k, kp);
      if (_errors != before) {
        ok = false;
        continue;
      }
    } else {
      Mismatch(kp, "[time, value] or [time, value, inTangent, outTangent]", k);
      ok = false;
      continue;
    }
    // Each key is compared with the last one accepted, and equal times are allowed. With times 0,
    // 2, 1 the third is reported and makes the result false, but it is still kept and sorted into
    // place below.
    if (!out.empty() && key.time < out.back().time) {
      Error(kp, "keys must be in ascending time (" + std::to_string(key.time) + " after " +
                    std::to_string(out.back().time) + ")");
      ok = false;
    }
    out.push_back(key);
  }
  // A stable sort keeps keys of equal time in file order, so two keys at one moment do not trade
  // places.
  std::stable_sort(out.begin(), out.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  // The curve is replaced even if some keys were refused, and then holds the others. Only input of
  // the wrong overall shape returns earlier and leaves the old keys alone.
  curve->keys = std::move(out);
  return ok;
}

bool JsonReader::ReadBoundEvent(const TypeDesc* t, void* v, const Json& j,
                                const std::string& path) {
  // Filled in by AsBoundEvent with the kind of argument the event passes; it is needed below for
  // calls that bring no argument of their own.
  ArgKind eventArg = ArgKind::None;
  BoundEventBase* ev = AsBoundEvent(t, v, &eventArg);
  if (!ev) {
    Error(path, t->name + " is not a bound event");
    return false;
  }
  if (j.is_null()) {
    ev->calls.clear();
    return true;
  }
  if (!j.is_array()) return Mismatch(path, "a list of calls {\"target\", \"method\"}", j);
  // Calls are collected here and replace the event's list at the end. A bad call is dropped
  // without taking its neighbours with it.
  std::vector<PersistentCall> calls;
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& c = j[i];
    const std::string cp = Index(path, i);
    if (!c.is_object()) {
      Mismatch(cp, "a call {\"target\", \"method\"}", c);
      ok = false;
      continue;
    }
    PersistentCall call;
    // good belongs to this one call and decides whether it is kept; ok covers the whole list and
    // becomes the result.
    bool good = true;
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& key = it.key();
      const std::string kp = Child(cp, key);
      if (key == "target") {
        Object* o = ResolveRef(*it, ClassOf<Object>(), kp);
        if (o)
          call.target = o;
        else
          good = false;
      } else if (key == "method") {
        if (it->is_string())
          call.method = it->get<std::string>();
        else
          good = Mismatch(kp, "an operation name", *it);
      } else if (key == "argument") {
        const Json& a = *it;
        // The JSON kind picks the type that is stored: 3 is kept as an int, 3.0 as a float.
        // Whether the method can take it is decided later by ArgFits.
        if (a.is_boolean())
          call.argument = a.get<bool>();
        else if (a.is_number_integer()) {
          int n = 0;
          if (FitInt<int>(a, n))
            call.argument = n;
          else
            good = Mismatch(kp, "a 32-bit integer", a);
        } else if (a.is_number_float()) {
          const double d = a.get<double>();
          if (std::fabs(d) <= FLT_MAX)
            call.argument = static_cast<float>(d);
          else
            good = Mismatch(kp, "a number within float range", a);
        } else if (a.is_string())
          call.argument = a.get<std::string>();
        else if (a.is_object() && a.size() == 1 && a.contains("object")) {
          // Object arguments need this wrapped form because a bare "#id" is a string argument like
          // any other.
          Object* o = ResolveRef(a["object"], ClassOf<Object>(), Child(kp, "object"));
          if (o)
            call.argument = o;
          else
            good = false;
        } else {
          good = Mismatch(kp, "a number, true/false, a string or {\"object\": \"#id\"}", a);
        }
      } else {
        Error(kp, "unknown field of a bound call (target, method, argument)");
        good = false;
      }
    }
    // Tested after the loop, since keys may come in any order, and only while good holds, so that
    // a "method" of the wrong kind is not reported twice.
    if (good && call.method.empty()) {
      Error(cp, "the call names no \"method\"");
      good = false;
    }
    // The method can be looked up only through the target's class, so a call without a target is
    // kept without this check.
    if (good && call.target) {
      const ClassInfo* cls = call.target->GetClass();
      const MethodInfo* m = cls ? cls->FindMethod(call.method) : nullptr;
      if (!m) {
        Error(Child(cp, "method"),
              ClassNameOf(call.target.get()) + " has no operation '" + call.method + "'");
        good = false;
      } else {
        // Without an argument of its own, the call passes the event's.
        const bool own = !std::holds_alternative<std::monostate>(call.argument);
        // A call's own argument follows the wider rules of ArgFits. The event's argument must
        // match in kind, apart from Int and Float, which stand in for each other: an Int event can
        // drive a Float method, but a Bool event cannot drive an Int one.
        const bool fits = own ? ArgFits(call.argument, m->arg)
                              : (m->arg == ArgKind::None || m->arg == eventArg ||
                                 (m->arg == ArgKind::Float && eventArg == ArgKind::Int) ||
                                 (m->arg == ArgKind::Int && eventArg == ArgKind::Float));
        if (!fits) {
          Error(cp, call.method + " takes " + ArgKindName(m->arg) +
                        (own ? ", the call's argument does not fit"
                             : ", the event passes " + std::string(ArgKindName(eventArg))));
          good = false;
        }
      }
    }
    if (good)
      calls.push_back(std::move(call));
    else
      ok = false;
  }
  ev->calls = std::move(calls);
  return ok;
}

// ---- writing ----------------------------------------------------------------------------

namespace {

// With a RefWriter its answer is final, and an empty one gives null. Without it, the object's
// resource path is written as "@path", or null if it has none.
Json WriteRef(const Object* o, const RefWriter* refs) {
  if (!o) return nullptr;
  std::string text = refs ? (*refs)(o) : std::string();
  if (text.empty() && !refs) {
    const std::string p = Resources::PathOf(o);
    if (!p.empty()) text = "@" + p;
  }
  if (text.empty()) return nullptr;
  return text;
}

}  // namespace

// Writes every field, including those still at their defaults, and calls back into WriteValue for
// each, so nested records are handled by mutual recursion.
Json WriteFields(const std::vector<FieldInfo>& fields, const void* self, const RefWriter* refs) {
  Json out = Json::object();
  for (const FieldInfo& f : fields) out[f.name] = WriteValue(f.type, f.Get(self), refs);
  return out;
}

// The counterpart of JsonReader::Read: v must be of the type t describes, and the forms chosen
// here are ones Read accepts. A new TypeKind has to be handled in both.
Json WriteValue(const TypeDesc* t, const void* v, const RefWriter* refs) {
  switch (t->kind) {
    case TypeKind::Bool:
      return *static_cast<const bool*>(v);
    case TypeKind::Int: {
      const IntCodec* c = FindInt(t);
      // An integer type without a row in the table is written as null, with nothing logged.
      return c ? c->write(v) : Json();
    }
    case TypeKind::Float:
      return *static_cast<const float*>(v);
    case TypeKind::Double:
      return *static_cast<const double*>(v);
    case TypeKind::String:
      return *static_cast<const std::string*>(v);
    case TypeKind::Enum: {
      const std::int64_t n = t->getEnum(v);
      // If two names share a value the first one listed is written. A value without a name goes
      // out as a number.
      for (const auto& [name, value] : t->enumerators)
        if (value == n) return name;
      return n;
    }
    case TypeKind::Vector2: {
      const auto& a = *static_cast<const Vector2*>(v);
      return FloatArray({a.x, a.y});
    }
    case TypeKind::Vector3: {
      const auto& a = *static_cast<const Vector3*>(v);
      return FloatArray({a.x, a.y, a.z});
    }
    case TypeKind::Vector4: {
      const auto& a = *static_cast<const Vector4*>(v);
      return FloatArray({a.x, a.y, a.z, a.w});
    }
    case TypeKind::Quaternion: {
      const auto& q = *static_cast<const Quaternion*>(v);
      return FloatArray({q.x, q.y, q.z, q.w});
    }
    case TypeKind::Color: {
      const auto& c = *static_cast<const Color*>(v);
      return FloatArray({c.r, c.g, c.b, c.a});
    }
    case TypeKind::List:
    case TypeKind::Array: {
      Json a = Json::array();
      // Has to come before the t->at test, because packed bits are read by iterating and not
      // through element pointers.
      if (IsBoolVector(t)) {
        for (bool b : *static_cast<const std::vector<bool>*>(v)) a.push_back(b);
        return a;
      }
      if (!t->at) return a;
      // t->at takes a non-const pointer, as reading needs it to; here the elements are only looked
      // at.
      void* mv = const_cast<void*>(v);
      const std::size_t n = t->count(v);
      for (std::size_t i = 0; i < n; ++i) a.push_back(WriteValue(t->element, t->at(mv, i), refs));
      return a;
    }
    case TypeKind::Optional:
      if (t->count(v) == 0) return nullptr;
      return WriteValue(t->element, t->at(const_cast<void*>(v), 0), refs);
    case TypeKind::Record:
      return WriteFields(t->fields, v, refs);
    case TypeKind::Polymorphic: {
      const ClassInfo* c = t->dynamicClass(v);
      // An empty holder becomes null, which ReadPolymorphic turns back into an empty holder.
      if (!c) return nullptr;
      Json o = Json::object();
      // The class name is stored beside the fields in one object, so that reading can create the
      // right class before it fills it.
      o["$type"] = c->name;
      Json fields = WriteFields(c->fields, t->heldSelf(const_cast<void*>(v)), refs);
      for (auto it = fields.begin(); it != fields.end(); ++it) o[it.key()] = std::move(it.value());
      return o;
    }
    case TypeKind::Ref:
      return WriteRef(t->getRef(v), refs);
    case TypeKind::Opaque:
      if (t->opaque == "Curve") {
        Json keys = Json::array();
        // Four numbers per key, in the order in which ReadCurve takes them.
        for (const Keyframe& k : static_cast<const Curve*>(v)->keys)
          keys.push_back(FloatArray({k.time, k.value, k.inTangent, k.outTangent}));
        return keys;
      }
      if (t->opaque == "BoundEvent") {
        Json calls = Json::array();
        BoundEventBase* ev = AsBoundEvent(t, const_cast<void*>(v));
        if (!ev) return calls;
        for (const PersistentCall& c : ev->calls) {
          Json call = Json::object();
          call["target"] = WriteRef(c.target.get(), refs);
          call["method"] = c.method;
          // An unset argument writes no "argument" key at all, and its absence is what tells
          // ReadBoundEvent that the call passes on the event's argument.
          std::visit(
              [&](const auto& a) {
                using A = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<A, Object*>) {
                  // The double braces matter: a list holding one pair that starts with a string is
                  // built as an object, {"object": ...}, not as an array.
                  call["argument"] = Json{{"object", WriteRef(a, refs)}};
                } else if constexpr (!std::is_same_v<A, std::monostate>) {
                  call["argument"] = a;
                }
              },
              c.argument);
          calls.push_back(std::move(call));
        }
        return calls;
      }
      return nullptr;
  }
  return nullptr;
}

// ---- parsing ----------------------------------------------------------------------------

namespace {

// Deepest bracket nesting, outside strings and comments. Stops early past `limit`. Every file
// loaded passes here first, so strings and comments are skipped with memchr rather than a byte
// at a time.
int NestingDepth(std::string_view s, int limit) {
  // Counts brackets without matching their kinds, so "[[{" gives 3; syntax is left to the parsers.
  // Past the limit it returns limit + 1, which is all the caller needs to refuse the text.
  int depth = 0, deepest = 0;
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[i];
    if (c == '"') {
      // To the next quote that no backslash escapes: one after an odd run of them is escaped.
      const std::size_t open = i;
      // Each quote found is judged by the backslashes just before it: in "a\"b" the middle quote
      // follows one and is skipped, while in "a\\" the last quote follows two and closes the
      // string. The count stops at the opening quote.
      for (std::size_t from = i + 1;;) {
        const void* q = std::memchr(s.data() + from, '"', n - from);
        if (q == nullptr) return deepest;  // an open string runs to the end
        i = static_cast<std::size_t>(static_cast<const char*>(q) - s.data());
        std::size_t slashes = 0;
        while (i - slashes > open + 1 && s[i - slashes - 1] == '\\') ++slashes;
        if (slashes % 2 == 0) break;
        from = i + 1;
      }
    } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      const void* nl = std::memchr(s.data() + i, '\n', n - i);
      if (nl == nullptr) return deepest;
      i = static_cast<std::size_t>(static_cast<const char*>(nl) - s.data());
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      const std::size_t close = s.find("*/", i + 2);
      if (close == std::string_view::npos) return deepest;
      i = close + 1;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      // Stray closing brackets can take depth below zero. That does no harm to the result, as
      // deepest only grows and the parser refuses such text at the first stray bracket.
      --depth;
    }
  }
  return deepest;
}

// The common file, parsed in one pass without the general lexer: ASCII strings with the
// simple escapes, plain numbers, comments. Anything else (other bytes or escapes, a syntax
// error, a number out of range) gives up, and the general parser reads the file and reports.
// What it accepts it reads exactly as the general parser does: non-negative integers
// unsigned, negative ones signed, the rest doubles rounded the same way, the last of two equal
// keys kept.
class QuickReader {
 public:
  // Keeps pointers into s, so the text must outlive the reader. It need not end in a NUL, since
  // the end is known.
  explicit QuickReader(std::string_view s) : _p(s.data()), _end(s.data() + s.size()) {}

  // The final test refuses anything left after the one value. On false, out may be half built, so
  // callers have to discard it.
  bool Document(Json& out) { return Skip() && Value(out) && Skip() && _p == _end; }

 private:
  // Whitespace and comments; false on a comment left open, or one holding a NUL byte (which
  // the library parser takes for the end of the text).
  bool Skip() {
    // Loops because blanks and comments can follow each other in any number.
    for (;;) {
      while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
      // A single slash at the very end also returns true here; it is left unread, and the caller
      // fails on it.
      if (_end - _p < 2 || *_p != '/') return true;
      const char* body = _p + 2;
      if (_p[1] == '/') {
        // Stops at the line break without taking it; the next round consumes it as a blank.
        _p = body;
        while (_p < _end && *_p != '\n' && *_p != '\r' && *_p != '\0') ++_p;
        if (_p < _end && *_p == '\0') return false;
      } else if (_p[1] == '*') {
        const std::string_view rest(body, static_cast<std::size_t>(_end - body));
        const std::size_t close = rest.find("*/");
        if (close == std::string_view::npos || rest.substr(0, close).find('\0') != rest.npos)
          return false;
        _p = body + close + 2;
      } else {
        return false;
      }
    }
  }

  // Does not look at what follows the word: in "truex" the literal matches, and the caller then
  // fails on the x.
  bool Literal(std::string_view word) {
    if (static_cast<std::size_t>(_end - _p) < word.size() ||
        std::string_view(_p, word.size()) != word)
      return false;
    _p += word.size();
    return true;
  }

  // Expects _p on the opening quote. Plain characters are copied in runs, not one by one: for
  // ab\ncd it appends "ab", then the line break, then "cd".
  bool String(std::string& out) {
    ++_p;  // the opening quote
    const char* run = _p;
    for (;;) {
      if (_p == _end) return false;
      const auto c = static_cast<unsigned char>(*_p);
      if (c == '"') break;
      // Raw control characters are not allowed in JSON strings, and bytes from 0x80 up would need
      // their UTF-8 checked, so both are left to the general parser.
      if (c < 0x20 || c >= 0x80) return false;
      if (c != '\\') {
        ++_p;
        continue;
      }
      out.append(run, _p);
      if (_end - _p < 2) return false;
      char e;
      switch (_p[1]) {
        case '"':
          e = '"';
          break;
        case '\\':
          e = '\\';
          break;
        case '/':
          e = '/';
          break;
        case 'b':
          e = '\b';
          break;
        case 'f':
          e = '\f';
          break;
        case 'n':
          e = '\n';
          break;
        case 'r':
          e = '\r';
          break;
        case 't':
          e = '\t';
          break;
        default:
          return false;  // \u and the rest: the general parser
      }
      out.push_back(e);
      _p += 2;
      run = _p;
    }
    out.append(run, _p);
    ++_p;
    return true;
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // Walks the JSON number grammar by hand before converting, because from_chars is looser and
  // would, for example, accept leading zeros. Forms such as "-", "1." and "1e" fail at the digit
  // checks.
  bool Number(Json& out) {
    const char* start = _p;
    const char* q = _p;
    if (q < _end && *q == '-') ++q;
    if (q == _end || !Digit(*q)) return false;
    // A leading 0 stands alone: for "01" the number ends after the 0, and the caller then refuses
    // the 1.
    if (*q == '0') {
      ++q;
    } else {
      while (q < _end && Digit(*q)) ++q;
    }
    bool integral = true;
    if (q < _end && *q == '.') {
      integral = false;
      ++q;
      if (q == _end || !Digit(*q)) return false;
      while (q < _end && Digit(*q)) ++q;
    }
    if (q < _end && (*q == 'e' || *q == 'E')) {
      integral = false;
      ++q;
      if (q < _end && (*q == '+' || *q == '-')) ++q;
      if (q == _end || !Digit(*q)) return false;
      while (q < _end && Digit(*q)) ++q;
    }
    _p = q;
    if (integral) {
      // The sign decides the stored kind, 5 unsigned and -5 signed, which FitInt later tells
      // apart.
      if (*start == '-') {
        std::int64_t v = 0;
        if (std::from_chars(start, q, v).ec == std::errc()) {
          out = v;
          return true;
        }
      } else {
        // 18446744073709551615 still fits here; one more fails the conversion and falls through to
        // the double below.
        std::uint64_t v = 0;
        if (std::from_chars(start, q, v).ec == std::errc()) {
          out = v;
          return true;
        }
      }
      // Past 64 bits: a double, as the general parser makes it.
    }
    double d = 0.0;
    const auto r = std::from_chars(start, q, d);
    // A number such as 1e400 fails here, so the general parser gets to read the text and report
    // it.
    if (r.ec != std::errc() || r.ptr != q || !std::isfinite(d)) return false;
    out = d;
    return true;
  }

  // Expects _p on the first character of the value, with blanks already skipped. It calls itself
  // once per bracket level; ParseJson measures the nesting before starting it.
  bool Value(Json& out) {
    if (_p == _end) return false;
    switch (*_p) {
      case '{': {
        ++_p;
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        if (!Skip()) return false;
        if (_p < _end && *_p == '}') {
          ++_p;
          return true;
        }
        for (;;) {
          // After a comma this also refuses a closing brace, so {"a": 1,} is not accepted.
          if (_p == _end || *_p != '"') return false;
          std::string key;
          if (!String(key) || !Skip() || _p == _end || *_p != ':') return false;
          ++_p;
          Json value;
          if (!Skip() || !Value(value) || !Skip()) return false;
          // Assigning through operator[] makes the last of two equal keys win: {"a": 1, "a": 2}
          // keeps 2. An insert would keep the first.
          members[std::move(key)] = std::move(value);
          if (_p == _end) return false;
          if (*_p == '}') {
            ++_p;
            return true;
          }
          if (*_p != ',') return false;
          ++_p;
          if (!Skip()) return false;
        }
      }
      case '[': {
        ++_p;
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        if (!Skip()) return false;
        if (_p < _end && *_p == ']') {
          ++_p;
          return true;
        }
        for (;;) {
          // The element is created as null and parsed in place. The reference stays valid, since
          // nested calls grow their own lists and not this one.
          items.emplace_back();
          if (!Value(items.back()) || !Skip() || _p == _end) return false;
          if (*_p == ']') {
            ++_p;
            return true;
          }
          if (*_p != ',') return false;
          ++_p;
          if (!Skip()) return false;
        }
      }
      case '"': {
        std::string text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        // out is set before the word is checked, which is harmless because a false result discards
        // the whole tree.
        out = true;
        return Literal("true");
      case 'f':
        out = false;
        return Literal("false");
      case 'n':
        out = nullptr;
        return Literal("null");
      // Any other character goes to Number, which refuses whatever does not start with a minus or
      // a digit.
      default:
        return Number(out);
    }
  }

  // The next unread character, and below it the end of the text; a method that succeeds leaves _p
  // just past what it read.
  const char* _p;
  const char* _end;
};

}  // namespace

// Tries three steps in order: the nesting limit, the quick reader, then the library parser, which
// also supplies the error text. out is assigned only on success, so a failed parse leaves it as it
// was.
bool ParseJson(std::string_view text, const std::string& file, Json& out) {
  if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
    Log::Error(file + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return false;
  }
  // Every file loaded passes here: most are read by the quick reader.
  if (Json quick; QuickReader(text).Document(quick)) {
    out = std::move(quick);
    return true;
  }
  try {
    // The last two flags turn exceptions on, which the handlers below depend on, and let the
    // parser skip comments as the quick reader does.
    out = Json::parse(text.begin(), text.end(), nullptr, true, true);
    return true;
  } catch (const Json::parse_error& e) {
    // e.byte is 1-based and points just past the offending character.
    const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < at; ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: ".
    if (auto p = what.find(": "); p != std::string::npos && what.rfind("[json.", 0) == 0)
      what = what.substr(p + 2);
    Log::Error(file + ": line " + std::to_string(line) + ", column " + std::to_string(col) + ": " +
               what);
    return false;
  } catch (const Json::exception& e) {
    // A number too large for a double (406) carries no position.
    std::string what = e.what();
    // These messages have just the bracketed tag in front, so the cut is made at "] " and not at
    // the first colon.
    if (auto p = what.find("] "); p != std::string::npos && what.rfind("[json.", 0) == 0)
      what = what.substr(p + 2);
    Log::Error(file + ": " + what);
    return false;
  }
}

}  // namespace aegis
