#pragma once

#include <QStringList>

// The fixed topics of each subject. Every question of the bank names one of its subject's topics;
// the source check refuses any other, and the topic statistics group the answers by them.
namespace exam {

// The topics of `subject` (1251 … 1254) in the order they are taught; empty for another code.
const QStringList& subjectTopics(int subject);

} // namespace exam
