#pragma once

#include "core/Errors.h"

namespace sonaris {

// A local file could not be written (a full disk, a quota, a read-only file
// system). SystemCode is the errno value, 0 when the system gave none.
class EWriteError : public ESonarisError {
public:
    EWriteError(int systemCode, const QString& message) : ESonarisError(message), FSystemCode(systemCode) {}
    int SystemCode() const { return FSystemCode; }

private:
    int FSystemCode;
};

// Why a write failed, in words for the user ("на диске нет места").
QString WriteFailureReason(int systemCode);

} // namespace sonaris
