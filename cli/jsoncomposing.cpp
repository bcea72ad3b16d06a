#include "cli/jsoncomposing.h"

#include <utility>

#include "values/compact_json.h"

namespace VXGUI {

std::string composeJsonFromResultPair(ResultPair pair) {
  vx_values::value_map document;
  document.emplace(RESULT_KEY, vx_values::value(static_cast<int>(pair.first)));
  document.emplace(RESULT_BODY_KEY, std::move(pair.second));
  return vx_values::compact_json(vx_values::value(std::move(document)));
}

}  // namespace VXGUI
