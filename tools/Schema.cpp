#include "Schema.h"

#include <QRegularExpression>

namespace schema {

namespace {

    // The columns of a question of the exam in progress; the review table repeats them in the same order,
    // so that rows can be copied from one to the other.
    QString examDetailColumns()
    {
        return QStringLiteral(
            "DEX_ID INTEGER NOT NULL, DEX_REACTIVO INTEGER, DEX_EXAMEN INTEGER, DEX_ORDEN INTEGER, "
            "DEX_NOPC INTEGER, DEX_RCU INTEGER, DEX_DIF INTEGER, DEX_RC INTEGER, DEX_RESPUESTAUSUARIO VARCHAR(1), "
            "DEX_TEXTOPREGUNTA BLOB SUB_TYPE TEXT, DEX_CASO INTEGER, DEX_CASO_CONTENIDO BLOB SUB_TYPE TEXT, "
            "DEX_OPCA_ID INTEGER, DEX_OPCB_ID INTEGER, DEX_OPCC_ID INTEGER, DEX_OPCD_ID INTEGER, DEX_OPCE_ID INTEGER, "
            "DEX_OPCA_TEXTO BLOB SUB_TYPE TEXT, DEX_OPCB_TEXTO BLOB SUB_TYPE TEXT, DEX_OPCC_TEXTO BLOB SUB_TYPE TEXT, "
            "DEX_OPCD_TEXTO BLOB SUB_TYPE TEXT, DEX_OPCE_TEXTO BLOB SUB_TYPE TEXT");
    }

}

QString domainDefinition() { return QStringLiteral("CREATE DOMAIN DM_INTEGER AS INTEGER"); }

Table versionTable()
{
    return { "ADM_VERSIONES",
        "CREATE TABLE ADM_VERSIONES (VER_NUMERO INTEGER NOT NULL PRIMARY KEY, VER_NOMBRE VARCHAR(200), "
        "VER_FECHA TIMESTAMP)" };
}

Table answersTable()
{
    // RES_OPCION is the chosen option's id (as in DEX_RCU), null for no answer; RES_SEGUNDOS the time
    // the question was on screen over all its visits, in seconds to the millisecond.
    return { "ADM_RESPUESTAS",
        "CREATE TABLE ADM_RESPUESTAS (RES_EXA_ID INTEGER NOT NULL, RES_POSICION INTEGER NOT NULL, "
        "RES_REA_ID INTEGER NOT NULL, RES_OPCION INTEGER, RES_CORRECTA SMALLINT NOT NULL, "
        "RES_SEGUNDOS NUMERIC(9,3) NOT NULL, PRIMARY KEY (RES_EXA_ID, RES_POSICION))" };
}

Table questionRecordsTable()
{
    // RAL_ULTIMO_EXA is the newest exam the question came up in, RAL_ULTIMA_CORRECTA whether it was
    // right there.
    return { "ADM_REACTIVOS_ALUMNO",
        "CREATE TABLE ADM_REACTIVOS_ALUMNO (RAL_USUA_ID INTEGER NOT NULL, RAL_REA_ID INTEGER NOT NULL, "
        "RAL_VECES INTEGER NOT NULL, RAL_CONTESTADAS INTEGER NOT NULL, RAL_ACIERTOS INTEGER NOT NULL, "
        "RAL_ULTIMO_EXA INTEGER NOT NULL, RAL_ULTIMA_CORRECTA SMALLINT NOT NULL, "
        "PRIMARY KEY (RAL_USUA_ID, RAL_REA_ID))" };
}

Table examAnswersTable()
{
    // One row per graded exam with answer history (core/report/ExamAnswers); VARCHAR, not a BLOB, so
    // that reading a class's exams costs one fetch per exam.
    return { "ADM_RESPUESTAS_EXAMEN",
        "CREATE TABLE ADM_RESPUESTAS_EXAMEN (RXE_EXA_ID INTEGER NOT NULL PRIMARY KEY, "
        "RXE_RESPUESTAS VARCHAR(8000) CHARACTER SET OCTETS)" };
}

Table teacherTable()
{
    // At most one row: the teacher's password of a program folder, as its salted slow hash
    // (core/report/TeacherPassword), never the password.
    return { "ADM_PROFESOR",
        "CREATE TABLE ADM_PROFESOR (PRO_ID INTEGER NOT NULL PRIMARY KEY, PRO_CLAVE VARCHAR(300) NOT NULL, "
        "PRO_FECHA TIMESTAMP)" };
}

QList<View> reportViews()
{
    // What the class report reads, and all that a teacher's server account may read: no login key, no
    // explanation, no work row, nothing else of the students; graded exams only.
    return {
        { "V_INFORME_ALUMNOS",
            "CREATE OR ALTER VIEW V_INFORME_ALUMNOS (ALU_ID, ALU_NOMBRE, ALU_AREA) AS "
            "SELECT USUA_ID, USUA_NOMBRE, USUA_AREA FROM ADM_USUARIOS" },
        { "V_INFORME_EXAMENES",
            "CREATE OR ALTER VIEW V_INFORME_EXAMENES (INE_ID, INE_ALUMNO, INE_TIPO, INE_MATERIA, INE_FECHA, "
            "INE_CALIF, INE_RESPUESTAS) AS "
            "SELECT E.EXA_ID, E.EXA_USUA_ID, E.EXA_TIPO, E.EXA_MATERIA, E.EXA_FECHAALTA, E.EXA_CALIF, "
            "X.RXE_RESPUESTAS FROM ADM_EXAMENES E LEFT JOIN ADM_RESPUESTAS_EXAMEN X ON X.RXE_EXA_ID = E.EXA_ID "
            "WHERE E.EXA_FECHAALTA IS NOT NULL AND E.EXA_CALIF IS NOT NULL" },
        { "V_INFORME_REACTIVOS",
            "CREATE OR ALTER VIEW V_INFORME_REACTIVOS (INR_ID, INR_MATERIA, INR_TEMA, INR_TEXTO, INR_CLAVE) AS "
            "SELECT REA_ID, REA_MATERIA, REA_TEMA, REA_TEXTOPREGUNTA, REA_RESPUESTACORRECTA FROM ADM_REACTIVOS" },
        { "V_INFORME_OPCIONES",
            "CREATE OR ALTER VIEW V_INFORME_OPCIONES (INO_ID, INO_REACTIVO, INO_TEXTO) AS "
            "SELECT DRE_ID, DRE_REACTIVO, DRE_TEXTO FROM ADM_DETREACTIVO" },
    };
}

QString answersIndex() { return QStringLiteral("CREATE INDEX IX_RESPUESTAS_REACTIVO ON ADM_RESPUESTAS (RES_REA_ID)"); }

Table checkValuesTable()
{
    // One row per passphrase of the settings: a fixed text enciphered with it (core/settings/
    // PassphraseCheck).
    return {
        "ADM_COMPROBACION",
        "CREATE TABLE ADM_COMPROBACION (COM_NOMBRE VARCHAR(40) NOT NULL PRIMARY KEY, COM_VALOR VARCHAR(400) NOT NULL)"
    };
}

Table picturesTable()
{
    return { "ADM_IMAGENES",
        "CREATE TABLE ADM_IMAGENES (IMG_NOMBRE VARCHAR(200) NOT NULL PRIMARY KEY, IMG_SVG BLOB SUB_TYPE BINARY)" };
}

Table studyPlanTable()
{
    return { "ADM_PLAN",
        "CREATE TABLE ADM_PLAN (PLA_USUA_ID INTEGER NOT NULL PRIMARY KEY, PLA_FECHA_EXAMEN DATE NOT NULL)" };
}

Table reviewBoxesTable()
{
    // REP_CAJA 1..4 (waits of 1, 3, 7 and 14 days), REP_VISTA the day it was last answered,
    // REP_SEGUIDAS its right answers in a row since.
    return { "ADM_REPASO",
        "CREATE TABLE ADM_REPASO (REP_USUA_ID INTEGER NOT NULL, REP_REA_ID INTEGER NOT NULL, "
        "REP_CAJA SMALLINT NOT NULL, REP_VISTA DATE NOT NULL, REP_SEGUIDAS SMALLINT NOT NULL, "
        "PRIMARY KEY (REP_USUA_ID, REP_REA_ID))" };
}

Table shuffleScratchTable()
{
    // The options of the one question being prepared, with the keys they drew, live only in the
    // transaction that prepares it: the engine keeps them out of the database file, so that a
    // question's first view writes to disk only its work row.
    return { "ADM_CADENA2",
        "CREATE GLOBAL TEMPORARY TABLE ADM_CADENA2 (CAD2_ID INTEGER, CAD2_DRE_ID INTEGER, CAD2_DRE_TEXTO BLOB SUB_TYPE "
        "TEXT, CAD2_DRE_REACTIVO INTEGER, CAD2_DRE_ORDEN INTEGER, CAD2_EXAMEN INTEGER) ON COMMIT DELETE ROWS" };
}

QList<Table> mainTables()
{
    return {
        versionTable(),
        { "ADM_USUARIOS",
            "CREATE TABLE ADM_USUARIOS (USUA_ID INTEGER NOT NULL, USUA_LOGIN VARCHAR(64) NOT NULL, "
            "USUA_NOMBRE VARCHAR(8000), USUA_AREA VARCHAR(2), USUA_FECHAALTA TIMESTAMP, USUA_TAMANO_TEXTO SMALLINT)" },
        { "ADM_CASOS",
            "CREATE TABLE ADM_CASOS (CAS_ID INTEGER NOT NULL PRIMARY KEY, CAS_MATERIA INTEGER, "
            "CAS_CONTENIDO BLOB SUB_TYPE TEXT)" },
        { "ADM_REACTIVOS",
            "CREATE TABLE ADM_REACTIVOS (REA_ID INTEGER NOT NULL PRIMARY KEY, REA_MATERIA INTEGER NOT NULL, "
            "REA_TEXTOPREGUNTA BLOB SUB_TYPE TEXT, REA_CASO INTEGER, REA_RESPUESTACORRECTA INTEGER, "
            "REA_TEMA VARCHAR(100), REA_NIVEL INTEGER, REA_EXPLICACION BLOB SUB_TYPE TEXT)" },
        { "ADM_DETREACTIVO",
            "CREATE TABLE ADM_DETREACTIVO (DRE_ID INTEGER NOT NULL PRIMARY KEY, DRE_TEXTO BLOB SUB_TYPE TEXT, "
            "DRE_REACTIVO INTEGER NOT NULL)" },
        { "ADM_EXAMENES",
            "CREATE TABLE ADM_EXAMENES (EXA_ID INTEGER NOT NULL PRIMARY KEY, EXA_TITULO INTEGER, EXA_TIPO INTEGER, "
            "EXA_USUA_ID INTEGER, EXA_AREA INTEGER, EXA_FECHAALTA TIMESTAMP, EXA_CALIF NUMERIC(5,2), "
            "EXA_ACIERTOS INTEGER, EXA_ERRORES INTEGER, EXA_SINCONTESTAR INTEGER, EXA_MATERIA INTEGER, "
            "EXA_CALIF_RM NUMERIC(5,2), EXA_CALIF_MAT NUMERIC(5,2), EXA_CALIF_RV NUMERIC(5,2), "
            "EXA_CALIF_ESP NUMERIC(5,2), EXA_CALIF_EGS NUMERIC(5,2), EXA_CALIF_GLOBAL NUMERIC(5,2), "
            "EXA_RESTANTE INTEGER)" },
        // DEX_MARCA (1: marked for later) and DEX_MS (time on screen so far) keep an exam in progress,
        // with the time left in EXA_RESTANTE; the review's copy has no use for them.
        { "ADM_EXAMENESDETALLE",
            "CREATE TABLE ADM_EXAMENESDETALLE (" + examDetailColumns() + ", DEX_MARCA SMALLINT, DEX_MS INTEGER)" },
        { "ADM_EXAMENESDETALLE2",
            "CREATE TABLE ADM_EXAMENESDETALLE2 (" + examDetailColumns() + ", DEX_ID2 DM_INTEGER)" },
        { "ADM_CADENA",
            "CREATE TABLE ADM_CADENA (CAD_ID INTEGER, CAD_DRE_ID INTEGER, CAD_DRE_TEXTO BLOB SUB_TYPE TEXT, "
            "CAD_DRE_REACTIVO INTEGER, CAD_DRE_ORDEN INTEGER, CAD_EXAMEN INTEGER)" },
        shuffleScratchTable(),
        { "ADM_REGIONES",
            "CREATE TABLE ADM_REGIONES (REG_ID INTEGER NOT NULL PRIMARY KEY, REG_NOMBRE VARCHAR(100) NOT NULL)" },
        { "ADM_CALIFICACIONESDECARRERAS",
            "CREATE TABLE ADM_CALIFICACIONESDECARRERAS (CALCAR_ID INTEGER NOT NULL PRIMARY KEY, "
            "CALCAR_REGION INTEGER NOT NULL, CALCAR_AREAS INTEGER NOT NULL, CALCAR_NOMBRE VARCHAR(200) NOT NULL, "
            "CALCAR_RM NUMERIC(6,2), CALCAR_MAT NUMERIC(6,2), CALCAR_RV NUMERIC(6,2), CALCAR_ESP NUMERIC(6,2), "
            "CALCAR_GLOBAL NUMERIC(6,2))" },
        answersTable(),
        picturesTable(),
        questionRecordsTable(),
        checkValuesTable(),
        examAnswersTable(),
        teacherTable(),
        studyPlanTable(),
        reviewBoxesTable(),
    };
}

QList<Table> careersTables()
{
    return {
        versionTable(),
        { "CARRERAS",
            "CREATE TABLE CARRERAS (CARR_ID INTEGER NOT NULL PRIMARY KEY, CARR_NOMBRE VARCHAR(200) NOT NULL, "
            "CARR_AREA INTEGER, "
            "CARR_OF_ZONA1 INTEGER, CARR_OF_ZONA2 INTEGER, CARR_OF_ZONA3 INTEGER, CARR_OF_ZONA4 INTEGER, "
            "CARR_OF_ZONA5 INTEGER, CARR_DE_ZONA1 INTEGER, CARR_DE_ZONA2 INTEGER, CARR_DE_ZONA3 INTEGER, "
            "CARR_DE_ZONA4 INTEGER, CARR_DE_ZONA5 INTEGER)" },
        { "CARR_ZONAS",
            "CREATE TABLE CARR_ZONAS (ZON_ID INTEGER NOT NULL PRIMARY KEY, ZON_NOMBRE VARCHAR(100), "
            "ZON_CORTO VARCHAR(40))" },
    };
}

int varcharLength(const QString& table, const QString& column)
{
    QList<Table> tables = mainTables();
    tables << careersTables();
    const QRegularExpression declared(
        QStringLiteral("[(,]\\s*%1\\s+VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)").arg(QRegularExpression::escape(column)));
    for (const Table& t : tables)
        if (t.name == table) {
            const auto m = declared.match(t.create);
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        }
    return -1;
}

QList<Column> addedColumns()
{
    return { { "ADM_EXAMENESDETALLE2", "DEX_ID2", "DM_INTEGER" }, { "ADM_CADENA", "CAD_EXAMEN", "INTEGER" },
        { "ADM_CADENA2", "CAD2_EXAMEN", "INTEGER" } };
}

QString recentExamsIndex()
{
    // A student's last exams of one subject, newest first: the engine walks the index from the newest
    // and stops at the last one wanted, instead of reading and sorting every exam of the subject.
    return QStringLiteral(
        "CREATE DESCENDING INDEX IX_EXAMENES_HISTORIA_RECIENTES ON ADM_EXAMENES (EXA_MATERIA, EXA_USUA_ID, EXA_ID)");
}

QString examDatesIndex()
{
    // A student's graded exams of some days (today's, the study calendar's weeks), and walked from the
    // newest day back (the streak): only those exams are read, wherever the other students' rows put them.
    return QStringLiteral(
        "CREATE DESCENDING INDEX IX_EXAMENES_ALUMNO_FECHA ON ADM_EXAMENES (EXA_USUA_ID, EXA_FECHAALTA)");
}

QStringList mainIndexes()
{
    return {
        "CREATE INDEX IX_USUARIOS_LOGIN ON ADM_USUARIOS (USUA_LOGIN)",
        "CREATE INDEX IX_USUARIOS_ID ON ADM_USUARIOS (USUA_ID)",
        // A subject's questions in id order (the draw's procedure), read from the index alone.
        "CREATE INDEX IX_REACTIVOS_MATERIA_ORDEN ON ADM_REACTIVOS (REA_MATERIA, REA_ID)",
        "CREATE INDEX IX_DETREACTIVO_REACTIVO ON ADM_DETREACTIVO (DRE_REACTIVO)",
        // A student's exams of one subject in exam order, read from the index alone.
        "CREATE INDEX IX_EXAMENES_HISTORIA_ORDEN ON ADM_EXAMENES (EXA_MATERIA, EXA_USUA_ID, EXA_ID)",
        recentExamsIndex(),
        // Also a student's exams, graded or not (its first column): a new exam on a lab's server finds
        // the student's own work rows through it, never walking the other students' rows.
        examDatesIndex(),
        // Every work row belongs to one exam: the exam and the position are its key, and every reading
        // of the work rows goes through it (an index of the position alone is not kept: each row
        // written would cost it a page).
        "CREATE UNIQUE INDEX UQ_EXAMENESDETALLE_EXAMEN ON ADM_EXAMENESDETALLE (DEX_EXAMEN, DEX_ID)",
        "CREATE UNIQUE INDEX UQ_EXAMENESDETALLE2_EXAMEN ON ADM_EXAMENESDETALLE2 (DEX_EXAMEN, DEX_ID)",
        "CREATE UNIQUE INDEX UQ_CADENA2_EXAMEN ON ADM_CADENA2 (CAD2_EXAMEN, CAD2_ID)",
        "CREATE INDEX IX_CADENA_EXAMEN ON ADM_CADENA (CAD_EXAMEN)",
        "CREATE INDEX IX_CALCAR_REGION ON ADM_CALIFICACIONESDECARRERAS (CALCAR_REGION, CALCAR_AREAS)",
    };
}

QString indexName(const QString& createIndex)
{
    const QStringList words = createIndex.split(' ', Qt::SkipEmptyParts);
    const qsizetype at = words.indexOf(QStringLiteral("INDEX"));
    return at >= 0 && at + 1 < words.size() ? words[at + 1] : QString();
}

QStringList workTables()
{
    return { QStringLiteral("ADM_EXAMENESDETALLE"), QStringLiteral("ADM_EXAMENESDETALLE2"),
        QStringLiteral("ADM_CADENA"), QStringLiteral("ADM_CADENA2") };
}

QString uniqueLoginIndex()
{
    return QStringLiteral("CREATE UNIQUE INDEX UQ_USUARIOS_LOGIN ON ADM_USUARIOS (USUA_LOGIN)");
}

QStringList careersIndexes() { return { "CREATE INDEX IX_CARRERAS_NOMBRE ON CARRERAS (CARR_NOMBRE)" }; }

QList<Sequence> mainSequences()
{
    return {
        { "GEN_EXAMENES", "ADM_EXAMENES", "EXA_ID", "TR_EXAMENES_ID" },
        { "GEN_USUARIOS", "ADM_USUARIOS", "USUA_ID", "TR_USUARIOS_ID" },
    };
}

QString sequenceDefinition(const Sequence& s) { return QStringLiteral("CREATE SEQUENCE %1").arg(s.name); }

QString sequenceTriggerDefinition(const Sequence& s)
{
    // GEN_ID moves the generator outside any transaction, so two programs never take the same id. An
    // id written without the generator moves it on; deleting the highest row brings it back to the
    // highest that is left (a look for the maximum, only then; the program itself deletes no rows).
    return QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 AFTER INSERT OR DELETE POSITION 0 AS "
                          "DECLARE VARIABLE HIGHEST BIGINT; "
                          "BEGIN "
                          "  IF (INSERTING) THEN "
                          "  BEGIN "
                          "    IF (NEW.%3 > GEN_ID(%4, 0)) THEN "
                          "      HIGHEST = GEN_ID(%4, NEW.%3 - GEN_ID(%4, 0)); "
                          "  END "
                          "  ELSE IF (NOT EXISTS (SELECT 1 FROM %2 WHERE %3 > OLD.%3)) THEN "
                          "  BEGIN "
                          "    SELECT COALESCE(MAX(%3), 0) FROM %2 INTO :HIGHEST; "
                          "    HIGHEST = GEN_ID(%4, HIGHEST - GEN_ID(%4, 0)); "
                          "  END "
                          "END")
        .arg(s.trigger, s.table, s.column, s.name);
}

