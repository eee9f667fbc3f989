/*
 * Reads a student's graded exams and the averages of careers from the database, and writes grades
 * and dates as text. A fixed table of five choices ties each history to its subject code and its
 * two columns. gradedExams and careerAverage check the column they are given against that table
 * before they put it into SQL text. timeMarks works on a list such as gradedExams returns and asks
 * nothing of the database.
 */
#include "GradeHistory.h"

#include "core/data/Connection.h"
#include "core/exam/ExamDraw.h"

#include <QHash>

#include <algorithm>

namespace history {

const std::array<Choice, 5>& choices()
{
    static const QString subjectNone = QStringLiteral(", no tienes calificaciones registradas para esta materia");
    static const QString subjectOne = QStringLiteral("Sólo tienes una calificación para esta materia: ");
    // The four subjects share both notices; the general exam, code 9998, has its own wording.
    // isGradeColumn and isCareerColumn search this table, so a column that is not listed here is
    // never read.
    static const std::array<Choice, 5> table { {
        { QStringLiteral("gbRLM2"), QStringLiteral("Pensamiento Analítico"), 1252, QStringLiteral("EXA_CALIF_RM"),
            QStringLiteral("CALCAR_RM"), subjectNone, subjectOne },
        { QStringLiteral("gbMAT2"), QStringLiteral("Pensamiento Matemático"), 1251, QStringLiteral("EXA_CALIF_MAT"),
            QStringLiteral("CALCAR_MAT"), subjectNone, subjectOne },
        { QStringLiteral("gbRV2"), QStringLiteral("CCE: Comprensión Lectora"), 1254, QStringLiteral("EXA_CALIF_RV"),
            QStringLiteral("CALCAR_RV"), subjectNone, subjectOne },
        { QStringLiteral("gbESP2"), QStringLiteral("CCE: Estructura de la Lengua"), 1253,
            QStringLiteral("EXA_CALIF_ESP"), QStringLiteral("CALCAR_ESP"), subjectNone, subjectOne },
        { QStringLiteral("gbEGS2"), QStringLiteral("Examen General"), 9998, QStringLiteral("EXA_CALIF_EGS"),
            QStringLiteral("CALCAR_GLOBAL"), QStringLiteral(", no tienes calificaciones registradas en este examen"),
            QStringLiteral("Sólo tienes una calificación: ") },
    } };
    return table;
}

bool isGradeColumn(const QString& column)
{
    const auto& all = choices();
    return std::any_of(all.begin(), all.end(), [&](const Choice& c) { return c.gradeColumn == column; });
}

bool isCareerColumn(const QString& column)
{
    const auto& all = choices();
    return std::any_of(all.begin(), all.end(), [&](const Choice& c) { return c.careerColumn == column; });
}

QString gradeText(double grade) { return QString::number(grade, 'f', 2); }

QString dateText(const QDateTime& when)
{
    return when.isValid() ? when.date().toString(QStringLiteral("dd/MM/yy")) : QString();
}

// Counts first, then writes the marks, because a mark depends on the exams after it as well. Exams
// of one day at 10:05:10, 10:05:40 and 12:00 give "10:05:10", "10:05:40" and "12:00".
QStringList timeMarks(const std::vector<GradedExam>& exams)
{
    QHash<QDate, int> perDay;
    QHash<QString, int> perMinute;
    for (const GradedExam& e : exams) {
        if (!e.date.isValid())
            continue;
        ++perDay[e.date.date()];
        ++perMinute[e.date.toString(QStringLiteral("yyyyMMddHHmm"))];
    }
    QStringList marks;
    marks.reserve(static_cast<qsizetype>(exams.size()));
    for (const GradedExam& e : exams) {
        // An exam without a valid date still gets an entry, so that mark i belongs to exam i.
        if (!e.date.isValid() || perDay.value(e.date.date()) < 2)
            marks << QString();
        else if (perMinute.value(e.date.toString(QStringLiteral("yyyyMMddHHmm"))) > 1)
            marks << e.date.time().toString(QStringLiteral("HH:mm:ss"));
        else
            marks << e.date.time().toString(QStringLiteral("HH:mm"));
    }
    return marks;
}

std::vector<GradedExam> gradedExams(Connection& db, int subject, int userId, const QString& gradeColumn, int limit)
{
    std::vector<GradedExam> exams;
    // A column name cannot be a bound parameter and goes into the statement as text, hence the
    // check before anything is built.
    if (!isGradeColumn(gradeColumn))
        return exams;
    // The order is ascending by EXA_ID, so a limit keeps the exams with the lowest ids, not the
    // latest ones.
    const QString first = limit > 0 ? QStringLiteral("FIRST %1 ").arg(limit) : QString();
    // "> 0" also drops exams whose grade is NULL. IS DISTINCT FROM keeps the exams that have no
    // EXA_TIPO, which "<>" would lose. The first arg call fills %1 and %2 together and leaves %3
    // to the second.
    const ResultSet rs
        = db.query(QStringLiteral("Select %1EXA_FECHAALTA, %2 from ADM_EXAMENES WHERE EXA_MATERIA = "
                                  ":materia AND EXA_USUA_ID = :usuario AND %2 > 0 AND EXA_TIPO IS DISTINCT FROM %3 "
                                  "ORDER BY EXA_ID")
                       .arg(first, gradeColumn)
                       .arg(exam::practiceExamType),
            { { QStringLiteral("materia"), subject }, { QStringLiteral("usuario"), userId } });
    exams.reserve(static_cast<std::size_t>(rs.count()));
    for (int i = 0; i < rs.count(); ++i)
        exams.push_back({ rs.value(i, QStringLiteral("EXA_FECHAALTA")).toDateTime(), rs.number(i, gradeColumn) });
    return exams;
}

double careerAverage(Connection& db, int careerId, const QString& careerColumn)
{
    if (!isCareerColumn(careerColumn))
        return 0;
    const ResultSet rs = db.query(
        QStringLiteral("Select %1 from ADM_CALIFICACIONESDECARRERAS WHERE CALCAR_ID = :id ORDER BY CALCAR_ID")
            .arg(careerColumn),
        { { QStringLiteral("id"), careerId } });
    // A stored 81 gives 8.1. An unknown column, a career that is not found and an empty value all
    // give 0, so the caller cannot tell them apart.
    return rs.isEmpty() ? 0 : rs.number(0, careerColumn) / 10;
}

std::vector<ListEntry> regions(Connection& db)
{
    const ResultSet rs = db.query(QStringLiteral("Select REG_ID, REG_NOMBRE from ADM_REGIONES order by REG_ID"));
    std::vector<ListEntry> list;
    list.reserve(static_cast<std::size_t>(rs.count()));
    for (int i = 0; i < rs.count(); ++i)
        list.push_back({ rs.integer(i, QStringLiteral("REG_ID")), rs.text(i, QStringLiteral("REG_NOMBRE")) });
    return list;
}

std::vector<ListEntry> comparisonCareers(Connection& db, int region, int area)
{
    // CALCAR_ID as second key keeps careers of the same name in a fixed order.
    const ResultSet rs = db.query(QStringLiteral("Select CALCAR_ID, CALCAR_NOMBRE from ADM_CALIFICACIONESDECARRERAS "
                                                 "where CALCAR_REGION = :region AND CALCAR_AREAS = :area "
                                                 "order by CALCAR_NOMBRE COLLATE UNICODE, CALCAR_ID"),
        { { QStringLiteral("region"), region }, { QStringLiteral("area"), area } });
    std::vector<ListEntry> list;
    list.reserve(static_cast<std::size_t>(rs.count()));
    for (int i = 0; i < rs.count(); ++i)
        list.push_back({ rs.integer(i, QStringLiteral("CALCAR_ID")), rs.text(i, QStringLiteral("CALCAR_NOMBRE")) });
    return list;
}

}
