#include "core/Regex.h"

#include "core/Errors.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// Position of the first unit at or after from that is unit once or-ed with
// fold (so 0x20 finds a letter in both cases), or equal to other when that is
// not 0; n when there is none.
qsizetype FindUnit(const char16_t* data, qsizetype from, qsizetype n, char16_t unit, char16_t fold,
                   char16_t other) {
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
    const __m128i folded = _mm_set1_epi16(static_cast<short>(fold));
    const __m128i alternative = _mm_set1_epi16(static_cast<short>(other ? other : unit));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        __m128i hit = _mm_cmpeq_epi16(_mm_or_si128(v, folded), wanted);
        if (other)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, alternative));
        if (const int mask = _mm_movemask_epi8(hit))
            return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (char16_t(data[i] | fold) == unit || (other && data[i] == other))
            return i;
    return n;
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Characters outside ASCII that match an ASCII letter when case is ignored.
char16_t OtherCase(char16_t lower) {
    return lower == u'k' ? u'\u212A' : lower == u's' ? u'\u017F' : 0;
}

// Length in units of the character at i of valid UTF-16.
qsizetype CharLength(const char16_t* text, qsizetype i) {
    return (text[i] & 0xFC00) == 0xD800 ? 2 : 1;
}

// Patterns made only of literal characters, ".", ".*?", plain groups and a
// one-character negative look-ahead (what the site's pages are cut with) are
// matched by this direct backtracker instead of PCRE2. It tries the same
// candidates in the same order, so the results are the same, but it jumps
// over a ".*?" straight to the next place where the literal after it can
// start, where PCRE2 steps one character at a time. UTF-16 positions, dot
// matching anything, a subject free of unpaired surrogates.
class TDirectMatcher {
public:
    // Work units (characters passed over) one search may spend; past that the
    // search is handed to PCRE2, whose match limit then decides. Far below
    // that limit, so a search finished here never hits it there.
    static constexpr qint64 kBudget = 100'000;
    // More ".*?" than this and the pattern is left to PCRE2.
    static constexpr int kMaxLazy = 32;

    enum TResult { drNoMatch, drMatch, drGaveUp };

    // False when the pattern uses anything else.
    bool Compile(const QString& pattern, bool caseless);

    // The first match at or after start: spans gets start and end of the
    // whole match and of each group.
    TResult Search(const char16_t* text, qsizetype n, qsizetype start, qsizetype* spans) const;

private:
    // Group starts and ends are read as tkOpen and tkClose, then become marks
    // of the token that follows them.
    enum TKind { tkLiteral, tkDot, tkLazy, tkOpen, tkClose, tkNotBefore, tkEnd };
    // Where the next candidate can be: the literal that must follow holds one
    // of Units at Offset (after one character more when Dot).
    struct TSkip {
        bool Active = false; // false: no literal follows, step one character at a time
        char16_t Unit = 0;   // as FindUnit takes them
        char16_t Fold = 0;
        char16_t Other = 0;
        qsizetype Offset = 0;
        bool Dot = false;
    };
    struct TToken {
        TKind Kind;
        std::u16string Text;    // tkLiteral: lower-cased when caseless; tkNotBefore: the one character
        std::u16string Fold;    // tkLiteral: 0x20 for each letter when caseless, else 0
        int Group = 0;          // tkOpen, tkClose
        TSkip Skip;             // tkLazy
        std::vector<int> Marks; // spans (2 × group, + 1 for an end) set to where the token starts
    };
    struct TRun {
        const char16_t* Text;
        qsizetype N;
        qsizetype* Spans;
        qsizetype End;
        qint64 Budget;
    };

    bool Equal(char16_t unit, char16_t wanted) const;
    TSkip SkipBefore(std::size_t at) const;
    // The first place at or after pos where the literal of skip may start
    // (before the character ahead of it when skip.Dot); run.N when none.
    qsizetype NextCandidate(const TSkip& skip, qsizetype pos, const TRun& run) const;
    // Whether the pattern matches at pos.
    bool MatchFrom(qsizetype pos, TRun& run) const;

    std::vector<TToken> FTokens;
    TSkip FStart;
    bool FCaseless = false;
};

