/*
 * Loads data assets and templates from JSON files under one folder and caches them by normalized
 * path. LoadPath looks in the caches first, then reads and parses the file and builds an asset or
 * an object tree. An asset named in another's fields is only created at first; its parsed document
 * waits in `pending` until CompleteAsset reads it. Cache entries are made before fields are read,
 * which lets references form loops. The functions share one State and hand results on as Loaded,
 * whose status says whether an error line is already out.
 */
#include "platform/assets/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/assets/Hierarchy.h"
#include "platform/assets/Json.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TextFile.h"

namespace aegis {

AEGIS_NAME_CLASS(DataAsset);

namespace fs = std::filesystem;

namespace {

// The object can be destroyed while its entry stays; LoadPath then finds `root` null and loads the
// file again. `loading` lasts from the start of BuildTemplate until the fields are read.
struct TemplateEntry {
  Ref<GameObject> root;
  TemplateInfo info;
  bool loading = true;
};

// A data asset named by another one, made but not read yet: read the first time it is used.
struct PendingAsset {
  std::string path;
  Json doc;
};

struct State {
  fs::path root;
  bool rootKnown = false;
  std::unordered_map<std::string, std::unique_ptr<DataAsset>> assets;
  std::unordered_map<const Object*, PendingAsset> pending;
  // Assets made while the fields of others are read; marked pending once that reading ends.
  std::vector<DataAsset*> shells;
  // A count rather than a flag, since completing one asset can happen while another is being read.
  int filling = 0;  // data assets whose fields are being read
  std::unordered_map<std::string, TemplateEntry> templates;
  std::unordered_map<const Object*, std::string> templatePaths;
  std::vector<void**> clearedOnUnload;
};

State& S() {
  static State s;
  return s;
}

// Data assets and loose records refer only to the folder; they have no objects of their own.
class AssetResolver : public RefResolver {
 public:
  // While an asset's fields are being read, an asset they name is deferred. Loose records are read
  // with the count at zero and get theirs in full.
  Object* Resolve(std::string_view text, const ClassInfo* want, std::string& error) override {
    if (!text.empty() && text[0] == '@')
      return Resources::_Resolve(text.substr(1), want, error, S().filling > 0);
    error = "nothing here has an id; use \"@path\" (" + std::string(text) + ")";
    return nullptr;
  }
};

// Reported means that the error line is already out and `error` is empty. Missing and WrongKind
// leave the text to the caller, to log or to wrap.
enum class Status { Ok, Missing, Reported, WrongKind };
struct Loaded {
  Object* obj = nullptr;
  Status status = Status::Missing;
  std::string error;
};
enum class Want { Asset, Template, Any };

// "Configs/GameConfig", also written "/Configs/GameConfig.json"; "" when it leaves the folder.
std::string Normalize(std::string_view in) {
  // Cache keys are made here, so the spellings of a path share one instance:
  // "\Configs\GameConfig.json" becomes "Configs/GameConfig".
  std::string p(in);
  for (char& c : p)
    if (c == '\\') c = '/';
  while (!p.empty() && p.front() == '/') p.erase(0, 1);
  if (p.size() > 5 && p.compare(p.size() - 5, 5, ".json") == 0) p.resize(p.size() - 5);
  if (p.empty()) return {};
  std::size_t start = 0;
  // The `<=` lets the loop see the empty segment after a trailing slash, so "Configs/" is refused
  // just like "Configs//A" and "Configs/../A".
  while (start <= p.size()) {
    const auto end = std::min(p.find('/', start), p.size());
    const std::string_view seg(p.data() + start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return {};
    start = end + 1;
  }
  return p;
}

std::string FileOf(const std::string& path) { return path + ".json"; }

bool IsHierarchyDoc(const Json& j) { return j.is_object() && j.contains("objects"); }

std::string Stem(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The asset object of `j`, named and cached, its fields not read yet.
Loaded MakeAsset(const std::string& path, const Json& j) {
  const std::string file = FileOf(path);
  JsonReader reader(file);
  Loaded r;
  r.status = Status::Reported;
  auto type = j.find("$type");
  if (type == j.end() || !type->is_string()) {
    reader.Error("$type", "a data asset needs \"$type\": its class name");
    return r;
  }
  const ClassInfo* cls = ClassRegistry::Find(type->get_ref<const std::string&>());
  if (!cls) {
    reader.Error("$type", "unknown class " + type->get<std::string>());
    return r;
  }
  Object* o = cls->createObject ? cls->createObject() : nullptr;
  auto* asset = dynamic_cast<DataAsset*>(o);
  // A class without a factory and an object of another kind end here alike. The object is deleted
  // because nothing owns it yet.
  if (!asset) {
    delete o;
    reader.Error("$type", cls->name + " is not a concrete data asset class");
    return r;
  }
  asset->SetName(Stem(path));
  asset->_path = path;
  // Cached before its fields are read: assets that refer to each other get this instance.
  S().assets[path].reset(asset);
  return {asset, Status::Ok, {}};
}

void FillAsset(DataAsset* asset, const std::string& path, const Json& j) {
  State& st = S();
  // Reading can nest, as a reference to a cached asset completes it on the spot. The inner call
  // must flag and drop only the shells made since its own start and leave the outer ones in place.
  const std::size_t mark = st.shells.size();
  JsonReader reader(FileOf(path));
  reader.SetResolver(Resources::FolderRefs());
  const ClassInfo* cls = asset->GetClass();
  ++st.filling;
  reader.ReadFields(cls->fields, cls->name, cls->selfOf(asset), j, "", {"$type"});
  --st.filling;
  for (std::size_t i = mark; i < st.shells.size(); ++i) ObjectTable::SetPending(st.shells[i], true);
  st.shells.resize(mark);
  // Set before OnLoaded, which runs even when fields were in error; such an asset stays cached.
  asset->_loadErrors = reader.errors();
  asset->OnLoaded();
}

// Reads a named asset's fields, once; whatever asks first (a handle read or a direct load).
void CompleteAsset(Object* o) {
  State& st = S();
  auto it = st.pending.find(o);
  if (it == st.pending.end()) return;
  // The flag and the entry go before the fields are read, so a reference that leads back here
  // finds nothing pending and does not start a second reading. The document is moved out first,
  // because erasing the entry destroys what it holds.
  ObjectTable::SetPending(o, false);
  PendingAsset p = std::move(it->second);
  st.pending.erase(it);
  FillAsset(static_cast<DataAsset*>(o), p.path, p.doc);
}

Loaded BuildAsset(const std::string& path, const Json& j) {
  Loaded r = MakeAsset(path, j);
  if (r.obj) FillAsset(static_cast<DataAsset*>(r.obj), path, j);
  return r;
}

Loaded BuildTemplate(const std::string& path, const Json& j) {
  State& st = S();
  TemplateEntry& entry = st.templates[path];
  // Entered with `loading` set before any object exists, so that a template which names itself is
  // recognised while it is built.
  entry = TemplateEntry{};
  HierarchyLoader loader(FileOf(path), SceneManager::TemplateStore(), Stem(path));
  loader.CreateObjects(j);
  const auto& roots = loader.roots();
  if (roots.empty()) {
    loader.reader().Error("objects", "a template needs one root object");
    st.templates.erase(path);
    return {nullptr, Status::Reported, {}};
  }
  for (std::size_t i = 1; i < roots.size(); ++i) {
    loader.reader().Error(
        "objects", "a template has one root object; '" + roots[i]->GetName() + "' is left out");
    Object::DestroyImmediate(roots[i]);
  }
  GameObject* root = roots[0];
  // From here on a reference to this path yields the root, though its fields are still unread.
  // ReadFields runs after this because those fields may name the template itself.
  entry.root = root;
  st.templatePaths[root] = path;
  loader.ReadFields();
  TemplateEntry& again = st.templates[path];  // the reference above survives rehashing
  again.info = loader.InfoFor(root);
  again.loading = false;
  return {root, Status::Ok, {}};
}

// Parses `text` into `j` and checks it is the kind wanted; Status::Ok when it may be built.
Loaded ParseDoc(const std::string& path, std::string_view text, Want want, Json& j) {
  if (!ParseJson(text, FileOf(path), j)) return {nullptr, Status::Reported, {}};
  const bool hierarchy = IsHierarchyDoc(j);
  if (want == Want::Asset && hierarchy)
    return {nullptr, Status::WrongKind, "'" + path + "' is a template, not a data asset"};
  if (want == Want::Template && !hierarchy)
    return {nullptr, Status::WrongKind, "'" + path + "' is a data asset, not a template"};
  if (!j.is_object()) {
    Log::Error(FileOf(path) + ": expected an object, found " + DescribeJson(j));
    return {nullptr, Status::Reported, {}};
  }
  return {nullptr, Status::Ok, {}};
}

Loaded BuildText(const std::string& path, std::string_view text, Want want) {
  Json j;
  Loaded r = ParseDoc(path, text, want, j);
  if (r.status != Status::Ok) return r;
  return IsHierarchyDoc(j) ? BuildTemplate(path, j) : BuildAsset(path, j);
}

// The file of `path` in the folder; nullopt with `missing` filled when there is none.
std::optional<std::string> ReadAssetFile(const std::string& path, Loaded& missing) {
  const fs::path file = Resources::Root() / FileOf(path);
  std::optional<std::string> text = ReadTextFile(file);
  if (!text)
    missing = {nullptr, Status::Missing, "'" + path + "' not found (no " + file.string() + ")"};
  return text;
}

Loaded LoadPath(std::string_view raw, Want want) {
  const std::string path = Normalize(raw);
  if (path.empty())
    return {nullptr, Status::Missing,
            std::string("'").append(raw).append("' is not a path in the folder")};
  State& st = S();
  if (auto a = st.assets.find(path); a != st.assets.end()) {
    if (want == Want::Template)
      return {nullptr, Status::WrongKind, "'" + path + "' is a data asset, not a template"};
    DataAsset* asset = a->second.get();
    CompleteAsset(asset);  // a direct load reads a named asset's fields now
    return {asset, Status::Ok, {}};
  }
  if (auto t = st.templates.find(path); t != st.templates.end()) {
    if (want == Want::Asset)
      return {nullptr, Status::WrongKind, "'" + path + "' is a template, not a data asset"};
    // A root in place is returned even while its fields are being read. With no root, `loading`
    // tells a template whose objects are still being created from one destroyed later.
    if (GameObject* root = t->second.root.get()) return {root, Status::Ok, {}};
    if (!t->second.loading)
      st.templates.erase(t);  // destroyed since: load it again
    else
      return {nullptr, Status::WrongKind, "'" + path + "' refers to itself while loading"};
  }
  Loaded missing;
  const std::optional<std::string> text = ReadAssetFile(path, missing);
  if (!text) return missing;
  return BuildText(path, *text, want);
}

// A data asset named by the fields of another: made now, read when first used, so that a
// catalogue does not load everything it lists up front.
Loaded DeferAsset(std::string_view raw) {
  const std::string path = Normalize(raw);
  State& st = S();
  // Bad paths and cached ones take the usual way, where LoadPath has the messages for them and
  // completes a cached asset.
  if (path.empty() || st.assets.count(path) || st.templates.count(path))
    return LoadPath(raw, Want::Asset);
  Loaded r;
  const std::optional<std::string> text = ReadAssetFile(path, r);
  if (!text) return r;
  Json j;
  // Parsing is not put off: a missing file, broken text or a wrong kind shows up at the reference,
  // and only the fields wait.
  r = ParseDoc(path, *text, Want::Asset, j);
  if (r.status != Status::Ok) return r;
  r = MakeAsset(path, j);
  if (!r.obj) return r;
  st.shells.push_back(static_cast<DataAsset*>(r.obj));
  // Moved last, since MakeAsset reads "$type" from it. Keeping the document spares a second read
  // of the file.
  st.pending[r.obj] = {path, std::move(j)};
  return r;
}

fs::path FindRoot() {
  if (const char* env = std::getenv("AEGIS_ASSETS"); env && *env) return fs::path(env);
  std::error_code ec;
  // The Linux link to the running program; where it cannot be read the source folder is used. For
  // /opt/x/bin/app the candidates are /opt/x/bin/assets and /opt/x/share/aegis.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // A build tree keeps assets/ beside the program; an installed one has them in
    // <prefix>/share/aegis next to <prefix>/bin.
    for (const fs::path& candidate :
         {exe.parent_path() / "assets", exe.parent_path().parent_path() / "share" / "aegis"}) {
      if (fs::is_directory(candidate, ec)) return candidate;
    }
  }
  return fs::path(AEGIS_SOURCE_DIR) / "assets";
}

// Templates die with the template store on reset, and assets may point at them: start over.
const bool kResetHook = [] {
  Engine::AddResetHook([] { Resources::UnloadAll(); });
  // Lets the object table have a pending asset's fields read when a handle to it is first used.
  ObjectTable::SetCompleter(&CompleteAsset);
  return true;
}();

}  // namespace

RefResolver* Resources::FolderRefs() {
  static AssetResolver resolver;
  return &resolver;
}

// The caches are left alone: paths loaded before keep giving their old instances until UnloadAll.
void Resources::SetRoot(const fs::path& dir) {
  S().root = dir;
  S().rootKnown = true;
}

const fs::path& Resources::Root() {
  State& st = S();
  if (!st.rootKnown) {
    st.root = FindRoot();
    st.rootKnown = true;
  }
  return st.root;
}

DataAsset* Resources::Load(std::string_view path) { return LoadAs(path, nullptr); }

DataAsset* Resources::LoadAs(std::string_view path, const ClassInfo* expected) {
  Loaded r = LoadPath(path, Want::Asset);
  if (!r.obj) {
    if (r.status != Status::Reported) Log::Error("Resources: " + r.error);
    return nullptr;
  }
  auto* asset = static_cast<DataAsset*>(r.obj);
  if (expected && !asset->GetClass()->IsSubclassOf(expected)) {
    Log::Error("Resources: '" + asset->path() + "' is a " + asset->GetClass()->name + ", not a " +
               expected->name);
    return nullptr;
  }
  return asset;
}

// Nothing is parsed, so true does not promise that a load will succeed.
bool Resources::Exists(std::string_view path) {
  const std::string p = Normalize(path);
  if (p.empty()) return false;
  if (S().assets.count(p) || S().templates.count(p)) return true;
  std::error_code ec;
  return fs::is_regular_file(Root() / FileOf(p), ec);
}

GameObject* Resources::LoadTemplate(std::string_view path) {
  Loaded r = LoadPath(path, Want::Template);
  if (!r.obj && r.status != Status::Reported) Log::Error("Resources: " + r.error);
  return static_cast<GameObject*>(r.obj);
}

// `slot` is the address of a pointer and must stay valid as long as UnloadAll can run, since no
// call here takes it off the list. The registration outlives an unload, so one is enough.
void Resources::ClearOnUnload(void** slot) {
  auto& slots = S().clearedOnUnload;
  if (std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
}

void Resources::UnloadAll() {
  State& st = S();
  ++_generation;
  for (void** slot : st.clearedOnUnload) *slot = nullptr;
  // Moved out first: destroying may run code that asks for resources again.
  auto templates = std::move(st.templates);
  auto assets = std::move(st.assets);
  // A moved-from map is valid but not promised to be empty, hence the clears. `pending` and
  // `templatePaths` are keyed by objects about to be destroyed, so they are emptied beforehand.
  st.templates.clear();
  st.assets.clear();
  st.templatePaths.clear();
  st.pending.clear();
  st.shells.clear();
  for (auto& [path, t] : templates)
    if (GameObject* root = t.root.get()) Object::DestroyImmediate(root);
  assets.clear();
}

std::string Resources::PathOf(const Object* o) {
  if (!o) return {};
  if (auto* a = dynamic_cast<const DataAsset*>(o)) return a->path();
  // A component stands for its object. Only template roots are in the map, so an object deeper in
  // a template gives an empty path.
  if (auto* c = dynamic_cast<const Component*>(o)) o = c->gameObject;
  auto it = S().templatePaths.find(o);
  return it == S().templatePaths.end() ? std::string() : it->second;
}

Object* Resources::_Resolve(std::string_view text, const ClassInfo* want, std::string& error,
                            bool deferAssets) {
  const auto hash = text.find('#');
  const std::string_view path = text.substr(0, hash);
  // `want` only chooses which kind of file may answer; the class of the result is not compared
  // with it here. An id after "#" calls for a template in any case, as ids name objects inside
  // one.
  Want kind = Want::Any;
  if (want && (want->isComponent || want == ClassOf<GameObject>()))
    kind = Want::Template;
  else if (want && want->IsSubclassOf(ClassOf<DataAsset>()))
    kind = Want::Asset;
  if (hash != std::string_view::npos) kind = Want::Template;
  Loaded r = deferAssets && kind == Want::Asset ? DeferAsset(path) : LoadPath(path, kind);
  if (!r.obj) {
    // Appended, not added: g++ 12 -O2 warns falsely (-Wrestrict) on "literal" + string here.
    error = r.status == Status::Reported
                ? std::string("@").append(path).append(" is broken (reported above)")
                : std::string("dangling reference @").append(text).append(": ").append(r.error);
    return nullptr;
  }
  if (hash == std::string_view::npos) return r.obj;
  // "@Templates/Enemy#gun/Gun": an object inside the template by its local id.
  auto* root = static_cast<GameObject*>(r.obj);
  const TemplateInfo* info = _InfoOf(root);
  std::unordered_map<std::string, Ref<Object>> ids;
  if (info)
    for (const LocalId& lid : info->ids)
      if (Object* o = Locate(root, lid)) ids[lid.id] = o;
  Object* o = ResolveLocal(ids, text.substr(hash + 1), error);
  if (!o) error += " in @" + std::string(path);
  return o;
}

GameObject* Resources::_TemplateForInstance(std::string_view path, std::string& error) {
  const std::string p = Normalize(path);
  // LoadPath would hand back a root whose fields are still being read, which is enough for a
  // reference but is refused for an instance.
  if (auto t = S().templates.find(p); t != S().templates.end() && t->second.loading) {
    error = "@" + p + " contains an instance of itself";
    return nullptr;
  }
  Loaded r = LoadPath(path, Want::Template);
  if (!r.obj)
    error = r.status == Status::Reported ? "@" + p + " is broken (reported above)"
                                         : "missing template: " + r.error;
  return static_cast<GameObject*>(r.obj);
}

// Null for anything but a template's root. While the template is loading, `info` is still empty.
// The pointer lasts only as long as the entry.
const TemplateInfo* Resources::_InfoOf(const GameObject* original) {
  State& st = S();
  auto p = st.templatePaths.find(original);
  if (p == st.templatePaths.end()) return nullptr;
  auto t = st.templates.find(p->second);
  return t == st.templates.end() ? nullptr : &t->second.info;
}

// Builds from `text` as if it were the file at `path` and caches the result there. A bad path or
// one already cached gives null without a message, so a loaded entry is not replaced.
Object* Resources::_LoadText(std::string_view text, std::string_view path) {
  const std::string p = Normalize(path);
  if (p.empty() || S().assets.count(p) || S().templates.count(p)) return nullptr;
  return BuildText(p, text, Want::Any).obj;
}

Resources::FileKind Resources::_KindOf(std::string_view path) {
  const std::string p = Normalize(path);
  if (p.empty()) return FileKind::None;
  if (S().assets.count(p)) return FileKind::Asset;
  if (S().templates.count(p)) return FileKind::Hierarchy;
  const std::optional<std::string> text = ReadTextFile(Root() / FileOf(p));
  if (!text) return FileKind::None;
  // Quietly: the load that follows reports what is wrong with the file.
  if (text->find("\"objects\"") == std::string::npos) return FileKind::Asset;
  // The word may also sit deeper down or inside a string, so only a parse can decide. It is set to
  // accept comments and not to throw; broken text gives a discarded value, which is not an object
  // and so counts as Asset.
  Json j = Json::parse(*text, nullptr, false, true);
  return IsHierarchyDoc(j) ? FileKind::Hierarchy : FileKind::Asset;
}

}  // namespace aegis
