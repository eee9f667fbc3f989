/*
 * Moves missed questions through boxes of growing waits and works out when they come back. The
 * rule for one answer is afterAnswer: recordExam applies it to one exam against the stored rows,
 * rebuildAll replays it in memory over the whole history, and both pass the outcome to write. The
 * due day is not stored; dueDate derives it from the entry and the exam date, and dueOn filters
 * and sorts by it. Nothing here commits, so the changes belong to the caller's transaction.
 */
#include "ReviewBoxes.h"

#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/StudentKeys.h"

#include <QHash>
#include <algorithm>

namespace review {

std::optional<Entry> afterAnswer(const std::optional<Entry>& pending, int questionId, bool right, const QDate& day)
{
    if (!pending) {
        if (right)
            return std::nullopt;
        return Entry { questionId, 1, day, 0 };
    }
    // A miss also moves the question one box on; what it costs is the run of right answers. From
    // box 1, a miss gives box 2 with 0 in a row, a right answer box 3 with 1, and the next right
    // answer retires it.
    Entry e = *pending;
    e.rightInARow = right ? e.rightInARow + 1 : 0;
    if (e.rightInARow >= rightsToRetire)
        return std::nullopt;
    e.box = std::min(e.box + 1, static_cast<int>(boxDays.size()));
    e.seen = day;
    return e;
}

QDate dueDate(const Entry& e, const QDate& examDate)
{
    // The box may come from a stored row, so it is forced into 1..4 before it indexes boxDays.
    const int box = std::clamp(e.box, 1, static_cast<int>(boxDays.size()));
    const QDate natural = e.seen.addDays(boxDays[static_cast<std::size_t>(box - 1)]);
    // An exam on or before the day the question was seen leaves no days to share out, so the plain
    // wait stands.
    if (!examDate.isValid() || examDate <= e.seen)
        return natural;
    // The views still needed share the days from the one after it was seen to the last study day.
    const QDate lastDay = examDate.addDays(-1);
    // At least 1, so that the division below never has a zero divisor, even if the stored run
    // already reaches rightsToRetire.
    const int needed = std::max(1, rightsToRetire - e.rightInARow);
    const qint64 room = e.seen.daysTo(lastDay);
    // Seen on 1 June in box 4 with no rights and the exam on 8 June: 6 days of room for 2 views
    // give 4 June instead of 15 June. After a right answer that day, 3 days for 1 view give 7
    // June. The minimum of one day keeps a question from coming back on the day it was answered.
    const QDate latest = e.seen.addDays(std::max<qint64>(1, room / needed));
    return std::min(natural, latest);
}

std::vector<Entry> dueOn(const std::vector<Entry>& pending, const QDate& today, const QDate& examDate)
{
    struct Due {
        QDate when;
        Entry entry;
    };
    // The due day is kept beside its entry so that the sort does not work it out again at every
    // comparison.
    std::vector<Due> due;
    for (const Entry& e : pending)
        if (const QDate when = dueDate(e, examDate); when <= today)
            due.push_back({ when, e });
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        if (a.when != b.when)
            return a.when < b.when;
        if (a.entry.box != b.entry.box)
            return a.entry.box < b.entry.box;
        // The question id settles the remaining ties, which gives the same order on every call, as
        // std::sort does not keep the input order of equals.
        return a.entry.questionId < b.entry.questionId;
    });
    std::vector<Entry> out;
    out.reserve(due.size());
    for (const Due& d : due)
        out.push_back(d.entry);
    return out;
}

std::vector<Entry> readPending(Connection& db, int userId)
{
    const ResultSet rs = db.query(QStringLiteral("SELECT REP_REA_ID, REP_CAJA, REP_VISTA, REP_SEGUIDAS FROM ADM_REPASO "
                                                 "WHERE REP_USUA_ID = :u"),
        { { "u", userId } });
    std::vector<Entry> out;
    out.reserve(static_cast<std::size_t>(rs.count()));
    // Columns are read by position, so the SELECT list must stay in the order of Entry's fields.
    for (const QList<QVariant>& row : rs.rows)
        out.push_back({ row.value(0).toInt(), row.value(1).toInt(), row.value(2).toDate(), row.value(3).toInt() });
    return out;
}

namespace {

    // The new state of the questions one student answered: kept entries and retired questions.
    struct Changes {
        std::vector<Entry> kept;
        std::vector<int> retired;
    };

    // A day as the number of days after 1 January 2000, for statements made of integers alone.
    const QDate epoch(2000, 1, 1);

