#pragma once
// The texts that replace the reply when a step of the exchange fails. They
// cannot be confused with a reply: no server reply begins with "_".

namespace vx_channel {

inline constexpr char handshake_failed[] = "_handshake_failed_";
inline constexpr char write_failed[] = "_write_failed_";
inline constexpr char read_failed[] = "_read_failed_";

}  // namespace vx_channel
