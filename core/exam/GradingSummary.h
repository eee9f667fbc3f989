#pragma once

#include <QList>
#include <QStringList>

// What the student is shown before an exam is graded: which positions are answered, which are not,
// and which are marked for later (a marked position may be answered or not).
namespace exam {

struct GradingSummary {
    QList<int> answered;
    QList<int> unanswered;
    QList<int> flagged;
    // From the answers (entry p: the letter of position p, "0" for none; entry 0 unused) and the marks.
    static GradingSummary of(const QStringList& answers, const QList<bool>& flags);
    // Nothing is left to tell: every position answered and none marked.
    bool complete() const { return unanswered.isEmpty() && flagged.isEmpty(); }
};

}
