#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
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
    bool Valid() const { return Start >= 0; }

private:
    friend class TRegex;
    QString FSubject;
    std::vector<qsizetype> FSpans; // start and end of each group, -1 when unset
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
    bool Matches(const QString& Subject) const { return Match(Subject).Valid(); }

    // Every non-overlapping match from Offset on, in order. Each empty match
    // advances by one character so the walk always ends.
    std::vector<TRegexMatch> MatchAll(const QString& Subject, qsizetype Offset = 0) const;
    // The same walk; Fn returns false to stop early.
    void ForEachMatch(const QString& Subject, const std::function<bool(const TRegexMatch&)>& Fn,
                      qsizetype Offset = 0) const;

    const QString& Pattern() const;
    int GroupCount() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace sonaris
