// The generic upgrade mechanism: a holder keeps an ordered list of upgrade levels and the index
// of the current one; typed containers view it as their own kind.
#pragma once

#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Reflection.h"

namespace aegis {

template <class T>
class UpgradeContainer;

// Marker of one upgrade level.
class IUpgrade : public Object {};
BOOST_DESCRIBE_STRUCT(IUpgrade, (Object), ())

class IUpgradeHolder {
 public:
  virtual ~IUpgradeHolder() = default;
  // Null when the current index has no level.
  virtual IUpgrade* CurrentUpgrade() const = 0;
  virtual int CurrentUpgradeIndex() const = 0;
  virtual void SetCurrentUpgradeIndex(int value) = 0;
  // Raised with the new level (null when the index has none) after each index write.
  virtual Event<IUpgrade*>& Upgraded() = 0;

  template <class T>
  std::unique_ptr<UpgradeContainer<T>> GetContainer() {
    return std::make_unique<UpgradeContainer<T>>(this);
  }
};

// Nothing implements or uses it.
class IUpgradeContainer {
 public:
  virtual ~IUpgradeContainer() = default;
  virtual IUpgrade* CurrentUpgrade() const = 0;
  virtual void SetCurrentUpgrade(IUpgrade* value) = 0;
};

}  // namespace aegis
