#include "standin/vk/VkPages.h"

#include "core/Encoding.h"
#include "core/FileHelpers.h"
#include "core/ServiceHosts.h"
#include "core/WebEncoders.h"

namespace sonaris::standin {
namespace {

QString Num(qint64 n) {
    return QString::number(n);
}

// Markup that travels inside a JSON string: quotes and closing slashes escaped.
QString JsonMarkup(QString markup) {
    markup.replace(u'"', QStringLiteral("\\\""));
    // Runs after the quote step; "</" becomes "<\/", which a JSON reader reads back as "</".
    markup.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    return markup;
}

QString StorageRoot(int host) {
    return QStringLiteral("http://") + ServiceHosts().StorageHost(host);
}

} // namespace

QString GroupThousands(qint64 n) {
    QString digits = QString::number(n < 0 ? -n : n);
    // Inserts a space every three digits, counting from the right, into the digits without the
    // sign: 1234567 gets a space at 4 and then at 1, giving "1 234 567"; three or fewer digits
    // stay as they are.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, u' ');
    }
    return n < 0 ? u'-' + digits : digits;
}

QString HtmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    // One pass over the input, so the "&" of an entity just written is not escaped again: "a<b&c"
    // becomes "a&lt;b&amp;c".
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString LoginAnswer(const QString& sessionId) {
    // The body's onload submits the form at once, posting the hidden s field to
    // /login.php?op=slogin.
    return QStringLiteral("<html><head><title>Вход</title></head><body onload=\"document.forms[0].submit()\">"
                          "<form method=\"post\" action=\"/login.php?op=slogin\">"
                          "<input type='hidden' name='s' id='s' value='%1' />"
                          "</form></body></html>")
        .arg(sessionId);
}

QString AudioSearchAnswer(qint64 total, const std::vector<const TDemoUpload*>& rows) {
    QString html;
    for (const TDemoUpload* u : rows) {
        // %1 is the owner, %2 the audio id, %3 the storage host number, %4 the file name and %5
        // the duration in seconds, so the row id reads audio<owner>_<audio>.
        html += QStringLiteral("<div class=\"audioRow\" id=\"audio%1_%2\"><table><tr><td class=\"play_btn\">"
                               "<img class=\"playimg\" src=\"/images/play.gif\" "
                               "onclick=\"operate(%2,%3,%1,'%4',%5);\"></td><td class=\"info\">"
                               "<div class=\"duration\">%6</div><div class=\"audioTitle\">"
                               "<b id=\"performer%2\">%7</b>&nbsp;-&nbsp;<span id=\"title%2\">%8</span>"
                               "</div></td></tr></table></div>")
                    .arg(Num(u->OwnerId), Num(u->AudioId), Num(u->Host), u->FileName, Num(u->Duration),
                         SecondsToTime(u->Duration), HtmlEscape(u->Artist), HtmlEscape(u->Title));
    }
    // A total of 1234 with 100 rows gives "Найдено <b>1 234</b> аудиозаписей (показаны 100)"; a
    // total of 0 gives the not-found sentence.
    const QString summary =
        total > 0 ? QStringLiteral("Найдено <b>%1</b> аудиозаписей (показаны %2)")
                        .arg(GroupThousands(total), Num(qint64(rows.size())))
                  : QStringLiteral("Не найдено ни одной аудиозаписи (попробуйте изменить запрос)");
    // count is the number of rows on this page, not the total.
    return QStringLiteral("{\"summary\":\"%1\",\"rows\":\"%2\",\"count\":%3}")
        .arg(JsonMarkup(summary), JsonMarkup(html), Num(qint64(rows.size())));
}

// The player parameters carry the storage host by name and the vtag with a trailing "-", and the
// title in them is HTML-escaped and then percent-encoded as UTF-8.
QString VideoSearchAnswer(qint64 total, const std::vector<const TDemoVideo*>& rows) {
    QString html;
    for (const TDemoVideo* v : rows) {
        // The player's parameters travel as a script object inside the row.
        const QString params =
            QStringLiteral("{\\\"host\\\":\\\"%1\\\",\\\"vtag\\\":\\\"%2-\\\",\\\"vkid\\\":\\\"%3\\\","
                           "\\\"md_title\\\":\\\"%4\\\",\\\"ltag\\\":\\\"%5\\\"}")
                .arg(ServiceHosts().StorageHost(v->Host), v->VTag, v->VKId,
                     UrlEncode(HtmlEscape(v->Title).toUtf8()), v->LTag);
        // The row and its parameter object are written already JSON-escaped (\" and <\/ in the
        // output), so html goes into the answer without JsonMarkup, which would escape the quotes
        // a second time.
        html +=
            QStringLiteral("<div class=\\\"video_row\\\" onclick=\\\"return showVideo(%1);\\\">"
                           "<div class=\\\"aimage\\\"><a href=\\\"video%2_%3\\\"><img src=\\\"%4\\\"><\\/a>"
                           "<\\/div><div class=\\\"aname\\\">%5<\\/div><div class=\\\"ainfo\\\">"
                           "<span style=\\\"color:#000\\\">%6<\\/span><\\/div><\\/div>")
                .arg(params, Num(v->OwnerId), Num(v->Id),
                     StorageRoot(v->Host) + QStringLiteral("/assets/thumbnails/") + v->LTag + v->VKId +
                         QStringLiteral(".160.vk.jpg"),
                     HtmlEscape(v->Title), SecondsToTime(v->Duration));
    }
    const QString summary =
        total > 0 ? QStringLiteral("Найдено <b>%1</b> видеозаписей (показаны %2)")
                        .arg(GroupThousands(total), Num(qint64(rows.size())))
                  : QStringLiteral("Не найдено ни одной видеозаписи (попробуйте изменить запрос)");
    return QStringLiteral("{\"summary\":\"%1\",\"rows\":\"%2\",\"count\":%3}")
        .arg(JsonMarkup(summary), html, Num(qint64(rows.size())));
}

