#include "Content.h"

#include "data/Cp1252.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <yaml-cpp/yaml.h>

namespace content {

namespace {

    class Reader {
    public:
        QStringList problems;

        void problem(const QString& file, const YAML::Node& node, const QString& message)
        {
            problems << QStringLiteral("%1:%2: %3").arg(file).arg(lineOf(node)).arg(message);
        }
        void problem(const Place& at, const QString& message)
        {
            problems << at.text() + QStringLiteral(": ") + message;
        }

        static int lineOf(const YAML::Node& node)
        {
            const auto mark = node.Mark();
            return mark.line >= 0 ? mark.line + 1 : 0;
        }

        QString text(const QString& file, const YAML::Node& parent, const char* key, bool required = true)
        {
            const YAML::Node n = parent[key];
            if (!n || n.IsNull()) {
                if (required)
                    problem(file, parent, QStringLiteral("falta «%1»").arg(QLatin1String(key)));
                return {};
            }
            if (!n.IsScalar()) {
                problem(file, n, QStringLiteral("«%1» debe ser un texto").arg(QLatin1String(key)));
                return {};
            }
            const QString s = QString::fromStdString(n.Scalar()).trimmed();
            if (s.isEmpty() && required)
                problem(file, n, QStringLiteral("«%1» está vacío").arg(QLatin1String(key)));
            return s;
        }

        // The raw bytes of the file being read, to tell a block text ("|") from a quoted one.
        QByteArray raw;

        // The stored form of a text; a malformed table is reported on the source line where it was
        // found (a block text starts on the line after its «|»).
        QString markup(const QString& file, const YAML::Node& n, const QString& source, bool tablesAllowed = true)
        {
            MarkupProblem bad;
            const QString stored = normalizeMarkup(source, &bad, tablesAllowed);
            if (!bad.message.isEmpty()) {
                int line = lineOf(n);
                const auto pos = n.Mark().pos;
                const bool block = pos >= 0 && pos < raw.size() && (raw.at(pos) == '|' || raw.at(pos) == '>');
                if (block) {
                    // The texts are trimmed: the line breaks taken off the front come back here.
                    const QString full = QString::fromStdString(n.Scalar());
                    qsizetype lead = 0;
                    while (lead < full.size() && full.at(lead).isSpace())
                        ++lead;
                    line += 1 + static_cast<int>(QStringView(full).left(lead).count(u'\n')) + bad.line;
                }
                problems << QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(bad.message);
            }
            return stored;
        }

        bool integer(const QString& file, const YAML::Node& n, const QString& what, int& out)
        {
            if (!n || !n.IsScalar()) {
                problem(file, n, QStringLiteral("falta %1 (número entero)").arg(what));
                return false;
            }
            bool ok = false;
            out = QString::fromStdString(n.Scalar()).trimmed().toInt(&ok);
            if (!ok)
                problem(file, n,
                    QStringLiteral("%1 debe ser un número entero, no «%2»")
                        .arg(what, QString::fromStdString(n.Scalar())));
            return ok;
        }
    };

    int levelOf(const QString& word)
    {
        const QString w = word.toLower();
        if (w == QStringLiteral("fácil") || w == QStringLiteral("facil"))
            return 1;
        if (w == QStringLiteral("media"))
            return 2;
        if (w == QStringLiteral("difícil") || w == QStringLiteral("dificil"))
            return 3;
        return 0;
    }

    // Parses one source file; a syntax error becomes a problem with its line.
    bool loadYaml(Reader& r, const QString& path, const QString& shown, YAML::Node& root)
    {
        try {
            root = YAML::LoadFile(QFile::encodeName(path).toStdString());
            return true;
        } catch (const YAML::Exception& e) {
            r.problems << QStringLiteral("%1:%2: YAML no válido: %3")
                              .arg(shown)
                              .arg(e.mark.line + 1)
                              .arg(QString::fromStdString(e.msg));
            return false;
        }
    }

