#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <type_traits>
#include <vector>

namespace sonaris {

// One match: Group(0) is the whole match, Group(n) the n-th numbered group
// (empty when it did not take part). Start/End are character positions in the
// subject (0-based, End exclusive). A match shares the subject's text, so a
// group is copied out only when asked for.
class TRegexMatch {
public:
    qsizetype Start = -1;
    qsizetype End = -1;

    QString Group(int n) const;
    // The group in place, without a copy: valid as long as this match or a
    // copy of it lives (it points into the shared subject).
    QStringView GroupView(int n) const {
        if (n < 0 || 2 * n + 1 >= qsizetype(FSpans.size()) || FSpans[2 * n] < 0)
            return QStringView();
        return QStringView(FSubject).mid(FSpans[2 * n], FSpans[2 * n + 1] - FSpans[2 * n]);
    }
    bool Valid() const { return Start >= 0; }

private:
    friend class TRegex;
    QString FSubject;
    std::vector<qsizetype> FSpans; // start and end of each group, -1 when unset
};

// A text made ready once for matching by several patterns (an unpaired
// surrogate reads as U+FFFD); a walk over a plain QString checks the whole
// text each time.
class TRegexSubject {
public:
    explicit TRegexSubject(const QString& Text);
    const QString& Text() const { return FText; }

private:
    QString FText;
};

// A PCRE2 pattern compiled once (UTF mode, JIT when available) and matched
// from any number of threads at once. Matching runs under match and depth
// limits: a subject that hits a limit counts as not matching.
class TRegex {
public:
    enum TFlag : unsigned {
        rfNone = 0,
        rfCaseless = 1,
        rfDotAll = 2,
        rfMultiline = 4,
        rfUngreedy = 8,
        rfExtended = 16,
    };

    // Throws ESonarisError with the position and reason when the pattern is invalid.
    explicit TRegex(const QString& Pattern, unsigned Flags = rfNone);
    ~TRegex();
    TRegex(TRegex&&) noexcept;
    TRegex& operator=(TRegex&&) noexcept;

    // First match at or after character position Offset; an invalid match when none.
    TRegexMatch Match(const QString& Subject, qsizetype Offset = 0) const;
    TRegexMatch Match(const TRegexSubject& Subject, qsizetype Offset = 0) const;
    bool Matches(const QString& Subject) const { return Match(Subject).Valid(); }

    // Every non-overlapping match from Offset on, in order. Each empty match
    // advances by one character so the walk always ends.
    std::vector<TRegexMatch> MatchAll(const QString& Subject, qsizetype Offset = 0) const;
    // The same walk; Fn(const TRegexMatch&) returns false to stop early. The
    // match handed to Fn is reused for the next one: copy it to keep it.
    template <typename TFn> void ForEachMatch(const QString& Subject, TFn&& Fn, qsizetype Offset = 0) const {
        Walk(Subject, false, Offset, &Call<std::remove_reference_t<TFn>>, Address(Fn));
    }
    template <typename TFn>
    void ForEachMatch(const TRegexSubject& Subject, TFn&& Fn, qsizetype Offset = 0) const {
        Walk(Subject.Text(), true, Offset, &Call<std::remove_reference_t<TFn>>, Address(Fn));
    }

    const QString& Pattern() const;
    int GroupCount() const;

private:
    // Called once per match without the cost of a std::function.
    using TVisit = bool (*)(void* fn, const TRegexMatch& m);
    template <typename TCallable> static bool Call(void* fn, const TRegexMatch& m) {
        return (*static_cast<TCallable*>(fn))(m);
    }
    template <typename TFn> static void* Address(TFn& fn) {
        return const_cast<void*>(static_cast<const void*>(std::addressof(fn)));
    }
    // Checked: the subject comes from a TRegexSubject.
    void Walk(const QString& Subject, bool Checked, qsizetype Offset, TVisit Visit, void* Fn) const;

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace sonaris
