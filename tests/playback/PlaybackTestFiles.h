#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace sonaris::test {

// A mono MP3 tone at 128 kbit/s: `seconds` long at `hertz`.
QByteArray ToneMp3(double hertz, double seconds);
void WriteFile(const QString& path, const QByteArray& bytes, bool append = false);
// What the mpg123 program decodes from the file in the mixer's format
// (44100 Hz, stereo, 16-bit); empty when the program is missing.
std::vector<std::int16_t> ReferenceDecode(const QString& path);
// Waits up to ms while processing events, until done() holds.
bool WaitUntil(const std::function<bool()>& done, int ms);

} // namespace sonaris::test
