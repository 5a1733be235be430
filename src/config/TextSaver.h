// Step texts kept as a data asset. Nothing in the game reads it.
#pragma once

#include <string>
#include <vector>

#include "platform/assets/DataAsset.h"

namespace aegis {

struct DBCall {
  std::vector<std::string> text;
};
BOOST_DESCRIBE_STRUCT(DBCall, (), (text))

class TextSaver : public DataAsset {
 public:
  std::vector<DBCall> StepText;

  // Always the empty string, whatever the argument.
  std::string GetText(bool isKnife) const;

  BOOST_DESCRIBE_CLASS(TextSaver, (DataAsset), (StepText), (), ())
};

}  // namespace aegis
