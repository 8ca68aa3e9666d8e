/*
 * Keeps the table of commands and the shared tools their handlers use: output, escaping of outside
 * text, and argument parsing. Each command file registers itself from a static initialiser, and
 * the program looks commands up by name or lists them sorted. Handlers call TakeOption and
 * TakeFlag first, which remove what they recognise from a copy of their arguments. Then they call
 * ExpectWords, which rejects any option left over and checks the word count. Output goes out as
 * UTF-8 and is flushed on each call.
 */
#include "cli/CliCommand.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace sonaris::cli {
namespace {

// Filled by static initialisers of the command files, so it must exist before them.
std::map<QString, TCliCommand>& Registry() {
    // A function-local static is built on the first call, so a registration from another file's
    // static initialiser finds it ready whatever order the files are initialised in.
    static std::map<QString, TCliCommand> commands;
    return commands;
}

// The stream's error flag stays set once a write fails, so every later call returns at once.
// Flushing each piece makes lines appear as they are printed.
void WriteText(FILE* to, const QString& text) {
    // Once a write failed (the reader closed the pipe) the output has ended.
    if (std::ferror(to))
        return;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    std::fflush(to);
}

} // namespace

bool RegisterCliCommand(TCliCommand Command) {
    // The name is copied before the move empties Command; for a duplicate name emplace keeps the
    // first entry and returns false.
    const QString name = Command.Name;
    return Registry().emplace(name, std::move(Command)).second;
}

// std::map walks its keys in order, which gives the sorted list. The pointers stay valid as
// further commands are added, since map nodes never move.
std::vector<const TCliCommand*> CliCommands() {
    std::vector<const TCliCommand*> list;
    for (const auto& [name, command] : Registry())
        list.push_back(&command);
    return list;
}

const TCliCommand* FindCliCommand(const QString& Name) {
    const auto it = Registry().find(Name);
    // Null for an unknown name.
    return it == Registry().end() ? nullptr : &it->second;
}

void CliPrint(const QString& Line) {
    WriteText(stdout, Line + u'\n');
}
void CliError(const QString& Line) {
    WriteText(stderr, Line + u'\n');
}
void CliWrite(const QString& Text) {
    WriteText(stdout, Text);
}

QString Visible(const QString& Text) {
    QString shown;
    // Every UTF-16 unit maps to exactly one unit, so the length is unchanged; ESC (0x1B), for
    // example, becomes U+241B.
    shown.reserve(Text.size());
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            shown += QChar(char16_t(0x2400 + u)); // the control pictures: "␛", "␍", "␊", "␉"
        else if (u == 0x7F)
            shown += QChar(char16_t(0x2421)); // "␡"
        else if (u >= 0x80 && u < 0xA0)
            shown += QChar(QChar::ReplacementCharacter); // C1 controls ("CSI" among them)
        else
            shown += c;
    }
    return shown;
}

// Both "--name VALUE" and "--name=VALUE" are taken, and each occurrence is removed. A later value
// overwrites an earlier one: ["--data", "x", "a", "--data=y"] gives "y" and leaves ["a"]. Scanning
// stops at "--", which stays in Args.
QString TakeOption(QStringList& Args, const QString& Name) {
    QString value;
    for (qsizetype i = 0; i < Args.size();) {
        if (Args[i] == QLatin1String("--")) {
            break;
        } else if (Args[i] == Name) {
            if (i + 1 >= Args.size())
                throw ECliUsage(QStringLiteral("после %1 нужно значение").arg(Name));
            value = Args[i + 1];
            // i is not advanced, because the item after the removed pair now sits at index i.
            Args.remove(i, 2);
        } else if (Args[i].startsWith(Name + u'=')) {
            value = Args[i].mid(Name.size() + 1);
            Args.remove(i);
        } else {
            ++i;
        }
    }
    return value;
}

bool TakeFlag(QStringList& Args, const QString& Name) {
    bool found = false;
    // Every exact "--name" before "--" is removed; "--name=x" does not match.
    for (qsizetype i = 0; i < Args.size() && Args[i] != QLatin1String("--");) {
        if (Args[i] == Name) {
            Args.remove(i);
            found = true;
        } else {
            ++i;
        }
    }
    return found;
}

// Options are looked for only before "--". A lone "-" passes as a word.
void ExpectWords(const QStringList& Args, int Min, int Max) {
    for (const QString& a : Args) {
        if (a == QLatin1String("--"))
            break;
        // "-1" is a value, "-x" and "--name" are options.
        if (a.startsWith(u'-') && a.size() > 1 && !a[1].isDigit())
            throw ECliUsage(QStringLiteral("неизвестный параметр %1").arg(a));
    }
    // Every "--" entry is left out of the count, but words after "--" still count.
    const qsizetype words = Args.size() - Args.count(QStringLiteral("--"));
    if (words < Min)
        throw ECliUsage(QStringLiteral("не хватает аргументов"));
    if (Max >= 0 && words > Max)
        throw ECliUsage(QStringLiteral("лишние аргументы"));
}

} // namespace sonaris::cli
