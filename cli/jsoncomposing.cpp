#include "cli/jsoncomposing.h"

#include "values/compact_json.h"

namespace VXGUI {

std::string composeJsonFromResultPair(ResultPair pair) {
  // The members in key order: "result" sorts before "resultBody". The
  // payload is converted as a value of its own (values/compact_json.h).
  std::string document = "{\"" + vx_values::to_utf8(RESULT_KEY) + "\":" + std::to_string(static_cast<int>(pair.first)) +
                         ",\"" + vx_values::to_utf8(RESULT_BODY_KEY) + "\":";
  vx_values::append_compact_json(document, pair.second);
  document += '}';
  return document;
}

}  // namespace VXGUI
