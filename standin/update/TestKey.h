#pragma once

namespace sonaris::standin {

// The private test key in PEM, generated into the build folder when the
// stand-in is built (never a key the program trusts outside tests and demos).
extern const char kUpdateTestKeyPem[];

} // namespace sonaris::standin
