#pragma once

#include <QString>

// On a lab's server the statements that write a student's rows run as the database's procedures, and
// each one is handed the enciphered key of the student whose exam it touches: the server checks the
// exam against that key (knowing a key is being its student; the PCs' account cannot read the keys).
// These are the keys this process has seen (at a login or a registration) and the exams it opened, so
// that the data layer can present them; the program's callers pass ids as everywhere else. Safe to use
// from several threads.
namespace student_keys {

// The student `userId` logged in or registered with the key stored as `storedKey`.
void rememberStudent(int userId, const QString& storedKey);
// Exam `examId` was opened for student `userId`.
void rememberExam(int examId, int userId);

// The stored key of student `userId`, or of the student exam `examId` belongs to; throws DbError
// when this process never saw it (no procedure could accept the statement).
QString ofStudent(int userId);
QString ofExam(int examId);

}
