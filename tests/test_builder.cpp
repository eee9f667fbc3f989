// The database build: schema and data from sources, source errors with their lines, refreshing an
// existing database without losing students, and the oskadb cipher commands.

#include "support/Fixture.h"

#include "app/Variables.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/QuestionLoader.h"
#include "core/settings/Settings.h"
#include "tools/Catalog.h"
#include "tools/Content.h"
#include "tools/DatabaseBuilder.h"
#include "tools/EngineFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

namespace {

// The table name is pasted into the SQL because Firebird takes parameters for values, not for
// identifiers, so callers pass plain table names. An aggregate without grouping returns one row
// even for an empty table, so row 0 exists and an empty table gives 0.
int count(Connection& db, const QString& table)
{
    return db.query(QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(table)).integer(0, "N");
}

// Replaces the first `from` in the file by `to`, byte for byte; returns the new contents.
QByteArray replaceBytes(const QString& path, const QByteArray& from, const QByteArray& to)
{
    // Works on bytes instead of QString because some rows of badSourcesNameTheLineOfTheItem put
    // invalid UTF-8 or a NUL into the file, and a trip through QString would alter them. The
    // replacement is limited to the first match, so a caller who wants a later item has to pass a
    // `from` long enough to be unique up to there.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // qFail is called directly because QFAIL expands to a bare return, which does not compile
        // in a function with a result. It records the failure without leaving the caller, so the
        // caller has to ask QTest::currentTestFailed() before it relies on the returned bytes.
        QTest::qFail(qPrintable(path), __FILE__, __LINE__);
        return {};
    }
    QByteArray text = f.readAll();
    f.close();
    const qsizetype at = text.indexOf(from);
    // A text that is not found fails the test. Otherwise a change in the generated content would
    // leave the file as it was, and the test would go on with a source that has no fault in it.
    if (at < 0) {
        QTest::qFail(from.constData(), __FILE__, __LINE__);
        return {};
    }
    text.replace(at, from.size(), to);
    // The file is opened again with Truncate because the new contents may be shorter than the old,
    // and the tail of the old ones would stay behind them.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QTest::qFail(qPrintable(path), __FILE__, __LINE__);
    f.write(text);
    return text;
}

// Turns the exception of the loader into a list that can be compared: an empty list means that the
// folder loaded. ContentError is the one type caught, so anything else thrown on a bad source
// leaves this function and fails the test that called it.
QStringList problemsOf(const QString& folder)
{
    try {
        content::load(folder);
    } catch (const content::ContentError& e) {
        return e.problems;
    }
    return {};
}

// Every stored text of the bank decoded with the settings equals the source text.
void checkBankDecodes(const content::Content& c)
{
    // The passphrases come from Settings::current(), so those in memory must be the ones the open
    // database was enciphered with, and `c` must be the content it was built from. The comparison
    // macros return from this function alone: after a mismatch the calling test is marked as
    // failed but goes on with its next line.
    const Settings& s = Settings::current();
    Connection db(Connection::mainDatabase);
    db.connect();
    // The counts are compared first because the loops below walk the sources: a row the database
    // holds in excess, such as a question that should have been retired, would not be noticed
    // there.
    QCOMPARE(count(db, "ADM_REACTIVOS"), static_cast<int>(c.questions.size()));
    QCOMPARE(count(db, "ADM_CASOS"), static_cast<int>(c.cases.size()));
    // Texts are gathered by id so that the order in which the engine returns the rows does not
    // matter. A missing id later gives an empty string from value(), which differs from any source
    // text that is not empty.
    QHash<int, QString> statements, options, passages;
    const ResultSet q = db.query("SELECT REA_ID, REA_TEXTOPREGUNTA FROM ADM_REACTIVOS");
    for (int i = 0; i < q.count(); ++i)
        statements.insert(q.integer(i, "REA_ID"),
            cipher::decode_text(s.questionPassphrase, cipher::Kind::Des, q.bytes(i, "REA_TEXTOPREGUNTA")));
    // Options and passages are decoded with Twofish, each with a passphrase of its own, while
    // statements use DES. A mix-up of passphrase or cipher shows up as a text that differs from
    // its source.
    const ResultSet o = db.query("SELECT DRE_ID, DRE_TEXTO FROM ADM_DETREACTIVO");
    for (int i = 0; i < o.count(); ++i)
        options.insert(o.integer(i, "DRE_ID"),
            cipher::decode_text(s.optionPassphrase, cipher::Kind::Twofish, o.bytes(i, "DRE_TEXTO")));
    const ResultSet k = db.query("SELECT CAS_ID, CAS_CONTENIDO FROM ADM_CASOS");
    for (int i = 0; i < k.count(); ++i)
        passages.insert(k.integer(i, "CAS_ID"),
            cipher::decode_text(s.casePassphrase, cipher::Kind::Twofish, k.bytes(i, "CAS_CONTENIDO")));
    db.disconnect();
    for (const auto& question : c.questions) {
        QCOMPARE(statements.value(question.id), question.text);
        // An option's id is its question's id times ten plus its place counted from 1: the third
        // option of question 1251006 is 1251006 * 10 + 2 + 1 = 12510063. With a single digit for
        // the place, ids of neighbouring questions stay apart for up to nine options.
        for (int i = 0; i < question.options.size(); ++i)
            QCOMPARE(options.value(question.id * 10 + i + 1), question.options[i].text);
    }
    for (const auto& passage : c.cases)
        QCOMPARE(passages.value(passage.id), passage.text);
}

}

// Tests that need a database build one in a folder of their own, so they do not depend on each
// other's rows. Settings::current() is shared by the whole process, which is why tests that
// prepare a folder by hand empty it first. Some tests call content::load and DatabaseBuilder
// directly. Others start the real oskadb as a child process, where exit status, error output and
// file locks matter.
class TestBuilder : public QObject {
    Q_OBJECT
private slots:
    // The numbers expected here are those of the generated content that ProgramFolder uses when it
    // is given no folder. A change in that generator has to be carried over to these counts and to
    // the tests that name its questions, such as 1252030 as the last of its file.
    void buildsSchemaAndData()
    {
        fixture::ProgramFolder folder;
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        Connection db(Connection::mainDatabase);
        db.connect();
        QCOMPARE(count(db, "ADM_REACTIVOS"), 120);
        QCOMPARE(count(db, "ADM_CASOS"), 2);
        QCOMPARE(count(db, "ADM_REGIONES"), 5);
        // Each of the twelve careers has four rows in this table. textsAtTheColumnLengthsBuild
        // checks the same factor on a single career, by name.
        QCOMPARE(count(db, "ADM_CALIFICACIONESDECARRERAS"), 12 * 4);
        // The tables of students, exams and work rows have to exist and be empty in a new
        // database; a missing table would make the query fail instead of giving 0.
        for (const char* empty : { "ADM_USUARIOS", "ADM_EXAMENES", "ADM_EXAMENESDETALLE", "ADM_EXAMENESDETALLE2",
                 "ADM_CADENA", "ADM_CADENA2" })
            QCOMPARE(count(db, empty), 0);
        // Three-option question 3, five-option question 7, correct option at place n % count.
        QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_DETREACTIVO WHERE DRE_REACTIVO = 1251003").integer(0, "N"), 3);
        QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_DETREACTIVO WHERE DRE_REACTIVO = 1251007").integer(0, "N"), 5);
        // Question 6 has four options, and 6 % 4 = 2 counted from 0 is the third place, so the
        // stored answer is the option id 12510063 and not the bare place. By the same rule
        // question 1 has its second option marked, which the rows of sourceErrorsNameFileAndLine
        // rely on.
        QCOMPARE(db.query("SELECT REA_RESPUESTACORRECTA FROM ADM_REACTIVOS WHERE REA_ID = 1251006")
                     .integer(0, "REA_RESPUESTACORRECTA"),
            12510063);
        // FAMILIAPLANREA_DS is read like a table and takes the subject as its argument. It gives
        // the ids as text in CADENA and numbers its rows in ORDEN from 1, so the row at index 29
        // carries 30.
        const ResultSet candidates = db.query("SELECT * FROM FAMILIAPLANREA_DS(1254)");
        QCOMPARE(candidates.count(), 30);
        QCOMPARE(candidates.text(0, "CADENA"), QStringLiteral("1254001"));
        QCOMPARE(candidates.integer(29, "ORDEN"), 30);
        // RDB$RELATION_FIELDS is Firebird's own catalogue with one row per column of a table, so
        // exactly one row says that DEX_ID2 exists even though the table itself is empty.
        QVERIFY(db.query("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'ADM_EXAMENESDETALLE2' AND "
                         "RDB$FIELD_NAME = 'DEX_ID2'")
                    .count()
            == 1);
        db.disconnect();

        Connection careers(Connection::careersDatabase);
        careers.connect();
        QCOMPARE(count(careers, "CARRERAS"), 12);
        // Ordered by name so that row 0 is known. The columns are then asked for in lower case
        // although the SQL names them in upper case, so the lookup by name has to ignore case.
        const ResultSet first = careers.query("SELECT * FROM CARRERAS ORDER BY CARR_NOMBRE");
        QCOMPARE(first.text(0, "carr_nombre"), QStringLiteral("Carrera 001"));
        QCOMPARE(first.integer(0, "carr_de_zona4"), 120);
        careers.disconnect();

        checkBankDecodes(content::load(folder.contentPath()));

        // The settings file holds the passphrases the bank was enciphered with, of the promised shape.
        Settings s;
        // Loaded from the file into a separate object instead of read from Settings::current(), so
        // that what was written to disk is checked and not what the build left in memory.
        QVERIFY(Settings::load(folder.path(), s));
        QCOMPARE(s.keyPassphrase.size(), 99);
        QVERIFY(s.keyPassphrase.contains('\xf1'));
        QCOMPARE(s.questionPassphrase.size(), 199);
        QCOMPARE(s.casePassphrase.size(), 199);
        // The cast is needed where char is signed: a byte such as 0xF1 would compare as a negative
        // number there and `> 127` would not hold for any byte.
        QVERIFY(std::any_of(s.casePassphrase.begin(), s.casePassphrase.end(),
            [](char c) { return static_cast<unsigned char>(c) > 127; }));
        QCOMPARE(s.databasePassword, QStringLiteral("tarnquill"));
    }

