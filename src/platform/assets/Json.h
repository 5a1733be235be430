// Reflected values ↔ JSON. Every field kind of Reflection.h has one text form (see
// assets/README.md); reading reports bad input with the file, the JSON path, what was expected
// and what was found, and goes on with the next value.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Reflection.h"

namespace aegis {

using Json = nlohmann::json;

// Turns "@path[#id[/Class]]" and "#id[/Class]" into objects while a file is read.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  // `want` is the class the field holds. Null with `error` set when it cannot be resolved.
  virtual Object* Resolve(std::string_view text, const ClassInfo* want, std::string& error) = 0;
};

class JsonReader {
 public:
  // `file` names the source in messages ("Configs/GameConfig.json").
  explicit JsonReader(std::string file, RefResolver* refs = nullptr)
      : _file(std::move(file)), _refs(refs) {}

  // Reads `j` into `value`. Records and polymorphic values of the same class merge: fields
  // absent from `j` keep their value. False (after one error line) when `j` does not fit.
  bool Read(const TypeDesc* type, void* value, const Json& j, const std::string& path);
  // The fields of a class or record from a JSON object; keys in `skip` belong to the caller,
  // any other unknown key is reported.
  void ReadFields(const std::vector<FieldInfo>& fields, std::string_view owner, void* self,
                  const Json& j, const std::string& path,
                  std::initializer_list<std::string_view> skip = {});

  // "<file>: <path>: <message>" on the error log.
  void Error(const std::string& path, std::string_view message);
  int errors() const { return _errors; }
  const std::string& file() const { return _file; }
  void SetResolver(RefResolver* refs) { _refs = refs; }

 private:
  bool Mismatch(const std::string& path, std::string_view expected, const Json& found);
  bool ReadFloats(float* out, int n, const Json& j, const std::string& path);
  bool ReadPolymorphic(const TypeDesc* type, void* value, const Json& j, const std::string& path);
  bool ReadRef(const TypeDesc* type, void* value, const Json& j, const std::string& path);
  bool ReadCurve(void* value, const Json& j, const std::string& path);
  bool ReadBoundEvent(const TypeDesc* type, void* value, const Json& j, const std::string& path);
  Object* ResolveRef(const Json& j, const ClassInfo* want, const std::string& path);

  std::string _file;
  RefResolver* _refs;
  int _errors = 0;
  int _depth = 0;
};

// Writes references as text; an empty result writes null. The default names data assets and
// templates by "@path".
using RefWriter = std::function<std::string(const Object*)>;

Json WriteValue(const TypeDesc* type, const void* value, const RefWriter* refs = nullptr);
Json WriteFields(const std::vector<FieldInfo>& fields, const void* self,
                 const RefWriter* refs = nullptr);

// Parses text with comments allowed. On failure: one error line "<file>: line L, column C: ..."
// and false. Nesting deeper than kMaxJsonDepth is refused before parsing.
constexpr int kMaxJsonDepth = 128;
bool ParseJson(std::string_view text, const std::string& file, Json& out);

// A short description of a JSON value for messages: `string "abc"`, `number 3`, `object`.
std::string DescribeJson(const Json& j);

// Resources::FolderRefs, without pulling the resource folder into this header.
RefResolver* FolderRefs();

// Plain records (and any other reflected value) as JSON text, for values persisted outside
// the resource folder (the skins record in the preference store).
template <class T>
std::string ToJson(const T& value) {
  return WriteValue(TypeOf<T>(), &value).dump(-1, ' ', false, Json::error_handler_t::replace);
}
// Reads into `out` (fields absent from the text keep their value); false with an error line
// naming `what` when the text is broken or does not fit.
template <class T>
bool FromJson(std::string_view text, T& out, const std::string& what = "JSON") {
  Json j;
  if (!ParseJson(text, what, j)) return false;
  JsonReader reader(what, FolderRefs());
  reader.Read(TypeOf<T>(), &out, j, "");
  return reader.errors() == 0;
}

}  // namespace aegis
