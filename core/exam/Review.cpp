/*
 * Copies an exam's work rows into the review table, reads answers, correct letters and
 * explanations back from it, and deletes the copy when the review ends. The copy has to exist
 * before the letters and entries are read. The overloads without an exam id look up the newest
 * exam in a short connection of their own and pass it on. On a shared server, copying and clearing
 * go through server procedures that take the student's key; elsewhere they are plain SQL.
 */
#include "Review.h"

#include "ExamDraw.h"
#include "QuestionLoader.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/StudentKeys.h"
#include "core/settings/Settings.h"

#include <QStringList>

namespace exam {

// The copy uses this one list both for the columns it fills and for those it selects, so the two
// cannot fall out of step. DEX_ID2 stays out because the copy computes it.
const QStringList& workColumns()
{
    static const QStringList columns { "DEX_ID", "DEX_REACTIVO", "DEX_EXAMEN", "DEX_ORDEN", "DEX_NOPC", "DEX_RCU",
        "DEX_DIF", "DEX_RC", "DEX_RESPUESTAUSUARIO", "DEX_TEXTOPREGUNTA", "DEX_CASO", "DEX_CASO_CONTENIDO",
        "DEX_OPCA_ID", "DEX_OPCB_ID", "DEX_OPCC_ID", "DEX_OPCD_ID", "DEX_OPCE_ID", "DEX_OPCA_TEXTO", "DEX_OPCB_TEXTO",
        "DEX_OPCC_TEXTO", "DEX_OPCD_TEXTO", "DEX_OPCE_TEXTO" };
    return columns;
}

// Meant for a program alone on its database, where the newest exam with work rows is the one in
// hand; students sharing a database need the overload with the id.
int prepareReview(Connection& db)
{
    db.connect();
    const int examId = newestWorkExam(db, examRows);
    db.disconnect();
    return prepareReview(db, examId);
}

namespace {

    // The copy of prepareReview, in the transaction open on `db` (which it leaves open).
    int copyForReview(Connection& db, int examId)
    {
        if (connectionSettings.shared()) {
            // On a lab's server the copy is the server's procedure, for the student of the exam only.
            return db
                .query(QStringLiteral("SELECT N FROM OSKA_REPASO(:k, :e)"),
                    { { "k", student_keys::ofExam(examId) }, { "e", examId } })
                .integer(0, QStringLiteral("N"));
        }
        // Looks the column up in the Firebird system tables first, since adding a column that
        // exists would fail.
        const bool hasPosition = !db.query(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                                          "'ADM_EXAMENESDETALLE2' AND RDB$FIELD_NAME = 'DEX_ID2'"))
                                      .isEmpty();
        if (!hasPosition) {
            db.execute(QStringLiteral("ALTER TABLE ADM_EXAMENESDETALLE2 ADD DEX_ID2 DM_INTEGER"));
            // Firebird makes a new column usable only after the commit, so the insert below could
            // not name it without this one.
            db.commit();
        }
        // The rows of an earlier preparation of the same exam go, and the copy comes, in one transaction:
        // each transaction costs the engine synchronous writes of its own.
        db.execute(QStringLiteral("DELETE FROM ADM_EXAMENESDETALLE2 WHERE DEX_EXAMEN = %1").arg(examId));
        // The copy numbers its rows 1..m in exam order as it writes them: one statement.
        const QString columns = workColumns().join(',');
        // Rows with DEX_DIF 0 or null are left out and the numbering closes the gaps: if exam
        // position 3 is left out of four, positions 1, 2 and 4 become review positions 1, 2 and 3,
        // while DEX_ID keeps the exam position.
        return db.execute(QStringLiteral("INSERT INTO ADM_EXAMENESDETALLE2 (%1, DEX_ID2) select %1, "
                                         "ROW_NUMBER() OVER (ORDER BY DEX_ID) from ADM_EXAMENESDETALLE "
                                         "WHERE DEX_EXAMEN = %2 AND DEX_DIF<>0 ORDER BY DEX_ID")
                              .arg(columns)
                              .arg(examId));
    }

}

int prepareReview(Connection& db, int examId)
{
    db.connect();
    const int copied = copyForReview(db, examId);
    db.commit();
    db.disconnect();
    return copied;
}

int prepareReviewInPlaceOfExam(Connection& db, int examId)
{
    db.connect();
    const int copied = copyForReview(db, examId);
    // Must follow the copy, which reads the rows emptied here. Sharing its transaction means the
    // exam's rows do not disappear unless the review's are stored.
    emptyWorkTables(db, examId);
    db.commit();
    db.disconnect();
    return copied;
}

namespace {

    // Row r fills entry r + 1, which is right only while the rows come sorted by DEX_ID2, numbered
    // from 1 without gaps. The caller sizes the list beforehand: rows beyond its end are ignored,
    // and entries without a match keep their value.
    void fillCorrectLetters(const ResultSet& rows, QStringList& letters)
    {
        for (int r = 0; r < rows.count() && r + 1 < letters.size(); ++r) {
            const int correct = rows.integer(r, "DEX_RC");
            // Empty slots hold 0, so a DEX_RC of 0 would match them and yield a false letter.
            if (correct <= 0)
                continue;
            for (int s = 0; s < slotCount; ++s)
                if (rows.integer(r, QStringLiteral("DEX_OPC%1_ID").arg(slotLetter(s))) == correct)
                    letters[r + 1] = QString(slotLetter(s));
        }
    }

}

