// Base of every data asset: a read-only record loaded from the resource folder, shared by
// everyone who loads the same path. Its name is the file's stem.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace aegis {

class DataAsset : public Object {
 public:
  const std::string& GetName() const override { return _name; }
  void SetName(std::string n) override { _name = std::move(n); }

  // Resource path it was loaded from, without extension ("Configs/GameConfig"); empty for
  // assets made in code.
  const std::string& path() const { return _path; }

  // After the fields were read from the file: rebuild derived state here.
  virtual void OnLoaded() {}
  // Problems the loader reported (one line each) while reading this asset's fields; an
  // OnLoaded check can leave those values to the lines already written.
  int loadErrors() const { return _loadErrors; }

  std::string _path;
  int _loadErrors = 0;
  std::string _name;
};

BOOST_DESCRIBE_STRUCT(DataAsset, (Object), ())

}  // namespace aegis
