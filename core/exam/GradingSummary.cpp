/*
 * Sorts positions, from 1 up, into answered and unanswered, and lists flagged ones separately; a
 * missing flag counts as unset.
 */
#include "GradingSummary.h"

namespace exam {

GradingSummary GradingSummary::of(const QStringList& answers, const QList<bool>& flags)
{
    GradingSummary s;
    for (int p = 1; p < answers.size(); ++p) {
        (answers[p] != QLatin1String("0") ? s.answered : s.unanswered) << p;
        if (flags.value(p))
            s.flagged << p;
    }
    return s;
}

}
