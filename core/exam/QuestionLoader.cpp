#include "QuestionLoader.h"

#include "ExamRandom.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/settings/Settings.h"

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

    QString rowSelect(const WorkTable& t, int examId, int position)
    {
        return QStringLiteral("Select * from %1 WHERE DEX_EXAMEN = %3 AND %2 = %4 ORDER BY %2")
            .arg(QLatin1String(t.table), QLatin1String(t.key))
            .arg(examId)
            .arg(position);
    }

    void prepare(Connection& db, const WorkTable& t, int examId, int position, int questionId, ExamRandom& random)
    {
        Values row;
        const ResultSet q = db.query(QStringLiteral("Select * from ADM_REACTIVOS WHERE REA_ID = %1").arg(questionId));
        const bool found = !q.isEmpty();
        const QString caseId = found ? q.text(0, "REA_CASO") : QString();
        row << qMakePair(
            QStringLiteral("DEX_TEXTOPREGUNTA"), found ? QVariant(q.text(0, "REA_TEXTOPREGUNTA")) : QVariant());
        row << qMakePair(QStringLiteral("DEX_CASO"),
            caseId.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(caseId.toInt()));
        row << qMakePair(
            QStringLiteral("DEX_RC"), found ? QVariant(q.integer(0, "REA_RESPUESTACORRECTA")) : QVariant(0));
        if (!caseId.isEmpty()) {
            const ResultSet c
                = db.query(QStringLiteral("Select CAS_CONTENIDO from ADM_CASOS where CAS_ID = %1").arg(caseId.toInt()));
            if (!c.isEmpty())
                row << qMakePair(QStringLiteral("DEX_CASO_CONTENIDO"), QVariant(c.text(0, "CAS_CONTENIDO")));
        }
        const ResultSet options = db.query(
            QStringLiteral("Select DRE_ID, DRE_TEXTO, DRE_REACTIVO from ADM_DETREACTIVO where DRE_REACTIVO =%1")
                .arg(questionId));
        db.execute(QStringLiteral("DELETE from ADM_CADENA2 WHERE CAD2_EXAMEN = %1").arg(examId));
        std::vector<Values> scratch;
        for (int i = 0; i < options.count(); ++i)
            scratch.push_back({ { "examen", examId }, { "id", i + 1 }, { "dre", options.integer(i, "DRE_ID") },
                { "texto", options.text(i, "DRE_TEXTO") }, { "reactivo", options.integer(i, "DRE_REACTIVO") },
                { "orden", random.range(1, 50) } });
        db.executeEach(
            QStringLiteral("INSERT INTO ADM_CADENA2 (CAD2_EXAMEN,CAD2_ID,CAD2_DRE_ID,CAD2_DRE_TEXTO,"
                           "CAD2_DRE_REACTIVO,CAD2_DRE_ORDEN) VALUES (:examen,:id,:dre,:texto,:reactivo,:orden)"),
            scratch);
        // Options that draw the same key keep their reading order.
        const ResultSet shuffled = db.query(
            QStringLiteral("Select * from ADM_CADENA2 WHERE CAD2_EXAMEN = %1 ORDER BY CAD2_DRE_ORDEN, CAD2_ID")
                .arg(examId));
        const int k = shuffled.count();
        std::vector<int> order;
        for (int i = 0; i < k && i < slotCount; ++i)
            order.push_back(i);
        // Only slots A to D are shown: a correct option shuffled into slot E trades places with one of
        // them, or the question could not be answered right.
        const int correctId = found ? q.integer(0, "REA_RESPUESTACORRECTA") : 0;
        if (order.size() == slotCount && shuffled.integer(order[4], "CAD2_DRE_ID") == correctId)
            std::swap(order[4], order[static_cast<std::size_t>(random.range(0, 4))]);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const QString letter = slotLetter(static_cast<int>(i));
            row << qMakePair(
                QStringLiteral("DEX_OPC%1_ID").arg(letter), QVariant(shuffled.integer(order[i], "CAD2_DRE_ID")));
            row << qMakePair(
                QStringLiteral("DEX_OPC%1_TEXTO").arg(letter), QVariant(shuffled.text(order[i], "CAD2_DRE_TEXTO")));
        }
        row << qMakePair(QStringLiteral("DEX_NOPC"), QVariant(k));
        db.updateWhere(QLatin1String(t.table), row, { { "DEX_EXAMEN", examId }, { QLatin1String(t.key), position } });
        db.commit();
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
        shown.caseText
            = cipher::decode_text(s.casePassphrase, cipher::Kind::Twofish, row.bytes(0, "DEX_CASO_CONTENIDO"));
    shown.statement = cipher::decode_text(s.questionPassphrase, cipher::Kind::Des, row.bytes(0, "DEX_TEXTOPREGUNTA"));
    shown.correctId = row.integer(0, "DEX_RC");
    for (int i = 0; i < slotCount; ++i) {
        const QString letter = slotLetter(i);
        shown.slotIds[i] = row.integer(0, QStringLiteral("DEX_OPC%1_ID").arg(letter));
        if (i < shown.optionCount)
            shown.options[i] = cipher::decode_text(
                s.optionPassphrase, cipher::Kind::Twofish, row.bytes(0, QStringLiteral("DEX_OPC%1_TEXTO").arg(letter)));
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
