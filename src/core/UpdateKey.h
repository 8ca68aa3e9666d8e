#pragma once

namespace sonaris {

// The public half of the key the maker signs installers with (Ed25519, the
// 32 key bytes in base64): the default of the UpdateKey setting.
inline constexpr const char* kDefaultUpdateKey = "r+QNxmHRgi6emIswkeiHtFCc606pk9lfWblmAvVPz9c=";

} // namespace sonaris
