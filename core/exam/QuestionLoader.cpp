#include "QuestionLoader.h"

#include "ExamRandom.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/StudentKeys.h"
#include "core/settings/Settings.h"

#include <algorithm>
#include <vector>

namespace exam {

QChar slotLetter(int slot) { return QChar(char16_t(u'A' + slot)); }

int slotOf(QChar letter)
{
    const int s = letter.unicode() - u'A';
    return s >= 0 && s < slotCount ? s : -1;
}

QChar ShownQuestion::correctLetter() const
{
    for (int s = 0; s < slotCount; ++s)
        if (correctId > 0 && slotIds[s] == correctId)
            return slotLetter(s);
    return QChar();
}

namespace {

    // The row with the texts it shows: those the row holds (an exam prepared on a lab's server, or
    // before a rebuild of the bank kept them), else the bank's, by the ids the row holds.
    QString rowSelect(const WorkTable& t, int examId, int position)
    {
        QStringList texts, joins;
        texts << QStringLiteral("COALESCE(D.DEX_TEXTOPREGUNTA, R.REA_TEXTOPREGUNTA) AS SHOWN_STATEMENT")
              << QStringLiteral("COALESCE(D.DEX_CASO_CONTENIDO, C.CAS_CONTENIDO) AS SHOWN_CASE");
        for (int i = 0; i < slotCount; ++i) {
            const QChar letter = slotLetter(i);
            texts << QStringLiteral("COALESCE(D.DEX_OPC%1_TEXTO, O%1.DRE_TEXTO) AS SHOWN_OPTION_%1").arg(letter);
            joins << QStringLiteral("LEFT JOIN ADM_DETREACTIVO O%1 ON O%1.DRE_ID = D.DEX_OPC%1_ID").arg(letter);
        }
        return QStringLiteral("Select D.*, %1 from %2 D LEFT JOIN ADM_REACTIVOS R ON R.REA_ID = D.DEX_REACTIVO "
                              "LEFT JOIN ADM_CASOS C ON C.CAS_ID = D.DEX_CASO %3 WHERE D.DEX_EXAMEN = %4 AND D.%5 = %6")
            .arg(texts.join(QStringLiteral(", ")), QLatin1String(t.table), joins.join(QLatin1Char(' ')))
            .arg(examId)
            .arg(QLatin1String(t.key))
            .arg(position);
    }

    // The first view of a position: its question's options shuffled into the slots of its work row.
    // The row keeps the ids of the statement's question, its case and the option in each slot; the
    // texts stay in the bank and are read through those ids, so that the view writes one small record
    // and not a blob per text (each a page the engine writes to the disk before it returns).
    void prepare(Connection& db, const WorkTable& t, int examId, int position, int questionId, ExamRandom& random)
    {
        const ResultSet q
            = db.query(QStringLiteral("Select REA_CASO, REA_RESPUESTACORRECTA from ADM_REACTIVOS WHERE REA_ID = %1")
                           .arg(questionId));
        const bool found = !q.isEmpty();
        const QString caseText = found ? q.text(0, "REA_CASO").trimmed() : QString();
        const int caseId = caseText.toInt();
        const int correctId = found ? q.integer(0, "REA_RESPUESTACORRECTA") : 0;
        const ResultSet options
            = db.query(QStringLiteral("Select DRE_ID from ADM_DETREACTIVO where DRE_REACTIVO =%1").arg(questionId));

        // Each option draws a sort key; options that draw the same key keep their reading order. The
        // shuffle is made here, in memory: nothing of it is written but the order it gives.
        struct Drawn {
            int option;
            int key;
        };
        std::vector<Drawn> drawn;
        for (int i = 0; i < options.count(); ++i)
            drawn.push_back({ options.integer(i, "DRE_ID"), random.range(1, 50) });
        const std::vector<Drawn> drawnInReadingOrder = drawn;
        std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.key < b.key; });

        std::vector<int> order;
        for (int i = 0; i < static_cast<int>(drawn.size()) && i < slotCount; ++i)
            order.push_back(i);
        // Only slots A to D are shown: a correct option shuffled into slot E trades places with one of
        // them, or the question could not be answered right.
        if (order.size() == slotCount && drawn[static_cast<std::size_t>(order[4])].option == correctId)
            std::swap(order[4], order[static_cast<std::size_t>(random.range(0, 4))]);

