#include "Migrations.h"

#include "Catalog.h"
#include "Schema.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/data/Cp1252.h"
#include "core/history/TopicStatistics.h"
#include "core/plan/ReviewBoxes.h"
#include "core/report/ExamAnswers.h"
#include "core/settings/Settings.h"

#include <QDateTime>

namespace migrations {

namespace {

    void createVersionTable(Connection& db)
    {
        if (catalog::hasRelation(db, QStringLiteral("ADM_VERSIONES")))
            return;
        db.execute(schema::versionTable().create);
        db.commit();
    }

    void addColumn(Connection& db, const char* table, const char* column, const char* type)
    {
        if (catalog::hasColumn(db, QLatin1String(table), QLatin1String(column)))
            return;
        db.execute(QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                       .arg(QLatin1String(table), QLatin1String(column), QLatin1String(type)));
        db.commit();
    }

    void replaceIndex(Connection& db, const char* retired, const char* name, const char* definition)
    {
        if (!catalog::hasIndex(db, QLatin1String(name))) {
            db.execute(QLatin1String(definition));
            db.commit();
        }
        if (catalog::hasIndex(db, QLatin1String(retired))) {
            db.execute(QStringLiteral("DROP INDEX %1").arg(QLatin1String(retired)));
            db.commit();
        }
    }

