/*
 * Puts answer times and an exam's pace into the Spanish texts the student reads, and decides which
 * times count as slow. Times pass through msAsRead before any comparison, so the verdict follows
 * from the figure on screen and not from hidden milliseconds. Everything works on its arguments
 * alone except readReviewTimes, which fetches the times from the database in the layout that
 * slowCount expects.
 */
#include "Pacing.h"

#include "core/data/Connection.h"

#include <QtMath>

namespace exam {

namespace {

    // The pace in tenths of a second, rounded.
    std::int64_t paceTenths(int limitSeconds, int questionCount)
    {
        // Adding half the divisor before dividing rounds to the nearest tenth: 1450 s over 24
        // questions gives (29000 + 24) / 48 = 604, that is 60.4 s. The count must not be zero, so
        // callers test it first.
        return (std::int64_t(limitSeconds) * 10 * 2 + questionCount) / (2 * questionCount);
    }

    // Whether the time as it reads (durationText) is more than twice the pace, in whole numbers:
    // shown ms × questions > 2 × limit × 1000. A question read as "1 min 55 s" is not called more than
    // twice a pace of 57.6 s, whatever its milliseconds.
    bool slow(std::int64_t ms, int limitSeconds, int questionCount)
    {
        // Multiplying both sides avoids a rounded pace: with 25 questions in 1440 s, 115 s gives 2
        // 875 000 against 2 880 000 and is not slow, while 116 s gives 2 900 000 and is.
        return questionCount > 0 && msAsRead(ms) * questionCount > std::int64_t(2) * limitSeconds * 1000;
    }

    QString tenthsText(std::int64_t tenths) { return QStringLiteral("%1.%2 s").arg(tenths / 10).arg(tenths % 10); }

}

QString paceText(int limitSeconds, int questionCount)
{
    if (questionCount <= 0)
        return {};
    // Tenths of a second, rounded; a whole number shows without decimals.
    const std::int64_t tenths = paceTenths(limitSeconds, questionCount);
    if (tenths % 10 == 0)
        return QStringLiteral("%1 s").arg(tenths / 10);
    return tenthsText(tenths);
}

int slowCount(const std::vector<std::int64_t>& shownMs, int limitSeconds, int questionCount)
{
    int n = 0;
    // A position without a record holds -1, which msAsRead raises to 0, so it is not counted.
    for (std::size_t p = 1; p < shownMs.size(); ++p)
        n += slow(shownMs[p], limitSeconds, questionCount) ? 1 : 0;
    return n;
}

QString slowQuestionsText(const std::vector<std::int64_t>& shownMs, int limitSeconds, int questionCount)
{
    return QStringLiteral("Preguntas que te tomaron más del doble del ritmo (%1): %2")
        .arg(paceText(limitSeconds, questionCount))
        .arg(slowCount(shownMs, limitSeconds, questionCount));
}

std::int64_t msAsRead(std::int64_t ms)
{
    ms = std::max<std::int64_t>(ms, 0);
    const std::int64_t tenths = (ms + 50) / 100;
    if (tenths < 600)
        return tenths * 100;
    // From 59 950 ms the tenths already round to 600, yet ms / 1000 is still 59; the floor of 60
    // makes such a time read "1 min 00 s" and not "0 min 59 s".
    return std::max<std::int64_t>(ms / 1000, 60) * 1000;
}

QString durationText(std::int64_t ms)
{
    const std::int64_t shown = msAsRead(ms);
    if (shown < 60'000)
        return tenthsText(shown / 100);
    const std::int64_t s = shown / 1000;
    return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

int comparedToPace(std::int64_t ms, int limitSeconds, int questionCount)
{
    if (questionCount <= 0)
        return 0;
    // Both as they read: the time (durationText) and the pace in tenths (paceText).
    const std::int64_t time = msAsRead(ms);
    // Tenths times 100 are milliseconds: a pace of 576 becomes 57 600, and a time of 57 630 ms,
    // read as 57 600, is equal to it.
    const std::int64_t pace = paceTenths(limitSeconds, questionCount) * 100;
    return time > pace ? 1 : time < pace ? -1 : 0;
}

QString paceComparisonText(std::int64_t ms, int limitSeconds, int questionCount)
{
    const int c = comparedToPace(ms, limitSeconds, questionCount);
    return c > 0 ? QStringLiteral("más lento") : c < 0 ? QStringLiteral("más rápido") : QStringLiteral("al ritmo");
}

QString positionTimeText(std::int64_t ms, int limitSeconds, int questionCount)
{
    // No record (negative) and never seen (0) must be told apart before durationText, which would
    // show both as "0.0 s".
    if (ms < 0)
        return {};
    if (ms == 0)
        return QStringLiteral("Tiempo en esta pregunta: no la viste · ritmo: %1")
            .arg(paceText(limitSeconds, questionCount));
    QString text = QStringLiteral("Tiempo en esta pregunta: %1 · ritmo: %2")
                       .arg(durationText(ms), paceText(limitSeconds, questionCount));
    if (slow(ms, limitSeconds, questionCount))
        text += QStringLiteral(" (más del doble)");
    return text;
}

std::vector<std::int64_t> readReviewTimes(Connection& db, int examId, int count)
{
    // One entry more than the positions, so that a position is its own index.
    std::vector<std::int64_t> ms(static_cast<std::size_t>(std::max(count, 0)) + 1, -1);
    db.connect();
    const ResultSet rows
        = db.query(QStringLiteral("Select D.DEX_ID2, R.RES_SEGUNDOS from ADM_EXAMENESDETALLE2 D join ADM_RESPUESTAS R "
                                  "on R.RES_EXA_ID = D.DEX_EXAMEN and R.RES_POSICION = D.DEX_ID "
                                  "where D.DEX_EXAMEN = :id order by D.DEX_ID2"),
            { { "id", examId } });
    db.disconnect();
    for (int r = 0; r < rows.count(); ++r) {
        const int p = rows.integer(r, QStringLiteral("DEX_ID2"));
        if (p >= 1 && p <= count)
            ms[static_cast<std::size_t>(p)] = qRound64(rows.number(r, QStringLiteral("RES_SEGUNDOS")) * 1000);
    }
    return ms;
}

}
