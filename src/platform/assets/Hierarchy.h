// Building object hierarchies from template and scene files: objects, components, nested
// template instances with overrides, local "#id" references.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/Json.h"

namespace aegis {

class Component;
class GameObject;
class Scene;
class Transform;

// Where an object or component with an id sits inside a template: child indices from the
// root, then the component index (-1 for the object itself). Copies have the same shape, so
// this finds the matching object in any instance.
struct LocalId {
  std::string id;
  std::vector<int> childPath;
  int component = -1;
};
struct TemplateInfo {
  std::vector<LocalId> ids;
};

// Two phases, because "#id" may name an object further down the file: first every object,
// component and nested instance is made, then field values and overrides are read.
class HierarchyLoader : public RefResolver {
 public:
  // Objects go to `scene`. Top-level objects without a name are called `rootName` if given,
  // else after their id.
  HierarchyLoader(std::string file, Scene* scene, std::string rootName = {});

  // `doc` must outlive the loader.
  void CreateObjects(const Json& doc);
  void ReadFields();

  // Top-level objects after CreateObjects, in file order.
  const std::vector<GameObject*>& roots() const { return _roots; }
  int errors() const { return _reader.errors(); }
  JsonReader& reader() { return _reader; }
  TemplateInfo InfoFor(const GameObject* root) const;

  Object* Resolve(std::string_view text, const ClassInfo* want, std::string& error) override;

 private:
  // Weak: objects may be dropped between the phases (a template's extra roots).
  using IdMap = std::unordered_map<std::string, Ref<Object>>;
  struct PendingFields {
    Ref<Component> comp;
    const Json* json;
    std::string path;
  };
  struct PendingParent {
    GameObject* go;
    const Json* ref;
    std::string path;
  };
  struct PendingOverrides {
    Ref<GameObject> root;
    IdMap local;
    const Json* json;
    std::string path;
  };

  GameObject* Build(const Json& e, Transform* parent, const std::string& path, int depth);
  void ApplyProps(GameObject* go, const Json& e, const std::string& path, bool onlyProps);
  void AddComponents(GameObject* go, const Json& list, const std::string& path);
  void ApplyOverrides(const PendingOverrides& o);
  void RegisterId(const std::string& id, Object* o, const std::string& path);

  JsonReader _reader;
  Scene* _scene;
  std::string _defaultName;
  bool _rootNamed = false;
  IdMap _ids;
  std::vector<GameObject*> _roots;
  std::vector<PendingFields> _fields;
  std::vector<PendingParent> _parents;
  std::vector<PendingOverrides> _overrides;
};

// "id[/Class]" inside `ids`: the object, or its component of that class.
Object* ResolveLocal(const std::unordered_map<std::string, Ref<Object>>& ids, std::string_view text,
                     std::string& error);
// The object of `info` inside an instance rooted at `root`; null when the shapes differ.
Object* Locate(const GameObject* root, const LocalId& id);
// Instantiate into a given scene (the template store, a scratch scene), not the active one.
GameObject* InstantiateIn(const GameObject* original, Transform* parent, Scene* scene);

}  // namespace aegis
