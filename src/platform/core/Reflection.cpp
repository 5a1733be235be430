/*
 * Run-time lookup tables and walkers over the class and type descriptions that Reflection.h's
 * templates build. ClassOf fills a ClassInfo, RegisterClass names it and then adds it to the name
 * table; that order matters because the names become the keys. Calls by name go from the object's
 * class to a MethodInfo, convert the argument and run its thunk. Copying and handle visiting
 * follow the FieldInfo lists, recursing through TypeDesc for nested values.
 */
#include "platform/core/Reflection.h"

#include <cmath>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Log.h"

namespace aegis {

namespace {
// Holds plain pointers; nothing here deletes a ClassInfo. byType also covers polymorphic classes
// that were never registered by name.
struct Registry {
  std::map<std::string, ClassInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, const ClassInfo*> byType;
};
// Built on first use, so registrations running in static initialisers find it constructed whatever
// order the source files initialise in.
Registry& R() {
  static Registry r;
  return r;
}
}  // namespace

void ClassRegistry::Add(ClassInfo* info) {
  R().byName[info->name] = info;
  // A class can sit under two keys, so walking All() can meet it twice. A later class with the
  // same key replaces the earlier one.
  if (info->fullName != info->name) R().byName[info->fullName] = info;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
  auto& m = R().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

const std::map<std::string, ClassInfo*, std::less<>>& ClassRegistry::All() { return R().byName; }

std::uint32_t detail::NextClassIndex() {
  static std::uint32_t next = 0;
  return next++;
}

void ClassRegistry::AddType(const std::type_info& t, const ClassInfo* info) {
  R().byType[std::type_index(t)] = info;
}

const ClassInfo* ClassRegistry::FindByType(const std::type_info& t) {
  auto it = R().byType.find(std::type_index(t));
  return it == R().byType.end() ? nullptr : it->second;
}

const FieldInfo* ClassInfo::FindField(std::string_view n) const {
  for (const auto& f : fields)
    if (n == f.name) return &f;
  return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view n) const {
  // The most derived declaration wins: described methods of a class come after its bases'.
  for (auto it = methods.rbegin(); it != methods.rend(); ++it)
    if (n == it->name) return &*it;
  return nullptr;
}

namespace {

// Converts an argument to the kind an operation takes, where that is unambiguous.
bool Convert(const Argument& in, ArgKind want, Argument& out) {
  // A false return leaves `out` untouched. Floats round to the nearest int with halves away from
  // zero: 2.5 gives 3, -2.5 gives -3.
  switch (want) {
    case ArgKind::None:
      out = std::monostate{};
      return true;
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&in))
        out = *i;
      else if (auto* f = std::get_if<float>(&in))
        out = static_cast<int>(std::lround(*f));
      else if (auto* b = std::get_if<bool>(&in))
        out = *b ? 1 : 0;
      else
        return false;
      return true;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&in))
        out = *f;
      else if (auto* i = std::get_if<int>(&in))
        out = static_cast<float>(*i);
      else
        return false;
      return true;
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&in))
        out = *b;
      else if (auto* i = std::get_if<int>(&in))
        out = *i != 0;
      else
        return false;
      return true;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&in))
        out = *s;
      else
        return false;
      return true;
    case ArgKind::Object:
      if (auto* o = std::get_if<Object*>(&in))
        out = *o;
      else if (std::holds_alternative<std::monostate>(in))
        out = static_cast<Object*>(nullptr);
      else
        return false;
      return true;
  }
  return false;
}

}  // namespace

bool InvokeMethod(Object* target, std::string_view method, const Argument& arg) {
  if (!target) return false;
  const ClassInfo* cls = target->GetClass();
  if (!cls) return false;
  const MethodInfo* m = cls->FindMethod(method);
  if (!m) return false;
  Argument converted;
  // An operation without parameters ignores a supplied argument, as bound events expect.
  if (!Convert(arg, m->arg, converted)) return false;
  // The thunk casts its void pointer straight to the class's own type, so selfOf must first turn
  // the Object pointer into that type; the two addresses may differ.
  m->invoke(cls->selfOf(target), converted);
  return true;
}

void CopyFields(const ClassInfo* cls, void* dst, const void* src) {
  for (const FieldInfo& f : cls->fields) {
    // A type that cannot be copy-assigned has no copy function, and the destination keeps its
    // value for that field.
    if (f.type->copy) f.type->copy(f.ptr(dst), f.Get(src));
  }
}