    void readBankFile(Reader& r, const QString& path, const QString& shown, Content& out)
    {
        YAML::Node root;
        if (!loadYaml(r, path, shown, root))
            return;
        QFile file(path);
        r.raw = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (!root.IsMap()) {
            r.problems << QStringLiteral("%1:1: se esperaba «subject:» y «questions:»").arg(shown);
            return;
        }
        int subject = 0;
        if (!r.integer(shown, root["subject"], QStringLiteral("«subject»"), subject))
            return;
        if (std::find(subjectCodes.begin(), subjectCodes.end(), subject) == subjectCodes.end()) {
            r.problem(shown, root["subject"],
                QStringLiteral("materia desconocida %1 (se esperaba 1251, 1252, 1253 o 1254)").arg(subject));
            return;
        }
        if (const YAML::Node cases = root["cases"]) {
            if (!cases.IsSequence())
                r.problem(shown, cases, QStringLiteral("«cases» debe ser una lista"));
            else
                for (const YAML::Node& c : cases) {
                    Case k;
                    k.subject = subject;
                    k.at = { shown, Reader::lineOf(c) };
                    if (!c.IsMap()) {
                        r.problem(k.at, QStringLiteral("cada caso debe tener «id», «source» y «text»"));
                        continue;
                    }
                    r.integer(shown, c["id"], QStringLiteral("el «id» del caso"), k.id);
                    k.source = r.text(shown, c, "source");
                    k.text = r.markup(shown, c["text"], r.text(shown, c, "text"));
                    out.cases << k;
                }
        }
        const YAML::Node questions = root["questions"];
        if (!questions || !questions.IsSequence()) {
            if (!root["cases"])
                r.problems << QStringLiteral("%1:1: falta la lista «questions»").arg(shown);
            return;
        }
        for (const YAML::Node& q : questions) {
            Question item;
            item.subject = subject;
            item.at = { shown, Reader::lineOf(q) };
            if (!q.IsMap()) {
                r.problem(item.at, QStringLiteral("cada pregunta debe ser un bloque con «id», «text», «options»…"));
                continue;
            }
            r.integer(shown, q["id"], QStringLiteral("el «id» de la pregunta"), item.id);
            item.topic = r.text(shown, q, "topic");
            const QString level = r.text(shown, q, "level");
            item.level = levelOf(level);
            if (!level.isEmpty() && item.level == 0)
                r.problem(shown, q["level"], QStringLiteral("«level» debe ser fácil, media o difícil"));
            if (q["case"] && !q["case"].IsNull())
                r.integer(shown, q["case"], QStringLiteral("«case»"), item.caseId);
            item.text = r.markup(shown, q["text"], r.text(shown, q, "text"));
            item.explanation = r.markup(shown, q["explanation"], r.text(shown, q, "explanation"));
            const YAML::Node options = q["options"];
            if (!options || !options.IsSequence()) {
                r.problem(shown, q, QStringLiteral("falta la lista «options»"));
            } else {
                for (const YAML::Node& o : options) {
                    Option opt;
                    YAML::Node scalar = o;
                    if (o.IsScalar()) {
                        opt.text = QString::fromStdString(o.Scalar()).trimmed();
                    } else if (o.IsMap() && o.size() == 1 && o["correct"] && o["correct"].IsScalar()) {
                        scalar = o["correct"];
                        opt.text = QString::fromStdString(scalar.Scalar()).trimmed();
                        opt.correct = true;
                    } else {
                        r.problem(shown, o, QStringLiteral("una opción es un texto o «correct: texto»"));
                        continue;
                    }
                    if (opt.text.isEmpty())
                        r.problem(shown, o, QStringLiteral("opción vacía"));
                    opt.text = r.markup(shown, scalar, opt.text, false); // an option box holds no table
                    item.options << opt;
                }
                if (item.options.size() < 3 || item.options.size() > 5)
                    r.problem(shown, options,
                        QStringLiteral("la pregunta %1 tiene %2 opciones (deben ser de 3 a 5)")
                            .arg(item.id)
                            .arg(item.options.size()));
                const auto correct = std::count_if(
                    item.options.begin(), item.options.end(), [](const Option& o) { return o.correct; });
                if (correct != 1)
                    r.problem(shown, options,
                        QStringLiteral("la pregunta %1 tiene %2 opciones correctas (debe ser exactamente una)")
                            .arg(item.id)
                            .arg(correct));
                QSet<QString> seen;
                for (const Option& o : item.options) {
                    if (!o.text.isEmpty() && seen.contains(o.text))
                        r.problem(shown, options,
                            QStringLiteral("la pregunta %1 repite la opción «%2»").arg(item.id).arg(o.text));
                    seen.insert(o.text);
                }
            }
            out.questions << item;
        }
    }

