#include "core/Regex.h"

#include "core/Errors.h"

// Subjects are matched in place as UTF-16, so a page is never converted
// (the build's default width is for any other user of the library).
#undef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 16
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

// The subject itself when it is valid UTF-16, else a copy with every unpaired
// surrogate replaced by U+FFFD (same length, so positions hold): the matcher
// is told not to check, so it must never see an unpaired surrogate.
bool IsSurrogate(char16_t c) {
    return (c & 0xF800) == 0xD800;
}

// A high surrogate at i followed by a low one.
bool IsPairAt(const char16_t* data, qsizetype i, qsizetype n) {
    return data[i] < 0xDC00 && i + 1 < n && data[i + 1] >= 0xDC00 && data[i + 1] <= 0xDFFF;
}

QString ValidUtf16(const QString& subject) {
    const auto* data = reinterpret_cast<const char16_t*>(subject.constData());
    const qsizetype n = subject.size();
    // Whole blocks are passed over without a branch per unit (the loop
    // vectorises); only a block holding surrogates is looked at closely.
    constexpr qsizetype kBlock = 256;
    qsizetype bad = -1;
    for (qsizetype i = 0; i < n && bad < 0;) {
        const qsizetype end = std::min(n, i + kBlock);
        unsigned surrogates = 0;
        for (qsizetype k = i; k < end; ++k)
            surrogates += IsSurrogate(data[k]);
        if (surrogates == 0) {
            i = end;
            continue;
        }
        for (; i < end && bad < 0; ++i) { // a pair may end one unit past the block
            if (IsSurrogate(data[i]) && !IsPairAt(data, i, n))
                bad = i;
            else if (IsSurrogate(data[i]))
                ++i;
        }
    }
    if (bad < 0)
        return subject;
    QString fixed = subject;
    auto* out = reinterpret_cast<char16_t*>(fixed.data());
    for (qsizetype i = bad; i < n; ++i) {
        if (!IsSurrogate(out[i]))
            continue;
        if (IsPairAt(out, i, n))
            ++i;
        else
            out[i] = 0xFFFD;
    }
    return fixed;
}

} // namespace

struct TRegex::TImpl {
    QString Pattern;
    pcre2_code* Code = nullptr;
    int Groups = 0;

    ~TImpl() { pcre2_code_free(Code); }

    // Walks the matches of subject from offset; positions in UTF-16 units.
    void Walk(const QString& subject, qsizetype offset,
              const std::function<bool(const TRegexMatch&)>& fn) const {
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(Code, nullptr);
        const auto* text = reinterpret_cast<const char16_t*>(subject.constData());
        const auto* units = reinterpret_cast<PCRE2_SPTR>(text);
        const auto length = static_cast<PCRE2_SIZE>(subject.size());
        auto start = static_cast<PCRE2_SIZE>(offset);
        while (start <= length) {
            const int rc =
                pcre2_match(Code, units, length, start, PCRE2_NO_UTF_CHECK, data, ThreadMatchContext());
            if (rc < 0) // no match, or a limit was hit: both end the walk
                break;
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
            TRegexMatch m;
            m.FSubject = subject;
            m.FSpans.resize(2 * (Groups + 1), -1);
            for (int g = 0; g < rc && g <= Groups; ++g)
                if (ov[2 * g] != PCRE2_UNSET) {
                    m.FSpans[2 * g] = qsizetype(ov[2 * g]);
                    m.FSpans[2 * g + 1] = qsizetype(ov[2 * g + 1]);
                }
            m.Start = qsizetype(ov[0]);
            m.End = qsizetype(ov[1]);
            if (!fn(m))
                break;
            start = ov[1];
            if (ov[1] == ov[0]) { // an empty match moves on by one character
                if (start >= length)
                    break;
                ++start;
                if (start < length && (text[start] & 0xFC00) == 0xDC00)
                    ++start;
            }
        }
        pcre2_match_data_free(data);
    }
};

QString TRegexMatch::Group(int n) const {
    if (n < 0 || 2 * n + 1 >= qsizetype(FSpans.size()) || FSpans[2 * n] < 0)
        return QString();
    return FSubject.mid(FSpans[2 * n], FSpans[2 * n + 1] - FSpans[2 * n]);
}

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
    const QString pattern = ValidUtf16(Pattern);
    int error = 0;
    PCRE2_SIZE offset = 0;
    FImpl->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                options, &error, &offset, nullptr);
    if (!FImpl->Code) {
        PCRE2_UCHAR message[256];
        const int length = pcre2_get_error_message(error, message, 256);
        throw ESonarisError(
            QStringLiteral("Ошибка в регулярном выражении \"%1\" (позиция %2): %3")
                .arg(Pattern)
                .arg(offset)
                .arg(QString::fromUtf16(reinterpret_cast<const char16_t*>(message), std::max(length, 0))));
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
    if (Offset > 0 && Offset < Subject.size() && Subject[Offset].isLowSurrogate() &&
        Subject[Offset - 1].isHighSurrogate())
        --Offset; // never start inside a character
    FImpl->Walk(ValidUtf16(Subject), Offset, Fn);
}

const QString& TRegex::Pattern() const {
    return FImpl->Pattern;
}
int TRegex::GroupCount() const {
    return FImpl->Groups;
}

} // namespace sonaris
