#pragma once

#include <QString>
#include <vector>

class Connection;
class ExamRandom;

// Building a new exam in the database: empties the work tables, appends the exam's ADM_EXAMENES row
// (id = highest + 1, 1 on an empty table, from the generator GEN_EXAMENES), moves the database's random sequence on by
// a warm-up drawn from the program's generator, and stores the drawn questions as work rows 1..n.
namespace exam {

inline constexpr int subjectExamQuestions = 25;
// EXA_TIPO of an exam: a subject exam, the general exam, a practice on weak topics (never in the
// grade history).
inline constexpr int subjectExamType = 1;
inline constexpr int generalExamType = 2;
inline constexpr int practiceExamType = 3;

// Deletes the rows of exam `examId` from ADM_EXAMENESDETALLE and ADM_CADENA; on the
// program's own database every other row of them too, but those of an unfinished exam that may still
// be taken up again (ExamProgress.h) (connected).
void emptyWorkTables(Connection& db, int examId);
// Once a draw has stored the rows of its new exam `examId`, on the program's own database: every work
// row left behind but those of the new exam and of another student's unfinished exam, in the draw's
// transaction (connected; nothing on a lab's server, whose procedure cleared the student's own earlier
// exams when it opened the new one). Deleted after the new rows are written, the old ones never leave
// their data page empty on the way: the engine would hand the page back and take it again, three more
// synchronous writes (the page, its pointer page and the page inventory).
void clearLeftoversBeside(Connection& db, int userId, int examId);
// The next EXA_ID, taken from the generator GEN_EXAMENES (connected): the highest + 1, 1 on an empty
// table; two programs on one database never take the same id.
int nextExamId(Connection& db);

// Appends the new exam's ADM_EXAMENES row (EXA_TITULO `title`, EXA_TIPO `type`) and warms the random
// sequence up `warmUps` times (none with 0); returns the new exam's id (connected). Nothing is
// committed: the caller commits the exam with its questions, in one transaction (the exam and its rows
// together or not at all; each transaction costs the engine synchronous writes of its own).
int openExam(Connection& db, int userId, int title, int type, const QString& areaCode, int warmUps);

struct Draw {
    int examId = 0;
    int rows = 0; // work rows stored (fewer than 25 only if the bank is short)
};

// The whole draw of a subject exam; connects and disconnects.
Draw drawSubjectExam(Connection& db, int subjectCode, int userId, const QString& areaCode, ExamRandom& random);

// Runs "SELECT NALEAT2(1000) FROM RDB$DATABASE" `count` times (prepared once), in the transaction
// of the draw (connected; it writes nothing).
void warmUp(Connection& db, int count);
// Appends the draw of one subject as work rows after `lastPosition`; returns the new last position.
int storeDrawnQuestions(Connection& db, int subjectCode, int limit, int examId, int lastPosition);

// A question to store as a work row: its id and its place in its subject's id order (DEX_ORDEN).
struct DrawnQuestion {
    int questionId = 0;
    int order = 0;
};
// Appends `questions` as work rows of exam `examId` after `lastPosition`, in their order; returns the
// new last position (connected).
int storeQuestions(Connection& db, const std::vector<DrawnQuestion>& questions, int examId, int lastPosition);

}