QString procedureDefinition()
{
    // Every question of the subject, once, with its place in id order.
    return QStringLiteral("CREATE OR ALTER PROCEDURE FAMILIAPLANREA_DS (MATERIA INTEGER) "
                          "RETURNS (CADENA VARCHAR(12), ORDEN INTEGER) AS "
                          "DECLARE VARIABLE ID INTEGER; "
                          "BEGIN "
                          "  ORDEN = 0; "
                          "  FOR SELECT REA_ID FROM ADM_REACTIVOS WHERE REA_MATERIA = :MATERIA ORDER BY REA_ID "
                          "      INTO :ID DO "
                          "  BEGIN "
                          "    ORDEN = ORDEN + 1; "
                          "    CADENA = CAST(ID AS VARCHAR(12)); "
                          "    SUSPEND; "
                          "  END "
                          "END");
}

QStringList externalFunctions()
{
    return {
        "DECLARE EXTERNAL FUNCTION NALEAT2 INTEGER RETURNS INTEGER BY VALUE ENTRY_POINT 'NALEAT2' "
        "MODULE_NAME 'OskaDLL'",
        "DECLARE EXTERNAL FUNCTION ABSOLUTO INTEGER RETURNS INTEGER BY VALUE ENTRY_POINT 'ABSOLUTO' "
        "MODULE_NAME 'OskaDLL'",
    };
}

}
