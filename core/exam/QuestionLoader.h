#pragma once

#include "Pictures.h"

#include <QString>
#include <array>

class Connection;
class ExamRandom;

// Loading of one exam position: on its first view the work row is prepared (the question copied from
// the bank and its options shuffled into slots A to E by a random key), and every view decodes the
// stored texts. The subject exam and the general exam work on ADM_EXAMENESDETALLE by DEX_ID, the
// review on ADM_EXAMENESDETALLE2 by DEX_ID2.
namespace exam {

struct WorkTable {
    const char* table;
    const char* key;
};
inline constexpr WorkTable examRows { "ADM_EXAMENESDETALLE", "DEX_ID" };
inline constexpr WorkTable reviewRows { "ADM_EXAMENESDETALLE2", "DEX_ID2" };

inline constexpr int slotCount = 5;
QChar slotLetter(int slot); // 0..4 -> 'A'..'E'
int slotOf(QChar letter); // 'A'..'E' -> 0..4, else -1

struct ShownQuestion {
    bool exists = false; // the position has a work row
    bool preparedNow = false; // this view prepared the row
    int optionCount = 0; // DEX_NOPC
    bool hasCase = false;
    QString caseText;
    QString statement;
    std::array<QString, slotCount> options;
    std::array<int, slotCount> slotIds {}; // 0 for an empty slot
    int correctId = 0; // DEX_RC
    Pictures pictures; // the pictures the statement and the case show
    // The letter of the slot holding the correct option (blank when none does).
    QChar correctLetter() const;
};

// Connects, prepares the row of exam `examId` if needed, reads and decodes it, disconnects. Every work
// row belongs to one exam (DEX_EXAMEN): students sharing one database never touch each other's rows.
ShownQuestion loadQuestion(Connection& db, const WorkTable& table, int examId, int position, ExamRandom& random);
// The same for the newest exam that has rows in `table` (one program alone on its own database).
ShownQuestion loadQuestion(Connection& db, const WorkTable& table, int position, ExamRandom& random);
// The newest exam with rows in `table`, 0 when it has none (connected).
int newestWorkExam(Connection& db, const WorkTable& table);

}
