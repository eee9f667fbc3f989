/*
 * Installs the stored procedures that change students' rows on behalf of a lab computer, and sets
 * the rights of the account those computers use. ensure() creates the exceptions and then the
 * procedures, after filling the placeholder words of their bodies with shared SQL. grantMain()
 * gives the account SELECT on a list of tables and EXECUTE on the procedures, while the rights to
 * write go to the procedures themselves. Its grants name what ensure() creates, so on a main
 * database ensure() has to run first. grantCareers() serves a database that is only read and needs
 * no procedures.
 */
#include "LabProcedures.h"

#include "core/data/Connection.h"
#include "core/exam/Review.h"
#include "core/report/ExamAnswers.h"

#include <QPair>
#include <QRegularExpression>
#include <tuple>

namespace lab_procedures {

namespace {

    // Each procedure's parameters and body, after its name. CLAVE is always the enciphered key of the
    // student the statement is for; an exam of another student raises OSKA_EXAMEN_AJENO.
    const QList<QPair<const char*, const char*>>& definitions()
    {
        // The order counts: ensure() creates the procedures from first to last, so OSKA_NOTA has
        // to stand before OSKA_CALIFICAR, which selects from it. COLUMNS, CLEAR_STUDENT and
        // EXAM_ANSWERS are not SQL but marks that ensure() replaces wherever they occur, so a body
        // must not use those words for anything else. Bodies are read as Latin-1 and should stay
        // plain ASCII. Each one hands its result over with SUSPEND, so it is called with a SELECT;
        // OSKA_CUENTA gives no row for an unknown key.
        static const QList<QPair<const char*, const char*>> all {
            { "OSKA_CUENTA",
                "(CLAVE VARCHAR(64)) RETURNS (ID INTEGER, AREA VARCHAR(2), TAMANO INTEGER) AS BEGIN FOR SELECT FIRST 1 "
                "USUA_ID, USUA_AREA, USUA_TAMANO_TEXTO FROM ADM_USUARIOS WHERE USUA_LOGIN = :CLAVE ORDER BY USUA_ID "
                "INTO :ID, :AREA, :TAMANO DO SUSPEND; END" },
            // An answer, a mark and the time on screen of one position as they are given, with the exam's
            // time left, on an exam of the key not graded yet.
            { "OSKA_PROGRESO",
                "(CLAVE VARCHAR(64), EXAMEN INTEGER, POSICION INTEGER, RESPUESTA CHAR(1), MARCA SMALLINT, MS BIGINT, "
                "RESTANTE BIGINT) RETURNS (N INTEGER) AS BEGIN IF (NOT EXISTS (SELECT 1 FROM ADM_EXAMENES E JOIN "
                "ADM_USUARIOS U ON U.USUA_ID = E.EXA_USUA_ID WHERE E.EXA_ID = :EXAMEN AND U.USUA_LOGIN = :CLAVE)) "
                "THEN EXCEPTION OSKA_EXAMEN_AJENO; IF (EXISTS (SELECT 1 FROM ADM_EXAMENES WHERE EXA_ID = :EXAMEN AND "
                "EXA_CALIF IS NOT NULL)) THEN EXCEPTION OSKA_EXAMEN_CALIFICADO; UPDATE ADM_EXAMENESDETALLE SET "
                "DEX_RESPUESTAUSUARIO = :RESPUESTA, DEX_MARCA = :MARCA, DEX_MS = :MS WHERE DEX_EXAMEN = :EXAMEN AND "
                "DEX_ID = :POSICION; N = ROW_COUNT; UPDATE ADM_EXAMENES SET EXA_RESTANTE = :RESTANTE WHERE EXA_ID = "
                ":EXAMEN; SUSPEND; END" },
            // The exam date of the student of the key (none: no date).
            { "OSKA_FECHA_EXAMEN",
                "(CLAVE VARCHAR(64), FECHA DATE) RETURNS (N INTEGER) AS DECLARE U INTEGER; BEGIN SELECT FIRST 1 "
                "USUA_ID FROM ADM_USUARIOS WHERE USUA_LOGIN = :CLAVE ORDER BY USUA_ID INTO :U; IF (U IS NULL) THEN "
                "EXCEPTION OSKA_CLAVE_DESCONOCIDA; IF (FECHA IS NULL) THEN DELETE FROM ADM_PLAN WHERE PLA_USUA_ID = "
                ":U; ELSE UPDATE OR INSERT INTO ADM_PLAN (PLA_USUA_ID, PLA_FECHA_EXAMEN) VALUES (:U, :FECHA) "
                "MATCHING (PLA_USUA_ID); N = ROW_COUNT; SUSPEND; END" },
            // The review boxes of the student of the key: RETIRADAS "q;q", CAJAS "q,box,days,right;…"
            // (days after 1 January 2000).
            { "OSKA_CAJAS",
                "(CLAVE VARCHAR(64), RETIRADAS VARCHAR(4000), CAJAS VARCHAR(8000)) RETURNS (N INTEGER) AS DECLARE U "
                "INTEGER; DECLARE P INTEGER = 1; DECLARE S INTEGER; DECLARE T VARCHAR(60); DECLARE C1 INTEGER; "
                "DECLARE C2 INTEGER; DECLARE C3 INTEGER; BEGIN SELECT FIRST 1 USUA_ID FROM ADM_USUARIOS WHERE "
                "USUA_LOGIN = :CLAVE ORDER BY USUA_ID INTO :U; IF (U IS NULL) THEN EXCEPTION OSKA_CLAVE_DESCONOCIDA; "
                "N = 0; WHILE (P <= CHAR_LENGTH(RETIRADAS)) DO BEGIN S = POSITION(';', RETIRADAS, P); IF (S = 0) "
                "THEN S = CHAR_LENGTH(RETIRADAS) + 1; DELETE FROM ADM_REPASO WHERE REP_USUA_ID = :U AND REP_REA_ID = "
                "CAST(SUBSTRING(:RETIRADAS FROM :P FOR :S - :P) AS INTEGER); N = N + 1; P = S + 1; END P = 1; "
                "WHILE (P <= CHAR_LENGTH(CAJAS)) DO BEGIN S = POSITION(';', CAJAS, P); IF (S = 0) THEN S = "
                "CHAR_LENGTH(CAJAS) + 1; T = SUBSTRING(CAJAS FROM P FOR S - P); C1 = POSITION(',', T); C2 = "
                "POSITION(',', T, C1 + 1); C3 = POSITION(',', T, C2 + 1); UPDATE OR INSERT INTO ADM_REPASO "
                "(REP_USUA_ID, REP_REA_ID, REP_CAJA, REP_VISTA, REP_SEGUIDAS) VALUES (:U, CAST(SUBSTRING(:T FROM 1 "
                "FOR :C1 - 1) AS INTEGER), CAST(SUBSTRING(:T FROM :C1 + 1 FOR :C2 - :C1 - 1) AS INTEGER), "
                "DATEADD(CAST(SUBSTRING(:T FROM :C2 + 1 FOR :C3 - :C2 - 1) AS INTEGER) DAY TO DATE '2000-01-01'), "
                "CAST(SUBSTRING(:T FROM :C3 + 1) AS INTEGER)) MATCHING (REP_USUA_ID, REP_REA_ID); N = N + 1; P = S "
                "+ 1; END SUSPEND; END" },
            // The text size a student chose, on the account of the key.
            { "OSKA_TAMANO",
                "(CLAVE VARCHAR(64), TAMANO INTEGER) RETURNS (N INTEGER) AS BEGIN UPDATE ADM_USUARIOS SET "
                "USUA_TAMANO_TEXTO = :TAMANO WHERE USUA_LOGIN = :CLAVE; N = ROW_COUNT; SUSPEND; END" },
            { "OSKA_ALTA",
                "(CLAVE VARCHAR(64), NOMBRE VARCHAR(8000), AREA VARCHAR(2), FECHA TIMESTAMP) RETURNS (ID INTEGER) AS "
                "BEGIN ID = NEXT VALUE FOR GEN_USUARIOS; INSERT INTO ADM_USUARIOS (USUA_ID, USUA_LOGIN, USUA_NOMBRE, "
                "USUA_AREA, USUA_FECHAALTA) VALUES (:ID, :CLAVE, :NOMBRE, :AREA, :FECHA); SUSPEND; END" },
            // The work rows of the student's earlier exams, found through the student's own exams (their
            // index): a lab's other students' rows are never read, nor their deleted rows collected here.
            { "OSKA_LIMPIAR",
                "(CLAVE VARCHAR(64)) RETURNS (N INTEGER) AS DECLARE U INTEGER; DECLARE E INTEGER; BEGIN SELECT FIRST "
                "1 USUA_ID FROM ADM_USUARIOS WHERE USUA_LOGIN = :CLAVE ORDER BY USUA_ID INTO :U; IF (U IS NULL) THEN "
                "EXCEPTION OSKA_CLAVE_DESCONOCIDA; CLEAR_STUDENT N = 0; SUSPEND; END" },
            { "OSKA_EXAMEN_NUEVO",
                "(CLAVE VARCHAR(64), TITULO INTEGER, TIPO INTEGER, AREA INTEGER, CALENTAR INTEGER) RETURNS (ID INTEGE"
                "R, USUARIO INTEGER) AS DECLARE U INTEGER; DECLARE E INTEGER; DECLARE I INTEGER = 0; DECLARE R INTEGE"
                "R; BEGIN SELECT FIRST 1 USUA_ID FROM ADM_USUARIOS WHERE USUA_LOGIN = :CLAVE ORDER BY USUA_ID INTO :U"
                "; IF (U IS NULL) THEN EXCEPTION OSKA_CLAVE_DESCONOCIDA; CLEAR_STUDENT ID = NEXT VALUE FOR GEN_EXAMEN"
                "ES; INSERT INTO ADM_EXAMENES (EXA_ID, EXA_TITULO, EXA_TIPO, EXA_USUA_ID, EXA_AREA) VALUES (:ID, :TIT"
                "ULO, :TIPO, :U, :AREA); WHILE (I < CALENTAR) DO BEGIN R = NALEAT2(1000); I = I + 1; END USUARIO = U"
                "; SUSPEND; END" },
            { "OSKA_SORTEO",
                "(CLAVE VARCHAR(64), EXAMEN INTEGER, MATERIA INTEGER, CUANTAS INTEGER, ULTIMA INTEGER) RETURNS (N INT"
                "EGER) AS DECLARE R INTEGER; DECLARE O INTEGER; BEGIN IF (NOT EXISTS (SELECT 1 FROM ADM_EXAMENES E JO"
                "IN ADM_USUARIOS U ON U.USUA_ID = E.EXA_USUA_ID WHERE E.EXA_ID = :EXAMEN AND U.USUA_LOGIN = :CLAVE)) "
                "THEN EXCEPTION OSKA_EXAMEN_AJENO; N = ULTIMA; FOR SELECT FIRST (:CUANTAS) CADENA, ORDEN FROM FAMILIA"
                "PLANREA_DS(:MATERIA) ORDER BY NALEAT2(1000) INTO :R, :O DO BEGIN N = N + 1; INSERT INTO ADM_EXAMENES"
                "DETALLE (DEX_ID, DEX_REACTIVO, DEX_EXAMEN, DEX_ORDEN, DEX_NOPC, DEX_RCU, DEX_DIF) VALUES (:N, :R, :E"
                "XAMEN, :O, 0, 0, 1); END SUSPEND; END" },
            { "OSKA_PONER_PREGUNTAS",
                "(CLAVE VARCHAR(64), EXAMEN INTEGER, ULTIMA INTEGER, LISTA VARCHAR(8000)) RETURNS (N INTEGER) AS DECL"
                "ARE P INTEGER = 1; DECLARE S INTEGER; DECLARE T VARCHAR(40); DECLARE C INTEGER; BEGIN IF (NOT EXISTS"
                " (SELECT 1 FROM ADM_EXAMENES E JOIN ADM_USUARIOS U ON U.USUA_ID = E.EXA_USUA_ID WHERE E.EXA_ID = :EX"
                "AMEN AND U.USUA_LOGIN = :CLAVE)) THEN EXCEPTION OSKA_EXAMEN_AJENO; N = ULTIMA; WHILE (P <= CHAR_LENG"
                "TH(LISTA)) DO BEGIN S = POSITION(';', LISTA, P); IF (S = 0) THEN S = CHAR_LENGTH(LISTA) + 1; T = SUB"
                "STRING(LISTA FROM P FOR S - P); C = POSITION(',', T); N = N + 1; INSERT INTO ADM_EXAMENESDETALLE (DE"
                "X_ID, DEX_REACTIVO, DEX_EXAMEN, DEX_ORDEN, DEX_NOPC, DEX_RCU, DEX_DIF) VALUES (:N, CAST(SUBSTRING(:T"
                " FROM 1 FOR :C - 1) AS INTEGER), :EXAMEN, CAST(SUBSTRING(:T FROM :C + 1) AS INTEGER), 0, 0, 1); P = "
                "S + 1; END SUSPEND; END" },
            { "OSKA_VACIAR",
                "(CLAVE VARCHAR(64), EXAMEN INTEGER) RETURNS (N INTEGER) AS BEGIN IF (NOT EXISTS (SELECT 1 FROM ADM_E"
                "XAMENES E JOIN ADM_USUARIOS U ON U.USUA_ID = E.EXA_USUA_ID WHERE E.EXA_ID = :EXAMEN AND U.USUA_LOGIN"
                " = :CLAVE)) THEN EXCEPTION OSKA_EXAMEN_AJENO; DELETE FROM ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = :EX"
                "AMEN; DELETE FROM ADM_CADENA WHERE CAD_EXAMEN = :EXAMEN; DELETE FROM ADM_CADENA2 WHERE CAD2_EXAMEN ="
                " :EXAMEN; N = 0; SUSPEND; END" },
            // The first view of a position: the option each slot shows, the case and the correct option,
            // as ids (the drawn keys "id:key;…" give the number of options). The texts stay in the bank,
            // where the view reads them through those ids: the row is one small record, with no blob to
            // write per text, and nothing else is written.
            { "OSKA_PREPARAR",
                "(CLAVE VARCHAR(64), REPASO SMALLINT, EXAMEN INTEGER, POSICION INTEGER, OPCIONES VARCHAR(400), ORDEN "
                "VARCHAR(200)) RETURNS (N INTEGER) AS DECLARE Q INTEGER; DECLARE CASO INTEGER; DECLARE RC INTEGER = 0"
                "; DECLARE NOPC INTEGER = 0; DECLARE P INTEGER = 1; DECLARE S INTEGER; DECLARE C INTEGER; DECLARE V I"
                "NTEGER; DECLARE OA INTEGER; DECLARE OB INTEGER; DECLARE OC INTEGER; DECLARE OD INTEGER; DECLARE OE I"
                "NTEGER; BEGIN IF (NOT EXISTS (SELECT 1 FROM ADM_EXAMENES E JOIN ADM_USUARIOS U ON U.USUA_ID = E.EXA_"
                "USUA_ID WHERE E.EXA_ID = :EXAMEN AND U.USUA_LOGIN = :CLAVE)) THEN EXCEPTION OSKA_EXAMEN_AJENO; IF (R"
                "EPASO = 1) THEN SELECT DEX_REACTIVO FROM ADM_EXAMENESDETALLE2 WHERE DEX_EXAMEN = :EXAMEN AND DEX_ID2"
                " = :POSICION INTO :Q; ELSE SELECT DEX_REACTIVO FROM ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = :EXAMEN A"
                "ND DEX_ID = :POSICION INTO :Q; SELECT REA_CASO, COALESCE(REA_RESPUESTACORRECTA, 0) FROM ADM_REACTIVO"
                "S WHERE REA_ID = :Q INTO :CASO, :RC; WHILE (P <= CHAR_LENGTH(OPCIONES)) DO BEGIN S = POSITION(';', O"
                "PCIONES, P); IF (S = 0) THEN S = CHAR_LENGTH(OPCIONES) + 1; NOPC = NOPC + 1; P = S + 1; END P = 1; C"
                " = 0; WHILE (P <= CHAR_LENGTH(ORDEN)) DO BEGIN S = POSITION(',', ORDEN, P); IF (S = 0) THEN S = CHAR"
                "_LENGTH(ORDEN) + 1; V = CAST(SUBSTRING(ORDEN FROM P FOR S - P) AS INTEGER); IF (NOT EXISTS (SELECT 1"
                " FROM ADM_DETREACTIVO WHERE DRE_ID = :V AND DRE_REACTIVO = :Q)) THEN EXCEPTION OSKA_EXAMEN_AJENO; C "
                "= C + 1; IF (C = 1) THEN OA = V; ELSE IF (C = 2) THEN OB = V; ELSE IF (C = 3) THEN OC = V; ELSE IF ("
                "C = 4) THEN OD = V; ELSE IF (C = 5) THEN OE = V; P = S + 1; END IF (REPASO = 1) THEN UPDATE ADM_EXAM"
                "ENESDETALLE2 SET DEX_TEXTOPREGUNTA = NULL, DEX_CASO = :CASO, DEX_CASO_CONTENIDO = NULL, DEX_RC = :RC"
                ", DEX_OPCA_ID = IIF(:OA IS NULL, DEX_OPCA_ID, :OA), DEX_OPCA_TEXTO = NULL, DEX_OPCB_ID = IIF(:OB IS "
                "NULL, DEX_OPCB_ID, :OB), DEX_OPCB_TEXTO = NULL, DEX_OPCC_ID = IIF(:OC IS NULL, DEX_OPCC_ID, :OC), DE"
                "X_OPCC_TEXTO = NULL, DEX_OPCD_ID = IIF(:OD IS NULL, DEX_OPCD_ID, :OD), DEX_OPCD_TEXTO = NULL, DEX_OP"
                "CE_ID = IIF(:OE IS NULL, DEX_OPCE_ID, :OE), DEX_OPCE_TEXTO = NULL, DEX_NOPC = :NOPC WHERE DEX_EXAMEN"
                " = :EXAMEN AND DEX_ID2 = :POSICION; ELSE UPDATE ADM_EXAMENESDETALLE SET DEX_TEXTOPREGUNTA = NULL, DE"
                "X_CASO = :CASO, DEX_CASO_CONTENIDO = NULL, DEX_RC = :RC, DEX_OPCA_ID = IIF(:OA IS NULL, DEX_OPCA_ID,"
                " :OA), DEX_OPCA_TEXTO = NULL, DEX_OPCB_ID = IIF(:OB IS NULL, DEX_OPCB_ID, :OB), DEX_OPCB_TEXTO = NUL"
                "L, DEX_OPCC_ID = IIF(:OC IS NULL, DEX_OPCC_ID, :OC), DEX_OPCC_TEXTO = NULL, DEX_OPCD_ID = IIF(:OD IS"
                " NULL, DEX_OPCD_ID, :OD), DEX_OPCD_TEXTO = NULL, DEX_OPCE_ID = IIF(:OE IS NULL, DEX_OPCE_ID, :OE), D"
                "EX_OPCE_TEXTO = NULL, DEX_NOPC = :NOPC WHERE DEX_EXAMEN = :EXAMEN AND DEX_ID = :POSICION; N = NOPC; "
                "SUSPEND; END" },
            { "OSKA_RESPONDER",
                "(CLAVE VARCHAR(64), EXAMEN INTEGER, RESPUESTAS VARCHAR(200)) RETURNS (POSICION INTEGER, REACTIVO INT"
                "EGER, ELEGIDA INTEGER, CORRECTA SMALLINT) AS DECLARE K INTEGER = 0; DECLARE L CHAR(1); DECLARE RC IN"
                "TEGER; DECLARE OA INTEGER; DECLARE OB INTEGER; DECLARE OC INTEGER; DECLARE OD INTEGER; DECLARE OE IN"
                "TEGER; BEGIN IF (NOT EXISTS (SELECT 1 FROM ADM_EXAMENES E JOIN ADM_USUARIOS U ON U.USUA_ID = E.EXA_U"
                "SUA_ID WHERE E.EXA_ID = :EXAMEN AND U.USUA_LOGIN = :CLAVE)) THEN EXCEPTION OSKA_EXAMEN_AJENO; IF (EX"
                "ISTS (SELECT 1 FROM ADM_EXAMENES WHERE EXA_ID = :EXAMEN AND EXA_CALIF IS NOT NULL)) THEN EXCEPTION O"
                "SKA_EXAMEN_CALIFICADO; FOR SELECT DEX_ID, COALESCE(DEX_RC, 0), DEX_REACTIVO, COALESCE(DEX_OPCA_ID, 0"
                "), COALESCE(DEX_OPCB_ID, 0), COALESCE(DEX_OPCC_ID, 0), COALESCE(DEX_OPCD_ID, 0), COALESCE(DEX_OPCE_I"
                "D, 0) FROM ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = :EXAMEN ORDER BY DEX_ID INTO :POSICION, :RC, :REAC"
                "TIVO, :OA, :OB, :OC, :OD, :OE DO BEGIN K = K + 1; L = SUBSTRING(RESPUESTAS FROM K FOR 1); IF (L IS N"
                "ULL OR L NOT IN ('A', 'B', 'C', 'D', 'E')) THEN L = '0'; ELEGIDA = DECODE(L, 'A', OA, 'B', OB, 'C', "
                "OC, 'D', OD, 'E', OE, -1); UPDATE ADM_EXAMENESDETALLE SET DEX_RESPUESTAUSUARIO = :L, DEX_RCU = :ELEG"
                "IDA, DEX_DIF = :RC - :ELEGIDA WHERE DEX_EXAMEN = :EXAMEN AND DEX_ID = :POSICION; CORRECTA = IIF(ELEG"
                "IDA > 0 AND ELEGIDA = RC, 1, 0); SUSPEND; END END" },
            { "OSKA_NOTA",
                "(ACIERTOS INTEGER, PREGUNTAS INTEGER) RETURNS (NOTA INTEGER) AS BEGIN NOTA = IIF(PREGUNTAS > 0, (CAS"
                "T(ACIERTOS AS BIGINT) * 2000 + PREGUNTAS) / (2 * PREGUNTAS), 0); SUSPEND; END" },
            { "OSKA_CALIFICAR",
                "(CLAVE VARCHAR(64), EXAMEN INTEGER, PREGUNTAS INTEGER, FECHA TIMESTAMP) RETURNS (ACIERTOS INTEGER, C"
                "ONTESTADAS INTEGER, NOTA INTEGER) AS DECLARE TIPO INTEGER; DECLARE TITULO INTEGER; DECLARE FILAS INT"
                "EGER; DECLARE N INTEGER; DECLARE MINIMO INTEGER; DECLARE G NUMERIC(9,2); BEGIN IF (NOT EXISTS (SELEC"
                "T 1 FROM ADM_EXAMENES E JOIN ADM_USUARIOS U ON U.USUA_ID = E.EXA_USUA_ID WHERE E.EXA_ID = :EXAMEN AN"
                "D U.USUA_LOGIN = :CLAVE)) THEN EXCEPTION OSKA_EXAMEN_AJENO; IF (EXISTS (SELECT 1 FROM ADM_EXAMENES W"
                "HERE EXA_ID = :EXAMEN AND EXA_CALIF IS NOT NULL)) THEN EXCEPTION OSKA_EXAMEN_CALIFICADO; SELECT EXA_"
                "TIPO, EXA_TITULO FROM ADM_EXAMENES WHERE EXA_ID = :EXAMEN INTO :TIPO, :TITULO; SELECT COUNT(*), COUN"
                "T(IIF(DEX_RCU > 0, 1, NULL)), COUNT(IIF(DEX_RCU > 0 AND DEX_RCU = DEX_RC, 1, NULL)) FROM ADM_EXAMENE"
                "SDETALLE WHERE DEX_EXAMEN = :EXAMEN INTO :FILAS, :CONTESTADAS, :ACIERTOS; N = MAXVALUE(COALESCE(PREG"
                "UNTAS, 0), FILAS, 1); MINIMO = IIF(TIPO = 2, 25, IIF(TIPO = 3, MINVALUE(10, N), 10)); IF (CONTESTADA"
                "S = 0 OR CONTESTADAS < MINIMO OR ACIERTOS = 0) THEN EXCEPTION OSKA_NO_CALIFICABLE; SELECT NOTA FROM "
                "OSKA_NOTA(:ACIERTOS, :N) INTO :NOTA; G = CAST(NOTA AS NUMERIC(9,2)) / 100; UPDATE ADM_EXAMENES SET E"
                "XA_FECHAALTA = :FECHA, EXA_CALIF = :G, EXA_ACIERTOS = :ACIERTOS, EXA_ERRORES = :CONTESTADAS - :ACIER"
                "TOS, EXA_SINCONTESTAR = :N - :CONTESTADAS, EXA_MATERIA = :TITULO, EXA_CALIF_MAT = IIF(:TIPO = 1 AND "
                ":TITULO = 1251, :G, EXA_CALIF_MAT), EXA_CALIF_RM = IIF(:TIPO = 1 AND :TITULO = 1252, :G, EXA_CALIF_R"
                "M), EXA_CALIF_ESP = IIF(:TIPO = 1 AND :TITULO = 1253, :G, EXA_CALIF_ESP), EXA_CALIF_RV = IIF(:TIPO ="
                " 1 AND :TITULO = 1254, :G, EXA_CALIF_RV), EXA_CALIF_GLOBAL = IIF(:TIPO = 2, :G, EXA_CALIF_GLOBAL), E"
                "XA_CALIF_EGS = IIF(:TIPO = 2, :G, EXA_CALIF_EGS) WHERE EXA_ID = :EXAMEN; SUSPEND; END" },
            { "OSKA_HISTORIAL",
                "(CLAVE VARCHAR(64), EXAMEN INTEGER, TIEMPOS VARCHAR(4000)) RETURNS (N INTEGER) AS DECLARE U INTEGER;"
                " DECLARE Q INTEGER; DECLARE A SMALLINT; DECLARE C SMALLINT; DECLARE POS INTEGER; DECLARE RCU INTEGER"
                "; DECLARE RC INTEGER; DECLARE K INTEGER = 0; DECLARE P INTEGER = 1; DECLARE S INTEGER; DECLARE MS BI"
                "GINT; BEGIN IF (NOT EXISTS (SELECT 1 FROM ADM_EXAMENES E JOIN ADM_USUARIOS U ON U.USUA_ID = E.EXA_US"
                "UA_ID WHERE E.EXA_ID = :EXAMEN AND U.USUA_LOGIN = :CLAVE)) THEN EXCEPTION OSKA_EXAMEN_AJENO; IF (EXI"
                "STS (SELECT 1 FROM ADM_EXAMENES WHERE EXA_ID = :EXAMEN AND EXA_CALIF IS NULL) OR EXISTS (SELECT 1 FR"
                "OM ADM_RESPUESTAS WHERE RES_EXA_ID = :EXAMEN)) THEN EXCEPTION OSKA_EXAMEN_CALIFICADO; N = 0; FOR SEL"
                "ECT DEX_ID, DEX_REACTIVO, COALESCE(DEX_RCU, 0), COALESCE(DEX_RC, 0) FROM ADM_EXAMENESDETALLE WHERE D"
                "EX_EXAMEN = :EXAMEN ORDER BY DEX_ID INTO :POS, :Q, :RCU, :RC DO BEGIN MS = 0; WHILE (K < POS AND P <"
                "= CHAR_LENGTH(TIEMPOS) + 1) DO BEGIN S = POSITION(',', TIEMPOS, P); IF (S = 0) THEN S = CHAR_LENGTH("
                "TIEMPOS) + 1; K = K + 1; IF (K = POS AND S > P) THEN MS = CAST(SUBSTRING(TIEMPOS FROM P FOR S - P) A"
                "S BIGINT); P = S + 1; END INSERT INTO ADM_RESPUESTAS (RES_EXA_ID, RES_POSICION, RES_REA_ID, RES_OPCI"
                "ON, RES_CORRECTA, RES_SEGUNDOS) VALUES (:EXAMEN, :POS, :Q, IIF(:RCU > 0, :RCU, NULL), IIF(:RCU > 0 A"
                "ND :RCU = :RC, 1, 0), CAST(MAXVALUE(:MS, 0) AS NUMERIC(12,3)) / 1000); N = N + 1; END SELECT EXA_USU"
                "A_ID FROM ADM_EXAMENES WHERE EXA_ID = :EXAMEN INTO :U; FOR SELECT RES_REA_ID, IIF(RES_OPCION IS NULL"
                ", 0, 1), RES_CORRECTA FROM ADM_RESPUESTAS WHERE RES_EXA_ID = :EXAMEN INTO :Q, :A, :C DO BEGIN UPDATE"
                " ADM_REACTIVOS_ALUMNO SET RAL_VECES = RAL_VECES + 1, RAL_CONTESTADAS = RAL_CONTESTADAS + :A, RAL_ACI"
                "ERTOS = RAL_ACIERTOS + :C, RAL_ULTIMA_CORRECTA = IIF(:EXAMEN >= RAL_ULTIMO_EXA, :C, RAL_ULTIMA_CORRE"
                "CTA), RAL_ULTIMO_EXA = MAXVALUE(RAL_ULTIMO_EXA, :EXAMEN) WHERE RAL_USUA_ID = :U AND RAL_REA_ID = :Q;"
                " IF (ROW_COUNT = 0) THEN INSERT INTO ADM_REACTIVOS_ALUMNO (RAL_USUA_ID, RAL_REA_ID, RAL_VECES, RAL_C"
                "ONTESTADAS, RAL_ACIERTOS, RAL_ULTIMO_EXA, RAL_ULTIMA_CORRECTA) VALUES (:U, :Q, 1, :A, :C, :EXAMEN, :"
                "C); END EXAM_ANSWERS; SUSPEND; END" },
            { "OSKA_REPASO",
                "(CLAVE VARCHAR(64), EXAMEN INTEGER) RETURNS (N INTEGER) AS BEGIN IF (NOT EXISTS (SELECT 1 FROM ADM_E"
                "XAMENES E JOIN ADM_USUARIOS U ON U.USUA_ID = E.EXA_USUA_ID WHERE E.EXA_ID = :EXAMEN AND U.USUA_LOGIN"
                " = :CLAVE)) THEN EXCEPTION OSKA_EXAMEN_AJENO; DELETE FROM ADM_EXAMENESDETALLE2 WHERE DEX_EXAMEN = :E"
                "XAMEN; INSERT INTO ADM_EXAMENESDETALLE2 (COLUMNS, DEX_ID2) SELECT COLUMNS, ROW_NUMBER() OVER (ORDER "
                "BY DEX_ID) FROM ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = :EXAMEN AND DEX_DIF <> 0 ORDER BY DEX_ID; N ="
                " ROW_COUNT; SUSPEND; END" },
            { "OSKA_REPASO_FIN",
                "(CLAVE VARCHAR(64), EXAMEN INTEGER) RETURNS (N INTEGER) AS BEGIN IF (NOT EXISTS (SELECT 1 FROM ADM_E"
                "XAMENES E JOIN ADM_USUARIOS U ON U.USUA_ID = E.EXA_USUA_ID WHERE E.EXA_ID = :EXAMEN AND U.USUA_LOGIN"
                " = :CLAVE)) THEN EXCEPTION OSKA_EXAMEN_AJENO; DELETE FROM ADM_EXAMENESDETALLE2 WHERE DEX_EXAMEN = :E"
                "XAMEN; N = ROW_COUNT; SUSPEND; END" },
        };
        // The list parameters are cut up by position. OSKA_PONER_PREGUNTAS with LISTA "12,1;40,2"
        // finds the first ';' at 5 and takes "12,1" (question 12, order 1), then starts again at
        // 6, finds no ';' and uses length + 1 = 10 as the end, which gives "40,2". With ULTIMA 20
        // the rows become positions 21 and 22, and 22 is returned. OSKA_RESPONDER matches the K-th
        // letter to the K-th row by DEX_ID; a letter that is missing or not A to E is stored as
        // '0' with -1 as the chosen option.
        return all;
    }

