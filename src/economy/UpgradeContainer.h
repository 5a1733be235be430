// A typed view on an upgrade holder: reads the current level as a T and forwards the holder's
// reports as T. A level of another kind reads as null, with an error line.
#pragma once

#include <string>

#include "economy/UpgradeTypes.h"
#include "platform/core/Log.h"

namespace aegis {

template <class T>
class UpgradeContainer {
 public:
  explicit UpgradeContainer(IUpgradeHolder* holder) : _holder(holder) {
    // A holder that is an engine object (a data asset) may be unloaded first; the handle says so.
    if (auto* o = dynamic_cast<Object*>(holder)) {
      _life = o;
      _tracked = true;
    }
    if (_holder) _token = _holder->Upgraded().Add([this](IUpgrade* u) { Upgraded.Invoke(As(u)); });
  }
  ~UpgradeContainer() {
    if (Alive()) _holder->Upgraded().Remove(_token);
  }
  UpgradeContainer(const UpgradeContainer&) = delete;
  UpgradeContainer& operator=(const UpgradeContainer&) = delete;

  Event<T*> Upgraded;

  T* CurrentUpgrade() const { return Alive() ? As(_holder->CurrentUpgrade()) : nullptr; }
  int CurrentUpgradeIndex() const { return Alive() ? _holder->CurrentUpgradeIndex() : 0; }
  void SetCurrentUpgradeIndex(int value) {
    if (Alive()) _holder->SetCurrentUpgradeIndex(value);
  }

 private:
  bool Alive() const { return _holder && (!_tracked || _life); }
  static T* As(IUpgrade* u) {
    if (!u) return nullptr;
    T* t = dynamic_cast<T*>(u);
    if (!t)
      Log::Error("UpgradeContainer: an upgrade level is of another kind than " +
                 ClassOf<T>()->name);
    return t;
  }

  IUpgradeHolder* _holder = nullptr;
  Ref<Object> _life;
  bool _tracked = false;
  Event<IUpgrade*>::Token _token = 0;
};

}  // namespace aegis
