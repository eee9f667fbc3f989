/*
 * Renders a computed ClassReport in two forms: a single HTML page with its style built in, and
 * five CSV tables. Both walk the same report in the order it already has and use the text helpers
 * at the top, so a grade or a flag reads alike in both. They differ in how a missing figure looks,
 * a dash on the page and an empty field in the tables. Text reaches the page through esc(), mostly
 * by way of cell(), and the tables through field(), which is where escaping and quoting happen.
 * The subject filter decides which grade columns exist, and headers and rows have to apply it
 * identically.
 */
#include "ReportWriter.h"

#include <QStringList>

#include <cmath>

namespace report {

// Splits the integer so that no floating-point rounding enters: 875 gives "8.75". The remainder is
// padded to two digits, otherwise 905 would read "9.5" instead of "9.05".
QString gradeText(std::optional<int> hundredths)
{
    if (!hundredths)
        return QStringLiteral("—");
    return QStringLiteral("%1.%2").arg(*hundredths / 100).arg(*hundredths % 100, 2, 10, QLatin1Char('0'));
}

// Takes a fraction, not a percentage: 0.35 gives "35 %". A caller holding a 0..100 figure must
// divide it by 100 first.
QString percentText(std::optional<double> share)
{
    return share ? QStringLiteral("%1 %").arg(std::lround(*share * 100)) : QStringLiteral("—");
}

QString indexText(std::optional<double> index)
{
    if (!index)
        return QStringLiteral("—");
    // Rounding happens before the zero test because a small negative index such as -0.004 rounds
    // to negative zero, which would print as "-0.00"; the comparison replaces it with plain 0.
    const double rounded = std::round(*index * 100) / 100;
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

QString secondsText(std::optional<double> seconds)
{
    return seconds ? QString::number(*seconds, 'f', 1) : QStringLiteral("—");
}

QString trendText(std::optional<double> points)
{
    if (!points)
        return QStringLiteral("—");
    // The direction is chosen from the rounded value, so a change of 0.004 reads as no change
    // rather than as an upward arrow beside 0.00. The sign is carried by the arrow alone, hence
    // the absolute value: -0.35 gives "▼ 0.35".
    const long hundredths = std::lround(*points * 100);
    if (hundredths == 0)
        return QStringLiteral("= sin cambio");
    return QStringLiteral("%1 %2").arg(
        hundredths > 0 ? QStringLiteral("▲") : QStringLiteral("▼"), gradeText(static_cast<int>(std::labs(hundredths))));
}

QString durationText(qint64 milliseconds)
{
    // Rounds to the nearest minute before choosing the form, so 3,570,000 ms (59.5 minutes)
    // becomes 60 and prints as "1 h 00 min", never as "60 min".
    const qint64 minutes = (milliseconds + 30000) / 60000;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Tests the same two conditions as QuestionFigure::flagged(), so the text is empty exactly when
// the question is not flagged. A new kind of flag has to be added in both places.
QString flagText(const QuestionFigure& q)
{
    QStringList parts;
    if (q.negativeDiscrimination)
        parts << QStringLiteral("discriminación negativa");
    for (QChar letter : q.distractorsAboveKey)
        parts << QStringLiteral("%1 elegida más que la clave").arg(letter);
    return parts.join(QStringLiteral("; "));
}

namespace {

    QString esc(const QString& s) { return s.toHtmlEscaped(); }

    // Escapes its text, so it must be given plain text: markup passed here would show up
    // literally. The class name goes in unescaped and is meant for literals such as "n", which the
    // style aligns to the right.
    QString cell(const QString& s, const char* cls = nullptr)
    {
        return cls ? QStringLiteral("<td class=\"%1\">%2</td>").arg(QLatin1String(cls), esc(s))
                   : QStringLiteral("<td>%1</td>").arg(esc(s));
    }

    QString weakestText(const StudentLine& s)
    {
        QStringList parts;
        // Divides directly, so a topic listed in weakest must have come up at least once. The cast
        // prevents an integer division, which would turn 3 of 8 into 0 instead of 38 %.
        for (const TopicFigure& t : s.weakest)
            parts << QStringLiteral("%1 (%2, %3)")
                         .arg(t.topic, subjectName(t.subject), percentText(static_cast<double>(t.right) / t.questions));
        return parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral("; "));
    }

    QString binLabel(std::size_t b)
    {
        return b == 9 ? QStringLiteral("9–10") : QStringLiteral("%1–%2").arg(b).arg(b + 1);
    }

    // Gives for example "A: 3 · B (clave): 12 · en blanco: 1". The blank count is written even
    // when zero, while the count of options gone from the bank appears only when there are some.
    QString optionsText(const QuestionFigure& q)
    {
        QStringList parts;
        for (const OptionFigure& o : q.options)
            parts << QStringLiteral("%1%2: %3")
                         .arg(o.letter)
                         .arg(o.key ? QStringLiteral(" (clave)") : QString())
                         .arg(o.chosen);
        parts << QStringLiteral("en blanco: %1").arg(q.blank);
        if (q.otherOption > 0)
            parts << QStringLiteral("opción que ya no está en el banco: %1").arg(q.otherOption);
        return parts.join(QStringLiteral(" · "));
    }

    // Embedded in the page so that it needs no separate style file. It is converted as Latin-1, so
    // keep it to plain ASCII. The class names n, flag, bar, private and note are used by html()
    // and must be renamed together with it.
    const char* style = R"(
body { font-family: "Liberation Sans", Arial, sans-serif; margin: 2em; color: #222; }
h1 { color: #7a1f2b; } h2 { color: #7a1f2b; border-bottom: 2px solid #7a1f2b; margin-top: 2em; }
table { border-collapse: collapse; margin: 0.5em 0 1.5em; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.5em; vertical-align: top; text-align: left; }
th { background: #f1e6e8; }
td.n { text-align: right; white-space: nowrap; }
tr.flag td { background: #fff1cc; }
.bar { display: inline-block; height: 0.9em; background: #7a1f2b; }
.private { border: 1px solid #7a1f2b; padding: 0.5em 1em; background: #fbf5f6; }
.note { color: #555; font-size: 0.9em; max-width: 60em; }
)";

}

// Builds the page by appending finished pieces. Placeholders are filled in each piece before it
// joins the rest, so a percent sign in a name or statement already written is not mistaken for a
// placeholder by a later arg().
QString html(const ClassReport& r)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n"
                        "<title>Informe del grupo — Oska07</title>\n<style>")
        + QLatin1String(style) + QStringLiteral("</style>\n</head>\n<body>\n<h1>Informe del grupo</h1>\n");
    h += QStringLiteral("<p>Hecho el %1 · %2 · %3 exámenes y %4 prácticas calificados")
             .arg(r.made.toString(QStringLiteral("dd/MM/yyyy HH:mm")), esc(r.filter.describe()))
             .arg(r.exams)
             .arg(r.practices);
    // The sentence begun above is still open here; its full stop comes with the next piece, after
    // this optional remark.
    if (r.examsWithoutAnswers > 0)
        h += QStringLiteral(" (%1 de antes de que se guardaran las respuestas: cuentan sólo sus calificaciones)")
                 .arg(r.examsWithoutAnswers);
    h += QStringLiteral(".</p>\n<p class=\"private\">Este informe muestra los nombres, las calificaciones y las "
                        "respuestas de los estudiantes: es sólo para el profesor. Se hizo en esta computadora con "
                        "los datos de Oska07 y no se envió a ninguna parte.</p>\n");

    // Students.
    h += QStringLiteral("<h2>Estudiantes</h2>\n<p class=\"note\">Última y mejor calificación de cada materia y del "
                        "examen general (las prácticas no cuentan, como en el historial). Tendencia: el promedio de "
                        "los últimos %1 exámenes contra el de los anteriores. Tiempo: el de las preguntas en "
                        "pantalla, en exámenes y prácticas. Temas más débiles: los de menor porcentaje de aciertos "
                        "con al menos 5 preguntas, contando también las prácticas, como en las estadísticas del "
                        "estudiante.</p>\n<table>\n<tr><th>Nombre</th><th>Área</th><th>Exámenes</th><th>Prácticas</th>")
             .arg(trendExams);
    // One heading per kept subject. The row loop below repeats this condition over the same array;
    // if the two differed, the cells would slide under the wrong headings. With a single subject
    // chosen, the general exam's column disappears too.
    for (int code : gradeSubjects)
        if (r.filter.subject == 0 || code == r.filter.subject)
            h += QStringLiteral("<th>%1<br>última / mejor</th>").arg(esc(subjectName(code)));
    h += QStringLiteral("<th>Tendencia</th><th>Tiempo</th><th>Temas más débiles</th></tr>\n");
    for (const StudentLine& s : r.students) {
        h += QStringLiteral("<tr>") + cell(s.name) + cell(areaName(s.area)) + cell(QString::number(s.exams), "n")
            + cell(QString::number(s.practices), "n");
        // The index serves both arrays: grades[c] belongs to gradeSubjects[c]. A student without
        // exams in a subject gets one dash instead of a dash for each of the two grades.
        for (std::size_t c = 0; c < gradeSubjects.size(); ++c)
            if (r.filter.subject == 0 || gradeSubjects[c] == r.filter.subject)
                h += cell(s.grades[c].exams == 0
                        ? QStringLiteral("—")
                        : QStringLiteral("%1 / %2").arg(gradeText(s.grades[c].last), gradeText(s.grades[c].best)),
                    "n");
        h += cell(trendText(s.trend), "n") + cell(durationText(s.milliseconds), "n") + cell(weakestText(s))
            + QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n");

    // The class.
    h += QStringLiteral("<h2>Grupo</h2>\n<h3>Calificaciones por materia</h3>\n");
    for (const GradeDistribution& d : r.distributions) {
        // Starts at 1, not 0, because it divides the bar widths below; a distribution without
        // exams would otherwise divide by zero.
        int highest = 1;
        for (int n : d.bins)
            highest = std::max(highest, n);
        h += QStringLiteral("<h4>%1: %2 exámenes · promedio %3 · mediana %4</h4>\n<table>\n"
                            "<tr><th>Calificación</th><th>Exámenes</th><th></th></tr>\n")
                 .arg(esc(subjectName(d.subject)))
                 .arg(d.exams)
                 .arg(d.mean ? QString::number(*d.mean, 'f', 2) : QStringLiteral("—"),
                     d.median ? QString::number(*d.median, 'f', 2) : QStringLiteral("—"));
        // The fullest bin gets a bar of 300 pixels and the others are scaled to it: with a highest
        // count of 12, a bin of 3 is 3 * 300 / 12 = 75 pixels wide. Multiplying first matters,
        // since 3 / 12 is zero in integers. The bar's cell is written by hand because cell() would
        // escape its span.
        for (std::size_t b = 0; b < d.bins.size(); ++b)
            h += QStringLiteral("<tr>") + cell(binLabel(b)) + cell(QString::number(d.bins[b]), "n")
                + QStringLiteral("<td><span class=\"bar\" style=\"width:%1px\"></span></td></tr>\n")
                      .arg(d.bins[b] * 300 / highest);
        h += QStringLiteral("</table>\n");
    }
    h += QStringLiteral("<h3>Aciertos por tema</h3>\n<p class=\"note\">Veces que salieron sus preguntas en exámenes "
                        "y prácticas, y cuántas se contestaron bien (una en blanco no es acierto).</p>\n<table>\n"
                        "<tr><th>Materia</th><th>Tema</th><th>Preguntas</th><th>Aciertos</th><th>%</th></tr>\n");
    for (const TopicFigure& t : r.topics) {
        // This figure is on a 0..100 scale, as the CSV writes it, and percentText() expects a
        // fraction, hence the division below.
        const std::optional<double> p = t.percentRight();
        h += QStringLiteral("<tr>") + cell(subjectName(t.subject)) + cell(t.topic)
            + cell(QString::number(t.questions), "n") + cell(QString::number(t.right), "n")
            + cell(p ? percentText(*p / 100) : QStringLiteral("—"), "n") + QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n<h3>Preguntas más falladas</h3>\n<p class=\"note\">Las de mayor porcentaje de "
                        "veces sin acierto (mal o en blanco), entre las que salieron al menos %1 veces en "
                        "exámenes.</p>\n<table>\n<tr><th>Id</th><th>Materia</th><th>Tema</th><th>Enunciado</th>"
                        "<th>Veces</th><th>Sin acierto</th><th>%</th></tr>\n")
             .arg(flagMinimum);
    // The entries are positions in r.questions, not question ids, so that vector must not be
    // reordered or shortened once the list has been made.
    for (int i : r.mostMissed) {
        const QuestionFigure& q = r.questions[static_cast<std::size_t>(i)];
        // The misses are all the times the question came up and was not right, blanks included: 20
        // times with 13 right shows 7 and 35 %.
        h += QStringLiteral("<tr>") + cell(QString::number(q.id), "n") + cell(subjectName(q.subject)) + cell(q.topic)
            + cell(q.statement) + cell(QString::number(q.cameUp), "n") + cell(QString::number(q.cameUp - q.right), "n")
            + cell(percentText(q.missedShare()), "n") + QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n");

    // The questions.
    h += QStringLiteral(
        "<h2>Preguntas</h2>\n<p class=\"note\">De los exámenes por materia y generales (las prácticas no cuentan "
        "aquí: repiten a propósito lo que su estudiante falló). <b>Facilidad</b>: aciertos ÷ veces que salió. "
        "<b>Discriminación</b>: los exámenes en que salió se ordenan por la calificación que dieron en la materia "
        "de la pregunta; es el porcentaje de aciertos del 27 % mejor menos el del 27 % peor (de −1 a 1; los "
        "exámenes empatados en el borde de un grupo comparten sus lugares). <b>Opciones</b>: en el orden del "
        "banco, cuántas veces se eligió cada una, sea cual fuere la letra con que se mostró (una pregunta de cinco "
        "opciones muestra cuatro en cada examen). Primero, con fondo amarillo, las que salieron al menos %1 veces "
        "y tienen discriminación negativa o una opción incorrecta elegida más que la clave: suelen ser una clave "
        "equivocada o una pregunta ambigua.</p>\n<table>\n<tr><th>Señal</th><th>Id</th><th>Materia · tema</th>"
        "<th>Enunciado</th><th>Clave</th><th>Veces</th><th>Contestada</th><th>Facilidad</th><th>Discriminación"
        "<br>(superior / inferior)</th><th>Opciones elegidas</th><th>Mediana (s)</th></tr>\n")
             .arg(flagMinimum);
    for (const QuestionFigure& q : r.questions) {
        // Stays a dash when none of the options is marked as the key. The letter is filled in
        // before the option's text, so a percent sign in that text is not read as a placeholder.
        QString key = QStringLiteral("—");
        for (const OptionFigure& o : q.options)
            if (o.key)
                key = QStringLiteral("%1: %2").arg(o.letter).arg(o.text);
        // The row colour comes from flagged() and the first cell from flagText(), so a highlighted
        // row also states its reason. The two group shares are shown only beside an existing
        // index, for example "0.42 (80 % / 38 %)", where the index is their difference.
        h += QStringLiteral("<tr%1>").arg(q.flagged() ? QStringLiteral(" class=\"flag\"") : QString())
            + cell(flagText(q)) + cell(QString::number(q.id), "n")
            + cell(QStringLiteral("%1 · %2").arg(subjectName(q.subject), q.topic)) + cell(q.statement) + cell(key)
            + cell(QString::number(q.cameUp), "n") + cell(QString::number(q.answered), "n")
            + cell(percentText(q.facility), "n")
            + cell(q.discrimination
                    ? QStringLiteral("%1 (%2 / %3)")
                          .arg(indexText(q.discrimination), percentText(q.upperRight), percentText(q.lowerRight))
                    : QStringLiteral("—"),
                "n")
            + cell(optionsText(q)) + cell(secondsText(q.medianSeconds), "n") + QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body>\n</html>\n");
    return h;
}

namespace {

    // Quotes a field only if it holds a comma, a quote or a line break, any of which would
    // otherwise split or corrupt the row.
    QString field(const QString& s)
    {
        if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
            && !s.contains(QLatin1Char('\r')))
            return s;
        QString quoted = s;
        // Inner quotes are doubled before the outer ones are added; in the opposite order the
        // enclosing quotes would be doubled as well. The text 5" becomes "5""".
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }

    // A missing value becomes an empty field, which keeps it distinct from a real 0.
    // QString::number writes a decimal point whatever the system's locale, so the figure never
    // brings in a comma.
    QString number(std::optional<double> v, int decimals) { return v ? QString::number(*v, 'f', decimals) : QString(); }

    // Avoids the dash that gradeText() gives for a missing grade, so that the column holds numbers
    // or nothing.
    QString grade(std::optional<int> hundredths) { return hundredths ? gradeText(hundredths) : QString(); }

    // Collects the encoded lines of one table, the header being simply the first line added.
    // Nothing compares field counts, so each caller must add rows as wide as its header.
    struct Table {
        QString fileName;
        QStringList lines;
        void add(const QStringList& fields)
        {
            QStringList out;
            for (const QString& f : fields)
                out << field(f);
            lines << out.join(QLatin1Char(','));
        }
        // Lines are joined and ended with CRLF, the last one included. The three leading bytes are
        // the UTF-8 byte order mark, by which spreadsheet programs recognise the encoding and show
        // accented letters correctly.
        CsvTable done() const
        {
            return { fileName,
                "\xEF\xBB\xBF" + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8() };
        }
    };

}

// Returns the tables in a fixed order: students, grades, topics, questions, most missed. The last
// two come from the same question figures, the most missed being a selection by index.
std::vector<CsvTable> csv(const ClassReport& r)
{
    std::vector<CsvTable> out;
    // The same rule that html() applies to its grade columns. It guards both the header and the
    // rows of the students' table, which therefore has 5 + 15 + 3 = 23 columns without a subject
    // filter and 5 + 3 + 3 = 11 with one.
    const auto kept = [&r](int code) { return r.filter.subject == 0 || code == r.filter.subject; };

    Table students { QStringLiteral("estudiantes.csv"), {} };
    QStringList header { "id", "nombre", "area", "examenes", "practicas" };
    for (int code : gradeSubjects)
        if (kept(code))
            header << QStringLiteral("%1 examenes").arg(subjectName(code))
                   << QStringLiteral("%1 ultima").arg(subjectName(code))
                   << QStringLiteral("%1 mejor").arg(subjectName(code));
    header << "tendencia"
           << "segundos"
           << "temas_debiles";
    students.add(header);
    for (const StudentLine& s : r.students) {
        QStringList f { QString::number(s.id), s.name, areaName(s.area), QString::number(s.exams),
            QString::number(s.practices) };
        for (std::size_t c = 0; c < gradeSubjects.size(); ++c)
            if (kept(gradeSubjects[c]))
                f << QString::number(s.grades[c].exams) << grade(s.grades[c].last) << grade(s.grades[c].best);
        // The weakest topics share one field, joined by semicolons, so the column count does not
        // depend on how many a student has. They carry raw counts such as 3/8 where the page shows
        // a percentage.
        QStringList weakest;
        for (const TopicFigure& t : s.weakest)
            weakest
                << QStringLiteral("%1 (%2) %3/%4").arg(t.topic, subjectName(t.subject)).arg(t.right).arg(t.questions);
        // The trend is a signed number here, without the page's arrow, and the time keeps its
        // milliseconds: 5400 becomes "5.400".
        f << number(s.trend, 2) << QString::number(s.milliseconds / 1000.0, 'f', 3)
          << weakest.join(QStringLiteral("; "));
        students.add(f);
    }
    out.push_back(students.done());

    Table grades { QStringLiteral("calificaciones.csv"), {} };
    QStringList gradeHeader { "materia", "examenes", "promedio", "mediana" };
    // The ten headings match the ten bins that each row appends below, in the same order.
    for (std::size_t b = 0; b < 10; ++b)
        gradeHeader << (b == 9 ? QStringLiteral("9-10") : QStringLiteral("%1-%2").arg(b).arg(b + 1));
    grades.add(gradeHeader);
    for (const GradeDistribution& d : r.distributions) {
        QStringList f { subjectName(d.subject), QString::number(d.exams), number(d.mean, 2), number(d.median, 2) };
        for (int n : d.bins)
            f << QString::number(n);
        grades.add(f);
    }
    out.push_back(grades.done());

    Table topics { QStringLiteral("temas.csv"), {} };
    topics.add({ "materia", "tema", "preguntas", "aciertos", "porcentaje" });
    for (const TopicFigure& t : r.topics)
        topics.add({ subjectName(t.subject), t.topic, QString::number(t.questions), QString::number(t.right),
            number(t.percentRight(), 1) });
    out.push_back(topics.done());

    Table questions { QStringLiteral("preguntas.csv"), {} };
    // The header and the rows below are matched by position alone, 23 fields each, so a new column
    // must be inserted at the same place in both.
    questions.add(
        { "orden", "id", "materia", "tema", "enunciado", "clave", "veces", "contestada", "aciertos", "en_blanco",
            "facilidad", "discriminacion", "aciertos_grupo_superior", "aciertos_grupo_inferior", "examenes_por_grupo",
            "opcion_A", "opcion_B", "opcion_C", "opcion_D", "opcion_E", "otra_opcion", "mediana_segundos", "senales" });
    for (std::size_t i = 0; i < r.questions.size(); ++i) {
        const QuestionFigure& q = r.questions[i];
        // The first field numbers the questions from 1 in the report's order, so that order can be
        // restored after the table is sorted another way. The group size is left empty without a
        // discrimination index, because its default of 0 would look like a measured value.
        QStringList f { QString::number(i + 1), QString::number(q.id), subjectName(q.subject), q.topic, q.statement,
            q.keyLetter.isNull() ? QString() : QString(q.keyLetter), QString::number(q.cameUp),
            QString::number(q.answered), QString::number(q.right), QString::number(q.blank), number(q.facility, 4),
            number(q.discrimination, 4), number(q.upperRight, 4), number(q.lowerRight, 4),
            q.discrimination ? QString::number(q.groupSize) : QString() };
        // Always fills the five option columns. A question with four options leaves opcion_E
        // empty, which tells an option that does not exist from one that nobody chose, written as
        // 0.
        for (std::size_t o = 0; o < 5; ++o)
            f << (o < q.options.size() ? QString::number(q.options[o].chosen) : QString());
        f << QString::number(q.otherOption) << number(q.medianSeconds, 3) << flagText(q);
        questions.add(f);
    }
    out.push_back(questions.done());

    Table missed { QStringLiteral("falladas.csv"), {} };
    missed.add({ "id", "materia", "tema", "enunciado", "veces", "sin_acierto", "porcentaje" });
    // Resolves the same indices as the page and keeps their order. The share is scaled to a
    // percentage with one decimal, so 7 misses in 20 give "35.0".
    for (int i : r.mostMissed) {
        const QuestionFigure& q = r.questions[static_cast<std::size_t>(i)];
        missed.add({ QString::number(q.id), subjectName(q.subject), q.topic, q.statement, QString::number(q.cameUp),
            QString::number(q.cameUp - q.right), QString::number(q.missedShare() * 100, 'f', 1) });
    }
    out.push_back(missed.done());
    return out;
}

}
