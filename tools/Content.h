#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <stdexcept>

// The text sources of the question bank and the careers catalogue (content/), read and checked.
namespace content {

struct Place {
    QString file;
    int line = 0;
    QString text() const { return QStringLiteral("%1:%2").arg(file).arg(line); }
};

struct Option {
    QString text; // stored form (see normalizeMarkup)
    bool correct = false;
};

struct Case {
    int id = 0;
    bool hasId = false; // false when the source gives no valid id (already reported)
    int subject = 0;
    QString text;
    QString source;
    Place at;
};

struct Question {
    int id = 0;
    bool hasId = false; // false when the source gives no valid id (already reported)
    int subject = 0;
    QString topic;
    int level = 0; // 1 fácil, 2 media, 3 difícil
    int caseId = 0; // 0: no passage
    QString text;
    QList<Option> options;
    QString explanation;
    Place at;
    int correctIndex() const; // 0-based place of the correct option in the source
};

// A picture of the bank: an SVG file beside the sources, stored in the database under its name (its
// path under bank/), and shown where a text names it with <img src="…">.
// The most bytes a picture of the bank may have (the largest drawing of the bank has under six
// thousand): what a build reads of a file it was pointed at is bounded.
inline constexpr qint64 pictureSizeLimit = 512 * 1024;

struct Picture {
    QString name; // "1252-pensamiento-analitico/pictures/cubo-1.svg"
    QByteArray svg;
    Place at; // the first text that shows it
};

struct Zone {
    int id = 0;
    QString name;
    QString shortName;
};

struct Career {
    QString name;
    int area = 0;
    std::array<int, 5> places {};
    std::array<int, 5> applicants {};
    // zone id -> [analítico, matemático, comprensión lectora, lengua, global], 0-100 scale
    std::map<int, std::array<double, 5>> averages;
    Place at;
};

struct Content {
    QList<Case> cases;
    QList<Question> questions;
    QList<Picture> pictures; // every picture a case or a statement shows, once
    QList<Zone> zones;
    QList<Career> careers;

    QString summary() const; // counts per subject, topic, level and number of options
};

// All problems found, each "file:line: message".
class ContentError : public std::runtime_error {
public:
    explicit ContentError(QStringList problems);
    QStringList problems;
};

inline constexpr std::array<int, 4> subjectCodes = { 1251, 1252, 1253, 1254 };
inline constexpr int questionsPerExam = 25;

// Loads content/bank/**/*.yaml and content/careers.yaml; throws ContentError listing every problem.
Content load(const QString& folder);

// A table of a source text that cannot be shown: its message and the line of the text (0 for the
// first) where it was found.
struct MarkupProblem {
    int line = 0;
    QString message;
};

// The pictures a text may show: a tag <img src="FILE.svg"> (FILE relative to the source's folder,
// letters, figures, ".", "_", "-" and "/" only) is stored as <img src="PREFIX/FILE.svg">; each one read
// is listed with the line of the text (0 for the first) where it stands.
struct MarkupPictures {
    QString prefix;
    struct Found {
        QString written;
        int line = 0;
    };
    QList<Found> found;
};

// Source text to stored text: line breaks become <br>, the allowed tags (sup, sub, b, i, u, br) stay,
// every other '<', '>' and '&' is escaped, runs of spaces are kept, and characters outside
// Windows-1252 become character references. A table (<table>, <tr>, <th>, <td>, without attributes)
// becomes a bordered rich-text table; the blanks between its rows and cells are dropped, and so is the
// line break that leads to it. A malformed table (or any table where tablesAllowed is false) is
// described in problem when one is given; the text is still converted. A picture is refused (as a
// problem) where `pictures` is null and inside a table.
QString normalizeMarkup(const QString& source, MarkupProblem* problem = nullptr, bool tablesAllowed = true,
    MarkupPictures* pictures = nullptr);

}
