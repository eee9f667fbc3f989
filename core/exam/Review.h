#pragma once

#include <QStringList>

class Connection;

// The review of a graded subject exam works on its own copy of the wrong and unanswered work rows,
// ADM_EXAMENESDETALLE2, numbered 1..m in DEX_ID2.
namespace exam {

// Copies the wrong and unanswered work rows (DEX_DIF <> 0) into ADM_EXAMENESDETALLE2 and numbers
// them 1..m in exam order in DEX_ID2; returns m. DEX_ID2 is a permanent column (added once to an
// older database), so preparing a review never changes the table's definition. Connects and
// disconnects.
int prepareReview(Connection& db, int examId);
// The same for the newest exam with work rows (one program alone on its own database).
int prepareReview(Connection& db);

// Sets entry p of `letters` (p from 1 to letters.size() - 1) to the letter of the slot holding the
// correct option of review position p, for every position whose row has one; other entries keep what
// they hold. Connects and disconnects.
void readCorrectLetters(Connection& db, int examId, QStringList& letters);
void readCorrectLetters(Connection& db, QStringList& letters); // the newest review copy

// Empties the review copy of exam `examId` (connects and disconnects).
void clearReview(Connection& db, int examId);
void clearReview(Connection& db); // the newest review copy

}
