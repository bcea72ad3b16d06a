#include "cli/jsoncomposing.h"

#include "values/compact_json.h"

namespace VXGUI {

namespace {

// The members in key order: "result" sorts before "resultBody".
std::string document_head(ServerReply reply) {
  return "{\"" + vx_values::to_utf8(RESULT_KEY) + "\":" + std::to_string(static_cast<int>(reply)) + ",\"" +
         vx_values::to_utf8(RESULT_BODY_KEY) + "\":";
}

}  // namespace

std::string composeJsonFromResultPair(ResultPair pair) {
  // The payload is converted as a value of its own (values/compact_json.h).
  std::string document = document_head(pair.first);
  vx_values::append_compact_json(document, pair.second);
  document += '}';
  return document;
}

void writeJsonFromResultPair(const ResultPair& pair, vx_values::json_writer& out) {
  out.raw(document_head(pair.first));
  if (pair.second.type() == vx_values::value::kind::written) {
    pair.second.as_written().write(out);
  } else {
    out.raw(vx_values::compact_json(pair.second));
  }
  out.raw('}');
}

}  // namespace VXGUI
