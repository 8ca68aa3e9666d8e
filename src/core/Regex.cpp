#include "core/Regex.h"

#include "core/Errors.h"

#include <algorithm>

// Subjects are matched in place as UTF-16, so a page is never converted.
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
QString ValidUtf16(const QString& subject) {
    if (QStringView(subject).isValidUtf16())
        return subject;
    QString fixed = subject;
    const qsizetype n = fixed.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!fixed[i].isSurrogate())
            continue;
        if (fixed[i].isHighSurrogate() && i + 1 < n && fixed[i + 1].isLowSurrogate())
            ++i;
        else
            fixed[i] = QChar::ReplacementCharacter;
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
void TRegex::Walk(const QString& Subject, bool Checked, qsizetype Offset, TVisit Visit, void* Fn) const {
    Offset = std::clamp<qsizetype>(Offset, 0, Subject.size());
    if (Offset > 0 && Offset < Subject.size() && Subject[Offset].isLowSurrogate() &&
        Subject[Offset - 1].isHighSurrogate())
        --Offset; // never start inside a character
    TRegexMatch m;
    m.FSubject = Checked ? Subject : ValidUtf16(Subject);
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
        m.Start = m.FSpans[0];
        m.End = m.FSpans[1];
        if (!Visit(Fn, m))
            break;
        start = PCRE2_SIZE(m.End);
        if (m.End == m.Start) { // an empty match moves on by one character
            if (start >= length)
                break;
            ++start;
            if (start < length && (text[start] & 0xFC00) == 0xDC00)
                ++start;
        }
    }
}

TRegexSubject::TRegexSubject(const QString& Text) : FText(ValidUtf16(Text)) {}

TRegexMatch TRegex::Match(const TRegexSubject& Subject, qsizetype Offset) const {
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

TRegexMatch TRegex::Match(const QString& Subject, qsizetype Offset) const {
    return Match(TRegexSubject(Subject), Offset);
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
