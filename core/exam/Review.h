#pragma once

#include <QStringList>
#include <vector>

class Connection;

// The review of a graded subject exam works on its own copy of the wrong and unanswered work rows,
// ADM_EXAMENESDETALLE2, numbered 1..m in DEX_ID2.
namespace exam {

// The columns of a work row, in table order (the review copy holds them and its own DEX_ID2).
const QStringList& workColumns();

// Copies the wrong and unanswered work rows (DEX_DIF <> 0) into ADM_EXAMENESDETALLE2 and numbers
// them 1..m in exam order in DEX_ID2; returns m. DEX_ID2 is a permanent column (added once to an
// older database), so preparing a review never changes the table's definition. Connects and
// disconnects.
int prepareReview(Connection& db, int examId);
// The same for the newest exam with work rows (one program alone on its own database).
int prepareReview(Connection& db);
// The review of an exam that ends with it: the copy, and the exam's work rows emptied as its screen's
// close empties them, in one transaction (one synchronous write of the header and one of the
// transaction inventory instead of two of each). Connects and disconnects.
int prepareReviewInPlaceOfExam(Connection& db, int examId);

// Sets entry p of `letters` (p from 1 to letters.size() - 1) to the letter of the slot holding the
// correct option of review position p, for every position whose row has one; other entries keep what
// they hold. Connects and disconnects.
void readCorrectLetters(Connection& db, int examId, QStringList& letters);
void readCorrectLetters(Connection& db, QStringList& letters); // the newest review copy

// What the review tells of each position beside the question: where it stood in the exam, what was
// answered there and which question of the bank it is.
struct ReviewEntry {
    int examPosition = 0; // DEX_ID
    QString examAnswer; // the letter answered in the exam, "0" for none
    int questionId = 0; // DEX_REACTIVO
    QString explanation; // the question's explanation, decoded (empty when it has none)
};

// Entry r is review position r + 1; also sets the correct letters as readCorrectLetters does, in the
// same read, and decodes every position's explanation, so that showing one needs no database work.
// Connects and disconnects.
std::vector<ReviewEntry> readReviewEntries(Connection& db, int examId, QStringList& correctLetters);
std::vector<ReviewEntry> readReviewEntries(Connection& db, QStringList& correctLetters); // the newest review copy

// The decoded explanation of a bank question (empty when it has none). Connects and disconnects.
QString readExplanation(Connection& db, int questionId);

// Empties the review copy of exam `examId` (connects and disconnects).
void clearReview(Connection& db, int examId);
void clearReview(Connection& db); // the newest review copy

}