bool TDirectMatcher::Compile(const QString& pattern, bool caseless) {
    FCaseless = caseless;
    const auto* p = reinterpret_cast<const char16_t*>(pattern.utf16());
    const qsizetype n = pattern.size();
    auto quantifier = [&](qsizetype i) {
        return i < n && (p[i] == u'*' || p[i] == u'+' || p[i] == u'?' || p[i] == u'{');
    };
    auto plain = [](char16_t c) { // a character standing for itself
        return c >= 0x20 && c < 0x7F &&
               std::u16string_view(u"[]{}^$|*+?\\.()").find(c) == std::u16string_view::npos;
    };
    auto escaped = [](char16_t c) { // "\c" standing for c
        return c >= 0x20 && c < 0x7F && !IsAsciiLetter(c) && !(c >= u'0' && c <= u'9');
    };
    auto fold = [&](char16_t c) { return caseless && IsAsciiLetter(c) ? char16_t(c | 0x20) : c; };
    std::vector<int> open;
    int groups = 0;
    for (qsizetype i = 0; i < n;) {
        const char16_t c = p[i];
        if (c == u'.' && i + 2 < n && p[i + 1] == u'*' && p[i + 2] == u'?') {
            if (quantifier(i + 3))
                return false;
            FTokens.push_back({tkLazy, {}, {}, 0, {}, {}});
            i += 3;
        } else if (c == u'.') {
            if (quantifier(i + 1))
                return false;
            FTokens.push_back({tkDot, {}, {}, 0, {}, {}});
            i += 1;
        } else if (c == u'(' && i + 1 < n && p[i + 1] == u'?') {
            // Only "(?!c)" and "(?!\c)".
            qsizetype j = i + 3;
            if (i + 2 >= n || p[i + 2] != u'!' || j >= n)
                return false;
            char16_t ahead = p[j];
            if (ahead == u'\\' && j + 1 < n && escaped(p[j + 1]))
                ahead = p[++j];
            else if (!plain(ahead))
                return false;
            if (j + 1 >= n || p[j + 1] != u')' || quantifier(j + 2))
                return false;
            FTokens.push_back({tkNotBefore, std::u16string(1, fold(ahead)), {}, 0, {}, {}});
            i = j + 2;
        } else if (c == u'(') {
            open.push_back(++groups);
            FTokens.push_back({tkOpen, {}, {}, groups, {}, {}});
            i += 1;
        } else if (c == u')') {
            if (open.empty() || quantifier(i + 1))
                return false;
            FTokens.push_back({tkClose, {}, {}, open.back(), {}, {}});
            open.pop_back();
            i += 1;
        } else {
            char16_t literal = c;
            qsizetype next = i + 1;
            if (c == u'\\' && i + 1 < n && escaped(p[i + 1])) {
                literal = p[i + 1];
                next = i + 2;
            } else if (!plain(c)) {
                return false;
            }
            if (quantifier(next))
                return false;
            if (FTokens.empty() || FTokens.back().Kind != tkLiteral)
                FTokens.push_back({tkLiteral, {}, {}, 0, {}, {}});
            FTokens.back().Text += fold(literal);
            FTokens.back().Fold += char16_t(caseless && IsAsciiLetter(literal) ? 0x20 : 0);
            i = next;
        }
    }
    FTokens.push_back({tkEnd, {}, {}, 0, {}, {}});
    if (!open.empty() || std::count_if(FTokens.begin(), FTokens.end(),
                                       [](const TToken& t) { return t.Kind == tkLazy; }) > kMaxLazy)
        return false;
    std::vector<TToken> tokens;
    std::vector<int> marks;
    for (TToken& token : FTokens) {
        if (token.Kind == tkOpen || token.Kind == tkClose) {
            marks.push_back(2 * token.Group + (token.Kind == tkClose ? 1 : 0));
            continue;
        }
        token.Marks = std::exchange(marks, {});
        tokens.push_back(std::move(token));
    }
    FTokens = std::move(tokens);
    for (std::size_t at = 0; at < FTokens.size(); ++at)
        if (FTokens[at].Kind == tkLazy)
            FTokens[at].Skip = SkipBefore(at + 1);
    if (FTokens.front().Kind == tkLiteral)
        FStart = SkipBefore(0);
    return true;
}

// What the tokens from at on require first: a literal, perhaps after one
// ".". The literal is looked for by its rarest unit in markup.
TDirectMatcher::TSkip TDirectMatcher::SkipBefore(std::size_t at) const {
    TSkip skip;
    if (FTokens[at].Kind == tkDot) {
        skip.Dot = true;
        ++at;
    }
    if (FTokens[at].Kind != tkLiteral)
        return TSkip();
    const std::u16string& text = FTokens[at].Text;
    auto rarity = [&](char16_t c) {
        if (FCaseless && c >= u'a' && c <= u'z')
            return 3;
        return std::u16string_view(u" <>\"=/\\:;.-").find(c) != std::u16string_view::npos ? 2 : 1;
    };
    for (std::size_t k = 1; k < text.size(); ++k)
        if (rarity(text[k]) < rarity(text[skip.Offset]))
            skip.Offset = qsizetype(k);
    skip.Active = true;
    skip.Unit = text[skip.Offset];
    skip.Fold = FTokens[at].Fold[skip.Offset];
    skip.Other = skip.Fold ? OtherCase(skip.Unit) : 0;
    return skip;
}

bool TDirectMatcher::Equal(char16_t unit, char16_t wanted) const {
    if (!FCaseless || wanted < u'a' || wanted > u'z')
        return unit == wanted;
    return (unit | 0x20) == wanted || (unit != 0 && unit == OtherCase(wanted));
}

