#include "core/Regex.h"

#include "core/Errors.h"

#include <pcre2.h>

namespace sonaris {
namespace {

// Enough for any page we parse; a pattern that backtracks past this is treated
// as not matching rather than hanging a worker.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 100'000;

// Match context and JIT stack of the calling thread, made on first use.
struct TThreadMatchContext {
    pcre2_match_context* Context = pcre2_match_context_create(nullptr);
    pcre2_jit_stack* Stack = pcre2_jit_stack_create(64 * 1024, 4 * 1024 * 1024, nullptr);

    TThreadMatchContext() {
        pcre2_set_match_limit(Context, kMatchLimit);
        pcre2_set_depth_limit(Context, kDepthLimit);
        if (Stack)
            pcre2_jit_stack_assign(Context, nullptr, Stack);
    }
    ~TThreadMatchContext() {
        pcre2_match_context_free(Context);
        if (Stack)
            pcre2_jit_stack_free(Stack);
    }
    TThreadMatchContext(const TThreadMatchContext&) = delete;
    TThreadMatchContext& operator=(const TThreadMatchContext&) = delete;
};

pcre2_match_context* ThreadMatchContext() {
    thread_local TThreadMatchContext context;
    return context.Context;
}

// UTF-16 length of the UTF-8 bytes [from, to).
qsizetype Utf16Length(const QByteArray& utf8, qsizetype from, qsizetype to) {
    qsizetype units = 0;
    for (qsizetype i = from; i < to; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

struct TRegex::TImpl {
    QString Pattern;
    pcre2_code* Code = nullptr;
    int Groups = 0;

    ~TImpl() { pcre2_code_free(Code); }

    // Walks the matches of utf8 from byteOffset; positions reported in UTF-16 units.
    void Walk(const QByteArray& utf8, qsizetype byteOffset, qsizetype charOffset,
              const std::function<bool(const TRegexMatch&)>& fn) const {
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(Code, nullptr);
        const auto* subject = reinterpret_cast<PCRE2_SPTR>(utf8.constData());
        const auto length = static_cast<PCRE2_SIZE>(utf8.size());
        auto start = static_cast<PCRE2_SIZE>(byteOffset);
        PCRE2_SIZE counted = start; // byte position whose UTF-16 position is charPos
        qsizetype charPos = charOffset;
        while (start <= length) {
            const int rc =
                pcre2_match(Code, subject, length, start, PCRE2_NO_UTF_CHECK, data, ThreadMatchContext());
            if (rc < 0) // no match, or a limit was hit: both end the walk
                break;
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
            TRegexMatch m;
            m.Groups.reserve(Groups + 1);
            for (int g = 0; g <= Groups; ++g) {
                if (g >= rc || ov[2 * g] == PCRE2_UNSET)
                    m.Groups.append(QString());
                else
                    m.Groups.append(
                        QString::fromUtf8(utf8.constData() + ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
            }
            charPos += Utf16Length(utf8, counted, ov[0]);
            counted = ov[0];
            m.Start = charPos;
            m.End = charPos + Utf16Length(utf8, ov[0], ov[1]);
            if (!fn(m))
                break;
            start = ov[1];
            if (ov[1] == ov[0]) { // an empty match moves on by one character
                if (start >= length)
                    break;
                ++start;
                while (start < length && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80)
                    ++start;
            }
        }
        pcre2_match_data_free(data);
    }
};

TRegex::TRegex(const QString& Pattern, unsigned Flags) : FImpl(std::make_unique<TImpl>()) {
    FImpl->Pattern = Pattern;
    uint32_t options = PCRE2_UTF;
    if (Flags & rfCaseless)
        options |= PCRE2_CASELESS;
    if (Flags & rfDotAll)
        options |= PCRE2_DOTALL;
    if (Flags & rfMultiline)
        options |= PCRE2_MULTILINE;
    if (Flags & rfUngreedy)
        options |= PCRE2_UNGREEDY;
    if (Flags & rfExtended)
        options |= PCRE2_EXTENDED;
    const QByteArray utf8 = Pattern.toUtf8();
    int error = 0;
    PCRE2_SIZE offset = 0;
    FImpl->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.constData()), utf8.size(), options, &error,
                                &offset, nullptr);
    if (!FImpl->Code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw ESonarisError(QStringLiteral("Ошибка в регулярном выражении \"%1\" (позиция %2): %3")
                                .arg(Pattern)
                                .arg(offset)
                                .arg(QString::fromUtf8(reinterpret_cast<const char*>(message))));
    }
    pcre2_jit_compile(FImpl->Code, PCRE2_JIT_COMPLETE); // falls back to the interpreter when JIT is missing
    uint32_t groups = 0;
    pcre2_pattern_info(FImpl->Code, PCRE2_INFO_CAPTURECOUNT, &groups);
    FImpl->Groups = static_cast<int>(groups);
}

TRegex::~TRegex() = default;
TRegex::TRegex(TRegex&&) noexcept = default;
TRegex& TRegex::operator=(TRegex&&) noexcept = default;

TRegexMatch TRegex::Match(const QString& Subject, qsizetype Offset) const {
    TRegexMatch found;
    ForEachMatch(
        Subject,
        [&](const TRegexMatch& m) {
            found = m;
            return false;
        },
        Offset);
    return found;
}

std::vector<TRegexMatch> TRegex::MatchAll(const QString& Subject, qsizetype Offset) const {
    std::vector<TRegexMatch> all;
    ForEachMatch(
        Subject,
        [&](const TRegexMatch& m) {
            all.push_back(m);
            return true;
        },
        Offset);
    return all;
}

void TRegex::ForEachMatch(const QString& Subject, const std::function<bool(const TRegexMatch&)>& Fn,
                          qsizetype Offset) const {
    Offset = std::clamp<qsizetype>(Offset, 0, Subject.size());
    const QByteArray utf8 = Subject.toUtf8();
    const qsizetype byteOffset = QStringView(Subject).left(Offset).toUtf8().size();
    FImpl->Walk(utf8, byteOffset, Offset, Fn);
}

const QString& TRegex::Pattern() const {
    return FImpl->Pattern;
}
int TRegex::GroupCount() const {
    return FImpl->Groups;
}

} // namespace sonaris
