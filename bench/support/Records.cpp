/*
 * Builds the data the benchmarks run on: a base folder gets the students and a numbered list of
 * the bank's questions, and for each size it is copied, filled with exams, answers and study
 * records, and copied again as a spare. The bulk records come from blocks run inside the engine,
 * with MOD arithmetic in place of random numbers, so the same bank gives the same grades and
 * answers. The order matters: answers need the exams and the numbered bank, and the study plan
 * needs the sums made from the answers.
 */
#include "Records.h"

#include "Program.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>

namespace bench {

namespace {

    const char* const folderFiles[] = { "FBEMB.DLL", "SYSCA.DLL", "oska07.ini" };

    // Both paths must end with '/', since the file names are simply appended. QFile::copy does not
    // overwrite, so a target that already holds one of the files makes this fail.
    bool copyFolder(const QString& from, const QString& to, QString* error)
    {
        if (!QDir().mkpath(to) || !program::copyEngineConfig(to, error)) {
            // A reason given by copyEngineConfig is kept; the general text fills in only when
            // there is none.
            if (error->isEmpty())
                *error = QStringLiteral("cannot make %1").arg(to);
            return false;
        }
        for (const char* name : folderFiles)
            if (!QFile::copy(from + QLatin1String(name), to + QLatin1String(name))) {
                *error = QStringLiteral("cannot copy %1 to %2").arg(QLatin1String(name), to);
                return false;
            }
        return true;
    }

    // Students 2 to 1,000, in one statement.
    QString otherStudents()
    {
        // Starts at 2 because student 1 is added through program::addStudent. Areas run from 1 to
        // 6: student 2 gets 3, student 6 gets 1.
        return QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 2; BEGIN "
                              "WHILE (I <= %1) DO BEGIN "
                              "INSERT INTO ADM_USUARIOS (USUA_ID, USUA_LOGIN, USUA_NOMBRE, USUA_AREA, USUA_FECHAALTA) "
                              "VALUES (:I, 'ALUMNO' || :I, 'NOMBRE' || :I, MOD(:I, 6) + 1, "
                              "DATEADD(:I MINUTE TO TIMESTAMP '2016-01-04 08:00')); "
                              "I = I + 1; END END")
            .arg(studentCount);
    }

    // `perGrade` exams of other students before each of student 1's 1,000 graded exams, in id order:
    // subject exams of the four subjects and general exams in turn, every ninth one never graded.
    QString examRecords(int perGrade)
    {
        return QStringLiteral(
            "EXECUTE BLOCK AS "
            "DECLARE K INTEGER = 0; DECLARE J INTEGER; DECLARE I INTEGER = 0; DECLARE ID INTEGER = 0; "
            "DECLARE S INTEGER; DECLARE M INTEGER; DECLARE G NUMERIC(5,2); DECLARE F TIMESTAMP; "
            "BEGIN "
            "WHILE (K < %1) DO BEGIN "
            "  J = 0; "
            "  WHILE (J < %2) DO BEGIN "
            "    ID = ID + 1; I = I + 1; J = J + 1; "
            "    S = MOD(I, 5); "
            "    M = DECODE(S, 0, 1251, 1, 1252, 2, 1253, 3, 1254, 9998); "
            "    F = DATEADD(ID * 7 MINUTE TO TIMESTAMP '2016-01-04 08:00'); "
            "    IF (MOD(I, 9) = 8) THEN "
            "      INSERT INTO ADM_EXAMENES (EXA_ID, EXA_TITULO, EXA_TIPO, EXA_USUA_ID, EXA_AREA) "
            "      VALUES (:ID, :M, IIF(:S = 4, 2, 1), 2 + MOD(:I, %3), 1); "
            "    ELSE BEGIN "
            "      G = (MOD(:I * 37, 100) + 1) / 10.0; "
            "      INSERT INTO ADM_EXAMENES (EXA_ID, EXA_TITULO, EXA_TIPO, EXA_USUA_ID, EXA_AREA, EXA_FECHAALTA, "
            "        EXA_CALIF, EXA_ACIERTOS, EXA_ERRORES, EXA_SINCONTESTAR, EXA_MATERIA, EXA_CALIF_MAT, EXA_CALIF_RM, "
            "        EXA_CALIF_ESP, EXA_CALIF_RV, EXA_CALIF_EGS, EXA_CALIF_GLOBAL) "
            "      VALUES (:ID, :M, IIF(:S = 4, 2, 1), 2 + MOD(:I, %3), 1, :F, :G, 12, 8, 5, :M, "
            "        IIF(:S = 0, :G, NULL), IIF(:S = 1, :G, NULL), IIF(:S = 2, :G, NULL), IIF(:S = 3, :G, NULL), "
            "        IIF(:S = 4, :G, NULL), IIF(:S = 4, :G, NULL)); "
            "    END "
            "  END "
            "  ID = ID + 1; K = K + 1; "
            "  G = (MOD(K * 53, 90) + 10) / 10.0; "
            "  F = DATEADD(ID * 7 MINUTE TO TIMESTAMP '2016-01-04 08:00'); "
            "  INSERT INTO ADM_EXAMENES (EXA_ID, EXA_TITULO, EXA_TIPO, EXA_USUA_ID, EXA_AREA, EXA_FECHAALTA, "
            "    EXA_CALIF, EXA_ACIERTOS, EXA_ERRORES, EXA_SINCONTESTAR, EXA_MATERIA, EXA_CALIF_MAT) "
            "  VALUES (:ID, %4, 1, 1, 1, :F, :G, 15, 6, 4, %4, :G); "
            "END "
            "END")
            .arg(chartedGrades)
            .arg(perGrade)
            .arg(studentCount - 1)
            .arg(chartedSubject);
    }

