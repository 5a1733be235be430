/*
 * Turns the JSON of a template or scene file into live objects. CreateObjects walks the document
 * depth first, making objects, components and template instances and recording ids, then applies
 * the "parent" links; field values and overrides are only queued, as pointers into the document.
 * ReadFields has to come second: it works through the queues once the id map is complete, so
 * references can be looked up whatever their order in the file. Problems go to the reader with
 * their JSON path, and loading carries on with what is left.
 */
#include "platform/assets/Hierarchy.h"

#include <algorithm>

#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Tags.h"

namespace aegis {

namespace {

// Bounds the recursion of Build. Top-level objects are depth 0, so an object at depth 64 is still
// built and one at 65 is refused with its whole subtree.
constexpr int kMaxHierarchyDepth = 64;

// Builds the paths shown in errors: "objects[2]" and "tag" give "objects[2].tag", while a key at
// the top of the document stands without a leading dot.
std::string Child(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string Index(const std::string& path, std::size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

// A key that Build or ApplyProps learns to read must be added here as well, or files using it are
// reported as having an unknown field.
constexpr std::string_view kObjectKeys[] = {
    "id",    "name",   "tag",      "layer",      "active",   "position", "rotation",
    "scale", "parent", "children", "components", "template", "overrides"};
// The part of the object keys an override may set: what ApplyProps reads, without the structural
// ones such as "children" and "components".
constexpr std::string_view kPropKeys[] = {"name",     "tag",      "layer", "active",
                                          "position", "rotation", "scale"};

template <std::size_t N>
bool OneOf(const std::string_view (&keys)[N], std::string_view k) {
  return std::find(std::begin(keys), std::end(keys), k) != std::end(keys);
}

// Accepts null and returns null for it, so the result of a failed lookup can be passed straight
// in.
GameObject* ObjectOf(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject;
  return nullptr;
}

}  // namespace

// Expects the text without its '#'. "door/Animator" splits at the first slash into an id and a
// class; without a slash, the whole text is the id. Each null return sets `error`.
Object* ResolveLocal(const std::unordered_map<std::string, Ref<Object>>& ids, std::string_view text,
                     std::string& error) {
  const auto slash = text.find('/');
  const std::string id(text.substr(0, slash));
  auto it = ids.find(id);
  if (it == ids.end()) {
    error = "dangling reference: no object with id '" + id + "'";
    return nullptr;
  }
  // Ids stay in the map after their object is destroyed, but the weak reference is then empty,
  // which gets a message of its own.
  Object* target = it->second.get();
  if (!target) {
    error = "dangling reference: '" + id + "' was left out";
    return nullptr;
  }
  if (slash == std::string_view::npos) return target;
  const std::string_view clsName = text.substr(slash + 1);
  const ClassInfo* cls = ClassRegistry::Find(clsName);
  if (!cls || !cls->isComponent) {
    error = "unknown component class '" + std::string(clsName) + "' in #" + std::string(text);
    return nullptr;
  }
  // The id may belong to a component. The class is then looked for on that component's object, so
  // one id reaches its neighbours too.
  GameObject* go = ObjectOf(target);
  Component* c = go ? go->GetComponent(cls) : nullptr;
  if (!c) {
    error = "dangling reference: '" + id + "' has no " + cls->name + " component";
    return nullptr;
  }
  return c;
}

// Reverses what InfoFor recorded. A child path of {1, 0} means the first child of the root's
// second child, and an empty path is the root itself. Each index is checked, because the instance
// may no longer match the recorded shape.
Object* Locate(const GameObject* root, const LocalId& id) {
  const GameObject* g = root;
  for (int i : id.childPath) {
    if (i < 0 || i >= g->transform->childCount()) return nullptr;
    g = g->transform->GetChild(i)->gameObject;
  }
  if (id.component < 0) return const_cast<GameObject*>(g);
  if (static_cast<std::size_t>(id.component) >= g->_components.size()) return nullptr;
  return g->_components[static_cast<std::size_t>(id.component)].get();
}

GameObject* InstantiateIn(const GameObject* original, Transform* parent, Scene* scene) {
  if (parent || !scene || scene == SceneManager::GetActiveScene())
    return Instantiate(original, parent);
  // Instantiate puts parentless copies in the active scene; a holder carries it over.
  GameObject* holder = GameObject::Create("(instantiating)", nullptr, scene);
  GameObject* copy = Instantiate(original, holder->transform);
  // The copy has to leave the holder before the holder is destroyed, as until then it is still the
  // holder's child.
  if (copy) copy->transform->SetParent(nullptr, false);
  Object::DestroyImmediate(holder);
  return copy;
}

HierarchyLoader::HierarchyLoader(std::string file, Scene* scene, std::string rootName)
    : _reader(std::move(file), this), _scene(scene), _defaultName(std::move(rootName)) {}

// '/' is reserved because ResolveLocal cuts there, and '.' because Build joins instance ids with
// it, so an id written in the file cannot clash with a joined one. A rejected id leaves its object
// in place, only without a name to refer to it by. On a duplicate the first owner keeps the id.
void HierarchyLoader::RegisterId(const std::string& id, Object* o, const std::string& path) {
  if (id.empty() || id.find_first_of("#@/. ") != std::string::npos) {
    _reader.Error(path, "an id must be a non-empty word without '#', '@', '/', '.' or spaces");
    return;
  }
  if (!_ids.emplace(id, o).second) _reader.Error(path, "duplicate id '" + id + "'");
}

void HierarchyLoader::CreateObjects(const Json& doc) {
  if (!doc.is_object()) {
    _reader.Error("", "expected an object {\"objects\": [...]}, found " + DescribeJson(doc));
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects") _reader.Error(it.key(), "unknown field (a file has \"objects\")");
  auto objs = doc.find("objects");
  if (objs == doc.end()) {
    _reader.Error("", "\"objects\" is missing");
    return;
  }
  if (!objs->is_array()) {
    _reader.Error("objects", "expected a list of objects, found " + DescribeJson(*objs));
    return;
  }
  std::vector<GameObject*> top;
  for (std::size_t i = 0; i < objs->size(); ++i)
    if (GameObject* go = Build((*objs)[i], nullptr, Index("objects", i), 0)) top.push_back(go);

  // Links wait until every object is built, since the target may stand further down the file. A
  // link that fails is reported and the object stays where Build put it.
  for (const PendingParent& p : _parents) {
    if (!p.ref->is_string() || p.ref->get_ref<const std::string&>().rfind('#', 0) != 0) {
      _reader.Error(p.path, "expected a reference \"#id\", found " + DescribeJson(*p.ref));
      continue;
    }
    std::string err;
    GameObject* target =
        ObjectOf(ResolveLocal(_ids, p.ref->get_ref<const std::string&>().substr(1), err));
    if (!target) {
      _reader.Error(p.path, err);
      continue;
    }
    // IsChildOf also counts the object itself, so this refuses both a self link and a link to a
    // descendant, either of which would close a loop.
    if (target->transform->IsChildOf(p.go->transform)) {
      _reader.Error(p.path, "'" + p.ref->get<std::string>() + "' is this object or below it");
      continue;
    }
    p.go->transform->SetParent(target->transform, false);
  }
  // A top-level entry that its "parent" link moved below another object is no longer a root.
  for (GameObject* go : top)
    if (!go->transform->parent()) _roots.push_back(go);
}

// Returns null only when the object itself cannot be made, and its components and children are
// then skipped with it. Errors inside an object that was made are reported without dropping it.
GameObject* HierarchyLoader::Build(const Json& e, Transform* parent, const std::string& path,
                                   int depth) {
  if (!e.is_object()) {
    _reader.Error(path, "expected an object, found " + DescribeJson(e));
    return nullptr;
  }
  if (depth > kMaxHierarchyDepth) {
    _reader.Error(path, "children nested deeper than " + std::to_string(kMaxHierarchyDepth));
    return nullptr;
  }
  for (auto it = e.begin(); it != e.end(); ++it)
    if (!OneOf(kObjectKeys, it.key()))
      _reader.Error(Child(path, it.key()), "unknown field of an object");

  // Read before the object is made, because the id prefixes the ids inside a template instance and
  // is the fallback name of a plain object.
  std::string id;
  if (auto it = e.find("id"); it != e.end()) {
    if (it->is_string())
      id = it->get<std::string>();
    else
      _reader.Error(Child(path, "id"), "expected a string, found " + DescribeJson(*it));
  }

  GameObject* go = nullptr;
  const bool instance = e.contains("template");
  if (instance) {
    const Json& t = e["template"];
    if (!t.is_string() || t.get_ref<const std::string&>().rfind('@', 0) != 0) {
      _reader.Error(Child(path, "template"),
                    "expected a template reference \"@Templates/...\", found " + DescribeJson(t));
      return nullptr;
    }
    std::string err;
    const std::string tpath = t.get<std::string>().substr(1);
    GameObject* original = Resources::_TemplateForInstance(tpath, err);
    if (!original) {
      _reader.Error(Child(path, "template"), err + "; the object is left out");
      return nullptr;
    }
    go = InstantiateIn(original, parent, _scene);
    if (!go) {
      _reader.Error(Child(path, "template"), "@" + tpath + " failed to instantiate");
      return nullptr;
    }
    // Keyed by the template's own ids, for this instance's overrides. The file-wide map gets the
    // same objects under a prefix: instance "door" with inner id "handle" is reachable as
    // "#door.handle". Two instances of one template therefore don't collide, and an instance
    // without an id exposes its inner objects to its own overrides alone.
    IdMap local;
    if (const TemplateInfo* info = Resources::_InfoOf(original)) {
      for (const LocalId& lid : info->ids) {
        Object* o = Locate(go, lid);
        if (!o) continue;
        local[lid.id] = o;
        if (!id.empty()) _ids.emplace(id + "." + lid.id, o);
      }
    }
    if (auto ov = e.find("overrides"); ov != e.end())
      _overrides.push_back({go, std::move(local), &*ov, Child(path, "overrides")});
  } else {
    if (e.contains("overrides"))
      _reader.Error(Child(path, "overrides"), "overrides belong to a template instance");
    // A template's root is called after its file; other objects after their id.
    std::string name = !id.empty() ? id : std::string("GameObject");
    // Only the first plain top-level object takes the default name, which goes before its id; an
    // explicit "name" beats both.
    if (!parent && !_defaultName.empty() && !_rootNamed) name = _defaultName;
    if (!parent) _rootNamed = true;
    // A name of the wrong type is passed over here and reported by ApplyProps below.
    if (auto n = e.find("name"); n != e.end() && n->is_string()) name = n->get<std::string>();
    go = GameObject::Create(std::move(name), parent, parent ? nullptr : _scene);
  }
  if (!id.empty()) RegisterId(id, go, Child(path, "id"));
  // Runs for template instances as well, so properties written beside "template" replace the
  // copied ones and absent keys keep them. The key check is off because Build has already compared
  // the keys with the full list.
  ApplyProps(go, e, path, false);
  if (auto c = e.find("components"); c != e.end()) AddComponents(go, *c, Child(path, "components"));
  if (auto ch = e.find("children"); ch != e.end()) {
    if (!ch->is_array()) {
      _reader.Error(Child(path, "children"),
                    "expected a list of objects, found " + DescribeJson(*ch));
    } else {
      for (std::size_t i = 0; i < ch->size(); ++i)
        Build((*ch)[i], go->transform, Index(Child(path, "children"), i), depth + 1);
    }
  }
  if (auto p = e.find("parent"); p != e.end()) _parents.push_back({go, &*p, Child(path, "parent")});
  return go;
}

// Shared by objects being built and by overrides, where `onlyProps` turns on the check for keys
// that do not belong. An absent key or a rejected value leaves the current setting alone.
void HierarchyLoader::ApplyProps(GameObject* go, const Json& e, const std::string& path,
                                 bool onlyProps) {
  if (onlyProps) {
    for (auto it = e.begin(); it != e.end(); ++it)
      if (!OneOf(kPropKeys, it.key()))
        _reader.Error(Child(path, it.key()), "unknown field of an object override");
  }
  if (auto n = e.find("name"); n != e.end()) {
    if (n->is_string())
      go->SetName(n->get<std::string>());
    else
      _reader.Error(Child(path, "name"), "expected a string, found " + DescribeJson(*n));
  }
  if (auto t = e.find("tag"); t != e.end()) {
    if (!t->is_string()) {
      _reader.Error(Child(path, "tag"), "expected a tag name, found " + DescribeJson(*t));
    } else if (!Tags::IsDefined(t->get_ref<const std::string&>())) {
      _reader.Error(Child(path, "tag"), "tag '" + t->get<std::string>() + "' is not defined");
    } else {
      go->SetTag(t->get_ref<const std::string&>());
    }
  }
  if (auto l = e.find("layer"); l != e.end()) {
    // Stays -1 for a wrong type or a number outside the range, which leads to the error below. The
    // number is compared as 64-bit before it is narrowed; otherwise 4294967296 could pass as layer
    // 0.
    int layer = -1;
    if (l->is_number_integer()) {
      const auto n = l->get<std::int64_t>();
      if (n >= 0 && n < 32) layer = static_cast<int>(n);
    } else if (l->is_string()) {
      layer = LayerMask::NameToLayer(l->get_ref<const std::string&>());
    }
    if (layer < 0)
      _reader.Error(Child(path, "layer"),
                    "expected a layer 0–31 or a layer name, found " + DescribeJson(*l));
    else
      go->layer = layer;
  }
  if (auto a = e.find("active"); a != e.end()) {
    if (a->is_boolean())
      go->SetActive(a->get<bool>());
    else
      _reader.Error(Child(path, "active"), "expected true or false, found " + DescribeJson(*a));
  }
  Transform* t = go->transform;
  if (auto p = e.find("position"); p != e.end()) {
    // Read into a local and written back only when the reader accepts the value, so a bad one does
    // not disturb the transform.
    Vector3 v = t->localPosition();
    if (_reader.Read(TypeOf<Vector3>(), &v, *p, Child(path, "position"))) t->SetLocalPosition(v);
  }
  if (auto r = e.find("rotation"); r != e.end()) {
    Quaternion q = t->localRotation();
    if (_reader.Read(TypeOf<Quaternion>(), &q, *r, Child(path, "rotation"))) t->SetLocalRotation(q);
  }
  if (auto s = e.find("scale"); s != e.end()) {
    Vector3 v = t->localScale();
    if (_reader.Read(TypeOf<Vector3>(), &v, *s, Child(path, "scale"))) t->SetLocalScale(v);
  }
}

// Makes the components now and leaves their values for ReadFields. An entry that cannot be made is
// reported and skipped, and the rest of the list still loads.
void HierarchyLoader::AddComponents(GameObject* go, const Json& list, const std::string& path) {
  if (!list.is_array()) {
    _reader.Error(path, "expected a list of components, found " + DescribeJson(list));
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    const std::string cp = Index(path, i);
    if (!c.is_object()) {
      _reader.Error(cp, "expected a component {\"$type\": ...}, found " + DescribeJson(c));
      continue;
    }
    auto type = c.find("$type");
    if (type == c.end() || !type->is_string()) {
      _reader.Error(Child(cp, "$type"), "a component needs \"$type\": its class name");
      continue;
    }
    const ClassInfo* cls = ClassRegistry::Find(type->get_ref<const std::string&>());
    if (!cls) {
      _reader.Error(Child(cp, "$type"), "unknown class " + type->get<std::string>());
      continue;
    }
    if (!cls->isComponent || !cls->createObject) {
      _reader.Error(Child(cp, "$type"), cls->name + " is not a concrete component class");
      continue;
    }
    Component* comp = go->AddComponent(cls);
    if (!comp) continue;
    if (auto id = c.find("id"); id != c.end()) {
      if (id->is_string())
        RegisterId(id->get<std::string>(), comp, Child(cp, "id"));
      else
        _reader.Error(Child(cp, "id"), "expected a string, found " + DescribeJson(*id));
    }
    if (auto en = c.find("enabled"); en != c.end()) {
      if (!en->is_boolean())
        _reader.Error(Child(cp, "enabled"), "expected true or false, found " + DescribeJson(*en));
      else if (!dynamic_cast<Behaviour*>(comp))
        _reader.Error(Child(cp, "enabled"), cls->name + " cannot be disabled (not a behaviour)");
      else
        comp->_enabled = en->get<bool>();  // set before the object wakes, as Instantiate does
    }
    // Queued because a value may refer to an id that has not been registered yet.
    _fields.push_back({comp, &c, cp});
  }
}

// Field values come before overrides, so if both touch the same component, the override has the
// last word. Entries whose component or instance was destroyed since CreateObjects are skipped
// through their weak references.
void HierarchyLoader::ReadFields() {
  for (const PendingFields& f : _fields) {
    Component* comp = f.comp.get();
    if (!comp) continue;
    const ClassInfo* cls = comp->GetClass();
    // AddComponents has already dealt with the three keys listed here.
    _reader.ReadFields(cls->fields, cls->name, cls->selfOf(comp), *f.json, f.path,
                       {"$type", "id", "enabled"});
  }
  for (const PendingOverrides& o : _overrides)
    if (o.root) ApplyOverrides(o);
}

// A key is either a class, meaning the component on the instance's root, or a '#' reference to
// something inside it. {"Animator": {"speed": 2}} changes the root's animator, while {"#handle":
// {"active": false}} changes an inner object.
void HierarchyLoader::ApplyOverrides(const PendingOverrides& o) {
  if (!o.json->is_object()) {
    _reader.Error(o.path, "expected an object {\"Class\" or \"#id[/Class]\": {...}}, found " +
                              DescribeJson(*o.json));
    return;
  }
  for (auto it = o.json->begin(); it != o.json->end(); ++it) {
    const std::string& key = it.key();
    const std::string kp = Child(o.path, key);
    Object* target = nullptr;
    if (!key.empty() && key[0] == '#') {
      std::string err;
      // Looked up among the template's own ids without the instance prefix, so "#handle" cannot
      // reach an object of that id elsewhere in the file.
      target = ResolveLocal(o.local, std::string_view(key).substr(1), err);
      if (!target) {
        _reader.Error(kp, err + " in the template");
        continue;
      }
    } else {
      const ClassInfo* cls = ClassRegistry::Find(key);
      if (!cls || !cls->isComponent) {
        _reader.Error(kp, "unknown component class '" + key + "'");
        continue;
      }
      target = o.root->GetComponent(cls);
      if (!target) {
        _reader.Error(kp, "the instance has no " + cls->name + " component");
        continue;
      }
    }
    if (!it.value().is_object()) {
      _reader.Error(kp, "expected an object of values, found " + DescribeJson(it.value()));
      continue;
    }
    // A reference to an object takes object properties; one that names a component, by its id or
    // by "/Class", takes that class's fields.
    if (auto* go = dynamic_cast<GameObject*>(target)) {
      ApplyProps(go, it.value(), kp, true);
    } else {
      const ClassInfo* cls = target->GetClass();
      _reader.ReadFields(cls->fields, cls->name, cls->selfOf(target), it.value(), kp);
    }
  }
}

// Records positions instead of pointers, so that Locate can find the counterparts in a copy. Call
// it once the "parent" links are applied, since a later move would make the paths stale.
TemplateInfo HierarchyLoader::InfoFor(const GameObject* root) const {
  TemplateInfo info;
  for (const auto& [id, ref] : _ids) {
    Object* obj = ref.get();
    GameObject* g = ObjectOf(obj);
    // Skips ids whose object is gone, as ObjectOf returns null for them, and ids that lie outside
    // this root.
    if (!g || !g->transform->IsChildOf(root->transform)) continue;
    LocalId lid;
    lid.id = id;
    // Climbing collects the innermost index first: the first child of the root's second child
    // yields {0, 1}, reversed below to the {1, 0} that Locate walks from the root down.
    for (const Transform* t = g->transform; t != root->transform; t = t->parent())
      lid.childPath.push_back(t->GetSiblingIndex());
    std::reverse(lid.childPath.begin(), lid.childPath.end());
    // An id on the object itself keeps the default component index of -1.
    if (obj != g) {
      for (std::size_t i = 0; i < g->_components.size(); ++i)
        if (g->_components[i].get() == obj) lid.component = static_cast<int>(i);
    }
    info.ids.push_back(std::move(lid));
  }
  // Stable order, so instances list ids the same way every run.
  std::sort(info.ids.begin(), info.ids.end(),
            [](const LocalId& a, const LocalId& b) { return a.id < b.id; });
  return info;
}

// Sorts references by their first character: '@' goes to the resources and '#' to the ids of this
// file. An empty text gives null without setting `error`, unlike text with any other start.
Object* HierarchyLoader::Resolve(std::string_view text, const ClassInfo* want, std::string& error) {
  if (text.empty()) return nullptr;
  if (text[0] == '@') return Resources::_Resolve(text.substr(1), want, error);
  if (text[0] == '#') return ResolveLocal(_ids, text.substr(1), error);
  error = "not a reference: " + std::string(text);
  return nullptr;
}

}  // namespace aegis