    void record(Connection& db, const Step& step)
    {
        db.execute(QStringLiteral("UPDATE OR INSERT INTO ADM_VERSIONES (VER_NUMERO, VER_NOMBRE, VER_FECHA) "
                                  "VALUES (:v, :n, :f) MATCHING (VER_NUMERO)"),
            { { "v", step.version }, { "n", step.name }, { "f", QDateTime::currentDateTime() } });
    }

}

void ensureSequences(Connection& db)
{
    for (const schema::Sequence& s : schema::mainSequences()) {
        if (!catalog::hasSequence(db, s.name)) {
            db.execute(schema::sequenceDefinition(s));
            db.commit();
        }
        // Always written anew, like the draw's procedure: the newest definition wins.
        db.execute(schema::sequenceTriggerDefinition(s));
        db.commit();
    }
}

bool ensureUniqueLogin(Connection& db)
{
    const QString create = schema::uniqueLoginIndex();
    if (catalog::hasIndex(db, schema::indexName(create)))
        return true;
    if (!db.query(QStringLiteral("SELECT FIRST 1 USUA_LOGIN FROM ADM_USUARIOS GROUP BY USUA_LOGIN HAVING COUNT(*) > 1"))
             .isEmpty())
        return false;
    db.execute(create);
    db.commit();
    return true;
}

QStringList separateDuplicateLogins(Connection& db)
{
    const ResultSet rows = db.query(QStringLiteral(
        "SELECT U.USUA_ID, U.USUA_LOGIN, U.USUA_NOMBRE, (SELECT MIN(O.USUA_ID) FROM ADM_USUARIOS O WHERE O.USUA_LOGIN "
        "= "
        "U.USUA_LOGIN) AS KEEPER FROM ADM_USUARIOS U WHERE EXISTS (SELECT 1 FROM ADM_USUARIOS O WHERE O.USUA_LOGIN = "
        "U.USUA_LOGIN AND O.USUA_ID < U.USUA_ID) ORDER BY U.USUA_ID"));
    QStringList lines;
    const QByteArray& passphrase = Settings::current().keyPassphrase;
    for (int i = 0; i < rows.count(); ++i) {
        const int id = rows.integer(i, QStringLiteral("USUA_ID"));
        const QString name = cp1252::decode(cipher::cfb8Decrypt(
            cipher::Kind::Twofish, passphrase, cipher::base64Decode(rows.bytes(i, QStringLiteral("USUA_NOMBRE")))));
        // '#' is no character of Base64: no key the student types is stored as this login.
        const QString apart = QStringLiteral("#%1#%2").arg(id).arg(rows.text(i, QStringLiteral("USUA_LOGIN"))).left(64);
        db.execute(QStringLiteral("UPDATE ADM_USUARIOS SET USUA_LOGIN = :l WHERE USUA_ID = :i"),
            { { "l", apart }, { "i", id } });
        lines << QStringLiteral("AVISO: la cuenta %1 («%2») tenía la misma clave que la cuenta %3, que la conserva. "
                                "Sus exámenes y calificaciones se guardan, pero con esa clave se abre la cuenta %3: "
                                "avisa al estudiante.")
                     .arg(id)
                     .arg(name.trimmed())
                     .arg(rows.integer(i, QStringLiteral("KEEPER")));
    }
    db.commit();
    return lines;
}

const QList<Step>& mainSteps()
{
    static const QList<Step> steps {
        { 1, QStringLiteral("versión de las tablas; explicación de cada pregunta"),
            [](Connection& db, const Report&) {
                createVersionTable(db);
                // Filled for every question by the refresh of the bank that follows.
                addColumn(db, "ADM_REACTIVOS", "REA_EXPLICACION", "BLOB SUB_TYPE TEXT");
            } },
        { 2, QStringLiteral("generadores de los números de exámenes y de estudiantes; historial y sorteo por índice"),
            [](Connection& db, const Report&) {
                // The generators are set from the tables by the refresh of the bank that follows.
                ensureSequences(db);
                // A student's exams of a subject, and a subject's questions, in id order come from one
                // index alone, instead of a walk through every row in id order.
                replaceIndex(db, "IX_EXAMENES_HISTORIA", "IX_EXAMENES_HISTORIA_ORDEN",
                    "CREATE INDEX IX_EXAMENES_HISTORIA_ORDEN ON ADM_EXAMENES (EXA_MATERIA, EXA_USUA_ID, EXA_ID)");
                replaceIndex(db, "IX_REACTIVOS_MATERIA", "IX_REACTIVOS_MATERIA_ORDEN",
                    "CREATE INDEX IX_REACTIVOS_MATERIA_ORDEN ON ADM_REACTIVOS (REA_MATERIA, REA_ID)");
            } },
        { 3, QStringLiteral("historial de respuestas"),
            [](Connection& db, const Report&) {
                // Starts empty: the exams graded before it have no answers recorded.
                if (!catalog::hasRelation(db, QStringLiteral("ADM_RESPUESTAS"))) {
                    db.execute(schema::answersTable().create);
                    db.commit();
                    db.execute(schema::answersIndex());
                    db.commit();
                }
            } },
        { 4, QStringLiteral("filas de trabajo de cada examen"),
            [](Connection& db, const Report&) {
                // The rows of an exam in progress carry its id, so that students sharing one database
                // never touch each other's rows; the work rows already there keep theirs.
                addColumn(db, "ADM_CADENA", "CAD_EXAMEN", "INTEGER");
                addColumn(db, "ADM_CADENA2", "CAD2_EXAMEN", "INTEGER");
                for (const QString& ix : schema::mainIndexes())
                    if (ix.contains(QLatin1String("_EXAMEN ON")) && !catalog::hasIndex(db, schema::indexName(ix))) {
                        db.execute(ix);
                        db.commit();
                    }
            } },
        { 5, QStringLiteral("imágenes del banco"),
            [](Connection& db, const Report&) {
                // Filled with the bank's pictures by the refresh of the bank that follows.
                if (!catalog::hasRelation(db, QStringLiteral("ADM_IMAGENES"))) {
                    db.execute(schema::picturesTable().create);
                    db.commit();
                }
            } },
        { 6, QStringLiteral("historial de respuestas por estudiante y pregunta"),
            [](Connection& db, const Report&) {
                // Summed from the answer history so far; the grading keeps it from then on.
                if (!catalog::hasRelation(db, QStringLiteral("ADM_REACTIVOS_ALUMNO"))) {
                    db.execute(schema::questionRecordsTable().create);
                    db.commit();
                }
                history::refreshQuestionRecords(db);
                db.commit();
            } },
        { 7, QStringLiteral("sin el índice por pregunta del historial"),
            [](Connection& db, const Report&) {
                // Nothing reads the answer history by question any more (the sums of step 6 serve
                // the statistics), and keeping the index cost a page per answer written.
                if (catalog::hasIndex(db, QStringLiteral("IX_RESPUESTAS_REACTIVO"))) {
                    db.execute(QStringLiteral("DROP INDEX IX_RESPUESTAS_REACTIVO"));
                    db.commit();
                }
            } },
        { 8, QStringLiteral("clave única de cada cuenta"),
            [](Connection& db, const Report& report) {
                // Two copies once could register one key at the same time; the later account could
                // never be opened. Every account is kept; the later ones are named for the school.
                for (const QString& line : separateDuplicateLogins(db))
                    if (report)
                        report(line);
                ensureUniqueLogin(db);
            } },
        { 9, QStringLiteral("valores de comprobación de las frases clave"),
            [](Connection& db, const Report&) {
                // Filled with the settings' values by the refresh of the bank that follows.
                if (!catalog::hasRelation(db, QStringLiteral("ADM_COMPROBACION"))) {
                    db.execute(schema::checkValuesTable().create);
                    db.commit();
                }
            } },
        { 10, QStringLiteral("tamaño del texto de cada estudiante"),
            [](Connection& db, const Report&) {
                // Empty for the students already there: they read at 100 % until they choose.
                addColumn(db, "ADM_USUARIOS", "USUA_TAMANO_TEXTO", "SMALLINT");
            } },
        { 11, QStringLiteral("informe del profesor: respuestas de cada examen en una fila, clave del profesor, vistas"),
            [](Connection& db, const Report&) {
                // The answers of each exam graded so far in one row, from the history; the grading
                // writes them from then on.
                for (const schema::Table& t : { schema::examAnswersTable(), schema::teacherTable() })
                    if (!catalog::hasRelation(db, t.name)) {
                        db.execute(t.create);
                        db.commit();
                    }
                report::refreshExamAnswers(db);
                db.commit();
                for (const schema::View& v : schema::reportViews()) {
                    db.execute(v.create);
                    db.commit();
                }
            } },
        { 12, QStringLiteral("fecha del examen y repaso de preguntas falladas"),
            [](Connection& db, const Report&) {
                // The boxes are worked out from the answer history so far; the grading keeps them
                // from then on.
                for (const schema::Table& t : { schema::studyPlanTable(), schema::reviewBoxesTable() })
                    if (!catalog::hasRelation(db, t.name)) {
                        db.execute(t.create);
                        db.commit();
                    }
                review::rebuildAll(db);
                db.commit();
            } },
        { 13, QStringLiteral("tabla temporal para barajar las opciones"),
            [](Connection& db, const Report&) {
                // The scratch of the shuffle never holds anything between two transactions; as a
                // temporary table it costs the first view of a question no writes to the file.
                if (catalog::isTemporaryTable(db, QStringLiteral("ADM_CADENA2")))
                    return;
                if (catalog::hasRelation(db, QStringLiteral("ADM_CADENA2"))) {
                    db.execute(QStringLiteral("DROP TABLE ADM_CADENA2"));
                    db.commit();
                }
                db.execute(schema::shuffleScratchTable().create);
                db.commit();
                for (const QString& index : schema::mainIndexes())
                    if (schema::indexName(index) == QLatin1String("UQ_CADENA2_EXAMEN")) {
                        db.execute(index);
                        db.commit();
                    }
            } },
        { 14, QStringLiteral("examen en curso guardado al contestar"),
            [](Connection& db, const Report&) {
                // Each answer and mark is written as it is given, with the time left, so that an exam
                // survives a crash; the rows of exams in progress before this step have none.
                addColumn(db, "ADM_EXAMENESDETALLE", "DEX_MARCA", "SMALLINT");
                addColumn(db, "ADM_EXAMENESDETALLE", "DEX_MS", "INTEGER");
                addColumn(db, "ADM_EXAMENES", "EXA_RESTANTE", "INTEGER");
            } },
        { 15, QStringLiteral("exámenes de cada estudiante por su cuenta"),
            [](Connection& db, const Report&) {
                // A new exam on a lab's server clears the student's earlier work rows through the
                // student's exams, not by reading every student's rows. This step made an index of
                // the student alone; step 16's index by student and date serves those readings as
                // well (the student is its first column), so nothing is made here any more and step
                // 17 drops the index where this step made it.
                (void)db;
            } },
        { 16, QStringLiteral("índices de los últimos exámenes y de las fechas de cada estudiante"),
            [](Connection& db, const Report&) {
                // The topic statistics and the study plan read a student's last exams and the exams of
                // some days; without these they read every exam of the student, each on a page of its
                // own once other students' exams lie between them.
                for (const QString& index : { schema::recentExamsIndex(), schema::examDatesIndex() })
                    if (!catalog::hasIndex(db, schema::indexName(index))) {
                        db.execute(index);
                        db.commit();
                    }
            } },
        { 17, QStringLiteral("sin los índices que otro ya cubre"),
            [](Connection& db, const Report&) {
                // Each index costs every row written a page of its own, synchronous with forced writes.
                // A student's exams are found through step 16's index by student and date (its first
                // column); the work rows and the review rows through their exam and position.
                for (const char* retired :
                    { "IX_EXAMENES_USUARIO", "IX_EXAMENESDETALLE_ID", "IX_EXAMENESDETALLE2_ID2" })
                    if (catalog::hasIndex(db, QLatin1String(retired))) {
                        db.execute(QStringLiteral("DROP INDEX %1").arg(QLatin1String(retired)));
                        db.commit();
                    }
            } },
    };
    return steps;
}

const QList<Step>& careersSteps()
{
    static const QList<Step> steps {
        { 1, QStringLiteral("versión de las tablas"), [](Connection& db, const Report&) { createVersionTable(db); } },
    };
    return steps;
}

QStringList bringForward(Connection& db, int found, const QList<Step>& steps, const Report& report)
{
    QStringList applied;
    for (const Step& step : steps) {
        if (step.version <= found)
            continue;
        step.apply(db, report);
        record(db, step);
        db.commit();
        applied << QStringLiteral("%1: %2").arg(step.version).arg(step.name);
    }
    return applied;
}

void recordAll(Connection& db, const QList<Step>& steps)
{
    for (const Step& step : steps)
        record(db, step);
    db.commit();
}

}