    void readCareers(Reader& r, const QString& path, const QString& shown, Content& out)
    {
        YAML::Node root;
        if (!loadYaml(r, path, shown, root))
            return;
        const YAML::Node zones = root["zones"];
        if (!zones || !zones.IsSequence() || zones.size() != 5) {
            r.problem(shown, zones ? zones : root, QStringLiteral("«zones» debe listar exactamente cinco zonas"));
        } else {
            int id = 0;
            for (const YAML::Node& z : zones) {
                Zone zone;
                zone.id = ++id;
                zone.name = r.text(shown, z, "name");
                zone.shortName = r.text(shown, z, "short");
                out.zones << zone;
            }
        }
        const YAML::Node careers = root["careers"];
        if (careers && careers.IsNull())
            return; // an empty catalogue
        if (!careers || !careers.IsSequence()) {
            r.problem(shown, root, QStringLiteral("falta la lista «careers»"));
            return;
        }
        QSet<QString> names;
        for (const YAML::Node& c : careers) {
            Career career;
            career.at = { shown, Reader::lineOf(c) };
            career.name = r.text(shown, c, "name");
            if (!career.name.isEmpty() && names.contains(career.name))
                r.problem(career.at, QStringLiteral("la carrera «%1» está repetida").arg(career.name));
            names.insert(career.name);
            if (r.integer(shown, c["area"], QStringLiteral("«area»"), career.area)
                && (career.area < 1 || career.area > 6))
                r.problem(shown, c["area"], QStringLiteral("«area» debe ir de 1 a 6"));
            auto readFive = [&](const char* key, std::array<int, 5>& into) {
                const YAML::Node list = c[key];
                if (!list || !list.IsSequence() || list.size() != 5) {
                    r.problem(shown, list ? list : c,
                        QStringLiteral("«%1» de «%2» debe tener cinco números, uno por zona")
                            .arg(QLatin1String(key), career.name));
                    return false;
                }
                for (std::size_t i = 0; i < 5; ++i) {
                    if (!r.integer(shown, list[i], QStringLiteral("«%1»").arg(QLatin1String(key)), into[i]))
                        return false;
                    if (into[i] < 0)
                        r.problem(shown, list[i], QStringLiteral("«%1» no puede ser negativo").arg(QLatin1String(key)));
                }
                return true;
            };
            const bool placesOk = readFive("places", career.places);
            readFive("applicants", career.applicants);
            if (const YAML::Node avg = c["averages"]) {
                if (!avg.IsMap())
                    r.problem(shown, avg, QStringLiteral("«averages» va por zona: «1: [..5 números..]»"));
                else
                    for (auto it = avg.begin(); it != avg.end(); ++it) {
                        int zone = 0;
                        if (!r.integer(shown, it->first, QStringLiteral("la zona de «averages»"), zone))
                            continue;
                        if (zone < 1 || zone > 5) {
                            r.problem(shown, it->first, QStringLiteral("zona %1 fuera de 1 a 5").arg(zone));
                            continue;
                        }
                        const YAML::Node row = it->second;
                        if (!row.IsSequence() || row.size() != 5) {
                            r.problem(shown, row, QStringLiteral("cada fila de «averages» tiene cinco números"));
                            continue;
                        }
                        std::array<double, 5> v {};
                        for (std::size_t i = 0; i < 5; ++i) {
                            bool ok = false;
                            v[i] = row[i].IsScalar() ? QString::fromStdString(row[i].Scalar()).toDouble(&ok) : 0;
                            if (!ok || v[i] < 0 || v[i] > 100)
                                r.problem(shown, row[i], QStringLiteral("los promedios van de 0 a 100"));
                        }
                        career.averages[zone] = v;
                    }
            }
            if (placesOk)
                for (int z = 1; z <= 5; ++z) {
                    const bool offered = career.places[z - 1] > 0;
                    const bool hasAverages = career.averages.count(z) > 0;
                    if (offered && !hasAverages)
                        r.problem(career.at,
                            QStringLiteral("«%1» se ofrece en la zona %2 pero no tiene promedios")
                                .arg(career.name)
                                .arg(z));
                    if (!offered && hasAverages)
                        r.problem(career.at,
                            QStringLiteral("«%1» tiene promedios en la zona %2, donde no tiene lugares")
                                .arg(career.name)
                                .arg(z));
                }
            out.careers << career;
        }
    }

