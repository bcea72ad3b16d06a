#pragma once
// The result document: {"result":N,"resultBody":...} in compact JSON.

#include <string>
#include <string_view>

#include "replies/server_reply.h"
#include "values/json_writer.h"

namespace VXGUI {

inline constexpr std::u16string_view RESULT_KEY = u"result";
inline constexpr std::u16string_view RESULT_BODY_KEY = u"resultBody";

// The compact document (UTF-8, no line break) for `pair`: "result" is the
// outcome as a number, "resultBody" the payload (values/compact_json.h). The
// members are in key order, so "result" comes first.
std::string composeJsonFromResultPair(ResultPair pair);

// Writes the same document to `out`: a payload that writes itself (a payload
// row's list) is written from its bytes as it goes, never held whole.
void writeJsonFromResultPair(const ResultPair& pair, vx_values::json_writer& out);

}  // namespace VXGUI