qsizetype TDirectMatcher::NextCandidate(const TSkip& skip, qsizetype pos, const TRun& run) const {
    const qsizetype from = pos + skip.Offset + (skip.Dot ? 1 : 0);
    if (from >= run.N)
        return run.N;
    const qsizetype found = FindUnit(run.Text, from, run.N, skip.Unit, skip.Fold, skip.Other);
    if (found >= run.N)
        return run.N;
    qsizetype literal = found - skip.Offset;
    if (!skip.Dot)
        return literal;
    // Back over the one character before the literal (a whole pair).
    return literal - 2 >= pos && (run.Text[literal - 1] & 0xFC00) == 0xDC00 ? literal - 2 : literal - 1;
}

bool TDirectMatcher::MatchFrom(qsizetype pos, TRun& run) const {
    // Each ".*?" passed is a choice point: on a failure the latest one takes
    // its next candidate, which is the order of a backtracking search.
    struct TChoice {
        std::size_t At;
        qsizetype Pos;
    } choices[kMaxLazy];
    int depth = 0;
    std::size_t at = 0;
    bool resumed = false; // back at a choice: its marks hold already
    for (;;) {
        const TToken& token = FTokens[at];
        if (!resumed)
            for (const int mark : token.Marks)
                run.Spans[mark] = pos;
        resumed = false;
        bool ok = true;
        switch (token.Kind) {
        case tkLiteral: {
            const qsizetype size = qsizetype(token.Text.size());
            ok = run.N - pos >= size;
            for (qsizetype k = 0; ok && k < size; ++k) {
                const char16_t unit = run.Text[pos + k];
                ok = char16_t(unit | token.Fold[k]) == token.Text[k] ||
                     (token.Fold[k] && unit && unit == OtherCase(token.Text[k]));
            }
            pos += size;
            break;
        }
        case tkDot:
            ok = pos < run.N;
            if (ok)
                pos += CharLength(run.Text, pos);
            break;
        case tkOpen:
        case tkClose: // folded into marks
            break;
        case tkNotBefore:
            ok = pos >= run.N || !Equal(run.Text[pos], token.Text.front());
            break;
        case tkEnd:
            run.End = pos;
            return true;
        case tkLazy:
            // Shortest first; places that cannot hold the next literal are passed over.
            if (token.Skip.Active) {
                const qsizetype next = NextCandidate(token.Skip, pos, run);
                run.Budget -= next - pos;
                pos = next;
                ok = pos < run.N;
            }
            if (ok && --run.Budget < 0)
                return false;
            if (ok)
                choices[depth++] = {at, pos};
            break;
        }
        if (ok) {
            ++at;
            continue;
        }
        // Back to the latest choice that can still move on by a character.
        for (;;) {
            if (depth == 0 || run.Budget < 0)
                return false;
            const TChoice choice = choices[--depth];
            if (choice.Pos < run.N) {
                at = choice.At;
                pos = choice.Pos + CharLength(run.Text, choice.Pos);
                resumed = true;
                break;
            }
        }
    }
}

TDirectMatcher::TResult TDirectMatcher::Search(const char16_t* text, qsizetype n, qsizetype start,
                                               qsizetype* spans) const {
    TRun run{text, n, spans, -1, kBudget};
    for (qsizetype pos = start; pos <= n;) {
        if (FStart.Active) {
            pos = NextCandidate(FStart, pos, run);
            if (pos >= n)
                return drNoMatch;
        }
        if (MatchFrom(pos, run)) {
            spans[0] = pos;
            spans[1] = run.End;
            return drMatch;
        }
        if (--run.Budget < 0)
            return drGaveUp;
        if (pos >= n)
            break;
        pos += CharLength(text, pos);
    }
    return drNoMatch;
}

} // namespace

struct TRegex::TImpl {
    QString Pattern;
    pcre2_code* Code = nullptr;
    int Groups = 0;
    std::optional<TDirectMatcher> Direct;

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
    const unsigned direct = rfCaseless | rfDotAll | rfNoDirectMatch;
    if ((Flags & rfDotAll) && !(Flags & ~direct) && !(Flags & rfNoDirectMatch)) {
        TDirectMatcher matcher;
        if (matcher.Compile(pattern, Flags & rfCaseless))
            FImpl->Direct = std::move(matcher);
    }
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
        TDirectMatcher::TResult direct = TDirectMatcher::drGaveUp;
        if (FImpl->Direct)
            direct = FImpl->Direct->Search(text, qsizetype(length), qsizetype(start), m.FSpans.data());
        if (direct == TDirectMatcher::drNoMatch)
            break;
        if (direct == TDirectMatcher::drGaveUp) {
            const int rc = pcre2_match(FImpl->Code, units, length, start, PCRE2_NO_UTF_CHECK, data,
                                       ThreadMatchContext());
            if (rc < 0) // no match, or a limit was hit: both end the walk
                break;
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
            for (int g = 0; g <= FImpl->Groups; ++g) {
                const bool set = g < rc && ov[2 * g] != PCRE2_UNSET;
                m.FSpans[2 * g] = set ? qsizetype(ov[2 * g]) : -1;
                m.FSpans[2 * g + 1] = set ? qsizetype(ov[2 * g + 1]) : -1;
            }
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