    void checkBank(Reader& r, const Content& c)
    {
        QMap<int, Place> questionIds, caseIds;
        QMap<int, int> caseSubject;
        for (const Case& k : c.cases) {
            if (caseIds.contains(k.id))
                r.problem(k.at, QStringLiteral("el caso %1 ya está en %2").arg(k.id).arg(caseIds[k.id].text()));
            caseIds.insert(k.id, k.at);
            caseSubject.insert(k.id, k.subject);
        }
        QMap<int, int> perSubject;
        for (const Question& q : c.questions) {
            if (questionIds.contains(q.id))
                r.problem(q.at, QStringLiteral("la pregunta %1 ya está en %2").arg(q.id).arg(questionIds[q.id].text()));
            questionIds.insert(q.id, q.at);
            if (q.id <= 0 || q.id > 214748363)
                r.problem(q.at, QStringLiteral("id de pregunta fuera de rango: %1").arg(q.id));
            if (q.caseId != 0 && (!caseSubject.contains(q.caseId) || caseSubject[q.caseId] != q.subject))
                r.problem(q.at,
                    QStringLiteral("la pregunta %1 remite al caso %2, que no existe en su materia")
                        .arg(q.id)
                        .arg(q.caseId));
            ++perSubject[q.subject];
        }
        for (int code : subjectCodes)
            if (perSubject.value(code) < questionsPerExam)
                r.problems << QStringLiteral("bank/: la materia %1 tiene %2 preguntas; un examen necesita al menos %3")
                                  .arg(code)
                                  .arg(perSubject.value(code))
                                  .arg(questionsPerExam);
    }

}

int Question::correctIndex() const
{
    for (int i = 0; i < options.size(); ++i)
        if (options[i].correct)
            return i;
    return -1;
}

ContentError::ContentError(QStringList list)
    : std::runtime_error(list.join('\n').toStdString())
    , problems(std::move(list))
{
}

namespace {

    // Cells holding only a figure ("120", "$1 250", "45 %", "−3.5") are aligned right, so the
    // figures of a column line up.
    bool isFigure(QStringView cell)
    {
        static const QRegularExpression figure(QStringLiteral(
            "^[\\s\\x{00A0}]*[−+-]?[\\s\\x{00A0}]*\\$?[\\s\\x{00A0}]*[0-9][0-9.,\\s\\x{00A0}]*%?[\\s\\x{00A0}]*$"));
        return figure.match(cell).hasMatch();
    }