    // The work rows of every exam of student U (E a variable of the procedure).
    constexpr const char* clearStudent
        = "FOR SELECT EXA_ID FROM ADM_EXAMENES WHERE EXA_USUA_ID = :U INTO :E DO BEGIN DELETE FROM "
          "ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = :E; DELETE FROM ADM_EXAMENESDETALLE2 WHERE DEX_EXAMEN = :E; "
          "DELETE FROM ADM_CADENA WHERE CAD_EXAMEN = :E; DELETE FROM ADM_CADENA2 WHERE CAD2_EXAMEN = :E; END";

    // The exceptions that the bodies raise; a body that names a new one needs it listed here,
    // because ensure() creates these first. A message goes into a quoted SQL literal as it stands,
    // so it must hold no apostrophe. OSKA_EXAMEN_AJENO also covers an exam that does not exist,
    // and in OSKA_PREPARAR an option that is not one of the question's. OSKA_HISTORIAL raises
    // OSKA_EXAMEN_CALIFICADO in the opposite case too, when the exam has no grade yet, as well as
    // when its answers are already stored.
    const QList<QPair<const char*, const char*>>& exceptions()
    {
        static const QList<QPair<const char*, const char*>> all {
            { "OSKA_EXAMEN_AJENO", "el examen no es del estudiante de esa clave" },
            { "OSKA_CLAVE_DESCONOCIDA", "no hay cuenta con esa clave" },
            { "OSKA_EXAMEN_CALIFICADO", "el examen ya tiene calificación" },
            { "OSKA_NO_CALIFICABLE", "el examen no se puede calificar con esas respuestas" },
        };
        return all;
    }