    // Student 1 studies toward an exam date 40 days ahead: the last 56 of its exams fall one a day on
    // the last 56 days (the study calendar's weeks), and the questions it missed the last time they
    // came up wait in the review boxes, seen on one of the last 20 days.
    QStringList studyPlanRecords()
    {
        // The newest exam gets today's date, the 56th from the end falls 55 days back. The
        // question's id sets its review record: id 46 goes to box 3 (46 mod 4 + 1), seen 6 days
        // ago. The last statement reads ADM_REACTIVOS_ALUMNO, so refreshQuestionRecords must run
        // first.
        return { QStringLiteral("INSERT INTO ADM_PLAN (PLA_USUA_ID, PLA_FECHA_EXAMEN) VALUES (1, CURRENT_DATE + 40)"),
            QStringLiteral("EXECUTE BLOCK AS DECLARE E INTEGER; DECLARE K INTEGER = 0; BEGIN "
                           "FOR SELECT FIRST 56 EXA_ID FROM ADM_EXAMENES WHERE EXA_USUA_ID = 1 ORDER BY EXA_ID DESC "
                           "INTO :E DO BEGIN "
                           "  UPDATE ADM_EXAMENES SET EXA_FECHAALTA = DATEADD(-:K DAY TO CURRENT_TIMESTAMP) "
                           "  WHERE EXA_ID = :E; K = K + 1; "
                           "END END"),
            QStringLiteral(
                "INSERT INTO ADM_REPASO (REP_USUA_ID, REP_REA_ID, REP_CAJA, REP_VISTA, REP_SEGUIDAS) "
                "SELECT RAL_USUA_ID, RAL_REA_ID, MOD(RAL_REA_ID, 4) + 1, CURRENT_DATE - MOD(RAL_REA_ID, 20), "
                "MOD(RAL_REA_ID / 4, 2) FROM ADM_REACTIVOS_ALUMNO WHERE RAL_USUA_ID = 1 AND "
                "RAL_ULTIMA_CORRECTA = 0") };
    }

    // The bank's questions of each subject numbered 1..n, for the answer history below to pick from.
    QStringList bankTable()
    {
        // Needs a transaction of its own: Firebird lets statements use a new table only once its
        // creation is committed, and bankNumbers fills it next.
        return { QStringLiteral("CREATE TABLE BENCH_BANCO (MATERIA INTEGER NOT NULL, K INTEGER NOT NULL, "
                                "REA INTEGER NOT NULL, PRIMARY KEY (MATERIA, K))") };
    }
    QString bankNumbers()
    {
        // Rows arrive sorted by subject, so a change of M restarts the count. Questions 5 and 9 of
        // subject 1251 and 12 of 1252 become (1251, 1, 5), (1251, 2, 9) and (1252, 1, 12), with no
        // gaps for answerRecords to hit.
        return QStringLiteral("EXECUTE BLOCK AS DECLARE M INTEGER; DECLARE R INTEGER; DECLARE LAST INTEGER = 0; "
                              "DECLARE K INTEGER = 0; BEGIN "
                              "FOR SELECT REA_MATERIA, REA_ID FROM ADM_REACTIVOS ORDER BY REA_MATERIA, REA_ID "
                              "INTO :M, :R DO BEGIN "
                              "  IF (M <> LAST) THEN K = 0; "
                              "  K = K + 1; LAST = M; "
                              "  INSERT INTO BENCH_BANCO (MATERIA, K, REA) VALUES (:M, :K, :R); "
                              "END END");
    }

