/*
 * Supplies the default sink, adding the line end that sink lines lack.
 */
#include "channel/diagnostic_sink.h"

#include <iostream>

namespace vx_channel {

void write_to_standard_error(const std::string& line) { std::cerr << line << '\n'; }

}  // namespace vx_channel
