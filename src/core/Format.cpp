/*
 * Fills a template in one left-to-right pass: ordinary characters are copied, and each "%"
 * directive is parsed into index, alignment, width, precision and type, then formatted. The
 * counter "next" carries the implicit argument index from one directive to the next, so an
 * explicit index moves it. Any malformed directive or missing argument throws through BadTemplate
 * instead of giving partial text.
 */
#include "core/Format.h"

#include "core/Errors.h"

namespace sonaris {
namespace {

[[noreturn]] void BadTemplate(const QString& tmpl) {
    throw ESonarisError(QStringLiteral("Шаблон \"%1\" неверен или не подходит к данным").arg(tmpl));
}

// Reads a run of decimal digits at pos; -1 when there is none.
int ReadNumber(const QString& s, qsizetype& pos) {
    // Starts at -1 so "no digits" differs from "0". A value above 100000 gives -1, which keeps
    // width and precision bounded and the int from overflowing.
    int value = -1;
    while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9') {
        value = (value < 0 ? 0 : value) * 10 + (s[pos].unicode() - u'0');
        if (value > 100000)
            return -1;
        ++pos;
    }
    return value;
}

} // namespace

QString FormatText(const QString& Template, const QVariantList& Args) {
    QString out;
    out.reserve(Template.size() + 32);
    qsizetype next = 0;
    for (qsizetype i = 0; i < Template.size(); ++i) {
        const QChar c = Template[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        qsizetype pos = i + 1;
        if (pos < Template.size() && Template[pos] == u'%') {
            out += u'%';
            i = pos;
            continue;
        }
        // %[index:][-][width][.precision]type
        qsizetype index = next;
        qsizetype save = pos;
        const int number = ReadNumber(Template, pos);
        // Digits count as an index only when a ':' follows. Otherwise pos goes back so the same
        // digits are read as the width: in "%5d", 5 is read, no colon follows, and 5 becomes the
        // width.
        if (number >= 0 && pos < Template.size() && Template[pos] == u':') {
            index = number;
            ++pos;
        } else {
            pos = save;
        }
        const bool left = pos < Template.size() && Template[pos] == u'-';
        if (left)
            ++pos;
        const int width = ReadNumber(Template, pos);
        int precision = -1;
        if (pos < Template.size() && Template[pos] == u'.') {
            ++pos;
            precision = ReadNumber(Template, pos);
        }
        // A template ending right after the directive's digits, or an index past the last
        // argument, is rejected.
        if (pos >= Template.size() || index >= Args.size())
            BadTemplate(Template);
        const QVariant& arg = Args[index];
        QString text;
        switch (Template[pos].toLower().unicode()) {
        case u's':
            text = arg.toString();
            if (precision >= 0)
                text.truncate(precision);
            break;
        case u'd': {
            bool ok = false;
            const qlonglong value = arg.toLongLong(&ok);
            // Text is refused even when it would convert, so "12" given to %d throws.
            if (!ok || arg.typeId() == QMetaType::QString)
                BadTemplate(Template);
            text = QString::number(value);
            const bool negative = value < 0;
            // The sign is taken off before padding, so precision counts digits only: -7 with
            // "%.3d" gives "7", then "007", then "-007".
            text = text.mid(negative ? 1 : 0).rightJustified(std::max(precision, 0), u'0');
            if (negative)
                text.prepend(u'-');
            break;
        }
        default:
            BadTemplate(Template);
        }
        // Width only pads and never cuts; "%-8s" pads on the right.
        if (width > text.size())
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
        // "%1:s %s" takes argument 1 and then argument 2.
        next = index + 1;
        i = pos;
    }
    return out;
}

} // namespace sonaris
