/*
 * Makes libmpg123 decoder handles fixed to the mixer's output format, and frees them through a
 * deleter that closes the input before deleting the handle.
 */
#include "playback/Mp3Decoder.h"

#include "playback/AudioEngine.h"

#include <mpg123.h>
#include <mutex>

namespace sonaris {

void TMpg123Free::operator()(mpg123_handle_struct* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
}

TMpg123Handle MakeMp3Decoder() {
    static std::once_flag once;
    // mpg123_init runs once per process, on the first call from any thread.
    std::call_once(once, [] { mpg123_init(); });
    int error = MPG123_OK;
    TMpg123Handle handle(mpg123_new(nullptr, &error));
    if (!handle)
        return nullptr;
    mpg123_handle* mh = handle.get();
    mpg123_param(
        mh, MPG123_ADD_FLAGS,
        MPG123_QUIET | MPG123_FUZZY | MPG123_NO_PEEK_END | MPG123_FORCE_SEEKABLE | MPG123_FORCE_STEREO, 0.0);
    // Clearing every accepted format leaves only the one set next, so all output is converted to
    // it.
    mpg123_format_none(mh);
    if (mpg123_format(mh, kOutputRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
        return nullptr;
    return handle;
}

} // namespace sonaris