    // Stores one student's changes by either route: a single procedure call on a shared
    // connection, or one batch of deletions and one of upserts. Rows of questions in neither list
    // are left as they are.
    void write(Connection& db, int userId, const Changes& c)
    {
        if (connectionSettings.shared()) {
            // On a lab's server the student's own boxes are written by the server's procedure, in one
            // round trip.
            if (c.retired.empty() && c.kept.empty())
                return;
            QStringList retired, kept;
            for (int q : c.retired)
                retired << QString::number(q);
            // Each entry becomes "question,box,days,rights" and entries are joined with
            // semicolons: question 812 in box 2, seen on 11 January 2000 with no rights, is
            // "812,2,10,0".
            for (const Entry& e : c.kept)
                kept << QStringLiteral("%1,%2,%3,%4")
                            .arg(e.questionId)
                            .arg(e.box)
                            .arg(epoch.daysTo(e.seen))
                            .arg(e.rightInARow);
            db.query(QStringLiteral("SELECT N FROM OSKA_CAJAS(:k, :r, :c)"),
                { { "k", student_keys::ofStudent(userId) }, { "r", retired.join(QLatin1Char(';')) },
                    { "c", kept.join(QLatin1Char(';')) } });
            return;
        }
        std::vector<Values> gone;
        for (int q : c.retired)
            gone.push_back({ { "u", userId }, { "q", q } });
        db.executeEach(QStringLiteral("DELETE FROM ADM_REPASO WHERE REP_USUA_ID = :u AND REP_REA_ID = :q"), gone);
        std::vector<Values> rows;
        for (const Entry& e : c.kept)
            rows.push_back(
                { { "u", userId }, { "q", e.questionId }, { "b", e.box }, { "d", e.seen }, { "r", e.rightInARow } });
        // MATCHING on student and question lets the same statement add a new entry or overwrite
        // the one already there.
        db.executeEach(QStringLiteral("UPDATE OR INSERT INTO ADM_REPASO (REP_USUA_ID, REP_REA_ID, REP_CAJA, REP_VISTA, "
                                      "REP_SEGUIDAS) VALUES (:u, :q, :b, :d, :r) MATCHING (REP_USUA_ID, REP_REA_ID)"),
            rows);
    }

}

// Must run once per graded exam: a second call would count the same answers again and move or
// retire their questions once more.
void recordExam(Connection& db, int examId, const QDate& day)
{
    const ResultSet owner
        = db.query(QStringLiteral("SELECT EXA_USUA_ID FROM ADM_EXAMENES WHERE EXA_ID = :e"), { { "e", examId } });
    // An exam that does not exist or has no student changes no boxes.
    if (owner.isEmpty() || owner.isNull(0, QStringLiteral("EXA_USUA_ID")))
        return;
    const int userId = owner.integer(0, QStringLiteral("EXA_USUA_ID"));
    const ResultSet answers = db.query(
        QStringLiteral(
            "SELECT RES_REA_ID, RES_CORRECTA FROM ADM_RESPUESTAS WHERE RES_EXA_ID = :e ORDER BY RES_POSICION"),
        { { "e", examId } });
    // Also keeps the IN list below from being empty, which would not be valid SQL.
    if (answers.isEmpty())
        return;
    // The pending entries of this exam's questions alone (integers made here).
    QStringList ids;
    for (const QList<QVariant>& row : answers.rows)
        ids << QString::number(row.value(0).toInt());
    QHash<int, Entry> pending;
    const ResultSet own
        = db.query(QStringLiteral("SELECT REP_REA_ID, REP_CAJA, REP_VISTA, REP_SEGUIDAS FROM ADM_REPASO "
                                  "WHERE REP_USUA_ID = :u AND REP_REA_ID IN (%1)")
                       .arg(ids.join(',')),
            { { "u", userId } });
    for (const QList<QVariant>& row : own.rows)
        pending.insert(row.value(0).toInt(),
            { row.value(0).toInt(), row.value(1).toInt(), row.value(2).toDate(), row.value(3).toInt() });
    Changes c;
    for (const QList<QVariant>& row : answers.rows) {
        const int q = row.value(0).toInt();
        const auto it = pending.constFind(q);
        const std::optional<Entry> before = it == pending.cend() ? std::nullopt : std::optional<Entry>(*it);
        // Anything but 1 in RES_CORRECTA counts as a miss; a null converts to 0, so it does too.
        const std::optional<Entry> after = afterAnswer(before, q, row.value(1).toInt() == 1, day);
        if (after)
            c.kept.push_back(*after);
        else if (before)
            c.retired.push_back(q);
    }
    write(db, userId, c);
}

void rebuildAll(Connection& db)
{
    // The table is emptied first because the replay passes on just the entries still pending at
    // the end; rows of questions retired since would otherwise stay.
    db.execute(QStringLiteral("DELETE FROM ADM_REPASO"));
    // The order matters, since every step starts from the state the previous answer left. Exams
    // are replayed by id, and the exam's own date becomes the day seen.
    const ResultSet rs = db.query(QStringLiteral(
        "SELECT E.EXA_USUA_ID, R.RES_REA_ID, R.RES_CORRECTA, CAST(E.EXA_FECHAALTA AS DATE) FROM ADM_RESPUESTAS R "
        "JOIN ADM_EXAMENES E ON E.EXA_ID = R.RES_EXA_ID WHERE E.EXA_USUA_ID IS NOT NULL AND E.EXA_FECHAALTA IS NOT "
        "NULL "
        "ORDER BY E.EXA_ID, R.RES_POSICION"));
    // Student id, then question id, to the pending entry.
    QHash<int, QHash<int, Entry>> boxes;
    for (const QList<QVariant>& row : rs.rows) {
        QHash<int, Entry>& own = boxes[row.value(0).toInt()];
        const int q = row.value(1).toInt();
        const auto it = own.constFind(q);
        const std::optional<Entry> before = it == own.cend() ? std::nullopt : std::optional<Entry>(*it);
        const std::optional<Entry> after = afterAnswer(before, q, row.value(2).toInt() == 1, row.value(3).toDate());
        if (after)
            own.insert(q, *after);
        else
            own.remove(q);
    }
    // The retired list stays empty here, as the table was cleared at the start.
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        Changes c;
        for (const Entry& e : it.value())
            c.kept.push_back(e);
        write(db, it.key(), c);
    }
}

}
