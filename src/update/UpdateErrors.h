#pragma once

#include "core/Errors.h"

namespace sonaris {

// A version file that names no version, or an installer that failed to
// arrive or to verify; the message is for the user.
class EUpdateError : public ESonarisError {
public:
    using ESonarisError::ESonarisError;
};

// The user stopped the installer download.
class EUpdateCancelled : public EUpdateError {
public:
    using EUpdateError::EUpdateError;
};

} // namespace sonaris