        if (connectionSettings.shared()) {
            // On a lab's server the row is written by the server's procedure, from the drawn keys and
            // the order shown; the case and the correct option are the server's own, and the row keeps
            // ids only, as below.
            QStringList drawnKeys, shownOrder;
            for (const Drawn& d : drawnInReadingOrder)
                drawnKeys << QStringLiteral("%1:%2").arg(d.option).arg(d.key);
            for (const int i : order)
                shownOrder << QString::number(drawn[static_cast<std::size_t>(i)].option);
            db.query(QStringLiteral("SELECT N FROM OSKA_PREPARAR(:k, :r, :e, :p, :o, :s)"),
                { { "k", student_keys::ofExam(examId) },
                    { "r", QLatin1String(t.table) == QLatin1String("ADM_EXAMENESDETALLE2") ? 1 : 0 }, { "e", examId },
                    { "p", position }, { "o", drawnKeys.join(QLatin1Char(';')) },
                    { "s", shownOrder.join(QLatin1Char(',')) } });
            // Committed with the reading of the row that follows, in one transaction, as below: on a
            // server every transaction's start and commit are synchronous writes all students queue for.
            return;
        }
        QStringList sets;
        sets << QStringLiteral("DEX_CASO = %1")
                    .arg(caseText.isEmpty() ? QStringLiteral("NULL") : QString::number(caseId));
        sets << QStringLiteral("DEX_RC = %1").arg(correctId);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const QString letter = slotLetter(static_cast<int>(i));
            const int option = drawn[static_cast<std::size_t>(order[i])].option;
            sets << QStringLiteral("DEX_OPC%1_ID = %2").arg(letter).arg(option);
        }
        sets << QStringLiteral("DEX_NOPC = %1").arg(drawn.size());
        // Committed with the reading of the row that follows, in one transaction: each transaction
        // costs the engine synchronous writes of its own.
        db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE DEX_EXAMEN = %3 AND %4 = %5")
                       .arg(QLatin1String(t.table), sets.join(QStringLiteral(", ")))
                       .arg(examId)
                       .arg(QLatin1String(t.key))
                       .arg(position));
    }

}

int newestWorkExam(Connection& db, const WorkTable& t)
{
    return db.query(QStringLiteral("Select max(DEX_EXAMEN) as E from %1").arg(QLatin1String(t.table)))
        .integer(0, QStringLiteral("E"));
}

ShownQuestion loadQuestion(Connection& db, const WorkTable& t, int position, ExamRandom& random)
{
    db.connect();
    const int examId = newestWorkExam(db, t);
    db.disconnect();
    return loadQuestion(db, t, examId, position, random);
}

ShownQuestion loadQuestion(Connection& db, const WorkTable& t, int examId, int position, ExamRandom& random)
{
    ShownQuestion shown;
    db.connect();
    ResultSet row = db.query(rowSelect(t, examId, position));
    if (row.isEmpty()) {
        db.disconnect();
        return shown; // a position the bank could not fill: shown empty, counted unanswered
    }
    if (row.integer(0, "DEX_NOPC") == 0) {
        prepare(db, t, examId, position, row.integer(0, "DEX_REACTIVO"), random);
        shown.preparedNow = true;
        row = db.query(rowSelect(t, examId, position));
    }
    const Settings& s = Settings::current();
    shown.exists = true;
    shown.optionCount = row.integer(0, "DEX_NOPC");
    shown.hasCase = !row.isNull(0, "DEX_CASO");
    if (shown.hasCase)
        shown.caseText = cipher::decode_text(s.casePassphrase, cipher::Kind::Twofish, row.bytes(0, "SHOWN_CASE"));
    shown.statement = cipher::decode_text(s.questionPassphrase, cipher::Kind::Des, row.bytes(0, "SHOWN_STATEMENT"));
    shown.correctId = row.integer(0, "DEX_RC");
    for (int i = 0; i < slotCount; ++i) {
        const QString letter = slotLetter(i);
        shown.slotIds[i] = row.integer(0, QStringLiteral("DEX_OPC%1_ID").arg(letter));
        if (i < shown.optionCount)
            shown.options[i] = cipher::decode_text(
                s.optionPassphrase, cipher::Kind::Twofish, row.bytes(0, QStringLiteral("SHOWN_OPTION_%1").arg(letter)));
    }
    QStringList names = pictureNames(shown.statement);
    for (const QString& name : pictureNames(shown.caseText))
        if (!names.contains(name))
            names << name;
    if (!names.isEmpty())
        shown.pictures = readPictures(db, names);
    db.disconnect();
    return shown;
}

}