void readCorrectLetters(Connection& db, QStringList& letters)
{
    db.connect();
    const int examId = newestWorkExam(db, reviewRows);
    db.disconnect();
    readCorrectLetters(db, examId, letters);
}

void readCorrectLetters(Connection& db, int examId, QStringList& letters)
{
    db.connect();
    fillCorrectLetters(
        db.query(QStringLiteral("Select DEX_RC, DEX_OPCA_ID, DEX_OPCB_ID, DEX_OPCC_ID, DEX_OPCD_ID, DEX_OPCE_ID from "
                                "ADM_EXAMENESDETALLE2 WHERE DEX_EXAMEN = %1 ORDER BY DEX_ID2")
                     .arg(examId)),
        letters);
    db.disconnect();
}

std::vector<ReviewEntry> readReviewEntries(Connection& db, QStringList& correctLetters)
{
    db.connect();
    const int examId = newestWorkExam(db, reviewRows);
    db.disconnect();
    return readReviewEntries(db, examId, correctLetters);
}

std::vector<ReviewEntry> readReviewEntries(Connection& db, int examId, QStringList& correctLetters)
{
    db.connect();
    // Only what the entries and the letters need: the texts of the rows are read by each position's view.
    const ResultSet rows
        = db.query(QStringLiteral("Select D.DEX_ID, D.DEX_REACTIVO, D.DEX_RESPUESTAUSUARIO, D.DEX_RC, D.DEX_OPCA_ID, "
                                  "D.DEX_OPCB_ID, D.DEX_OPCC_ID, D.DEX_OPCD_ID, D.DEX_OPCE_ID, R.REA_EXPLICACION from "
                                  "ADM_EXAMENESDETALLE2 D left join ADM_REACTIVOS R on R.REA_ID = D.DEX_REACTIVO WHERE "
                                  "D.DEX_EXAMEN = %1 ORDER BY D.DEX_ID2")
                       .arg(examId));
    // Closed before the decoding, which needs only the rows already fetched.
    db.disconnect();
    fillCorrectLetters(rows, correctLetters);
    const auto& passphrase = Settings::current().questionPassphrase;
    std::vector<ReviewEntry> entries;
    // Entry r belongs to review position r + 1, unlike the letters, whose index is the position.
    // The left join keeps a row whose question has left the bank; dropping it would shift all
    // later entries.
    for (int r = 0; r < rows.count(); ++r) {
        ReviewEntry e;
        e.examPosition = rows.integer(r, "DEX_ID");
        const QString answer = rows.text(r, "DEX_RESPUESTAUSUARIO").trimmed();
        // Only a single letter from A to E, after trimming, counts as an answer: " B " gives "B",
        // while a blank or a lowercase "b" gives "0".
        e.examAnswer = answer.size() == 1 && slotOf(answer.at(0)) >= 0 ? answer : QStringLiteral("0");
        e.questionId = rows.integer(r, "DEX_REACTIVO");
        if (!rows.isNull(r, "REA_EXPLICACION"))
            e.explanation = cipher::decode_text(passphrase, cipher::Kind::Des, rows.bytes(r, "REA_EXPLICACION"));
        entries.push_back(e);
    }
    return entries;
}

// Reads from the bank by question id, so it needs no prepared review. An unknown question and one
// without an explanation both give an empty text.
QString readExplanation(Connection& db, int questionId)
{
    db.connect();
    const ResultSet q
        = db.query(QStringLiteral("Select REA_EXPLICACION from ADM_REACTIVOS WHERE REA_ID = %1").arg(questionId));
    db.disconnect();
    if (q.isEmpty() || q.isNull(0, "REA_EXPLICACION"))
        return {};
    return cipher::decode_text(
        Settings::current().questionPassphrase, cipher::Kind::Des, q.bytes(0, "REA_EXPLICACION"));
}

void clearReview(Connection& db)
{
    db.connect();
    const int examId = newestWorkExam(db, reviewRows);
    db.disconnect();
    clearReview(db, examId);
}

void clearReview(Connection& db, int examId)
{
    db.connect();
    if (connectionSettings.shared()) {
        // The procedure runs by being selected from, so although this is a query, its changes need
        // the commit that follows.
        db.query(QStringLiteral("SELECT N FROM OSKA_REPASO_FIN(:k, :e)"),
            { { "k", student_keys::ofExam(examId) }, { "e", examId } });
        db.commit();
        db.disconnect();
        return;
    }
    // Limited to one exam, so the review rows of others stay; when there are none to delete,
    // nothing changes.
    db.execute(QStringLiteral("DELETE from ADM_EXAMENESDETALLE2 WHERE DEX_EXAMEN = %1").arg(examId));
    db.commit();
    db.disconnect();
}

}
