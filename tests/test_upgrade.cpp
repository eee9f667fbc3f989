// Upgrading keeps every student: a main database with the first release's tables, accounts and graded
// exams is brought forward by the database tool, and the program refuses databases of another version.

#include "support/Fixture.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/StartupHost.h"
#include "app/Variables.h"
#include "core/accounts/Accounts.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/data/Engine.h"
#include "core/data/SchemaVersion.h"
#include "core/report/ExamAnswers.h"
#include "core/settings/Settings.h"
#include "shell/LoginScreen.h"
#include "shell/RegistrationScreen.h"
#include "tools/Backup.h"
#include "tools/Catalog.h"
#include "tools/Content.h"
#include "tools/DatabaseBuilder.h"
#include "tools/EngineFolder.h"
#include "tools/Migrations.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <tuple>
#include <unistd.h>

namespace {

// The tables of the first release as it was shipped, kept here as they were and never changed: the
// upgrade must work on databases that were made by them.
const QStringList firstReleaseSchema {
    "CREATE DOMAIN DM_INTEGER AS INTEGER",
    "CREATE TABLE ADM_USUARIOS (USUA_ID INTEGER NOT NULL, USUA_LOGIN VARCHAR(64) NOT NULL, "
    "USUA_NOMBRE VARCHAR(8000), USUA_AREA VARCHAR(2), USUA_FECHAALTA TIMESTAMP)",
    "CREATE TABLE ADM_CASOS (CAS_ID INTEGER NOT NULL PRIMARY KEY, CAS_MATERIA INTEGER, "
    "CAS_CONTENIDO BLOB SUB_TYPE TEXT)",
    "CREATE TABLE ADM_REACTIVOS (REA_ID INTEGER NOT NULL PRIMARY KEY, REA_MATERIA INTEGER NOT NULL, "
    "REA_TEXTOPREGUNTA BLOB SUB_TYPE TEXT, REA_CASO INTEGER, REA_RESPUESTACORRECTA INTEGER, "
    "REA_TEMA VARCHAR(100), REA_NIVEL INTEGER)",
    "CREATE TABLE ADM_DETREACTIVO (DRE_ID INTEGER NOT NULL PRIMARY KEY, DRE_TEXTO BLOB SUB_TYPE TEXT, "
    "DRE_REACTIVO INTEGER NOT NULL)",
    "CREATE TABLE ADM_EXAMENES (EXA_ID INTEGER NOT NULL PRIMARY KEY, EXA_TITULO INTEGER, EXA_TIPO INTEGER, "
    "EXA_USUA_ID INTEGER, EXA_AREA INTEGER, EXA_FECHAALTA TIMESTAMP, EXA_CALIF NUMERIC(5,2), "
    "EXA_ACIERTOS INTEGER, EXA_ERRORES INTEGER, EXA_SINCONTESTAR INTEGER, EXA_MATERIA INTEGER, "
    "EXA_CALIF_RM NUMERIC(5,2), EXA_CALIF_MAT NUMERIC(5,2), EXA_CALIF_RV NUMERIC(5,2), "
    "EXA_CALIF_ESP NUMERIC(5,2), EXA_CALIF_EGS NUMERIC(5,2), EXA_CALIF_GLOBAL NUMERIC(5,2))",
    "CREATE TABLE ADM_EXAMENESDETALLE (DEX_ID INTEGER NOT NULL, DEX_REACTIVO INTEGER, DEX_EXAMEN INTEGER, "
    "DEX_ORDEN INTEGER, DEX_NOPC INTEGER, DEX_RCU INTEGER, DEX_DIF INTEGER, DEX_RC INTEGER, "
    "DEX_RESPUESTAUSUARIO VARCHAR(1), DEX_TEXTOPREGUNTA BLOB SUB_TYPE TEXT, DEX_CASO INTEGER, "
    "DEX_CASO_CONTENIDO BLOB SUB_TYPE TEXT, DEX_OPCA_ID INTEGER, DEX_OPCB_ID INTEGER, DEX_OPCC_ID INTEGER, "
    "DEX_OPCD_ID INTEGER, DEX_OPCE_ID INTEGER, DEX_OPCA_TEXTO BLOB SUB_TYPE TEXT, DEX_OPCB_TEXTO BLOB SUB_TYPE "
    "TEXT, DEX_OPCC_TEXTO BLOB SUB_TYPE TEXT, DEX_OPCD_TEXTO BLOB SUB_TYPE TEXT, DEX_OPCE_TEXTO BLOB SUB_TYPE TEXT)",
    "CREATE TABLE ADM_EXAMENESDETALLE2 (DEX_ID INTEGER NOT NULL, DEX_REACTIVO INTEGER, DEX_EXAMEN INTEGER, "
    "DEX_ORDEN INTEGER, DEX_NOPC INTEGER, DEX_RCU INTEGER, DEX_DIF INTEGER, DEX_RC INTEGER, "
    "DEX_RESPUESTAUSUARIO VARCHAR(1), DEX_TEXTOPREGUNTA BLOB SUB_TYPE TEXT, DEX_CASO INTEGER, "
    "DEX_CASO_CONTENIDO BLOB SUB_TYPE TEXT, DEX_OPCA_ID INTEGER, DEX_OPCB_ID INTEGER, DEX_OPCC_ID INTEGER, "
    "DEX_OPCD_ID INTEGER, DEX_OPCE_ID INTEGER, DEX_OPCA_TEXTO BLOB SUB_TYPE TEXT, DEX_OPCB_TEXTO BLOB SUB_TYPE "
    "TEXT, DEX_OPCC_TEXTO BLOB SUB_TYPE TEXT, DEX_OPCD_TEXTO BLOB SUB_TYPE TEXT, DEX_OPCE_TEXTO BLOB SUB_TYPE TEXT, "
    "DEX_ID2 DM_INTEGER)",
    "CREATE TABLE ADM_CADENA (CAD_ID INTEGER, CAD_DRE_ID INTEGER, CAD_DRE_TEXTO BLOB SUB_TYPE TEXT, "
    "CAD_DRE_REACTIVO INTEGER, CAD_DRE_ORDEN INTEGER)",
    "CREATE TABLE ADM_CADENA2 (CAD2_ID INTEGER, CAD2_DRE_ID INTEGER, CAD2_DRE_TEXTO BLOB SUB_TYPE TEXT, "
    "CAD2_DRE_REACTIVO INTEGER, CAD2_DRE_ORDEN INTEGER)",
    "CREATE TABLE ADM_REGIONES (REG_ID INTEGER NOT NULL PRIMARY KEY, REG_NOMBRE VARCHAR(100) NOT NULL)",
    "CREATE TABLE ADM_CALIFICACIONESDECARRERAS (CALCAR_ID INTEGER NOT NULL PRIMARY KEY, "
    "CALCAR_REGION INTEGER NOT NULL, CALCAR_AREAS INTEGER NOT NULL, CALCAR_NOMBRE VARCHAR(200) NOT NULL, "
    "CALCAR_RM NUMERIC(6,2), CALCAR_MAT NUMERIC(6,2), CALCAR_RV NUMERIC(6,2), CALCAR_ESP NUMERIC(6,2), "
    "CALCAR_GLOBAL NUMERIC(6,2))",
    "CREATE INDEX IX_USUARIOS_LOGIN ON ADM_USUARIOS (USUA_LOGIN)",
    "CREATE INDEX IX_USUARIOS_ID ON ADM_USUARIOS (USUA_ID)",
    "CREATE INDEX IX_REACTIVOS_MATERIA ON ADM_REACTIVOS (REA_MATERIA)",
    "CREATE INDEX IX_DETREACTIVO_REACTIVO ON ADM_DETREACTIVO (DRE_REACTIVO)",
    "CREATE INDEX IX_EXAMENES_HISTORIA ON ADM_EXAMENES (EXA_MATERIA, EXA_USUA_ID)",
    "CREATE INDEX IX_EXAMENESDETALLE_ID ON ADM_EXAMENESDETALLE (DEX_ID)",
    "CREATE INDEX IX_EXAMENESDETALLE2_ID2 ON ADM_EXAMENESDETALLE2 (DEX_ID2)",
    "CREATE INDEX IX_CALCAR_REGION ON ADM_CALIFICACIONESDECARRERAS (CALCAR_REGION, CALCAR_AREAS)",
    "DECLARE EXTERNAL FUNCTION NALEAT2 INTEGER RETURNS INTEGER BY VALUE ENTRY_POINT 'NALEAT2' "
    "MODULE_NAME 'OskaDLL'",
    "DECLARE EXTERNAL FUNCTION ABSOLUTO INTEGER RETURNS INTEGER BY VALUE ENTRY_POINT 'ABSOLUTO' "
    "MODULE_NAME 'OskaDLL'",
    "CREATE OR ALTER PROCEDURE FAMILIAPLANREA_DS (MATERIA INTEGER) RETURNS (CADENA VARCHAR(12), ORDEN INTEGER) AS "
    "DECLARE VARIABLE ID INTEGER; BEGIN ORDEN = 0; FOR SELECT REA_ID FROM ADM_REACTIVOS WHERE REA_MATERIA = "
    ":MATERIA ORDER BY REA_ID INTO :ID DO BEGIN ORDEN = ORDEN + 1; CADENA = CAST(ID AS VARCHAR(12)); SUSPEND; "
    "END END",
};

// The first release's supplied data as its build wrote it: the bank without explanations.
void insertFirstReleaseBank(Connection& db, const content::Content& c, const Settings& s)
{
    using cipher::Kind;
    for (const auto& k : c.cases)
        db.append("ADM_CASOS",
            { { "CAS_ID", k.id }, { "CAS_MATERIA", k.subject },
                { "CAS_CONTENIDO",
                    QString::fromLatin1(cipher::encode_text(s.casePassphrase, Kind::Twofish, k.text)) } });
    for (const auto& q : c.questions) {
        db.append("ADM_REACTIVOS",
            { { "REA_ID", q.id }, { "REA_MATERIA", q.subject },
                { "REA_TEXTOPREGUNTA",
                    QString::fromLatin1(cipher::encode_text(s.questionPassphrase, Kind::Des, q.text)) },
                { "REA_CASO", q.caseId ? QVariant(q.caseId) : QVariant(QMetaType(QMetaType::Int)) },
                { "REA_RESPUESTACORRECTA", q.id * 10 + q.correctIndex() + 1 }, { "REA_TEMA", q.topic },
                { "REA_NIVEL", q.level } });
        for (int i = 0; i < q.options.size(); ++i)
            db.append("ADM_DETREACTIVO",
                { { "DRE_ID", q.id * 10 + i + 1 },
                    { "DRE_TEXTO",
                        QString::fromLatin1(
                            cipher::encode_text(s.optionPassphrase, Kind::Twofish, q.options[i].text)) },
                    { "DRE_REACTIVO", q.id } });
    }
    for (const auto& z : c.zones)
        db.append("ADM_REGIONES", { { "REG_ID", z.id }, { "REG_NOMBRE", z.name } });
}

// Every row of the students' own tables, as text, in key order.
QStringList studentRows()
{
    Connection db(Connection::mainDatabase);
    db.connect();
    QStringList rows;
    for (const char* sql :
        { "SELECT * FROM ADM_USUARIOS ORDER BY USUA_ID", "SELECT * FROM ADM_EXAMENES ORDER BY EXA_ID" }) {
        const ResultSet r = db.query(QLatin1String(sql));
        for (int i = 0; i < r.count(); ++i) {
            QStringList cells;
            for (const QString& column : r.columns) {
                // A column a later step adds is checked on its own: the rows compare as they were
                // (EXA_RESTANTE, empty in the rows that were there, is left out then).
                if (column.compare(QLatin1String("USUA_TAMANO_TEXTO"), Qt::CaseInsensitive) == 0)
                    continue;
                if (column == QLatin1String("EXA_RESTANTE") && r.isNull(i, column))
                    continue;
                cells << column + "=" + r.value(i, column).toString();
            }
            rows << cells.join(QLatin1Char('|'));
        }
    }
    db.disconnect();
    return rows;
}

int versionOf(const char* database)
{
    Connection db { QString::fromLatin1(database) };
    db.connect();
    const int v = schema_version::read(db);
    db.disconnect();
    return v;
}

// What version 2 added, as the upgraded database holds it: the id generators at the tables' highest
// ids with their triggers, and the history index in place of the one it replaced.
void checkVersionTwoObjects(qint64 highestExam, qint64 highestStudent)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    for (const char* trigger : { "TR_EXAMENES_ID", "TR_USUARIOS_ID" })
        QVERIFY2(catalog::hasTrigger(db, QLatin1String(trigger)), trigger);
    QCOMPARE(catalog::sequenceValue(db, "GEN_EXAMENES"), highestExam);
    QCOMPARE(catalog::sequenceValue(db, "GEN_USUARIOS"), highestStudent);
    for (const char* index : { "IX_EXAMENES_HISTORIA_ORDEN", "IX_REACTIVOS_MATERIA_ORDEN" })
        QVERIFY2(catalog::hasIndex(db, QLatin1String(index)), index);
    for (const char* retired : { "IX_EXAMENES_HISTORIA", "IX_REACTIVOS_MATERIA" })
        QVERIFY2(!catalog::hasIndex(db, QLatin1String(retired)), retired);
    db.disconnect();
}