    // The students' tables, written only through the procedures.
    const QStringList& studentTables()
    {
        // grantMain() gives every procedure full rights on these, so a table that a body starts to
        // write has to be added here or the statement is refused when the computers' account calls
        // it. ADM_USUARIOS and ADM_RESPUESTAS_EXAMEN are absent from readableTables(): the account
        // gets no SELECT on them, and reads its student's id, area and text size through
        // OSKA_CUENTA instead.
        static const QStringList t { "ADM_USUARIOS", "ADM_EXAMENES", "ADM_EXAMENESDETALLE", "ADM_EXAMENESDETALLE2",
            "ADM_CADENA", "ADM_CADENA2", "ADM_RESPUESTAS", "ADM_REACTIVOS_ALUMNO", "ADM_RESPUESTAS_EXAMEN", "ADM_PLAN",
            "ADM_REPASO" };
        return t;
    }

    // What the computers read directly: the bank, the regions and averages, the versions, and the rows of
    // the exams (never the accounts).
    const QStringList& readableTables()
    {
        // The account gets SELECT on these and nothing more. The exam tables stand in both lists
        // on purpose: their rows are read with plain queries but changed by the procedures, which
        // first check that the exam belongs to the key.
        static const QStringList t { "ADM_REACTIVOS", "ADM_DETREACTIVO", "ADM_CASOS", "ADM_IMAGENES", "ADM_REGIONES",
            "ADM_CALIFICACIONESDECARRERAS", "ADM_VERSIONES", "ADM_EXAMENES", "ADM_EXAMENESDETALLE",
            "ADM_EXAMENESDETALLE2", "ADM_CADENA", "ADM_CADENA2", "ADM_RESPUESTAS", "ADM_REACTIVOS_ALUMNO", "ADM_PLAN",
            "ADM_REPASO" };
        return t;
    }

