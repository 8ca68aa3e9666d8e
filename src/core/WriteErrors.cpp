/*
 * Turns an errno value into a short Russian phrase for the user. Common write failures get fixed
 * texts, and zero gets a generic one because the system gave no code. Any other value falls back
 * to the C library's own message, read in the local 8-bit encoding.
 */
#include "core/WriteErrors.h"

#include <cerrno>
#include <cstring>

namespace sonaris {

QString WriteFailureReason(int systemCode) {
    switch (systemCode) {
    case ENOSPC:
        return QStringLiteral("на диске нет места");
    case EDQUOT:
        return QStringLiteral("превышена дисковая квота");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись");
    case EFBIG:
        return QStringLiteral("файл слишком велик для этого диска");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода диска");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("папка не существует");
    case 0:
        return QStringLiteral("неизвестная ошибка записи");
    default:
        return QString::fromLocal8Bit(std::strerror(systemCode));
    }
}

} // namespace sonaris