QString LoggedOutSearchAnswer() {
    return QStringLiteral(
        "{\"login\":1,\"html\":\"<div class=\\\"msg\\\">Войдите на сайт, чтобы искать<\\/div>\"}");
}

// realOffset goes into a script variable, so the page says which offset its rows start at; the
// performer links to a search for the artist, percent-encoded as UTF-8.
QString AudioListPage(int realOffset, const std::vector<const TDemoUpload*>& rows) {
    QString page = QStringLiteral("<html><head><title>Аудиозаписи</title>\n"
                                  "<script type=\"text/javascript\">\nvar realOffset = %1;\n</script>\n"
                                  "</head><body><div id=\"audios\">\n")
                       .arg(realOffset);
    for (const TDemoUpload* u : rows) {
        const QString url =
            StorageRoot(u->Host) + QStringLiteral("/u%1/audio/%2.mp3").arg(u->OwnerId).arg(u->FileName);
        page +=
            QStringLiteral("<div class=\"audioRow\" id=\"audio%1\"><table><tr><td>"
                           "<img class=\"playimg\" src=\"/images/play.gif\" onclick=\"operate(%1,'%2',%3);\">"
                           "</td><td class=\"info\"><div class=\"duration\">%4</div>\n"
                           "<b id=\"performer%1\"><a href=\"/search.php?q=%5\">%6</a></b> - "
                           "<span id=\"title%1\">%7</span></td></tr></table></div>\n")
                .arg(Num(u->AudioId), url, Num(u->Duration), SecondsToTime(u->Duration),
                     UrlEncode(u->Artist.toUtf8()), HtmlEscape(u->Artist), HtmlEscape(u->Title));
    }
    return page + QStringLiteral("</div></body></html>\n");
}

QString FriendsAnswer(const std::vector<TDemoFriend>& friends) {
    QStringList items;
    for (const TDemoFriend& f : friends) {
        QString name = f.Name;
        name.replace(u'"', QStringLiteral("\\\""));
        // Each friend is [id, "name", "photo address", 1], with the photo always on storage host
        // 1; only the quotes in the name are escaped.
        items << QStringLiteral("[%1,\"%2\",\"%3\",1]").arg(Num(f.Id), name, StorageRoot(1) + f.Photo);
    }
    // The keys are unquoted, which is script syntax rather than strict JSON; with no friends the
    // summary reads "0 друзей" and list holds the one empty array [[]].
    return QStringLiteral("{summary:\"%1 друзей\", list:[%2], filter:\"all\"}")
        .arg(GroupThousands(qint64(friends.size())),
             items.isEmpty() ? QStringLiteral("[]") : items.join(u','));
}

QString VideoListPage(const std::vector<const TDemoVideo*>& videos) {
    QString page = QStringLiteral("<html><head><title>Видеозаписи</title></head><body><div id=\"videos\">\n");
    for (const TDemoVideo* v : videos) {
        page +=
            QStringLiteral("<div class=\"video\"><div class=\"aimage\"><a href=\"video%1_%2\">"
                           "<img src=\"%3\"></a></div>\n<div class=\"aname\"><a href=\"video%1_%2\">%4</a>"
                           "</div><div class=\"adesc\">%5</div><div class=\"ainfo\"><b>%6</b> "
                           "добавлено</div></div>\n")
                .arg(Num(v->OwnerId), Num(v->Id),
                     StorageRoot(v->Host) + QStringLiteral("/assets/thumbnails/") + v->LTag + v->VKId +
                         QStringLiteral(".160.vk.jpg"),
                     HtmlEscape(v->Title), HtmlEscape(v->Description), SecondsToTime(v->Duration));
    }
    return page + QStringLiteral("</div></body></html>\n");
}

QString VideoPage(const TDemoVideo& v) {
    // A video that is not licensed gets only the removal notice, with no title and no player data.
    if (!v.Licensed) {
        return QStringLiteral("<html><body><div class=\"not_licensed\">Видеозапись изъята из публичного "
                              "доступа.</div></body></html>\n");
    }
    // Unlike the search rows, host here is the storage host's number, not its name; %2, the owner,
    // fills both the link and uid.
    return QStringLiteral("<html><head><title>%1</title></head><body>\n"
                          "<h1><a href=\"video.php?id=%2\">Видеозаписи</a> &raquo; %1</h1>\n"
                          "<script type=\"text/javascript\">\nvar video = {host:'%3', vtag:'%4', vkid:'%5', "
                          "ltag:'%6', uid: '%2'};\n</script></body></html>\n")
        .arg(HtmlEscape(v.Title), Num(v.OwnerId), Num(v.Host), v.VTag, v.VKId, v.LTag);
}

void SetPageText(TReply& reply, const QString& text) {
    // Cyrillic and Latin text fits and goes out in 1251; a page with "東京" does not, so the whole
    // page goes out as UTF-8.
    if (FitsCp1251(text)) {
        reply.SetText(text, "text/html; charset=windows-1251");
        return;
    }
    reply.ContentType = "text/html; charset=utf-8";
    // The bytes are set directly rather than through SetText, with the three-byte UTF-8 byte-order
    // mark in front.
    reply.Body = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace sonaris::standin
