#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

#include <openssl/evp.h>

namespace sonaris {
namespace {

// The player's key: part of an MD5 digest of the salt and the page's value,
// followed by the salt itself.
QString KeySalt() {
    const QString salt = AppOptions().MailRuKeySalt;
    return salt.isEmpty() ? kDefaultMailRuKeySalt : salt;
}

QString Md5Hex(const QByteArray& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

} // namespace

// "…/123.html" plays from "…/v-123.flv"; the name keeps the page's folders.
FullLinkRes ResolveMailRuLink(const QString& link) {
    QString address =
        link.left(link.indexOf(QLatin1Char('?')) < 0 ? link.size() : link.indexOf(QLatin1Char('?')));
    const qsizetype slash = address.lastIndexOf(QLatin1Char('/'));
    const QString folder = address.left(slash + 1);
    const QString name = address.mid(slash + 1).replace(QStringLiteral("html"), QStringLiteral("flv"));
    FullLinkRes res;
    res.URL = folder + QStringLiteral("v-") + name;
    res.FileName = res.URL.mid(ServiceHosts().Root(hkMailRuVideo).size() + 1).remove(QLatin1Char('/'));
    return res;
}

QString MailRuFileURL(const QString& pageAddress) {
    const qsizetype dot = pageAddress.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? pageAddress : pageAddress.left(dot);
    // Asked for plain or deflated text; a deflated answer is still read as text.
    auto client = CreateHttpClient(true);
    client->AddCustomHeader(QStringLiteral("Accept-Encoding"), QStringLiteral("deflate"));
    const QString answer = GetVideoText(*client, base + QStringLiteral(".lite?key"));
    const QString value =
        answer.left(answer.indexOf(QLatin1Char(':')) < 0 ? answer.size() : answer.indexOf(QLatin1Char(':')));
    const QString salt = KeySalt();
    const QString key = (Md5Hex((salt + value).toUtf8()).left(11) + salt).toLower();
    const qsizetype slash = base.lastIndexOf(QLatin1Char('/'));
    return base.left(slash < 0 ? 0 : slash) + QStringLiteral("/v-") + base.mid(slash + 1) +
           QStringLiteral(".flv?k=") + key;
}

} // namespace sonaris