    // The answer history of every graded exam, as the grading writes it: one row per question (25 for
    // a subject exam, 100 for the general exam in its four blocks), about six in ten right, one in
    // eleven left blank, times around the pace.
    QString answerRecords()
    {
        // MOD(E * 37 + P * 7, C) + 1 stays within 1 to C: exam 11, position 1 and 200 questions
        // give 414 mod 200 + 1 = 15. A subject without questions would make C zero and the MOD
        // fail. In a general exam (P - 1) / 25 is a whole division, so position 25 is still
        // subject 1251 and 26 begins 1252. A blank, such as position 11 of exam 11, has a NULL
        // option and is forced to wrong.
        return QStringLiteral(
            "EXECUTE BLOCK AS "
            "DECLARE E INTEGER; DECLARE M INTEGER; DECLARE S INTEGER; DECLARE N INTEGER; DECLARE P INTEGER; "
            "DECLARE C INTEGER; DECLARE Q INTEGER; DECLARE OK SMALLINT; "
            "DECLARE C1 INTEGER; DECLARE C2 INTEGER; DECLARE C3 INTEGER; DECLARE C4 INTEGER; "
            "BEGIN "
            "SELECT COUNT(*) FROM BENCH_BANCO WHERE MATERIA = 1251 INTO :C1; "
            "SELECT COUNT(*) FROM BENCH_BANCO WHERE MATERIA = 1252 INTO :C2; "
            "SELECT COUNT(*) FROM BENCH_BANCO WHERE MATERIA = 1253 INTO :C3; "
            "SELECT COUNT(*) FROM BENCH_BANCO WHERE MATERIA = 1254 INTO :C4; "
            "FOR SELECT EXA_ID, EXA_MATERIA FROM ADM_EXAMENES WHERE EXA_FECHAALTA IS NOT NULL INTO :E, :M DO BEGIN "
            "  N = IIF(M = 9998, 100, 25); P = 0; "
            "  WHILE (P < N) DO BEGIN "
            "    P = P + 1; "
            "    S = IIF(M = 9998, DECODE((P - 1) / 25, 0, 1251, 1, 1252, 2, 1253, 1254), M); "
            "    C = DECODE(S, 1251, C1, 1252, C2, 1253, C3, C4); "
            "    SELECT REA FROM BENCH_BANCO WHERE MATERIA = :S AND K = MOD(:E * 37 + :P * 7, :C) + 1 INTO :Q; "
            "    OK = IIF(MOD(:E * 7 + :P * 3 + :Q, 10) < 6, 1, 0); "
            "    IF (MOD(:E + :P, 11) = 0) THEN OK = 0; "
            "    INSERT INTO ADM_RESPUESTAS (RES_EXA_ID, RES_POSICION, RES_REA_ID, RES_OPCION, RES_CORRECTA, "
            "      RES_SEGUNDOS) VALUES (:E, :P, :Q, IIF(MOD(:E + :P, 11) = 0, NULL, :Q * 10 + 1), :OK, "
            "      20 + MOD(:E * 13 + :P * 29, 70) + MOD(:P, 7) / 8.0); "
            "  END "
            "END "
            "END");
    }

}

// `folder` must end with '/'. The ini file is copied with these two but is not released as a
// database.
void releaseFolder(const QString& folder)
{
    for (const char* name : { "FBEMB.DLL", "SYSCA.DLL" })
        program::releaseDatabase(folder + QLatin1String(name));
}

// On failure `error` is set, and the sizes finished before it keep their paths. After a full run
// the program's folder is still that of the last size.
StudyFolders makeStudyFolders(const QString& root)
{
    StudyFolders out;
    const auto start = std::chrono::steady_clock::now();
    fixture::ProgramFolder base(fixture::sourceContent());
    if (!base.ok()) {
        out.error = base.error;
        return out;
    }
    try {
        program::setFolder(base.path());
        program::addStudent(1, QLatin1String(studentKey), QStringLiteral("ANA"), QStringLiteral("1"));
        program::runStatements({ otherStudents() });
        program::runStatements(bankTable());
        program::runStatements({ bankNumbers() });
        // What all sizes share is written once; the engine then lets go of the files so that they
        // can be copied.
        releaseFolder(base.path());
        for (int l = 0; l < levelCount; ++l) {
            const int exams = levels[static_cast<std::size_t>(l)];
            const QString folder = root + QStringLiteral("/exams-%1/").arg(exams);
            const QString spare = root + QStringLiteral("/exams-%1-spare/").arg(exams);
            if (!copyFolder(base.path(), folder, &out.error))
                return out;
            program::setFolder(folder);
            // Whole division: 10,000 exams become 10 before each grade and 100,000 become 100, so
            // sizes should be multiples of 1,000.
            program::runStatements({ examRecords(exams / chartedGrades) });
            program::runStatements({ answerRecords() });
            program::refreshQuestionRecords();
            program::runStatements(studyPlanRecords());
            releaseFolder(folder);
            if (!copyFolder(folder, spare, &out.error))
                return out;
            out.folders[static_cast<std::size_t>(l)] = folder;
            out.spares[static_cast<std::size_t>(l)] = spare;
        }
    } catch (const std::exception& e) {
        out.error = QString::fromUtf8(e.what());
    }
    out.seconds = msSince(start) / 1000.0;
    return out;
}

}
