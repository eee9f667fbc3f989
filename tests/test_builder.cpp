// The database build: schema and data from sources, source errors with their lines, refreshing an
// existing database without losing students, and the oskadb cipher commands.

#include "support/Fixture.h"

#include "app/Settings.h"
#include "app/Variables.h"
#include "data/Cipher.h"
#include "data/Connection.h"
#include "tools/Content.h"
#include "tools/DatabaseBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

int count(Connection& db, const QString& table)
{
    return db.query(QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(table)).integer(0, "N");
}

void replaceInFile(const QString& path, const QString& from, const QString& to)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    QVERIFY2(text.contains(from), qPrintable(from));
    text.replace(text.indexOf(from), from.size(), to);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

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
    const Settings& s = Settings::current();
    Connection db(Connection::mainDatabase);
    db.connect();
    QCOMPARE(count(db, "ADM_REACTIVOS"), static_cast<int>(c.questions.size()));
    QCOMPARE(count(db, "ADM_CASOS"), static_cast<int>(c.cases.size()));
    QHash<int, QString> statements, options, passages;
    const ResultSet q = db.query("SELECT REA_ID, REA_TEXTOPREGUNTA FROM ADM_REACTIVOS");
    for (int i = 0; i < q.count(); ++i)
        statements.insert(q.integer(i, "REA_ID"),
            cipher::decode_text(s.questionPassphrase, cipher::Kind::Des, q.bytes(i, "REA_TEXTOPREGUNTA")));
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
        for (int i = 0; i < question.options.size(); ++i)
            QCOMPARE(options.value(question.id * 10 + i + 1), question.options[i].text);
    }
    for (const auto& passage : c.cases)
        QCOMPARE(passages.value(passage.id), passage.text);
}

}

class TestBuilder : public QObject {
    Q_OBJECT
private slots:
    void buildsSchemaAndData()
    {
        fixture::ProgramFolder folder;
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        Connection db(Connection::mainDatabase);
        db.connect();
        QCOMPARE(count(db, "ADM_REACTIVOS"), 120);
        QCOMPARE(count(db, "ADM_CASOS"), 2);
        QCOMPARE(count(db, "ADM_REGIONES"), 5);
        QCOMPARE(count(db, "ADM_CALIFICACIONESDECARRERAS"), 12 * 4);
        for (const char* empty : { "ADM_USUARIOS", "ADM_EXAMENES", "ADM_EXAMENESDETALLE", "ADM_EXAMENESDETALLE2",
                 "ADM_CADENA", "ADM_CADENA2" })
            QCOMPARE(count(db, empty), 0);
        // Three-option question 3, five-option question 7, correct option at place n % count.
        QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_DETREACTIVO WHERE DRE_REACTIVO = 1251003").integer(0, "N"), 3);
        QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_DETREACTIVO WHERE DRE_REACTIVO = 1251007").integer(0, "N"), 5);
        QCOMPARE(db.query("SELECT REA_RESPUESTACORRECTA FROM ADM_REACTIVOS WHERE REA_ID = 1251006")
                     .integer(0, "REA_RESPUESTACORRECTA"),
            12510063);
        const ResultSet candidates = db.query("SELECT * FROM FAMILIAPLANREA_DS(1254)");
        QCOMPARE(candidates.count(), 30);
        QCOMPARE(candidates.text(0, "CADENA"), QStringLiteral("1254001"));
        QCOMPARE(candidates.integer(29, "ORDEN"), 30);
        QVERIFY(db.query("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'ADM_EXAMENESDETALLE2' AND "
                         "RDB$FIELD_NAME = 'DEX_ID2'")
                    .count()
            == 1);
        db.disconnect();

        Connection careers(Connection::careersDatabase);
        careers.connect();
        QCOMPARE(count(careers, "CARRERAS"), 12);
        const ResultSet first = careers.query("SELECT * FROM CARRERAS ORDER BY CARR_NOMBRE");
        QCOMPARE(first.text(0, "carr_nombre"), QStringLiteral("Carrera 001"));
        QCOMPARE(first.integer(0, "carr_de_zona4"), 120);
        careers.disconnect();

        checkBankDecodes(content::load(folder.contentPath()));

        // The settings file holds the passphrases the bank was enciphered with, of the promised shape.
        Settings s;
        QVERIFY(Settings::load(folder.path(), s));
        QCOMPARE(s.keyPassphrase.size(), 99);
        QVERIFY(s.keyPassphrase.contains('\xf1'));
        QCOMPARE(s.questionPassphrase.size(), 199);
        QCOMPARE(s.casePassphrase.size(), 199);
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
        for (int code : content::subjectCodes)
            QVERIFY(
                db.query(
                      QStringLiteral("Select FIRST 25 * from FAMILIAPLANREA_DS(%1) ORDER BY NALEAT2(1000)").arg(code))
                    .count()
                == 25);
        QCOMPARE(count(db, "ADM_CALIFICACIONESDECARRERAS") > 0, true);
        db.disconnect();
    }

    void sourceErrorsNameFileAndLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        const QString bank = QStringLiteral("bank/1251/preguntas.yaml");
        QTest::newRow("two correct options") << bank << "      - \"Opción 3 de 1\""
                                             << "      - correct: \"Opción 3 de 1\""
                                             << "preguntas.yaml:\\d+: .*2 opciones correctas";
        QTest::newRow("no correct option") << bank << "      - correct: \"Opción 2 de 1\""
                                           << "      - \"Opción 2 de 1\""
                                           << "preguntas.yaml:\\d+: .*0 opciones correctas";
        QTest::newRow("too few options") << bank << "      - \"Opción 3 de 3\"\n"
                                         << ""
                                         << "preguntas.yaml:\\d+: .*tiene 2 opciones";
        QTest::newRow("empty text") << bank << "text: \"Pregunta 2 de 1251\""
                                    << "text: \"\""
                                    << "preguntas.yaml:\\d+: «text» está vacío";
        QTest::newRow("repeated option") << bank << "\"Opción 3 de 2\""
                                         << "\"Opción 1 de 2\""
                                         << "preguntas.yaml:\\d+: la pregunta 1251002 repite la opción";
        QTest::newRow("duplicate id") << bank << "id: 1251002"
                                      << "id: 1251001"
                                      << "preguntas.yaml:\\d+: la pregunta 1251001 ya está";
        QTest::newRow("missing passage") << "bank/1254/preguntas.yaml"
                                         << "case: 125402"
                                         << "case: 125499"
                                         << "preguntas.yaml:\\d+: .*caso 125499";
        QTest::newRow("career without places") << "careers.yaml"
                                               << "    places: [10, 0, 5, 30, 7]\n"
                                               << ""
                                               << "careers.yaml:\\d+: «places» de «Carrera 001»";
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
        replaceInFile(QDir(dir.path()).filePath(file), from, to);
        const QStringList problems = problemsOf(dir.path());
        QVERIFY2(!problems.isEmpty(), "the error was not found");
        const QRegularExpression re(expected);
        QVERIFY2(
            std::any_of(problems.begin(), problems.end(), [&](const QString& p) { return re.match(p).hasMatch(); }),
            qPrintable(problems.join('\n')));
    }

    void errorLineIsTheQuestionsLine()
    {
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        const QString file = QDir(dir.path()).filePath("bank/1251/preguntas.yaml");
        replaceInFile(file, "      - \"Opción 3 de 1\"", "      - correct: \"Opción 3 de 1\"");
        const QStringList problems = problemsOf(dir.path());
        QCOMPARE(problems.size(), 1);
        // The options of question 1 start on line 8 of the generated file.
        QVERIFY2(problems.first().startsWith("bank/1251/preguntas.yaml:8:"), qPrintable(problems.first()));
    }

    void subjectWithTooFewQuestionsIsRefused()
    {
        QTemporaryDir dir;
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
        QTest::newRow("line breaks") << "uno\n\ndos\n"
                                     << "uno<br><br>dos";
        QTest::newRow("outside cp1252") << QString::fromUtf8("π ≤ √2") << "&#960; &#8804; &#8730;2";
        QTest::newRow("accents kept") << QString::fromUtf8("¿Qué año?") << QString::fromUtf8("¿Qué año?");
        QTest::newRow("other tags escaped") << "<script>"
                                            << "&lt;script&gt;";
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
        QTest::newRow("table right under a line") << "A\n<TABLE><tr><td>x</td></tr></TABLE>"
                                                  << "A" + table + "<tr><td>x</td></tr></table>";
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
        QTest::addColumn<QString>("expected");
        // The passage's second paragraph is on line 8 of the generated file; a table put there starts on line 8.
        const QString second = QStringLiteral("      Segundo párrafo.\n");
        auto rows = [](const char* body) { return QString::fromUtf8(body); };
        QTest::newRow("cell not closed") << second
                                         << rows("      <table>\n      <tr><td>a<td>b</td></tr>\n      </table>\n")
                                         << ":9: tabla mal formada: falta «</td>» antes de «<td>»";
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
        replaceInFile(QDir(dir.path()).filePath("bank/1254/preguntas.yaml"), from, to);
        const QStringList problems = problemsOf(dir.path());
        QCOMPARE(problems.size(), 1);
        const QString& p = problems.first();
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
        replaceInFile(file, "      Segundo párrafo.\n",
            "      <table>\n      <tr><th>Año</th><th>Lectores</th></tr>\n      <tr><td>2023</td><td>1 200</td></tr>\n"
            "      </table>\n");
        replaceInFile(
            file, "text: \"Pregunta 5 de 1254\"", "text: \"Según <table><tr><td>x</td><td>y</td></tr></table> ¿qué?\"");
        fixture::ProgramFolder folder(dir.path());
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        const content::Content c = content::load(dir.path());
        const auto passage = std::find_if(c.cases.begin(), c.cases.end(), [](const auto& k) { return k.id == 125401; });
        QVERIFY(passage != c.cases.end());
        QVERIFY2(passage->text.endsWith(
                     QString::fromUtf8("montaña.<br><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                       "style=\"border-collapse: collapse\"><tr><th>Año</th><th>Lectores</th></tr>"
                                       "<tr><td align=\"right\">2023</td><td align=\"right\">1 200</td></tr></table>")),
            qPrintable(passage->text));
        checkBankDecodes(c);
    }

    void refreshKeepsStudentsAndPassphrases()
    {
        fixture::ProgramFolder folder;
        QVERIFY2(folder.ok(), qPrintable(folder.error));
        const Settings before = Settings::current();
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            db.append("ADM_USUARIOS", { { "USUA_ID", 1 }, { "USUA_LOGIN", "abc" }, { "USUA_AREA", "3" } });
            db.execute(
                "INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) VALUES (1,1251,1,1,3)");
            db.commit();
            db.disconnect();
        }
        replaceInFile(
            QDir(folder.contentPath()).filePath("bank/1252/preguntas.yaml"), "Pregunta 5 de 1252", "Pregunta cambiada");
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
        QCOMPARE(count(db, "ADM_REACTIVOS"), 120);
        db.disconnect();
        checkBankDecodes(content::load(folder.contentPath()));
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
        cp.start("cp", { "-r", fixture::builtProgramFolder(), QFileInfo(copy).path() + "/" });
        QVERIFY(cp.waitForFinished());
        QCOMPARE(cp.exitCode(), 0);
        QProcess p;
        p.setWorkingDirectory(QDir::rootPath());
        p.start(copy + "/oskadb", { "random", "5" });
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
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
        p.write(QByteArray("Hola, a\xf1o"));
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("2DQBhhRHnhmO"));
        p.start(tool, { "decode", "--cipher", "des", "--passphrase-file", pass });
        p.write("2DQBhhRHnhmO\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.readAllStandardOutput(), QByteArray("Hola, a\xf1o"));
        p.start(tool, { "encode", "--cipher", "twofish", "--passphrase-file", pass });
        p.write("xyz");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.readAllStandardOutput().trimmed(),
            cipher::base64Encode(cipher::cfb8Encrypt(cipher::Kind::Twofish, "abc", "xyz")));
    }
};

QTEST_GUILESS_MAIN(TestBuilder)
#include "test_builder.moc"
