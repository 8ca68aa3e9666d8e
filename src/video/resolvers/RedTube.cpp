#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {
namespace {

// The media host files a video under a name made from its number: a checksum
// of the digits and characters picked from this table.
constexpr QStringView kNameTable = u"R15342O7K9HBCDXFGAIJ8LMZ6PQ0STUVWEYN";
// Per place of the name (1 to 9; places 2 and 7 hold the checksum): the digit
// of the number whose value picks the character, and the offset added.
struct TNamePlace {
    int Digit;
    int Offset;
};
constexpr TNamePlace kPlaces[9] = {{4, 3}, {0, 0}, {1, 5}, {3, 1}, {6, 6}, {2, 2}, {0, 0}, {5, 4}, {7, 0}};
constexpr QStringView kMediaFolder = u"e5f1a2b9c0d3e4f5a6b7c8d9e0f1a2b3c4d5e6";

QString Padded(std::int64_t n) {
    return QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
}

} // namespace

QString RedTubeFileURL(std::int64_t N) {
    QString page;
    if (N < 0 || !FetchPageText(ServiceHosts().Root(hkRedTube) + QLatin1Char('/') + QString::number(N), page))
        return {};
    const QString tail = ConsumeBetweenDecoded(page, QStringLiteral("hash_flv="), QStringLiteral("&secured"));
    const QString d = Padded(N);
    const QString f = Padded(N / 1000);
    int sum = 0;
    for (int i = 1; i <= 7; ++i)
        sum += i * d[d.size() - 8 + i].digitValue();
    int c = 0;
    for (QChar digit : QString::number(sum))
        c += digit.digitValue();
    const QString cc = QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
    QString name(9, QLatin1Char(' '));
    for (int place = 0; place < 9; ++place) {
        if (place == 1) {
            name[place] = cc[1];
        } else if (place == 6) {
            name[place] = cc[0];
        } else {
            const TNamePlace& p = kPlaces[place];
            name[place] = kNameTable[d[d.size() - 8 + p.Digit].digitValue() + c + p.Offset];
        }
    }
    return ServiceHosts().Root(hkRedTubeMedia) + QLatin1Char('/') + kMediaFolder.toString() +
           QLatin1Char('/') + f + QLatin1Char('/') + name + QStringLiteral(".flv") + tail;
}

} // namespace sonaris
