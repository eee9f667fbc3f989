#include "Pacing.h"

#include "core/data/Connection.h"

#include <QtMath>

namespace exam {

namespace {

    // Whether `ms` is more than twice the pace, in whole numbers: ms × questions > 2 × limit × 1000.
    bool slow(std::int64_t ms, int limitSeconds, int questionCount)
    {
        return questionCount > 0 && ms * questionCount > std::int64_t(2) * limitSeconds * 1000;
    }

}

QString paceText(int limitSeconds, int questionCount)
{
    if (questionCount <= 0)
        return {};
    // Tenths of a second, rounded; a whole number shows without decimals.
    const std::int64_t tenths = (std::int64_t(limitSeconds) * 10 * 2 + questionCount) / (2 * questionCount);
    if (tenths % 10 == 0)
        return QStringLiteral("%1 s").arg(tenths / 10);
    return QStringLiteral("%1,%2 s").arg(tenths / 10).arg(tenths % 10);
}

int slowCount(const std::vector<std::int64_t>& shownMs, int limitSeconds, int questionCount)
{
    int n = 0;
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

QString durationText(std::int64_t ms)
{
    const std::int64_t s = std::max<std::int64_t>(ms, 0) / 1000;
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString positionTimeText(std::int64_t ms, int limitSeconds, int questionCount)
{
    if (ms < 0)
        return {};
    QString text = QStringLiteral("Tiempo en esta pregunta: %1 · ritmo: %2")
                       .arg(durationText(ms), paceText(limitSeconds, questionCount));
    if (slow(ms, limitSeconds, questionCount))
        text += QStringLiteral(" (más del doble)");
    return text;
}

std::vector<std::int64_t> readReviewTimes(Connection& db, int examId, int count)
{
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