    void realContentBuildsAndDecodes()
    {
        // The shipped bank: every stored text decodes back to its source, every subject can be drawn.
        fixture::ProgramFolder folder(fixture::sourceContent());
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        const content::Content c = content::load(fixture::sourceContent());
        checkBankDecodes(c);
        Connection db(Connection::mainDatabase);
        db.connect();
        // FIRST 25 caps the result, so a count of exactly 25 says that the subject has at least
        // that many candidates. subjectWithTooFewQuestionsIsRefused covers the other side, a
        // source with 24.
        for (int code : content::subjectCodes)
            QVERIFY(
                db.query(
                      QStringLiteral("Select FIRST 25 * from FAMILIAPLANREA_DS(%1) ORDER BY NALEAT2(1000)").arg(code))
                    .count()
                == 25);
        QCOMPARE(count(db, "ADM_CALIFICACIONESDECARRERAS") > 0, true);
        db.disconnect();
    }

    // Each row makes one change in the generated sources and gives a regular expression for the
    // message. The line is left as \d+ because these rows check that a line is named;
    // badSourcesNameTheLineOfTheItem checks which one.
    void sourceErrorsNameFileAndLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        const QString bank = QStringLiteral("bank/1251/preguntas.yaml");
        // Question 1 already has its second option marked as correct, so marking the third gives
        // two. The next row takes the mark off the second option instead and leaves none.
        QTest::newRow("two correct options") << bank << "      - \"Opción 3 de 1\""
                                             << "      - correct: \"Opción 3 de 1\""
                                             << "preguntas.yaml:\\d+: .*2 opciones correctas";
        QTest::newRow("no correct option") << bank << "      - correct: \"Opción 2 de 1\""
                                           << "      - \"Opción 2 de 1\""
                                           << "preguntas.yaml:\\d+: .*0 opciones correctas";
        // Question 3 is the one with three options, so dropping a single option is enough to bring
        // it down to the two that are refused. On a question of four options the same change would
        // leave three, which are accepted.
        QTest::newRow("too few options") << bank << "      - \"Opción 3 de 3\"\n"
                                         << ""
                                         << "preguntas.yaml:\\d+: .*tiene 2 opciones";
        QTest::newRow("empty text") << bank << "text: \"Pregunta 2 de 1251\""
                                    << "text: \"\""
                                    << "preguntas.yaml:\\d+: «text» está vacío";
        QTest::newRow("repeated option") << bank << "\"Opción 3 de 2\""
                                         << "\"Opción 1 de 2\""
                                         << "preguntas.yaml:\\d+: la pregunta 1251002 repite la opción";
        // The first use of the id stands; the message is expected to name the id that is already
        // taken, 1251001, which is what the second question now carries.
        QTest::newRow("duplicate id") << bank << "id: 1251002"
                                      << "id: 1251001"
                                      << "preguntas.yaml:\\d+: la pregunta 1251001 ya está";
        // The case number keeps its shape and merely refers to a passage that is not defined, so
        // the error comes from matching questions with passages and not from reading the number.
        QTest::newRow("missing passage") << "bank/1254/preguntas.yaml"
                                         << "case: 125402"
                                         << "case: 125499"
                                         << "preguntas.yaml:\\d+: .*caso 125499";
        QTest::newRow("career without places") << "careers.yaml"
                                               << "    places: [10, 0, 5, 30, 7]\n"
                                               << ""
                                               << "careers.yaml:\\d+: «places» de «Carrera 001»";
        // A key written twice: the reader would keep one of the two without a word.
        QTest::newRow("a question's key twice") << bank << "    text: \"Pregunta 2 de 1251\"\n"
                                                << "    text: \"Pregunta 2 de 1251\"\n    text: \"Otra\"\n"
                                                << "preguntas.yaml:\\d+: la clave «text» se repite \\(ya está en la "
                                                   "línea \\d+\\)";
        QTest::newRow("a career's key twice") << "careers.yaml"
                                              << "    places: [10, 0, 5, 30, 7]\n"
                                              << "    places: [10, 0, 5, 30, 7]\n    places: [1, 1, 1, 1, 1]\n"
                                              << "careers.yaml:\\d+: la clave «places» se repite";
        // The bracket that is opened and not closed makes the YAML itself unreadable. The parser's
        // own error has to come out in the same form as the others, with file and line.
        QTest::newRow("bad YAML") << bank << "subject: 1251"
                                  << "subject: [1251"
                                  << "preguntas.yaml:\\d+: YAML no válido";
    }
    void sourceErrorsNameFileAndLine()
    {
        QFETCH(QString, file);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        fixture::replaceInFile(QDir(dir.path()).filePath(file), from, to);
        // The sources are read without building a database, which keeps these rows fast and shows
        // that the errors are found before the engine is involved.
        const QStringList problems = problemsOf(dir.path());
        QVERIFY2(!problems.isEmpty(), "the error was not found");
        const QRegularExpression re(expected);
        // One matching problem is enough, because a single change may lead to further messages.
        // When none matches, the whole list is printed to show what was reported instead.
        QVERIFY2(
            std::any_of(problems.begin(), problems.end(), [&](const QString& p) { return re.match(p).hasMatch(); }),
            qPrintable(problems.join('\n')));
    }

    // Each bad source gives one problem naming the file and the line of the item at fault (the line
    // where `marker` stands once the change is made), and never anything worse.
    void badSourcesNameTheLineOfTheItem_data()
    {
        // The types of the columns matter to QtTest: a plain literal is stored as a QString, so
        // the three columns of bytes need an explicit QByteArray in every row, while file and
        // message can be given as text. The message is used as a regular expression, so
        // parentheses and plus signs in it are escaped.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<QString>("message");
        const QString bank = QStringLiteral("bank/1251/preguntas.yaml");
        const QString passages = QStringLiteral("bank/1254/preguntas.yaml");
        const QString careers = QStringLiteral("careers.yaml");
        // The quotes are part of the value so that it can stand in for a quoted name as it is and
        // also serve as the marker. The name inside has 201 characters, one more than the column
        // holds.
        const QByteArray long201 = '"' + QByteArray(201, 'x') + '"';

        // Missing keys, at the line of the item that lacks them.
        QTest::newRow("question without id")
            << bank << QByteArray("  - id: 1251002\n    topic") << QByteArray("  - topic") << QByteArray("  - topic")
            << "falta el «id» de la pregunta";
        // A key that is absent has no line of its own, so the marker is the first line of the
        // question, where the item begins.
        QTest::newRow("question without text") << bank << QByteArray("    text: \"Pregunta 4 de 1251\"\n")
                                               << QByteArray() << QByteArray("  - id: 1251004") << "falta «text»";
        QTest::newRow("question without options")
            << bank
            << QByteArray("    options:\n      - \"Opción 1 de 5\"\n      - correct: \"Opción 2 de 5\"\n"
                          "      - \"Opción 3 de 5\"\n      - \"Opción 4 de 5\"\n")
            << QByteArray() << QByteArray("  - id: 1251005") << "falta la lista «options»";
        // The id is included in the text to replace because the topic and level lines are repeated
        // in other questions, and replaceBytes would change the first of them instead of the one
        // in question 6.
        QTest::newRow("question without level")
            << bank << QByteArray("1251006\n    topic: \"Aritmética\"\n    level: fácil\n")
            << QByteArray("1251006\n    topic: \"Aritmética\"\n") << QByteArray("  - id: 1251006") << "falta «level»";
        QTest::newRow("passage without id")
            << passages << QByteArray("  - id: 125402\n    source") << QByteArray("  - source")
            << QByteArray("  - source") << "falta el «id» del caso";
        QTest::newRow("file without subject")
            << bank << QByteArray("subject: 1251\n") << QByteArray() << QByteArray("questions:") << "falta «subject»";
        QTest::newRow("career without area")
            << careers << QByteArray("\"Carrera 002\"\n    area: 2\n") << QByteArray("\"Carrera 002\"\n")
            << QByteArray("  - name: \"Carrera 002\"") << "falta «area»";
        QTest::newRow("career without name") << careers << QByteArray("  - name: \"Carrera 003\"\n    area")
                                             << QByteArray("  - area") << QByteArray("  - area: 3") << "falta «name»";
        QTest::newRow("career without applicants")
            << careers << QByteArray("    applicants: [80, 0, 2, 120, 7]\n") << QByteArray()
            << QByteArray("  - name: \"Carrera 004\"") << "«applicants» de «Carrera 004» debe tener cinco";
        QTest::newRow("zone without short name") << careers << QByteArray("    short: \"Z3\"\n") << QByteArray()
                                                 << QByteArray("  - name: \"Zona 3\"") << "falta «short»";

        // Items of the wrong shape.
        QTest::newRow("question that is a text")
            << bank << QByteArray("questions:\n") << QByteArray("questions:\n  - \"suelta\"\n")
            << QByteArray("  - \"suelta\"") << "cada pregunta debe ser un bloque";
        // The brackets turn the option into a YAML list that holds the same text. The file stays
        // valid YAML, so it is the check of the option's shape that has to refuse it.
        QTest::newRow("option that is a list")
            << bank << QByteArray("      - \"Opción 1 de 2\"") << QByteArray("      - [\"Opción 1 de 2\"]")
            << QByteArray("      - [\"Opción 1 de 2\"]") << "una opción es un texto";
        QTest::newRow("id that is a list") << bank << QByteArray("id: 1251008") << QByteArray("id: [1251008]")
                                           << QByteArray("id: [1251008]") << "debe ser un número entero";
        QTest::newRow("zone that is a text")
            << careers << QByteArray("  - name: \"Zona 5\"\n    short: \"Z5\"\n") << QByteArray("  - \"Zona 5\"\n")
            << QByteArray("  - \"Zona 5\"") << "cada zona debe tener";
        QTest::newRow("career that is a text")
            << careers << QByteArray("careers:\n") << QByteArray("careers:\n  - \"Suelta\"\n")
            << QByteArray("  - \"Suelta\"") << "cada carrera debe tener";
        QTest::newRow("places that are a map")
            << careers << QByteArray("places: [50, 0, 5, 30, 7]") << QByteArray("places: {a: 1}")
            << QByteArray("places: {a: 1}") << "«places» de «Carrera 005» debe tener cinco";
        QTest::newRow("averages row that is a number")
            << careers << QByteArray("      3: [40, 41, 42, 43, 41.5]") << QByteArray("      3: 40")
            << QByteArray("      3: 40") << "cada fila de «averages» tiene cinco números";

        // Lengths of the columns the texts are stored in.
        QTest::newRow("career name too long") << careers << QByteArray("\"Carrera 006\"") << long201 << long201
                                              << "«name» tiene 201 caracteres; caben como máximo 200";
        // The marker is the run of letters without its quotes. It occurs once in the changed file,
        // so its line is that of the topic itself and not that of the question's first line.
        QTest::newRow("topic too long") << bank << QByteArray("\"Geometría\"") << '"' + QByteArray(101, 't') + '"'
                                        << QByteArray(101, 't')
                                        << "«topic» tiene 101 caracteres; caben como máximo 100";
        QTest::newRow("zone name too long")
            << careers << QByteArray("\"Zona 2\"") << '"' + QByteArray(101, 'z') + '"' << QByteArray(101, 'z')
            << "«name» tiene 101 caracteres; caben como máximo 100";
        QTest::newRow("zone short name too long")
            << careers << QByteArray("\"Z4\"") << '"' + QByteArray(41, 'z') + '"' << QByteArray(41, 'z')
            << "«short» tiene 41 caracteres; caben como máximo 40";
        // 201 letters ñ take 402 bytes in UTF-8. The message has to say 201, so the length is
        // counted in characters; counted in bytes, a name of 101 such letters would already be
        // refused for a column of 200.
        QTest::newRow("accented letters count once")
            << careers << QByteArray("\"Carrera 007\"") << '"' + QString(201, QChar(0xF1)).toUtf8() + '"'
            << QString(201, QChar(0xF1)).toUtf8() << "«name» tiene 201 caracteres";

        // Bytes and characters a text may not hold.
        QTest::newRow("invalid UTF-8") << bank << QByteArray("\"Pregunta 9 de 1251\"")
                                       << QByteArray("\"Pregunta \xff\xfe de 1251\"") << QByteArray("Pregunta \xff")
                                       << "no está en UTF-8 válido";
        // C0 AF is the two-byte form of "/", which UTF-8 forbids because the character has a
        // one-byte form. A decoder that only puts the bits together would accept it, so this row
        // is separate from the one with impossible bytes.
        QTest::newRow("overlong UTF-8") << bank << QByteArray("\"Pregunta 9 de 1251\"")
                                        << QByteArray("\"Pregunta \xc0\xaf de 1251\"") << QByteArray("Pregunta \xc0")
                                        << "no está en UTF-8 válido";
        // QByteArray built from a plain literal ends at the first NUL, so the length is given. In
        // the marker the ó counts for two bytes, which makes the tenth byte the NUL itself.
        QTest::newRow("NUL byte") << bank << QByteArray("\"Opción 1 de 10\"") << QByteArray("\"Opción 1\0 de 10\"", 17)
                                  << QByteArray("Opción 1\0", 10) << "carácter nulo \\(NUL\\)";
        // Here the file holds a backslash and a zero, both ordinary characters, and the NUL
        // appears once YAML has decoded the escape. A check on the bytes of the file cannot see
        // it, so the decoded text has to be checked too. The next row does the same with \a, which
        // YAML decodes to U+0007.
        QTest::newRow("NUL escape") << careers << QByteArray("\"Carrera 008\"") << QByteArray("\"Carrera\\0 008\"")
                                    << QByteArray("Carrera\\0") << "el texto contiene un carácter nulo \\(NUL\\)";
        QTest::newRow("control character escape")
            << bank << QByteArray("\"Porque sí.\"") << QByteArray("\"Porque\\a sí.\"") << QByteArray("Porque\\a")
            << "el texto contiene el carácter de control U\\+0007";

        // Topics come from the subject's list, written exactly.
        QTest::newRow("topic outside the list")
            << bank << QByteArray("\"Geometría\"") << QByteArray("\"Trigonometría\"") << QByteArray("\"Trigonometría\"")
            << "el tema «Trigonometría» no es de la materia 1251; sus temas son: "
               "Aritmética, Álgebra";
        QTest::newRow("topic of another subject")
            << bank << QByteArray("\"Geometría\"") << QByteArray("\"Sintaxis\"") << QByteArray("\"Sintaxis\"")
            << "el tema «Sintaxis» no es de la materia 1251";
        // The topics are compared letter by letter, so the same word without its accent is a
        // different topic and is refused, not silently added as a new one.
        QTest::newRow("topic without its accent") << bank << QByteArray("\"Geometría\"") << QByteArray("\"Geometria\"")
                                                  << QByteArray("\"Geometria\"") << "el tema «Geometria» no es de";

        // Zones are told apart by their names.
        QTest::newRow("repeated zone name") << careers << QByteArray("\"Zona 4\"") << QByteArray("\"zona 2\"")
                                            << QByteArray("\"zona 2\"") << "el nombre de zona «zona 2» ya está";
        QTest::newRow("repeated zone short name")
            << careers << QByteArray("short: \"Z5\"") << QByteArray("short: \"z1\"")
            << QByteArray("  - name: \"Zona 5\"") << "el nombre corto de zona «z1» ya está";
    }
    void badSourcesNameTheLineOfTheItem()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, marker);
        QFETCH(QString, message);
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        // The changed bytes are kept because the expected line is worked out from them. Counting
        // in the original would be off for the rows that add or remove lines.
        const QByteArray text = replaceBytes(QDir(dir.path()).filePath(file), from, to);
        // replaceBytes returns normally after it has recorded a failure, so the test is stopped
        // here before it searches an empty array.
        QVERIFY(!QTest::currentTestFailed());
        const qsizetype at = text.indexOf(marker);
        QVERIFY2(at >= 0, marker.constData());
        // Lines are counted from 1: a marker in the first line has no line feed before it and
        // gives 0 + 1 = 1. Counting in bytes is correct here even with invalid UTF-8 in the text,
        // since a line feed is one byte.
        const int line = static_cast<int>(text.left(at).count('\n')) + 1;
        const QStringList problems = problemsOf(dir.path());
        // The file is escaped because its dot would match any character, while the message goes in
        // as written so that a row can use the syntax of expressions. The anchor at the start
        // makes sure that the problem begins with the path, relative to the content folder.
        const QRegularExpression re(
            QStringLiteral("^%1:%2: .*%3").arg(QRegularExpression::escape(file)).arg(line).arg(message));
        QVERIFY2(
            std::any_of(problems.begin(), problems.end(), [&](const QString& p) { return re.match(p).hasMatch(); }),
            qPrintable(QStringLiteral("expected %1\n").arg(re.pattern()) + problems.join('\n')));
    }

    void toolReportsMissingKeysAndExitsWithAnError()
    {
        // The real tool, on a question without id: an error with file and line and exit status 1, for
        // both commands, and nothing built.
        QTemporaryDir dir;
        fixture::writeContent(dir.filePath("content"));
        // The question without id is in the third subject, so the tool has to go through files
        // without fault before it meets the error. The path checked below then shows that it names
        // the right one.
        replaceBytes(dir.filePath("content/bank/1253/preguntas.yaml"), "  - id: 1253007\n    topic", "  - topic");
        for (const char* command : { "check", "build" }) {
            QProcess p;
            p.start(fixture::builtProgramFolder() + "/oskadb",
                { command, "--content", dir.filePath("content"), "--out", dir.filePath("out") });
            // The time limit keeps a tool that hangs from stopping the whole run. The exit status
            // is compared apart from the code because a crash is no normal exit, whatever number
            // comes with it.
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 1);
            const QString errors = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(errors.startsWith("bank/1253/preguntas.yaml:"), qPrintable(errors));
            QVERIFY2(errors.contains("falta el «id» de la pregunta"), qPrintable(errors));
        }
        // Checked after both commands: the error must stop `build` before the main database is
        // created in the output folder. `check` is given the same --out and must leave nothing
        // there either.
        QVERIFY(!QFileInfo::exists(dir.filePath("out/FBEMB.DLL")));
    }

    void textsAtTheColumnLengthsBuild()
    {
        // The longest texts the check lets through are stored whole, accented letters and all.
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        // These lengths are the limits themselves, 200, 100 and 40, where
        // badSourcesNameTheLineOfTheItem uses one more of each. Together the two tests fix the
        // border from both sides.
        const QString careerName = QString(200, QChar(0xF1));
        const QString zoneName = QString(100, QChar(0xE9));
        // Forty euro signs take 120 bytes in UTF-8, so a check or a column that counted those
        // bytes would not take them.
        const QString shortName = QString::fromUtf8("€").repeated(40);
        const QString topic = QStringLiteral("Probabilidad y estadística"); // topics come from the list
        const QString careers = QDir(dir.path()).filePath("careers.yaml");
        replaceBytes(careers, "\"Carrera 006\"", '"' + careerName.toUtf8() + '"');
        replaceBytes(careers, "\"Zona 2\"", '"' + zoneName.toUtf8() + '"');
        replaceBytes(careers, "\"Z4\"", '"' + shortName.toUtf8() + '"');
        replaceBytes(QDir(dir.path()).filePath("bank/1251/preguntas.yaml"), "topic: \"Geometría\"",
            "topic: \"" + topic.toUtf8() + '"');
        // The loader has to accept the texts before the build is tried, so that a failure further
        // down is known to come from the engine or the builder.
        QVERIFY(problemsOf(dir.path()).isEmpty());
        fixture::ProgramFolder folder(dir.path());
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        Connection careersDb(Connection::careersDatabase);
        careersDb.connect();
        // The search compares the stored name with the full 200 letters, so a name cut short or
        // with altered accents gives 0. It goes in as a parameter, which leaves its encoding to
        // the connection.
        QCOMPARE(careersDb.query("SELECT COUNT(*) AS N FROM CARRERAS WHERE CARR_NOMBRE = :n", { { "n", careerName } })
                     .integer(0, "N"),
            1);
        QCOMPARE(careersDb.query("SELECT ZON_NOMBRE FROM CARR_ZONAS WHERE ZON_ID = 2").text(0, "ZON_NOMBRE"), zoneName);
        QCOMPARE(careersDb.query("SELECT ZON_CORTO FROM CARR_ZONAS WHERE ZON_ID = 4").text(0, "ZON_CORTO"), shortName);
        careersDb.disconnect();
        Connection db(Connection::mainDatabase);
        db.connect();
        // The first "Geometría" of the file belongs to question 1251002, and replaceBytes changes
        // that one, so this is the question to look at.
        QCOMPARE(db.query("SELECT REA_TEMA FROM ADM_REACTIVOS WHERE REA_ID = 1251002").text(0, "REA_TEMA"), topic);
        QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_CALIFICACIONESDECARRERAS WHERE CALCAR_NOMBRE = :n",
                       { { "n", careerName } })
                     .integer(0, "N"),
            4);
        db.disconnect();
    }

    void errorLineIsTheQuestionsLine()
    {
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        const QString file = QDir(dir.path()).filePath("bank/1251/preguntas.yaml");
        fixture::replaceInFile(file, "      - \"Opción 3 de 1\"", "      - correct: \"Opción 3 de 1\"");
        const QStringList problems = problemsOf(dir.path());
        // Exactly one problem is expected, so the two correct options are reported once for the
        // question and not once for each option marked.
        QCOMPARE(problems.size(), 1);
        // The options of question 1 start on line 8 of the generated file.
        QVERIFY2(problems.first().startsWith("bank/1251/preguntas.yaml:8:"), qPrintable(problems.first()));
    }

    void subjectWithTooFewQuestionsIsRefused()
    {
        QTemporaryDir dir;
        // The first number is the count of questions per subject, as the message with 24 shows. It
        // is one short of the 25 that realContentBuildsAndDecodes draws from each subject, and
        // each of the four subjects is refused with a problem of its own.
        fixture::writeContent(dir.path(), { 24, 3 });
        const QStringList problems = problemsOf(dir.path());
        QCOMPARE(problems.size(), 4);
        QVERIFY(problems.first().contains("tiene 24 preguntas"));
    }

    void markupIsNormalised_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("stored");
        QTest::newRow("power") << "2<sup>3</sup>"
                               << "2<sup>3</sup>";
        QTest::newRow("literal less-than") << "x < 3 & y > 2"
                                           << "x &lt; 3 &amp; y &gt; 2";
        // Every line feed between texts becomes a <br>, so an empty line gives two. The line feed
        // that ends the text is dropped, or each text taken from a YAML block would end with an
        // empty line.
        QTest::newRow("line breaks") << "uno\n\ndos\n"
                                     << "uno<br><br>dos";
        // Characters that cp1252 does not have are stored as numeric references in decimal: π is
        // U+03C0, which is 960, ≤ is U+2264, which is 8804, and √ is U+221A, which is 8730. The
        // letters of the next row exist in cp1252 and stay as they are.
        QTest::newRow("outside cp1252") << QString::fromUtf8("π ≤ √2") << "&#960; &#8804; &#8730;2";
        QTest::newRow("accents kept") << QString::fromUtf8("¿Qué año?") << QString::fromUtf8("¿Qué año?");
        QTest::newRow("other tags escaped") << "<script>"
                                            << "&lt;script&gt;";
        // Rich text shows a run of spaces as one. The first space stays ordinary, so that a line
        // can still break there, and the others become non-breaking: three spaces give one space
        // and two &nbsp;.
        QTest::newRow("runs of spaces kept") << "a   b"
                                             << "a &nbsp;&nbsp;b";
        const QString table = QStringLiteral(
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-collapse: collapse\">");
        // The blanks between rows and cells are source layout; the line break before the table is not a line;
        // figures are aligned right, words left, headings as headings.
        QTest::newRow("table") << QString::fromUtf8("Ventas:\n\n<table>\n  <tr><th>Mes</th> <th>Total</th></tr>\n"
                                                    "  <tr><td>Enero</td><td>$1 250</td></tr>\n"
                                                    "  <tr><td>Febrero <b>(*)</b></td><td>−3.5 %</td></tr>\n"
                                                    "</table>\n\nNota.")
                               << "Ventas:<br>" + table
                + QString::fromUtf8("<tr><th>Mes</th><th>Total</th></tr>"
                                    "<tr><td>Enero</td><td align=\"right\">$1 250</td></tr>"
                                    "<tr><td>Febrero <b>(*)</b></td><td align=\"right\">&#8722;3.5 %</td></tr>"
                                    "</table><br><br>Nota.");
        // The tags are recognised in capitals and written in lower case. The single line feed
        // before the table disappears, since it only separates the table from the text above.
        QTest::newRow("table right under a line") << "A\n<TABLE><tr><td>x</td></tr></TABLE>"
                                                  << "A" + table + "<tr><td>x</td></tr></table>";
        // A tag is recognised here in its bare form. With an attribute it is ordinary text and is
        // escaped whole, so a source cannot bring in formatting of its own.
        QTest::newRow("attributes are not markup") << "<td align=left>"
                                                   << "&lt;td align=left&gt;";
    }
    void markupIsNormalised()
    {
        QFETCH(QString, source);
        QFETCH(QString, stored);
        QCOMPARE(content::normalizeMarkup(source), stored);
    }

    void malformedTableIsRefused_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // An expected text that starts with a colon is taken literally and carries the exact line;
        // any other is used as a regular expression by the test below.
        QTest::addColumn<QString>("expected");
        // The passage's second paragraph is on line 8 of the generated file; a table put there starts on line 8.
        const QString second = QStringLiteral("      Segundo párrafo.\n");
        auto rows = [](const char* body) { return QString::fromUtf8(body); };
        QTest::newRow("cell not closed") << second
                                         << rows("      <table>\n      <tr><td>a<td>b</td></tr>\n      </table>\n")
                                         << ":9: tabla mal formada: falta «</td>» antes de «<td>»";
        // A table without its end is reported at the line where it opens, 8, and not at the end of
        // the text, where the search for </table> gives up.
        QTest::newRow("table not closed") << second << rows("      <table>\n      <tr><td>a</td></tr>\n")
                                          << ":8: tabla mal formada: falta «</table>»";
        QTest::newRow("closing tag alone")
            << second << rows("      a</td>\n") << ":8: tabla mal formada: «</td>» no cierra ninguna celda";
        QTest::newRow("rows of different length")
            << second
            << rows("      <table>\n      <tr><th>a</th><th>b</th></tr>\n      <tr><td>1</td></tr>\n      </table>\n")
            << ":10: tabla mal formada: una fila de 1 celdas en una tabla de 2";
        QTest::newRow("text between cells")
            << second << rows("      <table>\n      <tr><td>a</td> b </tr>\n      </table>\n")
            << ":9: tabla mal formada: texto fuera de una celda";
        QTest::newRow("table in an option")
            << QStringLiteral("\"Opción 2 de 1\"") << QStringLiteral("\"<table><tr><td>2</td></tr></table>\"")
            << "1254/preguntas.yaml:\\d+: aquí no cabe una tabla";
    }
    void malformedTableIsRefused()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        fixture::replaceInFile(QDir(dir.path()).filePath("bank/1254/preguntas.yaml"), from, to);
        const QStringList problems = problemsOf(dir.path());
        // One malformed table gives one message: the first fault must not be followed by others
        // that merely result from it.
        QCOMPARE(problems.size(), 1);
        const QString& p = problems.first();
        // The literal comparison spares the exact rows from escaping their messages, while the row
        // of the option needs an expression because its line is left open.
        if (expected.startsWith(':'))
            QVERIFY2(p.startsWith("bank/1254/preguntas.yaml" + expected), qPrintable(p));
        else
            QVERIFY2(QRegularExpression(expected).match(p).hasMatch(), qPrintable(p));
    }

    void tableRoundTripsThroughTheDatabase()
    {
        // A passage and a statement holding tables are stored as rich-text tables and decode back unchanged.
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        const QString file = QDir(dir.path()).filePath("bank/1254/preguntas.yaml");
        fixture::replaceInFile(file, "      Segundo párrafo.\n",
            "      <table>\n      <tr><th>Año</th><th>Lectores</th></tr>\n      <tr><td>2023</td><td>1 200</td></tr>\n"
            "      </table>\n");
        // This table stands in the middle of a sentence, in a quoted text of one line, so both
        // ways of writing a table go through the database: the block of the passage and the inline
        // form.
        fixture::replaceInFile(
            file, "text: \"Pregunta 5 de 1254\"", "text: \"Según <table><tr><td>x</td><td>y</td></tr></table> ¿qué?\"");
        fixture::ProgramFolder folder(dir.path());
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        const content::Content c = content::load(dir.path());
        const auto passage = std::find_if(c.cases.begin(), c.cases.end(), [](const auto& k) { return k.id == 125401; });
        QVERIFY(passage != c.cases.end());
        // The end of the passage is compared with the exact markup first. checkBankDecodes
        // compares the database with what the loader returned, so by itself it would accept a
        // table that the loader had stored in the wrong form.
        QVERIFY2(passage->text.endsWith(
                     QString::fromUtf8("montaña.<br><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                       "style=\"border-collapse: collapse\"><tr><th>Año</th><th>Lectores</th></tr>"
                                       "<tr><td align=\"right\">2023</td><td align=\"right\">1 200</td></tr></table>")),
            qPrintable(passage->text));
        checkBankDecodes(c);
    }

    // A picture named by a passage or a statement is stored once, by its path under bank/, with the bytes
    // of its file, and the stored text names it there; a refresh replaces the pictures with the bank's.
    void picturesAreStoredWithTheBankAndReplacedByARefresh()
    {
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        const QDir bank(QDir(dir.path()).filePath("bank"));
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'><rect width='40' "
                               "height='20' fill='black'/></svg>\n";
        // The folder of the picture is created when it is missing, as is the case with figuras.
        // The QVERIFY inside returns from the lambda alone, so a failed write marks the test and
        // the lines after the call still run.
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        };
        write(bank.filePath("1254/figuras/mapa.svg"), svg);
        // The comment at the end makes the bytes of this file differ from those of the map, so a
        // mix-up of the two pictures would be seen.
        write(bank.filePath("1252/cubo.svg"), svg + "<!-- cubo -->");
        const QString passages = bank.filePath("1254/preguntas.yaml");
        fixture::replaceInFile(
            passages, "      Segundo párrafo.\n", "      Segundo párrafo.\n      <img src=\"figuras/mapa.svg\">\n");
        // The passage and this statement show the same map, which has to be stored once. In the
        // C++ text \\\" gives \" in the file, the form a quote needs inside a quoted YAML text.
        fixture::replaceInFile(
            passages, "text: \"Pregunta 5 de 1254\"", "text: \"Mira <img src=\\\"figuras/mapa.svg\\\">.\"");
        fixture::replaceInFile(bank.filePath("1252/preguntas.yaml"), "text: \"Pregunta 2 de 1252\"",
            "text: \"<IMG SRC=\\\"cubo.svg\\\"/> ¿Cuántas caras?\"");
        fixture::ProgramFolder folder(dir.path());
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        content::Content c = content::load(dir.path());
        // Three texts show pictures, but two of them show the same file, so there are two
        // pictures.
        QCOMPARE(c.pictures.size(), 2);
        const auto question
            = std::find_if(c.questions.begin(), c.questions.end(), [](const auto& q) { return q.id == 1252002; });
        // The tag in capitals with its closing slash comes out in the one stored form. The name
        // gets the folder of the subject before it, cubo.svg becoming 1252/cubo.svg, so pictures
        // with the same name in two subjects do not collide.
        QCOMPARE(question->text, QStringLiteral("<img src=\"1252/cubo.svg\"> ¿Cuántas caras?"));
        const auto passage = std::find_if(c.cases.begin(), c.cases.end(), [](const auto& k) { return k.id == 125401; });
        QVERIFY2(passage->text.endsWith("Segundo párrafo.<br><img src=\"1254/figuras/mapa.svg\">"),
            qPrintable(passage->text));
        checkBankDecodes(c);
        // Opens and closes a connection of its own at every call. A connection kept open here
        // would hold the database during the refresh below, which a database in use does not
        // allow.
        const auto stored = [] {
            Connection db(Connection::mainDatabase);
            db.connect();
            const ResultSet r = db.query("SELECT IMG_NOMBRE, IMG_SVG FROM ADM_IMAGENES ORDER BY IMG_NOMBRE");
            db.disconnect();
            QMap<QString, QByteArray> pictures;
            for (int i = 0; i < r.count(); ++i)
                pictures.insert(r.text(i, "IMG_NOMBRE"), r.bytes(i, "IMG_SVG"));
            return pictures;
        };
        // The maps are put in parentheses because the preprocessor splits the arguments of a macro
        // at commas inside braces.
        QCOMPARE(stored(),
            (QMap<QString, QByteArray> {
                { "1252/cubo.svg", svg + "<!-- cubo -->" }, { "1254/figuras/mapa.svg", svg } }));

        // The statement no longer shows the cube, and the map is drawn anew.
        fixture::replaceInFile(bank.filePath("1252/preguntas.yaml"), "<IMG SRC=\\\"cubo.svg\\\"/> ", "");
        write(bank.filePath("1254/figuras/mapa.svg"), svg + "<!-- 2 -->");
        c = content::load(dir.path());
        // The refresh goes into the same folder. The result must be the map with its new bytes
        // alone: the cube goes because no text shows it any longer, although its file is still in
        // the bank.
        DatabaseBuilder(folder.path(), [](const QString&) {}).build(c);
        QCOMPARE(stored(), (QMap<QString, QByteArray> { { "1254/figuras/mapa.svg", svg + "<!-- 2 -->" } }));
    }

    // A picture that is not there, not a plain .svg name of the folder, in an option, an explanation or a
    // table, is refused with the file and line of the text that shows it.
    void badPicturesAreRefusedWithTheirLine_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        const QString second = QStringLiteral("      Segundo párrafo.\n");
        QTest::newRow("missing") << second << QStringLiteral("      Segundo.\n      <img src=\"no.svg\">\n")
                                 << ":9: falta la imagen «no.svg» (se busca en 1254/no.svg)";
        QTest::newRow("outside the folder") << second << QStringLiteral("      <img src=\"../1252/a.svg\">\n")
                                            << ":8: la imagen «<img src=\"../1252/a.svg\">» debe ser";
        QTest::newRow("not svg") << second << QStringLiteral("      <img src=\"foto.png\">\n")
                                 << ":8: la imagen «<img src=\"foto.png\">» debe ser";
        // The test writes bien.svg into the folder before loading, so in this row and the two
        // after it the picture exists and is well formed. What is refused is the place where it is
        // shown.
        QTest::newRow("in an option") << QStringLiteral("\"Opción 2 de 1\"")
                                      << QStringLiteral("\"<img src=\\\"bien.svg\\\">\"")
                                      << ":\\d+: aquí no cabe una imagen";
        QTest::newRow("in an explanation")
            << QStringLiteral("explanation: \"Porque sí.\"")
            << QStringLiteral("explanation: \"<img src=\\\"bien.svg\\\">\"") << ":\\d+: aquí no cabe una imagen";
        QTest::newRow("in a table") << second
                                    << QStringLiteral("      <table><tr><td><img src=\"bien.svg\"></td></tr></table>\n")
                                    << ":8: una imagen no cabe dentro de una tabla";
    }
    void badPicturesAreRefusedWithTheirLine()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        const QDir bank(QDir(dir.path()).filePath("bank"));
        const auto write = [&](const char* name, const QByteArray& bytes) {
            QFile f(bank.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write("1254/bien.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");
        fixture::replaceInFile(bank.filePath("1254/preguntas.yaml"), from, to);
        const QStringList problems = problemsOf(dir.path());
        QCOMPARE(problems.size(), 1);
        const QString& p = problems.first();
        // A row whose text contains \d is matched as an expression. The others are compared
        // literally, because their messages contain parentheses and dots that an expression would
        // read as syntax.
        if (expected.contains("\\d"))
            QVERIFY2(QRegularExpression("^bank/1254/preguntas.yaml" + expected).match(p).hasMatch(), qPrintable(p));
        else
            QVERIFY2(p.startsWith("bank/1254/preguntas.yaml" + expected), qPrintable(p));
    }

    // A picture is a file of the bank's own folder, of bounded size, that reaches nothing outside
    // itself: a link out of the bank or to a device, a file too large and a drawing that refers to a
    // file, a web address or a style sheet are refused with the line that shows them.
    void picturesReachNothingOutsideTheBank_data()
    {
        // Each row fills either `link` or `svg`, and the test makes the same file name, mala.svg,
        // in one way or the other. The source text that shows it is therefore equal in all rows.
        QTest::addColumn<QString>("link"); // the picture is a symbolic link to this, when not empty
        QTest::addColumn<QByteArray>("svg"); // otherwise a file with these bytes
        QTest::addColumn<QString>("expected");
        const QByteArray open = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                                "width='10' height='10'>";
        // A read of /dev/zero does not come to an end, so the link has to be refused before its
        // contents are read; a check of the size after reading would hang.
        QTest::newRow("link to a device") << "/dev/zero" << QByteArray() << "no es un archivo de la carpeta del banco";
        QTest::newRow("link out of the bank") << "/etc/hostname" << QByteArray() << "no es un archivo de la carpeta";
        QTest::newRow("link to a folder of the bank") << "." << QByteArray() << "no es un archivo normal";
        // 600 * 1024 is 614400 bytes, and the tags around the blanks add little more than a
        // hundred. The expected text stops at 614, so it does not depend on the exact length of
        // the tags.
        QTest::newRow("too large") << "" << open + QByteArray(600 * 1024, ' ') + "</svg>"
                                   << "ocupa 614";
        QTest::newRow("image of a file") << "" << open + "<image href='file:///etc/passwd'/></svg>"
                                         << "no puede hacer referencia a nada fuera de ella: tiene el enlace "
                                            "href=\"file:///etc/passwd\"";
        // The drawing declares the xlink namespace in `open`, so this is the older way of writing
        // a link, which the check must treat like a plain href.
        QTest::newRow("xlink to the web") << "" << open + "<use xlink:href='http://ejemplo.mx/a.svg#b'/></svg>"
                                          << "tiene el enlace xlink:href=\"http://ejemplo.mx/a.svg#b\"";
        // The reference is inside the value of a style attribute, where a search limited to href
        // attributes would not find it. The part after # does not make it local, because a file
        // name stands before it.
        QTest::newRow("url in a style") << ""
                                        << open + "<rect style='fill:url(fondo.svg#g)' width='5' height='5'/></svg>"
                                        << "tiene la referencia url(fondo.svg#g)";
        QTest::newRow("import in a style sheet") << "" << open + "<style>@import 'x.css';</style></svg>"
                                                 << "tiene la referencia @import";
        QTest::newRow("entities") << ""
                                  << "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
                + open + "</svg>"
                                  << "tiene una declaración de tipo de documento";
    }
    void picturesReachNothingOutsideTheBank()
    {
        QFETCH(QString, link);
        QFETCH(QByteArray, svg);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        const QDir bank(QDir(dir.path()).filePath("bank"));
        const QString picture = bank.filePath("1254/mala.svg");
        if (!link.isEmpty()) {
            // "." stands for the folder bank/1252, whose full path is known only once the
            // temporary directory exists. That target is inside the bank, so what has to stop it
            // is that it is no regular file.
            QVERIFY(QFile::link(link == "." ? bank.filePath("1252") : link, picture));
        } else {
            QFile f(picture);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(svg);
        }
        fixture::replaceInFile(
            bank.filePath("1254/preguntas.yaml"), "      Segundo párrafo.\n", "      <img src=\"mala.svg\">\n");
        const QStringList problems = problemsOf(dir.path());
        QCOMPARE(problems.size(), 1);
        // The name and line of the picture are checked at the start, and the reason anywhere after
        // them, because the rows give just the part of the message that tells their case apart.
        QVERIFY2(problems.first().startsWith("bank/1254/preguntas.yaml:8: la imagen «mala.svg» ")
                && problems.first().contains(expected),
            qPrintable(problems.first()));
    }

    void refreshKeepsStudentsAndPassphrases()
    {
        fixture::ProgramFolder folder;
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        // A copy, not a reference: the settings in memory are emptied further down and filled
        // again, and the passphrases are compared with these.
        const Settings before = Settings::current();
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            db.append("ADM_USUARIOS", { { "USUA_ID", 1 }, { "USUA_LOGIN", "abc" }, { "USUA_AREA", "3" } });
            db.execute(
                "INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) VALUES (1,1251,1,1,3)");
            // The exam's answer history: one question that stays, one the refresh retires.
            for (const int question : { 1252005, 1252030 })
                db.execute(
                    "INSERT INTO ADM_RESPUESTAS (RES_EXA_ID, RES_POSICION, RES_REA_ID, RES_OPCION, RES_CORRECTA, "
                    "RES_SEGUNDOS) VALUES (1, :p, :q, :o, 1, 12.5)",
                    { { "p", question % 100 }, { "q", question }, { "o", question * 10 + 2 } });
            db.commit();
            db.disconnect();
        }
        fixture::replaceInFile(
            QDir(folder.contentPath()).filePath("bank/1252/preguntas.yaml"), "Pregunta 5 de 1252", "Pregunta cambiada");
        {
            // Question 1252030, the file's last, is retired.
            QFile f(QDir(folder.contentPath()).filePath("bank/1252/preguntas.yaml"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            const QByteArray text = f.readAll();
            // The line feed after the id makes the match exact. Everything from there to the end
            // of the file is cut off, which leaves valid YAML because the question is the last
            // one, and 29 questions, still enough for the subject.
            const qsizetype at = text.indexOf("  - id: 1252030\n");
            QVERIFY(at > 0);
            QVERIFY(f.resize(at));
        }
        // Emptying the settings forces prepareSettings to take the passphrases from the folder's
        // file. If they stayed in memory, the comparisons below would hold even if the file had
        // not been read.
        Settings::current() = Settings();
        DatabaseBuilder builder(folder.path(), [](const QString&) {});
        builder.prepareSettings();
        builder.build(content::load(folder.contentPath()));
        QCOMPARE(Settings::current().keyPassphrase, before.keyPassphrase);
        QCOMPARE(Settings::current().casePassphrase, before.casePassphrase);
        Connection db(Connection::mainDatabase);
        db.connect();
        QCOMPARE(count(db, "ADM_USUARIOS"), 1);
        QCOMPARE(count(db, "ADM_EXAMENES"), 1);
        // One question fewer than the 120 of the first build: a refresh removes what the sources
        // no longer have, besides changing what they changed.
        QCOMPARE(count(db, "ADM_REACTIVOS"), 119);
        // Ordered by question, so index 0 is 1252005 and index 1 is 1252030. The option inserted
        // for the latter was 1252030 * 10 + 2 = 12520302.
        const ResultSet history = db.query("SELECT * FROM ADM_RESPUESTAS ORDER BY RES_REA_ID");
        QCOMPARE(history.count(), 2);
        QCOMPARE(history.integer(1, "RES_REA_ID"), 1252030);
        QCOMPARE(history.integer(1, "RES_OPCION"), 12520302);
        QCOMPARE(history.number(1, "RES_SEGUNDOS"), 12.5);
        // The history row outlives its question, so RES_REA_ID may name a question that is not in
        // the bank. Code that joins the two tables has to allow for that.
        QVERIFY(db.query("SELECT REA_ID FROM ADM_REACTIVOS WHERE REA_ID = 1252030").isEmpty());
        db.disconnect();
        checkBankDecodes(content::load(folder.contentPath()));
    }

    // A question's work row and review row hold ids, and the texts are the bank's: a refresh that
    // changes or retires the question leaves an exam in progress (and its review) showing what it
    // showed; a question shown for the first time after the refresh shows the new bank.
    void refreshKeepsWhatAnExamInProgressShows()
    {
        fixture::ProgramFolder folder;
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        ExamRandom random;
        const int retired = 1252030, changed = 1252005, later = 1252006;
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            db.append("ADM_USUARIOS", { { "USUA_ID", 1 }, { "USUA_LOGIN", "abc" }, { "USUA_AREA", "3" } });
            db.execute(
                "INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) VALUES (1,1252,1,1,3)");
            // Positions 1, 2 and 3 of the exam are the retired, the changed and the later
            // question. The first two are shown before the refresh; the third is left alone until
            // after it.
            const int questions[] = { retired, changed, later };
            // Writes every position into both work tables. The strings of the inner loop hold the
            // table and the start of its column list, which the statement then completes; for the
            // second table, with DEX_ID2, another ":p, " goes into the values so that both lists
            // have the same length.
            for (int p = 1; p <= 3; ++p)
                for (const char* row : { "ADM_EXAMENESDETALLE (DEX_ID", "ADM_EXAMENESDETALLE2 (DEX_ID, DEX_ID2" })
                    db.execute(
                        QStringLiteral("INSERT INTO %1, DEX_REACTIVO, DEX_EXAMEN, DEX_ORDEN, DEX_NOPC, DEX_RCU, "
                                       "DEX_DIF) VALUES (:p, %2:q, 1, :p, 0, 0, 1)")
                            .arg(QLatin1String(row), QLatin1String(row).contains(QLatin1String("ID2")) ? ":p, " : ""),
                        { { "p", p }, { "q", questions[p - 1] } });
            db.commit();
            db.disconnect();
        }
        const auto shown = [&](const exam::WorkTable& table, int position) {
            Connection db(Connection::mainDatabase);
            return exam::loadQuestion(db, table, 1, position, random);
        };
        // Filled in the order exam rows 1 and 2, then review rows 1 and 2. Index 1 is therefore
        // position 2 of the exam, question 1252005, and the loop after the refresh has to walk in
        // the same order for its index to match.
        std::vector<exam::ShownQuestion> before;
        for (const exam::WorkTable& table : { exam::examRows, exam::reviewRows })
            for (int p = 1; p <= 2; ++p)
                before.push_back(shown(table, p));
        QCOMPARE(before[1].statement, QStringLiteral("Pregunta 5 de 1252"));
        {
            // The first view wrote the option order and the ids only.
            Connection db(Connection::mainDatabase);
            db.connect();
            const ResultSet row = db.query("SELECT * FROM ADM_EXAMENESDETALLE WHERE DEX_ID = 2");
            // An option count and an option id above zero show that the first view fixed the order
            // of the options. The null texts show that the row depends on the bank for its words,
            // so the old words seen after the refresh were kept by the refresh and not by this
            // row.
            QVERIFY(row.integer(0, "DEX_NOPC") > 0 && row.integer(0, "DEX_OPCA_ID") > 0);
            QVERIFY(row.isNull(0, "DEX_TEXTOPREGUNTA") && row.isNull(0, "DEX_OPCA_TEXTO"));
            db.disconnect();
        }
        const QString bankFile = QDir(folder.contentPath()).filePath("bank/1252/preguntas.yaml");
        fixture::replaceInFile(bankFile, "Pregunta 5 de 1252", "Pregunta cambiada");
        fixture::replaceInFile(bankFile, "Pregunta 6 de 1252", "Pregunta nueva");
        {
            QFile f(bankFile);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const QByteArray text = f.readAll();
            const qsizetype at = text.indexOf("  - id: 1252030\n");
            QVERIFY(at > 0);
            QVERIFY(f.resize(at));
        }
        DatabaseBuilder builder(folder.path(), [](const QString&) {});
        builder.prepareSettings();
        builder.build(content::load(folder.contentPath()));
        int i = 0;
        for (const exam::WorkTable& table : { exam::examRows, exam::reviewRows })
            for (int p = 1; p <= 2; ++p, ++i) {
                const exam::ShownQuestion after = shown(table, p);
                const QString where = QStringLiteral("%1, position %2").arg(QLatin1String(table.table)).arg(p);
                // An empty statement is ruled out first, so that the comparison below cannot pass
                // with a question that was already empty before the refresh.
                QVERIFY2(!after.statement.isEmpty(), qPrintable(where));
                QVERIFY2(after.statement == before[i].statement, qPrintable(where + ": " + after.statement));
                QVERIFY2(after.options == before[i].options, qPrintable(where));
                // The ids in the slots and the letter of the correct one must stay as well. Equal
                // texts in another order would make an answer already given point to a different
                // option.
                QCOMPARE(after.slotIds, before[i].slotIds);
                QCOMPARE(after.correctLetter(), before[i].correctLetter());
            }
        // Position 3 had not been shown when the bank was refreshed, so there was nothing to
        // preserve and it takes the new text.
        QCOMPARE(shown(exam::examRows, 3).statement, QStringLiteral("Pregunta nueva"));
    }

    // The next exam and student ids come from generators: at the highest id after every build and
    // refresh, moved on by any id written without them, back to the highest left when the highest row
    // is deleted, and never the same for two attachments.
    void idGeneratorsFollowTheTables()
    {
        fixture::ProgramFolder folder;
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        // Reads both generators over a connection that is closed again, so that none is open when
        // the builder runs at the end.
        const auto values = [] {
            Connection db(Connection::mainDatabase);
            db.connect();
            const auto v
                = qMakePair(catalog::sequenceValue(db, "GEN_EXAMENES"), catalog::sequenceValue(db, "GEN_USUARIOS"));
            db.disconnect();
            return v;
        };
        QCOMPARE(values(), qMakePair(qint64(0), qint64(0)));

        fixture::addExamRecords(5, 1);
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            // The id 7 is chosen by hand and skips the ids below it, as a row written without the
            // generator may. The generator must follow to 7, or it would later hand out a number
            // already taken.
            db.append("ADM_USUARIOS", { { "USUA_ID", 7 }, { "USUA_LOGIN", "abc" }, { "USUA_AREA", "3" } });
            db.disconnect();
        }
        QCOMPARE(values(), qMakePair(qint64(5), qint64(7)));

        {
            Connection first(Connection::mainDatabase), second(Connection::mainDatabase);
            first.connect();
            second.connect();
            const auto next = [](Connection& db) {
                return db.query("SELECT NEXT VALUE FOR GEN_EXAMENES AS N FROM RDB$DATABASE").integer(0, "N");
            };
            // The two connections get 6 and 7 although neither has committed. Firebird keeps
            // generators outside transactions, and that makes the numbers different for
            // attachments that cannot see each other's rows.
            QCOMPARE(next(first), 6);
            QCOMPARE(next(second), 7);
            first.rollback();
            QCOMPARE(next(first), 8); // taken ids are not given back by a rollback
            // Deleting the highest exam brings the generator back to the highest one left.
            first.execute("DELETE FROM ADM_EXAMENES WHERE EXA_ID = 5");
            QCOMPARE(catalog::sequenceValue(first, "GEN_EXAMENES"), qint64(4));
            first.execute("DELETE FROM ADM_EXAMENES WHERE EXA_ID = 2");
            QCOMPARE(catalog::sequenceValue(first, "GEN_EXAMENES"), qint64(4));
            // The rollback brings exams 2 and 5 back, but not the generator, which stays at 4. The
            // restarts below then put one generator under the highest id and the other above it,
            // so the refresh has to correct in both directions.
            first.rollback();
            first.execute("ALTER SEQUENCE GEN_EXAMENES RESTART WITH 0");
            first.execute("ALTER SEQUENCE GEN_USUARIOS RESTART WITH 100");
            first.disconnect();
            second.disconnect();
        }
        DatabaseBuilder builder(folder.path(), [](const QString&) {});
        builder.build(content::load(folder.contentPath()));
        // Back at 5 and 7, the highest ids in the tables, whatever values the generators had
        // before the refresh.
        QCOMPARE(values(), qMakePair(qint64(5), qint64(7)));
    }

    void validationFindsADamagedIndex()
    {
        fixture::ProgramFolder folder;
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        const QString original = folder.path() + Connection::mainDatabase;
        // The file is released by the engine before it is copied, so that the copy is made of a
        // database at rest and the damage found later is the damage done here.
        DatabaseBuilder::release(original);
        // The untouched database has to pass first. If validation threw for every file, the rest
        // of the test would prove nothing.
        DatabaseBuilder::validate(original);
        // Scribble over the keys of the last index pages of a copy, as an interrupted write might.
        const QString copy = folder.path() + "dañado.fdb";
        QVERIFY(QFile::copy(original, copy));
        QFile f(copy);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // Must agree with the page size the database is created with, since the file is cut into
        // pages by it. The first byte of each page tells its type.
        const int pageSize = 8192;
        QList<int> indexPages;
        for (int page = 0; page < bytes.size() / pageSize; ++page)
            if (bytes[page * pageSize] == 7) // b-tree page
                indexPages << page;
        // Guards the slice below: with fewer than ten pages its start would be negative, and too
        // little would be damaged to be sure of an error.
        QVERIFY(indexPages.size() > 10);
        // Sixty bytes are changed in each page, from offset 60 on, which leaves the start of the
        // page and its type byte as they were. An XOR with a mask other than zero changes every
        // byte it touches, whatever its value, so the damage does not depend on the contents.
        for (int page : indexPages.mid(indexPages.size() - 10))
            for (int k = 60; k < 120; ++k)
                bytes[page * pageSize + k] = char(bytes[page * pageSize + k] ^ 0x55);
        // After readAll the position is at the end of the file, and a write there would append a
        // second database instead of replacing the first.
        QVERIFY(f.seek(0));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        try {
            DatabaseBuilder::validate(copy);
            QFAIL("the damage was not found");
        } catch (const BuildError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("errores de páginas de índices")), e.what());
        }
    }

    // After a program was killed in the middle of exams, a work table's index can be damaged: the
    // refresh makes the work tables anew and goes on, students' rows untouched. Damage in a table of
    // the students stops it, with what to do, and the folder stays as it was.
    void refreshAfterACrashSweepsTheWorkTables_data()
    {
        QTest::addColumn<QString>("damaged");
        QTest::newRow("a work table's index") << "ADM_CADENA";
        QTest::newRow("the answer history's index") << "ADM_RESPUESTAS";
    }
    void refreshAfterACrashSweepsTheWorkTables()
    {
        QFETCH(QString, damaged);
        fixture::ProgramFolder folder;
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        const QString original = folder.path() + Connection::mainDatabase;
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            db.append("ADM_USUARIOS", { { "USUA_ID", 1 }, { "USUA_LOGIN", "abc" }, { "USUA_AREA", "3" } });
            db.commit();
            // Many rows, written last, so that the last index pages of the file are the table's.
            const QString rows = damaged == "ADM_CADENA"
                ? QStringLiteral("INSERT INTO ADM_CADENA (CAD_EXAMEN, CAD_ID, CAD_DRE_ID) SELECT FIRST 60000 "
                                 "ROW_NUMBER() OVER (), 1, 1 FROM RDB$FIELDS A, RDB$FIELDS B")
                : QStringLiteral("INSERT INTO ADM_RESPUESTAS (RES_EXA_ID, RES_POSICION, RES_REA_ID, RES_OPCION, "
                                 "RES_CORRECTA, RES_SEGUNDOS) SELECT FIRST 60000 ROW_NUMBER() OVER (), 1, 1, NULL, 0, "
                                 "1 FROM RDB$FIELDS A, RDB$FIELDS B");
            // The cross join of RDB$FIELDS with itself supplies the rows, and ROW_NUMBER gives
            // each a different exam number, so the index gets 60000 distinct keys. That fills more
            // than the six pages damaged below, which keeps the damage within this table's index.
            db.execute(rows);
            db.disconnect();
        }
        // The file is about to be changed behind the engine's back, so it must not have it open or
        // hold pages that it could write over the damage.
        DatabaseBuilder::release(original);
        {
            QFile f(original);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const int pageSize = 8192;
            QList<int> indexPages;
            for (int page = 0; page < bytes.size() / pageSize; ++page)
                if (bytes[page * pageSize] == 7) // b-tree page
                    indexPages << page;
            for (int page : indexPages.mid(indexPages.size() - 6))
                for (int k = 60; k < 120; ++k)
                    bytes[page * pageSize + k] = char(bytes[page * pageSize + k] ^ 0x55);
            QVERIFY(f.seek(0));
            QCOMPARE(f.write(bytes), bytes.size());
        }
        // Makes sure that the damage is one that validation sees. Without this the refresh could
        // succeed simply because nothing was wrong.
        QVERIFY_THROWS_EXCEPTION(BuildError, DatabaseBuilder::validate(original));
        struct stat st { };
        QVERIFY(::stat(QFile::encodeName(original).constData(), &st) == 0);
        // The inode identifies the file itself and not its name. A new database put in place under
        // the same name would have another, so an equal number later shows that the file was not
        // replaced.
        const ino_t inodeBefore = st.st_ino;
        QStringList log;
        DatabaseBuilder builder(folder.path(), [&log](const QString& line) { log << line; });
        builder.prepareSettings();
        if (damaged == "ADM_CADENA") {
            builder.build(content::load(folder.contentPath()));
            // The log has to tell that the work tables were emptied, since exams in progress are
            // lost with them and whoever runs the refresh should learn it.
            QVERIFY2(
                log.join('\n').contains(QStringLiteral("se vacían las tablas de trabajo")), qPrintable(log.join('\n')));
            DatabaseBuilder::validate(original);
            Connection db(Connection::mainDatabase);
            db.connect();
            QCOMPARE(count(db, "ADM_USUARIOS"), 1);
            // The 60000 rows are gone while the student stays. The index is looked for by name
            // because a table made anew without it would pass both the counts and the validation.
            QCOMPARE(count(db, "ADM_CADENA"), 0);
            QVERIFY(catalog::hasIndex(db, QStringLiteral("IX_CADENA_EXAMEN")));
            QCOMPARE(count(db, "ADM_REACTIVOS"), 120);
            db.disconnect();
            return;
        }
        try {
            builder.build(content::load(folder.contentPath()));
            QFAIL("a damaged table of the students was replaced");
        } catch (const BuildError& e) {
            // The message must say that the damage reaches beyond the work tables and name the
            // file to recover together with its settings file, because the passphrases in it
            // belong to that database.
            const QString what = QString::fromUtf8(e.what());
            QVERIFY2(what.contains(QStringLiteral("también fuera de las tablas de trabajo"))
                    && what.contains(QStringLiteral("Recupera FBEMB.DLL (con su oska07.ini) de la copia de respaldo")),
                e.what());
        }
        // The original was not replaced, and is as damaged as it was.
        QVERIFY(::stat(QFile::encodeName(original).constData(), &st) == 0);
        QCOMPARE(st.st_ino, inodeBefore);
        QVERIFY_THROWS_EXCEPTION(BuildError, DatabaseBuilder::validate(original));
        // The refresh works on a file with .new added to the name, and a refusal has to take it
        // away again.
        QVERIFY(!QFileInfo::exists(original + ".new"));
    }

    void failedBuildOfANewFolderLeavesNothing_data()
    {
        QTest::addColumn<bool>("inCareers");
        QTest::newRow("main database") << false;
        QTest::newRow("careers database, after the main one") << true;
    }
    void failedBuildOfANewFolderLeavesNothing()
    {
        // Texts longer than their columns reach the engine only when the check is skipped, as here:
        // the engine refuses them halfway through the build.
        QFETCH(bool, inCareers);
        QTemporaryDir sources;
        fixture::writeContent(sources.path());
        content::Content c = content::load(sources.path());
        // The content is changed after load(), which would refuse these lengths. A zone's short
        // name reaches the careers database alone, so in that case the main one is already built
        // when the engine refuses; a career's name is stored in the main database too and stops
        // the build there.
        if (inCareers)
            c.zones[3].shortName = QString(60, 'z'); // only the careers database holds it
        else
            c.careers[5].name = QString(300, 'x');
        QTemporaryDir dir;
        QString error;
        // The new folder has no engine configuration, which ProgramFolder would have provided. It
        // is copied before the listing is taken, so it does not count as something the build left
        // behind.
        QVERIFY2(engine::copyConfig(fixture::builtProgramFolder(), dir.path(), &error), qPrintable(error));
        const auto listing = [&dir] {
            QStringList files;
            QDirIterator it(
                dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
            // Sorted because the order in which a directory is walked is not fixed, and two equal
            // folders could otherwise compare as different.
            files.sort();
            return files;
        };
        const QStringList before = listing();
        Settings::current() = Settings();
        DatabaseBuilder builder(dir.path(), [](const QString&) {});
        builder.prepareSettings();
        QVERIFY(!QFileInfo::exists(dir.filePath(Settings::fileName))); // written only with the databases
        QVERIFY_THROWS_EXCEPTION(BuildError, builder.build(c));
        QCOMPARE(listing(), before);
        // The settings in memory go back to incomplete as well. If the new passphrases stayed
        // there, later work in this process would use some that no file holds.
        QVERIFY(!Settings::current().complete());
    }

    void refreshSurvivesBeingKilled()
    {
        // The real tool refreshes a folder with students and is killed at points spread over its run:
        // after every kill the folder holds whole databases, with every account and exam, that the
        // engine's validation passes, and the same passphrases.
        fixture::ProgramFolder folder;
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            for (int i = 1; i <= 3; ++i)
                db.append("ADM_USUARIOS",
                    { { "USUA_ID", i }, { "USUA_LOGIN", QStringLiteral("clave%1").arg(i) }, { "USUA_AREA", "3" } });
            db.disconnect();
            fixture::addExamRecords(40, 2);
        }
        const QString main = folder.path() + Connection::mainDatabase;
        const QString careers = folder.path() + Connection::careersDatabase;
        // Gives the file a mode that a newly created one is unlikely to have, with writing for the
        // group. The refresh replaces the file, so the mode survives only if it is carried over;
        // it is read back next because a file system may not apply it exactly.
        QVERIFY(QFile::setPermissions(main,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                | QFileDevice::ReadOther));
        const QFileDevice::Permissions mode = QFileInfo(main).permissions();
        QFile ini(folder.path() + Settings::fileName);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray passphrases = ini.readAll();
        ini.close();

        // A failure in here leaves the lambda alone, so the loop of kills asks for
        // currentTestFailed() after each call. The text in `when` tells in the message which kill
        // it was.
        const auto checkFolder = [&](const QString& when) {
            for (const QString& file : { main, careers }) {
                try {
                    DatabaseBuilder::validate(file);
                } catch (const BuildError& e) {
                    QFAIL(qPrintable(when + ": " + QString::fromUtf8(e.what())));
                }
            }
            {
                Connection db(Connection::mainDatabase);
                db.connect();
                QCOMPARE(count(db, "ADM_USUARIOS"), 3);
                QCOMPARE(db.query("SELECT USUA_LOGIN FROM ADM_USUARIOS WHERE USUA_ID = 3").text(0, "USUA_LOGIN"),
                    QStringLiteral("clave3"));
                QCOMPARE(count(db, "ADM_EXAMENES"), 40);
                QCOMPARE(count(db, "ADM_REACTIVOS"), 120);
                QCOMPARE(count(db, "ADM_DETREACTIVO") > 0, true);
                db.disconnect();
                Connection c(Connection::careersDatabase);
                c.connect();
                QCOMPARE(count(c, "CARRERAS"), 12);
                c.disconnect();
            }
            QVERIFY(ini.open(QIODevice::ReadOnly));
            QCOMPARE(ini.readAll(), passphrases);
            ini.close();
            QCOMPARE(QFileInfo(main).permissions(), mode);
            // Nothing of this process keeps the files open for the next run of the tool.
            DatabaseBuilder::release(main);
            DatabaseBuilder::release(careers);
        };
        const auto startTool = [&](QProcess& p) {
            p.start(fixture::builtProgramFolder() + "/oskadb",
                { "build", "--content", folder.contentPath(), "--out", folder.path() });
            return p.waitForStarted(10000);
        };
        DatabaseBuilder::release(main);
        DatabaseBuilder::release(careers);

        // One whole run: how long a refresh takes.
        QElapsedTimer clock;
        clock.start();
        {
            QProcess p;
            QVERIFY(startTool(p));
            QVERIFY(p.waitForFinished(60000));
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        }
        // The time of the whole run, with the start of the process included, since the kills are
        // also timed from the start.
        const qint64 whole = clock.elapsed();
        checkFolder(QStringLiteral("after a whole run"));

        const int kills = 8;
        for (int i = 0; i < kills; ++i) {
            QProcess p;
            QVERIFY(startTool(p));
            // The kills fall in the middle of eight equal parts of a whole run: with 1600 ms they
            // come after 100, 300, 500 and so on up to 1500 ms. No kill falls at the very start or
            // end, where there would be little to interrupt.
            QTest::qSleep(static_cast<int>(whole * (2 * i + 1) / (2 * kills)));
            // On Unix kill() sends SIGKILL, which a process cannot catch, so the tool has no
            // chance to tidy up. terminate() would let it react and would not stand for a crash or
            // a power cut.
            p.kill();
            QVERIFY(p.waitForFinished(10000));
            checkFolder(QStringLiteral("kill %1 after %2 ms").arg(i + 1).arg(whole * (2 * i + 1) / (2 * kills)));
            if (QTest::currentTestFailed())
                return;
        }

        // The next whole run clears what an interrupted one left beside the databases.
        QProcess p;
        QVERIFY(startTool(p));
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        checkFolder(QStringLiteral("after the last run"));
        // The runs that were killed may leave a .new file, which checkFolder tolerates. After a
        // run that ends well neither database may have one.
        QVERIFY(!QFileInfo::exists(main + ".new"));
        QVERIFY(!QFileInfo::exists(careers + ".new"));
    }

    void refreshRefusesADatabaseInUse()
    {
        fixture::ProgramFolder folder;
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        // Stays open while the tool runs; the count at the end uses this same connection and shows
        // that the refused refresh did not disturb it.
        Connection db(Connection::mainDatabase); // as the running program holds it
        db.connect();
        QProcess p;
        p.start(fixture::builtProgramFolder() + "/oskadb",
            { "build", "--content", folder.contentPath(), "--out", folder.path() });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QString errors = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(errors.contains("FBEMB.DLL está abierto en otro programa"), qPrintable(errors));
        QVERIFY(!QFileInfo::exists(folder.path() + "FBEMB.DLL.new"));
        QCOMPARE(count(db, "ADM_REACTIVOS"), 120);
        db.disconnect();
    }

    void refusesNewPassphrasesForExistingAccounts()
    {
        fixture::ProgramFolder folder;
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            db.append("ADM_USUARIOS", { { "USUA_ID", 1 }, { "USUA_LOGIN", "abc" }, { "USUA_AREA", "3" } });
            db.disconnect();
        }
        // The account is in the database but the file with the passphrases is gone, and the
        // settings in memory are emptied as well, so there is nowhere left to find them.
        // prepareSettings must throw here, whereas in a folder without databases, as in
        // failedBuildOfANewFolderLeavesNothing, it goes on.
        QVERIFY(QFile::remove(folder.path() + Settings::fileName));
        Settings::current() = Settings();
        DatabaseBuilder builder(folder.path(), [](const QString&) {});
        QVERIFY_THROWS_EXCEPTION(BuildError, builder.prepareSettings());
    }

    void copiedProgramFolderWorksFromAnywhere()
    {
        // The whole program folder copied under a path with a space, started from another directory:
        // the engine finds its configuration and OskaDLL there, and the sequence starts at load.
        QTemporaryDir dir;
        const QString copy = dir.filePath("Carpeta con espacio/Oska07");
        QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
        QProcess cp;
        // cp puts the folder under its own name into the parent, so the copy is found at the path
        // above as long as the built folder is called Oska07. Only the parent is created
        // beforehand: if the target existed too, this would still copy into it.
        cp.start("cp", { "-r", fixture::builtProgramFolder(), QFileInfo(copy).path() + "/" });
        QVERIFY(cp.waitForFinished());
        QCOMPARE(cp.exitCode(), 0);
        QProcess p;
        // Started from the root directory so that a path taken relative to the working directory
        // fails instead of finding the files by luck.
        p.setWorkingDirectory(QDir::rootPath());
        p.start(copy + "/oskadb", { "random", "5" });
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        // The five numbers are fixed because the sequence starts anew in each process. A different
        // first number would mean that something had drawn from it before the command did.
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("1 32 862 203 273"));
    }

    void cipherCommands()
    {
        QTemporaryDir dir;
        const QString pass = dir.filePath("frase");
        QFile f(pass);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
        f.close();
        const QString tool = fixture::builtProgramFolder() + "/oskadb";
        QProcess p;
        p.start(tool, { "encode", "--cipher", "des", "--passphrase-file", pass });
        // The ñ is sent as the single byte F1 and not as UTF-8, so the tool has to treat its input
        // as plain bytes.
        p.write(QByteArray("Hola, a\xf1o"));
        // Closing the channel tells the tool that its input has ended; while it is open, a program
        // that reads to the end keeps waiting.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        // The nine bytes give nine enciphered ones, which are twelve base64 characters without
        // padding. The fixed text ties the command to results that databases already enciphered
        // depend on.
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("2DQBhhRHnhmO"));
        p.start(tool, { "decode", "--cipher", "des", "--passphrase-file", pass });
        p.write("2DQBhhRHnhmO\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        // Compared without trimming, unlike the output of encode: decode has to give back the
        // exact bytes, with no line feed added, and must ignore the one that ended its input.
        QCOMPARE(p.readAllStandardOutput(), QByteArray("Hola, a\xf1o"));
        p.start(tool, { "encode", "--cipher", "twofish", "--passphrase-file", pass });
        p.write("xyz");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        // The expected value comes from the library's own functions, so this part checks that the
        // command chooses the cipher and reads the passphrase file correctly, not the cipher
        // itself.
        QCOMPARE(p.readAllStandardOutput().trimmed(),
            cipher::base64Encode(cipher::cfb8Encrypt(cipher::Kind::Twofish, "abc", "xyz")));
    }
};

// The variant without a GUI creates a QCoreApplication, so these tests run on a machine without a
// display.
QTEST_GUILESS_MAIN(TestBuilder)
#include "test_builder.moc"