int accountWithKey(const QString& key)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    const ResultSet r = db.query(QStringLiteral("SELECT USUA_ID FROM ADM_USUARIOS WHERE USUA_LOGIN = :k"),
        { { "k", cipher::encipherKey(Settings::current().keyPassphrase, key) } });
    db.disconnect();
    return r.isEmpty() ? 0 : r.integer(0, "USUA_ID");
}

}

class TestUpgrade : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString folder; // ends with '/'
    content::Content bank;

    // A program folder as the first release left it: settings, a main database with its tables, its
    // bank and a student with graded exams, and no careers database yet.
    void makeFirstReleaseFolder()
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QString error;
        QVERIFY2(engine::copyConfig(fixture::builtProgramFolder(), folder, &error), qPrintable(error));
        fixture::writeContent(folder + "content");
        // The bank the upgrade brings shows a picture, which the first release had no table for.
        {
            QFile svg(folder + "content/bank/1252/figura.svg");
            QVERIFY(svg.open(QIODevice::WriteOnly));
            svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='30' height='30'><circle cx='15' cy='15' "
                      "r='9'/></svg>\n");
        }
        fixture::replaceInFile(folder + "content/bank/1252/preguntas.yaml", "text: \"Pregunta 1 de 1252\"",
            "text: \"<img src=\\\"figura.svg\\\"> Pregunta 1 de 1252\"");
        bank = content::load(folder + "content");
        QCOMPARE(bank.pictures.size(), 1);
        Settings::current() = Settings();
        {
            DatabaseBuilder settingsOnly(folder, [](const QString&) {});
            settingsOnly.prepareSettings();
            settingsOnly.saveSettings();
        }
        Variables::AppFolder = folder;
        DatabaseBuilder::createDatabase(folder + Connection::mainDatabase, Settings::current().databasePassword);
        Connection db(Connection::mainDatabase);
        db.connect();
        for (const QString& statement : firstReleaseSchema) {
            db.execute(statement);
            db.commit();
        }
        insertFirstReleaseBank(db, bank, Settings::current());
        db.append("ADM_USUARIOS",
            { { "USUA_ID", 1 }, { "USUA_LOGIN", cipher::encipherKey(Settings::current().keyPassphrase, "LUZ7") },
                { "USUA_NOMBRE", cipher::encipherKey(Settings::current().keyPassphrase, "LUZ MARINA") },
                { "USUA_AREA", "2" }, { "USUA_FECHAALTA", QDateTime(QDate(2016, 3, 1), QTime(10, 0)) } });
        db.disconnect();
        fixture::addExamRecords(12, 1);
        DatabaseBuilder::release(folder + Connection::mainDatabase);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        folder = dir.filePath("Oska07 viejo") + QLatin1Char('/');
        QString error;
        QVERIFY2(engine::prepare(fixture::builtProgramFolder() + QLatin1Char('/'), &error), qPrintable(error));
        gui::installTerminateCounter();
        createScreens();
    }
    void cleanupTestCase() { destroyScreens(); }

    // The steps are numbered 1, 2, … in order, and the last one is the version this program reads.
    void stepsEndAtTheProgramsVersion()
    {
        for (const auto* steps : { &migrations::mainSteps(), &migrations::careersSteps() })
            for (int i = 0; i < steps->size(); ++i)
                QCOMPARE((*steps)[i].version, i + 1);
        QCOMPARE(migrations::mainSteps().size(), schema_version::main);
        QCOMPARE(migrations::careersSteps().size(), schema_version::careers);
    }

    void firstReleaseFolderIsBroughtForwardKeepingEveryStudent()
    {
        makeFirstReleaseFolder();
        QCOMPARE(versionOf(Connection::mainDatabase), 0);
        const QStringList before = studentRows();
        QCOMPARE(before.size(), 13);
        const QByteArray settingsBefore = [&] {
            QFile f(folder + Settings::fileName);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        QStringList log;
        DatabaseBuilder(folder, [&log](const QString& line) { log << line; }).build(bank);
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 1:")), qPrintable(log.join('\n')));
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 2:")), qPrintable(log.join('\n')));
        QVERIFY2(
            log.join('\n').contains(QStringLiteral("versión 3: historial de respuestas")), qPrintable(log.join('\n')));
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 5: imágenes del banco")), qPrintable(log.join('\n')));
        QVERIFY2(
            log.join('\n').contains(QStringLiteral("versión 6: historial de respuestas por estudiante y pregunta")),
            qPrintable(log.join('\n')));
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 7: sin el índice por pregunta del historial")),
            qPrintable(log.join('\n')));
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 8: clave única de cada cuenta")),
            qPrintable(log.join('\n')));
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 9: valores de comprobación de las frases clave")),
            qPrintable(log.join('\n')));
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 10: tamaño del texto de cada estudiante")),
            qPrintable(log.join('\n')));
        QVERIFY2(
            log.join('\n').contains(QStringLiteral("versión 11: informe del profesor")), qPrintable(log.join('\n')));
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 12: fecha del examen y repaso de preguntas falladas")),
            qPrintable(log.join('\n')));
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 13: tabla temporal para barajar las opciones")),
            qPrintable(log.join('\n')));
        {
            // The shuffle's scratch is a table of the transaction now, with its key.
            Connection db(Connection::mainDatabase);
            db.connect();
            QVERIFY(catalog::isTemporaryTable(db, QStringLiteral("ADM_CADENA2")));
            QVERIFY(catalog::hasIndex(db, QStringLiteral("UQ_CADENA2_EXAMEN")));
            QVERIFY(catalog::hasColumn(db, QStringLiteral("ADM_CADENA2"), QStringLiteral("CAD2_EXAMEN")));
            db.disconnect();
        }
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 14: examen en curso guardado al contestar")),
            qPrintable(log.join('\n')));
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 15: exámenes de cada estudiante por su cuenta")),
            qPrintable(log.join('\n')));
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            // Step 16's index of each student's exams by date serves the readings of a student's
            // exams; step 17 retires the index of the student alone.
            QVERIFY(!catalog::hasIndex(db, QStringLiteral("IX_EXAMENES_USUARIO")));
            db.disconnect();
        }
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 16: índices de los últimos exámenes")),
            qPrintable(log.join('\n')));
        {
            // A student's last exams and exams by date come from indexes walked newest first.
            Connection db(Connection::mainDatabase);
            db.connect();
            for (const char* index : { "IX_EXAMENES_HISTORIA_RECIENTES", "IX_EXAMENES_ALUMNO_FECHA" })
                QVERIFY2(!db.query("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :i AND RDB$INDEX_TYPE = 1 "
                                   "AND RDB$RELATION_NAME = 'ADM_EXAMENES'",
                                { { "i", index } })
                              .isEmpty(),
                    index);
            db.disconnect();
        }
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 17: sin los índices que otro ya cubre")),
            qPrintable(log.join('\n')));
        {
            // The indexes another index covers are gone: each cost every row written a page. What read
            // through them reads through the one that covers them.
            Connection db(Connection::mainDatabase);
            db.connect();
            for (const char* retired : { "IX_EXAMENES_USUARIO", "IX_EXAMENESDETALLE_ID", "IX_EXAMENESDETALLE2_ID2" })
                QVERIFY2(!catalog::hasIndex(db, QLatin1String(retired)), retired);
            for (const char* kept :
                { "IX_EXAMENES_ALUMNO_FECHA", "UQ_EXAMENESDETALLE_EXAMEN", "UQ_EXAMENESDETALLE2_EXAMEN" })
                QVERIFY2(catalog::hasIndex(db, QLatin1String(kept)), kept);
            db.disconnect();
        }

        // The students are as they were, and the key still opens the account.
        QCOMPARE(studentRows(), before);
        QCOMPARE(accountWithKey("LUZ7"), 1);
        {
            // Every student reads at 100 % until choosing another "Tamaño del texto", which is kept.
            Connection db(Connection::mainDatabase);
            db.connect();
            QCOMPARE(
                db.query("SELECT COUNT(*) AS N FROM ADM_USUARIOS WHERE USUA_TAMANO_TEXTO IS NOT NULL").integer(0, "N"),
                0);
            QCOMPARE(accounts::findAccount(db, QStringLiteral("LUZ7"))->textSize, 100);
            accounts::storeTextSize(db, 1, 150);
            QCOMPARE(accounts::findAccount(db, QStringLiteral("LUZ7"))->textSize, 150);
            accounts::storeTextSize(db, 1, 100);
            db.disconnect();
        }
        QFile settings(folder + Settings::fileName);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), settingsBefore);

        // Both databases are at this version, and the new column is filled for every question.
        QCOMPARE(versionOf(Connection::mainDatabase), schema_version::main);
        checkVersionTwoObjects(12, 1);
        QCOMPARE(versionOf(Connection::careersDatabase), schema_version::careers);
        QVERIFY(schema_version::startupProblem().isEmpty());
        {
            // The answer history is there, empty: the exams graded before it recorded no answers.
            Connection db(Connection::mainDatabase);
            db.connect();
            QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_RESPUESTAS").integer(0, "N"), 0);
            QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_REACTIVOS_ALUMNO").integer(0, "N"), 0);
            // No exam date and nothing to review yet.
            QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_PLAN").integer(0, "N"), 0);
            QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_REPASO").integer(0, "N"), 0);
            // Step 3 made its index by question and step 7 took it away again.
            QVERIFY(db.query("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_RESPUESTAS_REACTIVO'")
                        .isEmpty());
            // Step 11: the exams' answers in one row each (none yet), no teacher's password, the report's
            // views, which read the first release's graded exams.
            QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_RESPUESTAS_EXAMEN").integer(0, "N"), 0);
            QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_PROFESOR").integer(0, "N"), 0);
            QCOMPARE(db.query("SELECT COUNT(*) AS N FROM V_INFORME_ALUMNOS").integer(0, "N"),
                db.query("SELECT COUNT(*) AS N FROM ADM_USUARIOS").integer(0, "N"));
            QVERIFY(
                db.query("SELECT COUNT(*) AS N FROM V_INFORME_EXAMENES WHERE INE_RESPUESTAS IS NULL").integer(0, "N")
                > 0);
            db.query("SELECT COUNT(*) AS N FROM V_INFORME_REACTIVOS");
            db.query("SELECT COUNT(*) AS N FROM V_INFORME_OPCIONES");
            db.disconnect();
        }
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            const ResultSet r = db.query("SELECT REA_ID, REA_EXPLICACION FROM ADM_REACTIVOS ORDER BY REA_ID");
            db.disconnect();
            QCOMPARE(r.count(), bank.questions.size());
            for (int i = 0; i < r.count(); ++i) {
                const auto& q = bank.questions[i];
                QCOMPARE(r.integer(i, "REA_ID"), q.id);
                QCOMPARE(cipher::decode_text(
                             Settings::current().questionPassphrase, cipher::Kind::Des, r.bytes(i, "REA_EXPLICACION")),
                    q.explanation);
            }
        }

        {
            // The bank's pictures are there, as their files hold them.
            Connection db(Connection::mainDatabase);
            db.connect();
            const ResultSet r = db.query("SELECT IMG_NOMBRE, IMG_SVG FROM ADM_IMAGENES ORDER BY IMG_NOMBRE");
            db.disconnect();
            QMap<QString, QByteArray> expected, stored;
            for (const content::Picture& p : bank.pictures)
                expected.insert(p.name, p.svg);
            for (int i = 0; i < r.count(); ++i)
                stored.insert(r.text(i, "IMG_NOMBRE"), r.bytes(i, "IMG_SVG"));
            QCOMPARE(stored, expected);
        }

        // Every work table keys its rows by exam, and the id generators stand past the highest ids.
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            // The columns that keep an exam in progress, too.
            for (const char* column : { "CAD_EXAMEN", "CAD2_EXAMEN", "DEX_MARCA", "DEX_MS", "EXA_RESTANTE" })
                QVERIFY2(!db.query("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = :c", { { "c", column } })
                              .isEmpty(),
                    column);
            for (const char* index : { "UQ_EXAMENESDETALLE_EXAMEN", "UQ_EXAMENESDETALLE2_EXAMEN", "UQ_CADENA2_EXAMEN" })
                QVERIFY2(!db.query("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :i AND RDB$UNIQUE_FLAG = 1",
                                { { "i", index } })
                              .isEmpty(),
                    index);
            const ResultSet ids = db.query("SELECT GEN_ID(GEN_EXAMENES, 0) AS GE, GEN_ID(GEN_USUARIOS, 0) AS GU, "
                                           "(SELECT MAX(EXA_ID) FROM ADM_EXAMENES) AS E, "
                                           "(SELECT MAX(USUA_ID) FROM ADM_USUARIOS) AS U FROM RDB$DATABASE");
            db.disconnect();
            QCOMPARE(ids.integer(0, "GE"), ids.integer(0, "E"));
            QCOMPARE(ids.integer(0, "GU"), ids.integer(0, "U"));
            QVERIFY(ids.integer(0, "U") > 0);
        }

        // A second run finds nothing to bring forward and changes no student's row.
        log.clear();
        DatabaseBuilder(folder, [&log](const QString& line) { log << line; }).build(bank);
        QVERIFY2(!log.join('\n').contains(QStringLiteral("versión ")), qPrintable(log.join('\n')));
        QCOMPARE(studentRows(), before);
        QCOMPARE(versionOf(Connection::mainDatabase), schema_version::main);
        DatabaseBuilder::release(folder + Connection::mainDatabase);
        DatabaseBuilder::release(folder + Connection::careersDatabase);
    }

    // A database with an answer history and without the sums per student and question (as step 6
    // finds one) gets them summed from the history: how often, answered, right, and the last time.
    void answerHistoryIsSummedPerStudentAndQuestion()
    {
        QVERIFY(QFile::exists(folder + Connection::mainDatabase)); // the folder the test above brought forward
        Variables::AppFolder = folder;
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            const int first = bank.questions.front().id;
            const int second = bank.questions.at(1).id;
            // Student 1's exams 1 and 2 (graded by the first release's records); one answer by exam 3
            // of another student.
            db.execute("UPDATE ADM_EXAMENES SET EXA_USUA_ID = 2 WHERE EXA_ID = 3");
            const auto answer = [&db](int exam, int position, int question, QVariant option, int right) {
                db.append("ADM_RESPUESTAS",
                    { { "RES_EXA_ID", exam }, { "RES_POSICION", position }, { "RES_REA_ID", question },
                        { "RES_OPCION", option }, { "RES_CORRECTA", right }, { "RES_SEGUNDOS", 12.5 } });
            };
            answer(1, 1, first, first * 10 + 1, 1);
            answer(1, 2, second, QVariant(QMetaType(QMetaType::Int)), 0);
            answer(2, 1, first, first * 10 + 2, 0);
            answer(3, 1, first, first * 10 + 1, 1);
            db.execute("DROP TABLE ADM_REACTIVOS_ALUMNO");
            db.execute("DELETE FROM ADM_VERSIONES WHERE VER_NUMERO >= 6");
            db.disconnect();
        }
        QCOMPARE(versionOf(Connection::mainDatabase), 5);
        QStringList log;
        DatabaseBuilder(folder, [&log](const QString& line) { log << line; }).build(bank);
        QVERIFY2(
            log.join('\n').contains(QStringLiteral("versión 6: historial de respuestas por estudiante y pregunta")),
            qPrintable(log.join('\n')));
        QCOMPARE(versionOf(Connection::mainDatabase), schema_version::main);
        Connection db(Connection::mainDatabase);
        db.connect();
        const ResultSet sums = db.query("SELECT RAL_USUA_ID, RAL_REA_ID, RAL_VECES, RAL_CONTESTADAS, RAL_ACIERTOS, "
                                        "RAL_ULTIMO_EXA, RAL_ULTIMA_CORRECTA FROM ADM_REACTIVOS_ALUMNO "
                                        "ORDER BY RAL_USUA_ID, RAL_REA_ID");
        db.disconnect();
        QStringList rows;
        for (const QList<QVariant>& row : sums.rows) {
            QStringList values;
            for (const QVariant& v : row)
                values << v.toString();
            rows << values.join(' ');
        }
        const QString first = QString::number(bank.questions.front().id);
        const QString second = QString::number(bank.questions.at(1).id);
        QCOMPARE(rows,
            (QStringList { "1 " + first + " 2 2 1 2 0", "1 " + second + " 1 0 0 1 0", "2 " + first + " 1 1 1 3 1" }));
        // Step 11 again, on a database that already has its table: each exam's answers in one row, from
        // the history.
        db.connect();
        const ResultSet packed
            = db.query("SELECT RXE_EXA_ID, RXE_RESPUESTAS FROM ADM_RESPUESTAS_EXAMEN ORDER BY RXE_EXA_ID");
        db.disconnect();
        QCOMPARE(packed.count(), 3);
        const std::vector<report::PackedAnswer> exam1 = report::unpackExamAnswers(packed.bytes(0, "RXE_RESPUESTAS"));
        QCOMPARE(exam1.size(), std::size_t(2));
        for (const report::PackedAnswer& a : exam1) {
            QCOMPARE(a.milliseconds, 12500);
            QCOMPARE(a.question, a.position == 1 ? first.toInt() : second.toInt());
            QCOMPARE(a.option, a.position == 1 ? first.toInt() * 10 + 1 : 0);
            QCOMPARE(a.right, a.position == 1);
        }
        DatabaseBuilder::release(folder + Connection::mainDatabase);
        DatabaseBuilder::release(folder + Connection::careersDatabase);
    }

    // A database with an answer history and without the review boxes (as step 12 finds one) gets them
    // from the history, each answer on its exam's day: a miss or a blank enters box 1, a later right
    // answer moves it on, a right answer of a question never missed leaves it out; other students'
    // answers stay theirs. The exam dates start empty.
    void missedQuestionsEnterTheReviewBoxes()
    {
        QVERIFY(QFile::exists(folder + Connection::mainDatabase)); // as the test above left it
        Variables::AppFolder = folder;
        const QString first = QString::number(bank.questions.front().id);
        const QString second = QString::number(bank.questions.at(1).id);
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            // Besides the answers above: student 1's exam 4 has the second question right.
            db.append("ADM_RESPUESTAS",
                { { "RES_EXA_ID", 4 }, { "RES_POSICION", 1 }, { "RES_REA_ID", bank.questions.at(1).id },
                    { "RES_OPCION", bank.questions.at(1).id * 10 + 1 }, { "RES_CORRECTA", 1 }, { "RES_SEGUNDOS", 9 } });
            db.execute("DROP TABLE ADM_REPASO");
            db.execute("DROP TABLE ADM_PLAN");
            db.execute("DELETE FROM ADM_VERSIONES WHERE VER_NUMERO >= 12");
            db.disconnect();
        }
        QCOMPARE(versionOf(Connection::mainDatabase), 11);
        QStringList log;
        DatabaseBuilder(folder, [&log](const QString& line) { log << line; }).build(bank);
        QVERIFY2(log.join('\n').contains(QStringLiteral("versión 12: fecha del examen y repaso de preguntas falladas")),
            qPrintable(log.join('\n')));
        QCOMPARE(versionOf(Connection::mainDatabase), schema_version::main);
        Connection db(Connection::mainDatabase);
        db.connect();
        const ResultSet boxes = db.query("SELECT REP_USUA_ID, REP_REA_ID, REP_CAJA, REP_VISTA, REP_SEGUIDAS FROM "
                                         "ADM_REPASO ORDER BY REP_USUA_ID, REP_REA_ID");
        QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_PLAN").integer(0, "N"), 0);
        db.disconnect();
        QStringList rows;
        for (const QList<QVariant>& row : boxes.rows)
            rows << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                            row.value(3).toDate().toString(Qt::ISODate), row.value(4).toString());
        QCOMPARE(rows, (QStringList { "1 " + first + " 1 2016-01-01 0", "1 " + second + " 2 2016-01-01 1" }));
        DatabaseBuilder::release(folder + Connection::mainDatabase);
        DatabaseBuilder::release(folder + Connection::careersDatabase);
    }

    // A folder where two copies once registered one key (and a third copy another key twice) comes
    // forward with every account, exam and grade: the oldest of each key keeps it, the later ones are
    // named with their id and name in the output and the log, and the login is unique from then on.
    void duplicateLoginsAreBroughtForwardKeepingEveryAccount()
    {
        makeFirstReleaseFolder();
        Variables::AppFolder = folder;
        const QByteArray& passphrase = Settings::current().keyPassphrase;
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            const auto add = [&](int id, const char* key, const char* name) {
                db.append("ADM_USUARIOS",
                    { { "USUA_ID", id }, { "USUA_LOGIN", cipher::encipherKey(passphrase, key) },
                        { "USUA_NOMBRE", cipher::encipherKey(passphrase, name) }, { "USUA_AREA", "2" } });
            };
            add(2, "LUZ7", "LUZ GEMELA");
            add(3, "SOL", "SOL PRIMERA");
            add(4, "LUZ7", "LUZ TERCERA");
            add(5, "SOL", "SOL SEGUNDA");
            db.disconnect();
        }
        fixture::addExamRecords(3, 4);
        const QStringList before = studentRows();
        DatabaseBuilder::release(folder + Connection::mainDatabase);

        QProcess tool;
        tool.start(
            fixture::builtProgramFolder() + "/oskadb", { "build", "--content", folder + "content", "--out", folder });
        QVERIFY(tool.waitForFinished(120000));
        const QString output = QString::fromUtf8(tool.readAllStandardOutput());
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        QVERIFY2(output.contains(QStringLiteral("versión 8: clave única de cada cuenta")), qPrintable(output));
        QFile logFile(folder + "oska07.log");
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(logFile.readAll());
        for (const auto& [later, name, keeper] : { std::tuple { 4, "LUZ TERCERA", 1 },
                 std::tuple { 2, "LUZ GEMELA", 1 }, std::tuple { 5, "SOL SEGUNDA", 3 } }) {
            const QString line = QStringLiteral("la cuenta %1 («%2») tenía la misma clave que la cuenta %3")
                                     .arg(later)
                                     .arg(QLatin1String(name))
                                     .arg(keeper);
            QVERIFY2(output.contains(line), qPrintable(output));
            QVERIFY2(log.contains(line), qPrintable(log));
        }
        QVERIFY2(
            !output.contains(QStringLiteral("(«LUZ MARINA»)")) && !output.contains(QStringLiteral("(«SOL PRIMERA»)")),
            qPrintable(output));

        // Every row is there; only the later accounts' logins changed, and each key opens its oldest.
        const QStringList after = studentRows();
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i)
            if (!before[i].startsWith("USUA_ID=2|") && !before[i].startsWith("USUA_ID=4|")
                && !before[i].startsWith("USUA_ID=5|"))
                QCOMPARE(after[i], before[i]);
        QCOMPARE(accountWithKey("LUZ7"), 1);
        QCOMPARE(accountWithKey("SOL"), 3);
        QCOMPARE(versionOf(Connection::mainDatabase), schema_version::main);
        Connection db(Connection::mainDatabase);
        db.connect();
        QVERIFY(catalog::hasIndex(db, QStringLiteral("UQ_USUARIOS_LOGIN")));
        QCOMPARE(db.query("SELECT COUNT(*) AS N FROM ADM_EXAMENES WHERE EXA_USUA_ID = 4").integer(0, "N"), 3);
        QVERIFY_THROWS_EXCEPTION(DbError,
            db.append("ADM_USUARIOS",
                { { "USUA_ID", 9 }, { "USUA_LOGIN", cipher::encipherKey(passphrase, "SOL") }, { "USUA_AREA", "1" } }));
        db.disconnect();
        DatabaseBuilder::release(folder + Connection::mainDatabase);
        DatabaseBuilder::release(folder + Connection::careersDatabase);
    }

    // Settings whose passphrase is not the one the database was built with (another folder's file, an
    // edit) are told before the login: no student is sent to register again, no exam runs on texts
    // deciphered wrongly, and the tool refuses to encipher the bank anew with them.
    void wrongPassphraseIsANoticeBeforeTheLogin_data()
    {
        QTest::addColumn<QString>("passphrase");
        QTest::newRow("key") << "key_passphrase";
        QTest::newRow("question") << "question_passphrase";
        QTest::newRow("case") << "case_passphrase";
    }
    void wrongPassphraseIsANoticeBeforeTheLogin()
    {
        QFETCH(QString, passphrase);
        makeFirstReleaseFolder();
        DatabaseBuilder(folder, [](const QString&) {}).build(bank);
        DatabaseBuilder::release(folder + Connection::mainDatabase);
        fixture::replaceInFile(folder + Settings::fileName, passphrase + "=", passphrase + "=x");
        QVERIFY(Settings::load(folder, Settings::current()));
        Variables::AppFolder = folder;

        QString shown;
        gui::acceptNextNotice(&shown);
        screens().startupHost->startupProblem.clear();
        QTimer::singleShot(0, screens().startupHost, [] { screens().startupHost->start(); });
        QCOMPARE(QCoreApplication::exec(), 1);
        QVERIFY2(shown.contains(QStringLiteral("oska07.ini no es el de la base de datos de esta carpeta"))
                && shown.contains(passphrase),
            qPrintable(shown));
        QVERIFY(!screens().login->isVisible());
        QVERIFY(!screens().registration->isVisible());

        const QStringList before = studentRows();
        try {
            DatabaseBuilder(folder, [](const QString&) {}).build(bank);
            QFAIL("the bank was enciphered anew with settings that are not the database's");
        } catch (const BuildError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(passphrase), e.what());
        }
        QCOMPARE(studentRows(), before);
        DatabaseBuilder::release(folder + Connection::mainDatabase);
        DatabaseBuilder::release(folder + Connection::careersDatabase);
    }

    // Upgrades in the same second each get a backup folder of their own, whole and checked.
    void backupsInOneSecondHaveTheirOwnFolders()
    {
        makeFirstReleaseFolder();
        const QStringList before = studentRows();
        DatabaseBuilder::release(folder + Connection::mainDatabase);
        QStringList made;
        for (int i = 0; i < 3; ++i) {
            QString path, error;
            QVERIFY2(backup::backUpFolder(folder, &path, &error), qPrintable(error));
            made << path;
        }
        QCOMPARE(QSet<QString>(made.begin(), made.end()).size(), 3);
        for (const QString& path : made) {
            Variables::AppFolder = path + QLatin1Char('/');
            QCOMPARE(studentRows(), before);
            DatabaseBuilder::release(path + QLatin1Char('/') + Connection::mainDatabase);
            QFile saved(path + QLatin1Char('/') + Settings::fileName), settings(folder + Settings::fileName);
            QVERIFY(saved.open(QIODevice::ReadOnly) && settings.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), settings.readAll());
        }
        Variables::AppFolder = folder;
    }

    // A backup that runs out of disk (a small memory file system holding the folder) stops the
    // upgrade with its reason; no half backup stays and the databases are as they were.
    void backupThatRunsOutOfDiskStopsTheUpgrade()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        makeFirstReleaseFolder();
        DatabaseBuilder::release(folder + Connection::mainDatabase);
        const qint64 databaseSize = QFileInfo(folder + Connection::mainDatabase).size();
        QTemporaryDir mountPoint;
        QCOMPARE(QProcess::execute("mount", { "-t", "tmpfs", "-o", "size=64m", "tmpfs", mountPoint.path() }), 0);
        auto unmount = qScopeGuard([&] { QProcess::execute("umount", { "-l", mountPoint.path() }); });
        const QString small = mountPoint.path() + QStringLiteral("/Oska07/");
        QCOMPARE(QProcess::execute("cp", { "-a", QDir(folder).absolutePath(), small }), 0);
        {
            // Room for half of the database's copy.
            QFile filler(mountPoint.path() + "/relleno");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(64 * 1024, 'x');
            while (QStorageInfo(mountPoint.path()).bytesAvailable() > databaseSize / 2 + block.size())
                QVERIFY(filler.write(block) == block.size() && filler.flush());
        }
        QProcess tool;
        tool.start(
            fixture::builtProgramFolder() + "/oskadb", { "upgrade", "--content", small + "content", "--out", small });
        QVERIFY(tool.waitForFinished(120000));
        const QString said = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY2(said.contains(QStringLiteral("no queda espacio en el disco para la copia de respaldo"))
                && said.contains(QStringLiteral("No se modificó nada")),
            qPrintable(said));
        QCOMPARE(QDir(small).entryList({ "respaldo-*" }, QDir::Dirs).size(), 0);
        Variables::AppFolder = small;
        QCOMPARE(versionOf(Connection::mainDatabase), 0);
        DatabaseBuilder::release(small + Connection::mainDatabase);
        Variables::AppFolder = folder;
    }

    // The school's one command: a backup of the three files first, then the databases brought forward.
    void upgradeCommandBacksUpThenBringsForward()
    {
        makeFirstReleaseFolder();
        const QStringList before = studentRows();
        DatabaseBuilder::release(folder + Connection::mainDatabase);

        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(
            fixture::builtProgramFolder() + "/oskadb", { "upgrade", "--content", folder + "content", "--out", folder });
        QVERIFY(tool.waitForFinished(120000));
        const QString output = QString::fromUtf8(tool.readAll());
        QVERIFY2(tool.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("Copia de respaldo en ")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("Para volver atrás")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("versión 1:")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("versión 2:")), qPrintable(output));

        QCOMPARE(studentRows(), before);
        QCOMPARE(versionOf(Connection::mainDatabase), schema_version::main);

        // The backup is the folder as it was: the old version with the same students, and the same
        // settings. Going back is copying it over.
        const QStringList backups = QDir(folder).entryList({ "respaldo-*" }, QDir::Dirs);
        QCOMPARE(backups.size(), 1);
        const QString backup = folder + backups[0] + "/";
        QFile savedSettings(backup + Settings::fileName), settings(folder + Settings::fileName);
        QVERIFY(savedSettings.open(QIODevice::ReadOnly) && settings.open(QIODevice::ReadOnly));
        QCOMPARE(savedSettings.readAll(), settings.readAll());
        DatabaseBuilder::release(folder + Connection::mainDatabase);
        Variables::AppFolder = backup;
        QCOMPARE(versionOf(Connection::mainDatabase), 0);
        QCOMPARE(studentRows(), before);
        DatabaseBuilder::release(backup + Connection::mainDatabase);
        Variables::AppFolder = folder;
        QCOMPARE(versionOf(Connection::mainDatabase), schema_version::main);
        DatabaseBuilder::release(folder + Connection::mainDatabase);
        DatabaseBuilder::release(folder + Connection::careersDatabase);
    }

    // An older program started on an upgraded folder, and this program on a folder not yet upgraded:
    // each is told what to do instead of failing in the middle of an exam.
    void startOnAnotherVersionIsRefusedWithItsNotice_data()
    {
        QTest::addColumn<bool>("newer");
        QTest::addColumn<QString>("words");
        QTest::newRow("older database") << false << QStringLiteral("./oska upgrade");
        QTest::newRow("newer database") << true << QStringLiteral("versión más nueva de OSKA");
    }
    void startOnAnotherVersionIsRefusedWithItsNotice()
    {
        QFETCH(bool, newer);
        QFETCH(QString, words);
        makeFirstReleaseFolder();
        if (newer) {
            DatabaseBuilder(folder, [](const QString&) {}).build(bank);
            Connection db(Connection::mainDatabase);
            db.connect();
            db.execute("INSERT INTO ADM_VERSIONES (VER_NUMERO, VER_NOMBRE) VALUES (:v, 'de una versión futura')",
                { { "v", schema_version::main + 1 } });
            db.disconnect();
        }
        if (newer) {
            // The tool does not take it back either: it leaves a newer database as it is.
            bool refused = false;
            try {
                DatabaseBuilder(folder, [](const QString&) {}).build(bank);
            } catch (const BuildError& e) {
                refused = QString::fromUtf8(e.what()).contains(QStringLiteral("versión más nueva"));
            }
            QVERIFY(refused);
            QCOMPARE(versionOf(Connection::mainDatabase), schema_version::main + 1);
        }
        QString shown;
        gui::acceptNextNotice(&shown);
        screens().startupHost->startupProblem.clear();
        // The start-up host ends the program's message loop with code 1 after the notice, as it does
        // in the program.
        QTimer::singleShot(0, screens().startupHost, [] { screens().startupHost->start(); });
        const int code = QCoreApplication::exec();
        QCOMPARE(code, 1);
        QVERIFY2(shown.contains(words), qPrintable(shown));
        QVERIFY(!screens().login->isVisible()); // no login on a database it cannot use
        DatabaseBuilder::release(folder + Connection::mainDatabase);
    }
};

OSKA_GUI_TEST_MAIN(TestUpgrade)
#include "test_upgrade.moc"
