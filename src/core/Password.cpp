// The scrambled form of the password found in older "Options.xml" files.
#include "core/Encoding.h"
#include "core/Options.h"

namespace sonaris {
namespace {

// One letter per number 0..25; the same table both ways.
constexpr char kPasswordTable[27] = "qwertyuiopasdfghjklzxcvbnm";

} // namespace

QString ScramblePassword(const QString& Password) {
    QString text;
    for (char byte : ToCp1251(Password))
        text += QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 3, 10, QLatin1Char('0'));
    for (int n = 25; n >= 0; --n)
        text.replace(QString::number(n), QString(QLatin1Char(kPasswordTable[n])));
    return text;
}

QString UnscramblePassword(const QString& Stored) {
    QString text = Stored;
    for (int n = 25; n >= 0; --n)
        text.replace(QLatin1Char(kPasswordTable[n]), QString::number(n), Qt::CaseInsensitive);
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return {}; // not a password this program wrote: the user is asked again
    while (text.size() % 3 != 0)
        text.prepend(u'0');
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); i += 3) {
        const int value = QStringView(text).mid(i, 3).toInt();
        if (value > 255)
            return {};
        bytes += static_cast<char>(value);
    }
    return FromCp1251(bytes);
}

} // namespace sonaris
