#pragma once

#include "Content.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Editorial checks of a loaded question bank, beyond what the source reader checks: explanations that
// point at an option by its place, questions that repeat another, characters the program's font cannot
// draw, keys that give themselves away by their length (per subject and per topic), and the counts per
// subject, topic and level.
namespace content::checks {

// The text a student sees of a stored text: tags dropped (a line break or a table cell becomes a space),
// character references decoded, runs of white space made one space.
QString visibleText(const QString& stored);

// Lower case with accents and diaeresis folded (á → a, ü → u, ñ → n); one character for one character.
QString folded(const QString& text);

// The words with which an explanation refers to an option by its place ("la tercera opción", "las dos
// primeras", "opción C", "la de arriba"), or an empty string. Ordinals about the problem ("la primera
// cifra", "tercera persona", "la cara de arriba … la de abajo") and words quoted from a passage or an
// option («…», "…", <i>…</i>) are not references. The statement tells what the options are ("¿Qué
// oración…?") so that "las oraciones … la última" is recognised as pointing at an option.
QString placeReference(const QString& explanation, const QString& statement = {});

// Families of questions that may look alike (content/allowed-similar.yaml).
struct AllowList {
    struct Family {
        QSet<int> ids;
        Place at;
    };
    QList<Family> families;
    bool allows(int a, int b) const;
};
inline constexpr const char* allowListFile = "allowed-similar.yaml";
// Reads the allow list; a missing file is an empty list. Syntax errors go to `problems`.
AllowList readAllowList(const QString& contentFolder, QStringList& problems);

// Two questions and how alike they are (0 to 1): the cosine of the character 3-gram TF-IDF vectors of
// statement and key (the key counted twice; a key with numbers counts its numbers the second time),
// times the agreement (multiset Jaccard) of the numbers and letter labels they contain. Questions of
// two different passages are never compared.
struct SimilarPair {
    int first = 0; // index into Content::questions
    int second = 0;
    double score = 0;
    bool allowed = false;
};
inline constexpr double duplicateThreshold = 0.54;
// Every pair scoring at least `atLeast`, most alike first.
QList<SimilarPair> similarPairs(const Content& c, const AllowList& allowed, double atLeast);

// Characters of statements, options, explanations and passages that the program's font does not have.
// Needs a QGuiApplication. `problems` gets one line per text and character.
void checkGlyphs(const Content& c, QStringList& problems);

// Pictures that cannot be drawn (not a valid SVG, or without a size), words of a picture in another
// font than the program's, and characters of its words that font lacks (needs a QGuiApplication).
// `problems` gets one line per picture and fault.
void checkPictures(const Content& c, QStringList& problems);

// Per subject, how often the key is the longest option (ties share: 1/k to each of k longest) and how
// often it would be by chance (the mean of 1/options).
struct LongestKey {
    int subject = 0;
    int questions = 0;
    double rate = 0;
    double chance = 0;
};
inline constexpr double longestKeyMargin = 0.05;
QList<LongestKey> longestKeyRates(const Content& c);

// Per topic (a student practises one topic at a time), how often the key is the longest option and how
// often the shortest, ties shared as above. If the key stood at a random place among each question's
// options, question q would add 1/k with probability k/n (k options tied at the extreme, n options) and
// 0 otherwise: `chance` is the mean rate, and `p` the exact two-sided probability of a count at least as
// far from it (twice the smaller tail, at most 1). A topic whose p is under `topicLengthLevel` is refused.
struct ExtremeKey {
    double rate = 0;
    double chance = 0;
    double p = 1;
};
struct TopicLengths {
    int subject = 0;
    QString topic;
    int questions = 0;
    ExtremeKey longest;
    ExtremeKey shortest;
};
inline constexpr double topicLengthLevel = 0.01;
QList<TopicLengths> topicLengthRates(const Content& c);

// Questions per subject, topic and level, as aligned text or as Markdown tables.
QString countTable(const Content& c, bool markdown);

struct Report {
    QStringList problems; // each fails the check
    QStringList lines; // printed
    QStringList warnings; // printed, never fail
};
// Every check above on the loaded bank of `contentFolder`.
Report run(const Content& c, const QString& contentFolder, bool verbose);

}
