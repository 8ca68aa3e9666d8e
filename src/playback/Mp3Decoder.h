#pragma once

#include <cstdint>
#include <memory>

struct mpg123_handle_struct;

namespace sonaris {

struct TMpg123Free {
    void operator()(mpg123_handle_struct* handle) const;
};
using TMpg123Handle = std::unique_ptr<mpg123_handle_struct, TMpg123Free>;

// A decoder set to the mixer's format (44100 Hz stereo, 16-bit; other rates
// are resampled, mono is doubled), quiet, with fuzzy seeks and no peeking at
// the end of the input (a growing file has no end yet). Null when libmpg123
// cannot make one.
TMpg123Handle MakeMp3Decoder();

} // namespace sonaris
