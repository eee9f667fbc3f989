#pragma once

#include <QString>
#include <QStringList>

// Table definitions of the two databases. Each entry creates one object; the builder runs them on a
// new database and, on an existing one, creates whatever is missing.
namespace schema {

struct Table {
    QString name;
    QString create; // CREATE TABLE statement
};

struct Column {
    QString table;
    QString name;
    QString type;
};

QString domainDefinition();
// ADM_VERSIONES: one row per version step a database has been through (both databases hold it).
Table versionTable();
// ADM_RESPUESTAS: the answer history, one row per question of every graded exam. It belongs to the
// students like ADM_EXAMENES: a rebuild of the bank keeps it, and a question retired from the bank keeps
// its rows (no key ties them to ADM_REACTIVOS).
Table answersTable();
// The index by question that schema step 3 gave it and step 7 took away (no statement reads the
// history by question; it cost a page per answer written).
QString answersIndex();
// ADM_IMAGENES: the pictures of the bank, by name, as the SVG file holds them. Supplied data like the
// questions: every build and refresh replaces them with the bank's.
Table picturesTable();
Table checkValuesTable();
// ADM_REACTIVOS_ALUMNO: the answer history summed per student and question (how often it came up, was
// answered and right, and the last time), kept with it by the grading; the topic statistics read it.
Table questionRecordsTable();
// ADM_RESPUESTAS_EXAMEN: the answer history of each graded exam in one row (core/report/ExamAnswers),
// written with it by the grading; the class report reads it.
Table examAnswersTable();
// ADM_PROFESOR: the teacher's password of a program folder, as a salted slow hash.
Table teacherTable();
// The views the class report reads (and a teacher's server account may read, nothing else).
struct View {
    QString name;
    QString create; // CREATE OR ALTER VIEW statement
};
QList<View> reportViews();
// ADM_PLAN: each student's exam date, as the student wrote it in the study plan.
Table studyPlanTable();
// ADM_REPASO: each student's missed questions pending review, with their box, the day last answered and
// the right answers in a row since; kept by the grading, read by the study plan.
Table reviewBoxesTable();
// ADM_CADENA2, the scratch of a question's shuffle, as a temporary table of the transaction.
Table shuffleScratchTable();
QList<Table> mainTables();
QList<Table> careersTables();
// Columns added to existing databases after their first release.
QList<Column> addedColumns();
// Length in characters of a VARCHAR column of either database, as its table declares it; -1 when the
// table has no such column.
int varcharLength(const QString& table, const QString& column);
QStringList mainIndexes(); // CREATE [UNIQUE] INDEX statements, names unique
// Two of them: a student's exams of a subject newest first, and a student's exams by date.
QString recentExamsIndex();
QString examDatesIndex();
// The work tables of the exams in progress and their reviews: copies of the bank's rows, no student
// data (the answers are kept in ADM_EXAMENES and ADM_RESPUESTAS when an exam is graded).
QStringList workTables();
// The name of the index a CREATE [UNIQUE] INDEX statement makes.
QString indexName(const QString& createIndex);
// One account per key: a unique key on USUA_LOGIN, made on databases a server holds, where two
// computers may register the same key at the same moment. The program's own database keeps taking
// a key twice (the older account opens).
QString uniqueLoginIndex();
QStringList careersIndexes();

// A generator of the next id of a table: it stands at the table's highest id (set by every build and
// refresh, and kept there by a trigger when rows are written with ids of their own or the highest is
// deleted), and the program takes NEXT VALUE FOR it: the highest id + 1, never the same for two
// programs.
struct Sequence {
    QString name; // CREATE SEQUENCE name
    QString table;
    QString column;
    QString trigger; // the trigger that keeps it at or above the column's highest value
};
QList<Sequence> mainSequences();
QString sequenceDefinition(const Sequence& s);
QString sequenceTriggerDefinition(const Sequence& s);
QString procedureDefinition();
QStringList externalFunctions();

}