    enum class Tag { None, Inline, Break, Table, Row, Cell };

}

QString normalizeMarkup(const QString& source, MarkupProblem* problem, bool tablesAllowed)
{
    static const QRegularExpression tag(
        QStringLiteral("^<(/?)(sup|sub|b|i|u|table|tr|th|td)>|^<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression entity(QStringLiteral("^&(#[0-9]{1,7}|[A-Za-z][A-Za-z0-9]{1,30});"));
    static const QString tableOpen = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                                    "style=\"border-collapse: collapse\">");
    QString text = source;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.endsWith('\n') || text.endsWith(' '))
        text.chop(1);

    // Where a table is being read: outside, between its rows, between the cells of a row, in a cell.
    enum class In { Text, Table, Row, Cell } in = In::Text;
    int sourceLine = 0, tableLine = 0, rowCells = 0, tableCells = -1, rows = 0;
    QString cellName; // "td" or "th" while in a cell
    qsizetype cellStart = 0, cellOut = 0;
    bool failed = false;
    auto fail = [&](const QString& message) {
        if (problem && !failed) {
            problem->line = sourceLine;
            problem->message = message;
        }
        failed = true;
    };

    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size();) {
        const QChar ch = text.at(i);
        if (in == In::Table || in == In::Row) {
            // Between rows and cells only tags and blanks: the blanks are layout of the source.
            if (ch == '\n') {
                ++sourceLine;
                ++i;
                continue;
            }
            if (ch.isSpace()) {
                ++i;
                continue;
            }
        }
        if (ch == '<') {
            const auto m = tag.match(QStringView(text).mid(i));
            if (m.hasMatch()) {
                const QString name = m.captured(2).toLower();
                const bool closing = !m.captured(1).isEmpty();
                const QString written = m.captured(0).toLower();
                const Tag kind = name.isEmpty()                                  ? Tag::Break
                    : name == QLatin1String("table")                             ? Tag::Table
                    : name == QLatin1String("tr")                                ? Tag::Row
                    : name == QLatin1String("td") || name == QLatin1String("th") ? Tag::Cell
                                                                                 : Tag::Inline;
                const QString shown = QStringLiteral("«%1»").arg(m.captured(0));
                if (kind == Tag::Break || kind == Tag::Inline) {
                    if (in == In::Table || in == In::Row)
                        fail(QStringLiteral("tabla mal formada: %1 fuera de una celda").arg(shown));
                    out += kind == Tag::Break ? QStringLiteral("<br>") : written;
                } else if (!tablesAllowed) {
                    fail(QStringLiteral("aquí no cabe una tabla (%1)").arg(shown));
                } else if (in == In::Cell && !(kind == Tag::Cell && closing)) {
                    fail(QStringLiteral("tabla mal formada: falta «</%1>» antes de %2").arg(cellName, shown));
                    out += written;
                } else if (kind == Tag::Table && !closing) {
                    if (in != In::Text)
                        fail(QStringLiteral("tabla mal formada: %1 dentro de otra tabla").arg(shown));
                    // A table is a block of its own: the line break that leads to it is not a line.
                    if (i > 0 && text.at(i - 1) == '\n' && out.endsWith(QLatin1String("<br>")))
                        out.chop(4);
                    out += tableOpen;
                    in = In::Table;
                    tableLine = sourceLine;
                    rows = 0;
                    tableCells = -1;
                } else if (kind == Tag::Table) {
                    if (in != In::Table)
                        fail(QStringLiteral("tabla mal formada: %1 sin cerrar antes la fila o la celda").arg(shown));
                    else if (rows == 0)
                        fail(QStringLiteral("tabla mal formada: una tabla sin filas"));
                    out += written;
                    in = In::Text;
                } else if (kind == Tag::Row && !closing) {
                    if (in != In::Table)
                        fail(QStringLiteral("tabla mal formada: %1 fuera de una tabla o sin cerrar la fila anterior")
                                 .arg(shown));
                    out += written;
                    in = In::Row;
                    rowCells = 0;
                } else if (kind == Tag::Row) {
                    if (in != In::Row)
                        fail(QStringLiteral("tabla mal formada: %1 sin «<tr>» o sin cerrar la celda").arg(shown));
                    else if (rowCells == 0)
                        fail(QStringLiteral("tabla mal formada: una fila sin celdas"));
                    else if (tableCells >= 0 && rowCells != tableCells)
                        fail(QStringLiteral("tabla mal formada: una fila de %1 celdas en una tabla de %2")
                                 .arg(rowCells)
                                 .arg(tableCells));
                    tableCells = rowCells;
                    ++rows;
                    out += written;
                    in = In::Table;
                } else if (!closing) {
                    if (in != In::Row)
                        fail(QStringLiteral("tabla mal formada: %1 fuera de una fila").arg(shown));
                    cellOut = out.size();
                    out += written;
                    cellStart = i + m.capturedLength(0);
                    cellName = name;
                    in = In::Cell;
                } else {
                    if (in != In::Cell || name != cellName)
                        fail(QStringLiteral("tabla mal formada: %1 no cierra ninguna celda").arg(shown));
                    else if (name == QLatin1String("td") && isFigure(QStringView(text).mid(cellStart, i - cellStart)))
                        out.replace(cellOut, 4, QStringLiteral("<td align=\"right\">"));
                    out += written;
                    ++rowCells;
                    in = In::Row;
                }
                i += m.capturedLength(0);
            } else {
                if (in == In::Table || in == In::Row)
                    fail(QStringLiteral("tabla mal formada: texto fuera de una celda"));
                out += QStringLiteral("&lt;");
                ++i;
            }
            continue;
        }
        if (in == In::Table || in == In::Row) {
            fail(QStringLiteral("tabla mal formada: texto fuera de una celda"));
            in = In::Cell; // read on as text; the problem is reported once
        }
        if (ch == '&') {
            const auto m = entity.match(QStringView(text).mid(i));
            out += m.hasMatch() ? QStringLiteral("&") : QStringLiteral("&amp;");
            ++i;
            continue;
        }
        if (ch == '>') {
            out += QStringLiteral("&gt;");
            ++i;
            continue;
        }
        if (ch == '\n') {
            out += QStringLiteral("<br>");
            ++sourceLine;
            ++i;
            continue;
        }
        if (ch == ' '
            && (out.endsWith(' ') || out.endsWith(QLatin1String("&nbsp;")) || out.endsWith(QLatin1String("<br>")))) {
            out += QStringLiteral("&nbsp;");
            ++i;
            continue;
        }
        char32_t cp = ch.unicode();
        qsizetype len = 1;
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(ch, text.at(i + 1));
            len = 2;
        }
        if (cp1252::canEncode(cp))
            out += text.mid(i, len);
        else
            out += QStringLiteral("&#%1;").arg(static_cast<unsigned>(cp));
        i += len;
    }
    if (in != In::Text) {
        sourceLine = tableLine;
        fail(QStringLiteral("tabla mal formada: falta «%1»")
                 .arg(in == In::Cell ? QStringLiteral("</%1>").arg(cellName.isEmpty() ? QStringLiteral("td") : cellName)
                         : in == In::Row ? QStringLiteral("</tr>")
                                         : QStringLiteral("</table>")));
    }
    return out;
}