void VisitRefs(const TypeDesc* type, void* value, const std::function<void(Object*&)>& visit) {
  switch (type->kind) {
    case TypeKind::Ref: {
      Object* o = type->getRef(value);
      Object* before = o;
      visit(o);
      // setRef casts to the handle's class, so a replacement of an unrelated class leaves the
      // handle null.
      if (o != before) type->setRef(value, o);
      break;
    }
    case TypeKind::List:
    case TypeKind::Array:
    case TypeKind::Optional: {
      // std::vector<bool> has no element access, and its elements hold no handles.
      if (!type->at) break;
      // Read once before the loop, so the visitor must not resize this container.
      const std::size_t n = type->count(value);
      for (std::size_t i = 0; i < n; ++i) VisitRefs(type->element, type->at(value, i), visit);
      break;
    }
    case TypeKind::Record:
      for (const FieldInfo& f : type->fields) VisitRefs(f.type, f.ptr(value), visit);
      break;
    case TypeKind::Polymorphic: {
      // Uses the held value's actual class, so fields added by derived classes are visited too;
      // null means the pointer is empty.
      const ClassInfo* c = type->dynamicClass(value);
      if (c) VisitRefs(c, type->heldSelf(value), visit);
      break;
    }
    case TypeKind::Opaque:
      if (type->visitRefs) type->visitRefs(value, visit);
      break;
    default:
      break;
  }
}

void VisitRefs(const ClassInfo* cls, void* self, const std::function<void(Object*&)>& visit) {
  for (const FieldInfo& f : cls->fields) VisitRefs(f.type, f.ptr(self), visit);
}

namespace detail {

namespace {
// Pulls "T" out of a compiler's pretty function name "... [with T = ns::Type; ...]" (g++) or
// "... [T = ns::Type]" (clang).
std::string_view QualifiedFromPretty(std::string_view pretty) {
  auto pos = pretty.find("T = ");
  if (pos == std::string_view::npos) return pretty;
  pos += 4;
  std::size_t end = pos;
  // Separators inside template arguments must not end the name: "[T = std::vector<aegis::Gun>]"
  // yields "std::vector<aegis::Gun>".
  int depth = 0;
  for (; end < pretty.size(); ++end) {
    char ch = pretty[end];
    if (ch == '<')
      ++depth;
    else if (ch == '>') {
      if (depth == 0) break;
      --depth;
    } else if ((ch == ';' || ch == ']') && depth == 0)
      break;
  }
  return pretty.substr(pos, end - pos);
}
}  // namespace

std::string ShortTypeName(std::string_view pretty) {
  std::string_view q = QualifiedFromPretty(pretty);
  // Drop namespaces, but not those inside template arguments.
  int depth = 0;
  // Moves past each "::" outside angle brackets, so the last one decides:
  // "std::vector<aegis::Gun>" becomes "vector<aegis::Gun>".
  std::size_t start = 0;
  for (std::size_t i = 0; i < q.size(); ++i) {
    if (q[i] == '<')
      ++depth;
    else if (q[i] == '>')
      --depth;
    else if (depth == 0 && q[i] == ':' && i + 1 < q.size() && q[i + 1] == ':')
      start = i + 2;
  }
  return std::string(q.substr(start));
}

}  // namespace detail

std::string ClassInfo::Label() const {
  if (!name.empty()) return name;
  for (const ClassInfo* c = base; c; c = c->base)
    if (!c->name.empty()) return "unregistered " + c->name;
  return "unregistered class";
}

namespace detail {

void NameClass(ClassInfo& info, std::string_view spelled) {
  while (!spelled.empty() && spelled.front() == ':') spelled.remove_prefix(1);
  // For "aegis::Gun" this is 5, giving the name "Gun" and, through the loop below, "aegis.Gun".
  const std::size_t last = spelled.rfind("::");
  info.name = std::string(last == std::string_view::npos ? spelled : spelled.substr(last + 2));
  if (last == std::string_view::npos) {
    info.fullName = "aegis." + info.name;
    return;
  }
  info.fullName.clear();
  for (std::size_t i = 0; i < spelled.size(); ++i) {
    if (spelled[i] == ':' && i + 1 < spelled.size() && spelled[i + 1] == ':') {
      info.fullName += '.';
      // Skips the second colon, so each "::" becomes a single dot.
      ++i;
    } else {
      info.fullName += spelled[i];
    }
  }
}

}  // namespace detail

}  // namespace aegis
