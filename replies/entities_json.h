#pragma once
// The entity description of a granular restore: the payload's property tree
// as the indented JSON text that the property-tree library writes (four
// spaces a level, a node whose children all lack names as an array, a node
// without children as a string), shown as one text.

#include "replies/payload_document.h"
#include "values/value.h"

namespace VXGUI {

// The text, written from the payload when the document is written; an empty
// text for a tree without children, and for a tree that JSON cannot show (a
// node with both a value and children, a root with a value), which is also
// reported as the library's JSON error to `trace`.
vx_values::value entities_json(payload_bytes payload, const vx_diagnostics::message_route& trace);

}  // namespace VXGUI