    // A user name of the settings or the command line, as an identifier of a GRANT: plain letters,
    // digits and underscores only.
    QString userIdentifier(const QString& user)
    {
        // One letter and up to 30 more characters, which keeps to the 31 that Firebird 3 allows
        // for an identifier.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
        // GRANT and REVOKE take no parameters for names, so the user name becomes part of the
        // statement's text. Anything but a plain identifier is refused here, before a statement is
        // built from it; an empty name fails too, as the first letter is required.
        if (!plain.match(user).hasMatch())
            throw DbError(QStringLiteral("El nombre de la cuenta de las computadoras solo puede tener letras, "
                                         "cifras y guiones bajos."),
                QStringLiteral("refused user name"));
        // Firebird folds unquoted identifiers to upper case, so "lab_pc" and "LAB_PC" name the
        // same account.
        return user.toUpper();
    }

    // Gives those of `wanted` that the database has, so that a GRANT never names a missing table,
    // which would be an error. An empty `wanted` means no filter: every relation that is not a
    // system one, views included. The result follows the order of the query, not that of `wanted`,
    // and the comparison is case-sensitive, so the lists must use upper case as the catalogue
    // does.
    QStringList existingTables(Connection& db, const QStringList& wanted)
    {
        QStringList found;
        // The catalogue pads names with blanks, and without TRIM none of the comparisons below
        // could be relied on. A null system flag is counted as a user table.
        const ResultSet rs = db.query(QStringLiteral(
            "SELECT TRIM(RDB$RELATION_NAME) AS N FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        for (int i = 0; i < rs.count(); ++i) {
            const QString name = rs.text(i, QStringLiteral("N"));
            if (wanted.isEmpty() || wanted.contains(name))
                found << name;
        }
        return found;
    }

}

// The procedure names in the order of definitions(), built at the first call and kept for the life
// of the process, so the reference stays valid. grantMain() walks this list, which means a
// procedure added to the table receives its rights with no further change.
const QStringList& names()
{
    static const QStringList all = [] {
        QStringList n;
        for (const auto& [name, body] : definitions())
            n << QLatin1String(name);
        return n;
    }();
    return all;
}

// Brings the exceptions and procedures to the state of the tables above. CREATE OR ALTER lets it
// run on a new database and on one that already has them, and altering keeps the grants already
// given. A name taken out of definitions() is not dropped from a database that has it.
void ensure(Connection& db)
{
    for (const auto& [name, message] : exceptions())
        db.execute(
            QStringLiteral("CREATE OR ALTER EXCEPTION %1 '%2'").arg(QLatin1String(name), QString::fromUtf8(message)));
    // Firebird finishes its work on definitions at commit, so the exceptions are complete before
    // the procedures that raise them are compiled.
    db.commit();
    // OSKA_REPASO uses this list twice, as the target columns of its INSERT and as the columns of
    // its SELECT. Both come from one string, so they cannot fall out of step. The rows copied are
    // those with DEX_DIF other than 0, numbered anew in DEX_ID2: wrong positions 3, 7 and 12
    // become 1, 2 and 3. DEX_DIF is the correct id less the chosen one, so 812 against 815 gives
    // -3, and no answer gives 812 + 1 = 813: both are taken.
    const QString columns = exam::workColumns().join(QLatin1Char(','));
    for (const auto& [name, body] : definitions()) {
        QString text = QString::fromLatin1(body);
        text.replace(QLatin1String("COLUMNS"), columns);
        // Used by OSKA_LIMPIAR and OSKA_EXAMEN_NUEVO, which both declare U and E and set U before
        // this point. The fragment is a whole FOR loop ending in END, so the bodies put no
        // semicolon after the mark. A new exam therefore removes the work rows of the student's
        // earlier ones; whatever is to be kept of them has to be stored by OSKA_HISTORIAL before
        // that.
        text.replace(QLatin1String("CLEAR_STUDENT"), QLatin1String(clearStudent));
        // Only OSKA_HISTORIAL has this mark, and the condition refers to its EXAMEN parameter. The
        // body supplies the semicolon, so the inserted statement must not end in one. Before it,
        // the body spreads TIEMPOS over the positions: "1500,,800" gives 1.5 seconds to position
        // 1, 0 to position 2 and 0.8 to position 3. It then adds the exam to the student's totals
        // per question, which is why a second run for the same exam is refused: the totals would
        // count it twice.
        text.replace(QLatin1String("EXAM_ANSWERS"), report::examAnswersInsert(QStringLiteral("RES_EXA_ID = :EXAMEN")));
        // The two-argument arg() fills both places in one pass, so a percent sign inside a body
        // would not be taken for a place marker.
        db.execute(QStringLiteral("CREATE OR ALTER PROCEDURE %1 %2").arg(QLatin1String(name), text));
    }
    db.commit();
}

// Sets the account's rights on the main database from nothing, so that a right given by an earlier
// build and no longer listed does not linger. The bare tables are readable and the procedures
// callable; the account itself receives no right to insert, update or delete. The database must
// already hold the procedures and exceptions of ensure(), FAMILIAPLANREA_DS, the external
// functions, the sequences and the two triggers, since the grants below name them without looking
// first.
void grantMain(Connection& db, const QString& pcUser)
{
    const QString pc = userIdentifier(pcUser);
    db.execute(QStringLiteral("REVOKE ALL ON ALL FROM USER %1").arg(pc));
    // The revocation is committed by itself, ahead of the grants. Should a later statement fail,
    // the account is left without its rights on this database until the grants have been run to
    // the end.
    db.commit();
    for (const QString& table : existingTables(db, readableTables()))
        db.execute(QStringLiteral("GRANT SELECT ON %1 TO USER %2").arg(table, pc));
    db.execute(QStringLiteral("GRANT EXECUTE ON PROCEDURE FAMILIAPLANREA_DS TO USER %1").arg(pc));
    for (const char* function : { "NALEAT2", "ABSOLUTO" })
        db.execute(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO USER %2").arg(QLatin1String(function), pc));
    // Inside a procedure Firebird accepts rights granted to the procedure as well as those of the
    // caller. The whole scheme rests on this: a body may do what the account that calls it may
    // not.
    db.execute(QStringLiteral("GRANT SELECT ON ADM_REACTIVOS TO PROCEDURE FAMILIAPLANREA_DS"));
    db.execute(QStringLiteral("GRANT EXECUTE ON FUNCTION NALEAT2 TO PROCEDURE FAMILIAPLANREA_DS"));
    // Looked up once, before the loop, since the answer is the same for every procedure.
    const QStringList students = existingTables(db, studentTables());
    // Unlike the students' tables, these three are not checked for existence, so a database
    // without one of them makes its GRANT fail.
    const QStringList bank { QStringLiteral("ADM_REACTIVOS"), QStringLiteral("ADM_DETREACTIVO"),
        QStringLiteral("ADM_CASOS") };
    // Every procedure gets the same set, whether its body needs all of it or not; OSKA_NOTA, for
    // one, reads no table. With all eleven students' tables present that is 1 + 11 + 3 + 2 + 4 + 3
    // = 24 statements for each procedure.
    for (const QString& procedure : names()) {
        db.execute(QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO USER %2").arg(procedure, pc));
        for (const QString& table : students)
            db.execute(QStringLiteral("GRANT ALL ON %1 TO PROCEDURE %2").arg(table, procedure));
        for (const QString& table : bank)
            db.execute(QStringLiteral("GRANT SELECT ON %1 TO PROCEDURE %2").arg(table, procedure));
        // OSKA_EXAMEN_NUEVO takes its id from the first sequence and OSKA_ALTA from the second;
        // Firebird 3 asks for USAGE before NEXT VALUE FOR.
        for (const char* sequence : { "GEN_EXAMENES", "GEN_USUARIOS" })
            db.execute(
                QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO PROCEDURE %2").arg(QLatin1String(sequence), procedure));
        // Raising an exception needs USAGE too. Without it a refused call would report a missing
        // right instead of the reason for the refusal.
        for (const auto& [exception, message] : exceptions())
            db.execute(
                QStringLiteral("GRANT USAGE ON EXCEPTION %1 TO PROCEDURE %2").arg(QLatin1String(exception), procedure));
        // OSKA_SORTEO draws its questions from FAMILIAPLANREA_DS, which gives the question and its
        // order for a subject.
        db.execute(QStringLiteral("GRANT EXECUTE ON PROCEDURE FAMILIAPLANREA_DS TO PROCEDURE %1").arg(procedure));
        // OSKA_CALIFICAR gets its grade here, as a whole number from 0 to 1000 rounded half up.
        // With 7 right of 12 it is (7 * 2000 + 12) / 24 = 583, stored as 5.83. The count of
        // questions is the largest of PREGUNTAS, the exam's rows and 1, so a short table does not
        // raise the grade. No grade is given with nothing right or too few answered: at least 25
        // for TIPO 2, the smaller of 10 and the count for TIPO 3, and 10 for the others.
        db.execute(QStringLiteral("GRANT EXECUTE ON PROCEDURE OSKA_NOTA TO PROCEDURE %1").arg(procedure));
        // OSKA_SORTEO orders its draw by this function, and OSKA_EXAMEN_NUEVO calls it CALENTAR
        // times and discards the numbers.
        db.execute(QStringLiteral("GRANT EXECUTE ON FUNCTION NALEAT2 TO PROCEDURE %1").arg(procedure));
    }
    // The triggers that keep the generators at the highest id run for the procedures' inserts.
    for (const auto& [trigger, table, sequence] : { std::tuple { "TR_EXAMENES_ID", "ADM_EXAMENES", "GEN_EXAMENES" },
             std::tuple { "TR_USUARIOS_ID", "ADM_USUARIOS", "GEN_USUARIOS" } }) {
        // A trigger is a grantee of its own, like a procedure. It gets the sequence it adjusts
        // and, below, SELECT on the table it belongs to.
        db.execute(QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO TRIGGER %2")
                       .arg(QLatin1String(sequence), QLatin1String(trigger)));
        db.execute(
            QStringLiteral("GRANT SELECT ON %1 TO TRIGGER %2").arg(QLatin1String(table), QLatin1String(trigger)));
    }
    // The grants take effect together here, so no other connection sees the account with half of
    // them.
    db.commit();
}

// Resets the account as grantMain() does, then lets it read everything in the careers database.
// There is no table list to keep up: a table added to that database becomes readable at the next
// build.
void grantCareers(Connection& db, const QString& pcUser)
{
    const QString pc = userIdentifier(pcUser);
    db.execute(QStringLiteral("REVOKE ALL ON ALL FROM USER %1").arg(pc));
    db.commit();
    // The empty list asks existingTables() for all the user tables.
    for (const QString& table : existingTables(db, {}))
        db.execute(QStringLiteral("GRANT SELECT ON %1 TO USER %2").arg(table, pc));
    db.commit();
}

}
