#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class Connection;

// An exam's pace is its time limit over its questions (57.6 s for 25 questions in 24 minutes, 72 s
// for the general exam's 100 in two hours). The review shows each position's time beside it, and the
// results count the questions that took more than twice as long. Decimals are written with a point,
// as the grades are ("4.80"), and every comparison with the pace is made on the times as they read,
// so that the words never contradict the figures beside them.
namespace exam {

// "57.6 s", "72 s": the pace of `questionCount` questions in `limitSeconds`.
QString paceText(int limitSeconds, int questionCount);
// How many entries of `shownMs` (entry p for position p; entry 0 unused) took more than twice the pace.
int slowCount(const std::vector<std::int64_t>& shownMs, int limitSeconds, int questionCount);
// The results' line: "Preguntas que te tomaron más del doble del ritmo (57.6 s): 3".
QString slowQuestionsText(const std::vector<std::int64_t>& shownMs, int limitSeconds, int questionCount);
// A time on screen as it reads: under a minute to the tenth of a second, rounded ("1.8 s", "42.9 s",
// "0.0 s"); from a minute on to the whole second, rounded down ("1 min 05 s").
QString durationText(std::int64_t ms);
// The milliseconds durationText(ms) reads as (1 830 → 1 800, 65 900 → 65 000).
std::int64_t msAsRead(std::int64_t ms);
// The time as it reads against the pace as it reads: 1 slower, -1 quicker, 0 the same.
int comparedToPace(std::int64_t ms, int limitSeconds, int questionCount);
// "más lento", "más rápido" or "al ritmo", by comparedToPace.
QString paceComparisonText(std::int64_t ms, int limitSeconds, int questionCount);
// The review's line for one position: "Tiempo en esta pregunta: 2 min 05 s · ritmo: 57.6 s (más del
// doble)"; "no la viste" for a position never on screen (no time at all); for a position without a
// recorded time, an empty text.
QString positionTimeText(std::int64_t ms, int limitSeconds, int questionCount);

// Entry p: the milliseconds the exam position of review position p (ADM_EXAMENESDETALLE2, DEX_ID2 = p)
// was on screen in the exam `examId`, from its answer history; -1 where none is recorded. `count` is
// the review's length. Connects and disconnects.
std::vector<std::int64_t> readReviewTimes(Connection& db, int examId, int count);

}
