#include "core/Regex.h"

#include "core/Errors.h"

// Subjects are matched in place as UTF-16, so a page is never converted
// (the build's default width is for any other user of the library).
#undef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

bool IsSurrogate(char16_t c) {
    return (c & 0xF800) == 0xD800;
}

// A high surrogate at i followed by a low one.
bool IsPairAt(const char16_t* data, qsizetype i, qsizetype n) {
    return data[i] < 0xDC00 && i + 1 < n && data[i + 1] >= 0xDC00 && data[i + 1] <= 0xDFFF;
}

// Position of the first surrogate unit at or after from, within [from, end);
// end when there is none. Text without surrogates (nearly every page) is
// passed over eight units per step.
qsizetype NextSurrogate(const char16_t* data, qsizetype from, qsizetype end) {
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i high5 = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    for (; i + 32 <= end; i += 32) {
        __m128i hit = _mm_setzero_si128();
        for (int k = 0; k < 32; k += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + k));
            hit = _mm_or_si128(hit, _mm_cmpeq_epi16(_mm_and_si128(v, high5), surrogate));
        }
        if (_mm_movemask_epi8(hit) != 0)
            break; // the exact unit is found below
    }
#endif
    for (; i < end; ++i)
        if (IsSurrogate(data[i]))
            return i;
    return end;
}

// The subject itself when it is valid UTF-16, else a copy with every unpaired
// surrogate replaced by U+FFFD (same length, so positions hold): the matcher
// is told not to check, so it must never see an unpaired surrogate.
QString ValidUtf16(const QString& subject) {
    const auto* data = reinterpret_cast<const char16_t*>(subject.constData());
    const qsizetype n = subject.size();
    qsizetype bad = -1;
    for (qsizetype i = NextSurrogate(data, 0, n); i < n; i = NextSurrogate(data, i, n)) {
        if (!IsPairAt(data, i, n)) {
            bad = i;
            break;
        }
        i += 2;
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
};

QStringView TRegexMatch::GroupView(int n) const {
    if (n < 0 || 2 * n + 1 >= qsizetype(FSpans.size()) || FSpans[2 * n] < 0)
        return QStringView();
    return QStringView(FSubject).mid(FSpans[2 * n], FSpans[2 * n + 1] - FSpans[2 * n]);
}

QString TRegexMatch::Group(int n) const {
    return GroupView(n).toString();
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

// Walks the matches from Offset; positions in UTF-16 units. One match object
// serves the whole walk, so a match costs no allocation.
void TRegex::Walk(const QString& Subject, qsizetype Offset, TVisit Visit, void* Fn) const {
    Offset = std::clamp<qsizetype>(Offset, 0, Subject.size());
    if (Offset > 0 && Offset < Subject.size() && Subject[Offset].isLowSurrogate() &&
        Subject[Offset - 1].isHighSurrogate())
        --Offset; // never start inside a character
    TRegexMatch m;
    m.FSubject = ValidUtf16(Subject);
    m.FSpans.resize(2 * (FImpl->Groups + 1));
    // Freed however the walk ends, a throwing Fn included.
    const std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> matchData(
        pcre2_match_data_create_from_pattern(FImpl->Code, nullptr), pcre2_match_data_free);
    pcre2_match_data* data = matchData.get();
    const auto* text = reinterpret_cast<const char16_t*>(m.FSubject.constData());
    const auto* units = reinterpret_cast<PCRE2_SPTR>(text);
    const auto length = static_cast<PCRE2_SIZE>(m.FSubject.size());
    auto start = static_cast<PCRE2_SIZE>(Offset);
    while (start <= length) {
        const int rc =
            pcre2_match(FImpl->Code, units, length, start, PCRE2_NO_UTF_CHECK, data, ThreadMatchContext());
        if (rc < 0) // no match, or a limit was hit: both end the walk
            break;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
        for (int g = 0; g <= FImpl->Groups; ++g) {
            const bool set = g < rc && ov[2 * g] != PCRE2_UNSET;
            m.FSpans[2 * g] = set ? qsizetype(ov[2 * g]) : -1;
            m.FSpans[2 * g + 1] = set ? qsizetype(ov[2 * g + 1]) : -1;
        }
        m.Start = qsizetype(ov[0]);
        m.End = qsizetype(ov[1]);
        if (!Visit(Fn, m))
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
}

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

const QString& TRegex::Pattern() const {
    return FImpl->Pattern;
}
int TRegex::GroupCount() const {
    return FImpl->Groups;
}

} // namespace sonaris