QString Content::summary() const
{
    QStringList lines;
    static const char* levels[] = { "?", "fácil", "media", "difícil" };
    for (int code : subjectCodes) {
        QMap<QString, int> topics;
        QMap<int, int> byOptions, byLevel;
        int total = 0, inCases = 0;
        for (const Question& q : questions) {
            if (q.subject != code)
                continue;
            ++total;
            ++topics[q.topic];
            ++byOptions[static_cast<int>(q.options.size())];
            ++byLevel[q.level];
            if (q.caseId)
                ++inCases;
        }
        const auto passages
            = std::count_if(cases.begin(), cases.end(), [code](const Case& k) { return k.subject == code; });
        lines << QStringLiteral("Materia %1: %2 preguntas (%3 en %4 casos)")
                     .arg(code)
                     .arg(total)
                     .arg(inCases)
                     .arg(passages);
        QStringList parts;
        for (auto it = byOptions.begin(); it != byOptions.end(); ++it)
            parts << QStringLiteral("%1 con %2 opciones").arg(it.value()).arg(it.key());
        lines << QStringLiteral("  opciones: ") + parts.join(QStringLiteral(", "));
        parts.clear();
        for (auto it = byLevel.begin(); it != byLevel.end(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.value()).arg(QString::fromUtf8(levels[std::clamp(it.key(), 0, 3)]));
        lines << QStringLiteral("  nivel: ") + parts.join(QStringLiteral(", "));
        for (auto it = topics.begin(); it != topics.end(); ++it)
            lines << QStringLiteral("  tema %1: %2").arg(it.key()).arg(it.value());
    }
    std::size_t rows = 0;
    for (const Career& c : careers)
        rows += c.averages.size();
    lines << QStringLiteral("Carreras: %1, zonas: %2, promedios de admisión: %3")
                 .arg(careers.size())
                 .arg(zones.size())
                 .arg(rows);
    return lines.join('\n');
}

Content load(const QString& folder)
{
    Reader r;
    Content c;
    const QDir root(folder);
    const QDir bank(root.filePath(QStringLiteral("bank")));
    if (!bank.exists()) {
        r.problems << QStringLiteral("%1: no existe la carpeta bank/").arg(root.path());
    } else {
        QStringList files;
        QDirIterator it(bank.path(), { QStringLiteral("*.yaml"), QStringLiteral("*.yml") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString& f : files)
            readBankFile(r, f, root.relativeFilePath(f), c);
        checkBank(r, c);
    }
    const QString careers = root.filePath(QStringLiteral("careers.yaml"));
    if (!QFile::exists(careers))
        r.problems << QStringLiteral("%1: falta el archivo de carreras").arg(careers);
    else
        readCareers(r, careers, root.relativeFilePath(careers), c);
    if (!r.problems.isEmpty())
        throw ContentError(r.problems);
    return c;
}

}
