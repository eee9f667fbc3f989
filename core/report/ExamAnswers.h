#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

class Connection;

// The answer history of each graded exam in one row of ADM_RESPUESTAS_EXAMEN: every ADM_RESPUESTAS row
// of the exam as "position:question:option:right:milliseconds", joined by ';' (the option empty when
// the question was left blank). The class report reads one row per exam instead of one per answer:
// the engine needs seconds to group or hand over the millions of answer rows of a large class, and
// under a tenth of one to read the exams' rows. ADM_RESPUESTAS stays the record; this is its copy,
// written in the grading's transaction by the same statement block as the sums per question.
namespace report {

struct PackedAnswer {
    int position = 0;
    int question = 0;
    int option = 0; // the chosen option's id (DRE_ID); 0 when left blank
    bool right = false;
    int milliseconds = 0;
};

// The statement that writes the row of every exam of ADM_RESPUESTAS matching `condition` (a condition
// on RES_EXA_ID made by the program, e.g. "RES_EXA_ID = 12"), usable inside an EXECUTE BLOCK.
QString examAnswersInsert(const QString& condition);
// ADM_RESPUESTAS_EXAMEN written anew from the whole answer history (connected; the caller commits).
void refreshExamAnswers(Connection& db);
// The entries of one row; malformed entries are skipped.
std::vector<PackedAnswer> unpackExamAnswers(QByteArrayView packed);

}
