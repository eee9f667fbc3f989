// Every question of the shipped bank on the real answering screens: the subject exam, the general exam
// (narrower boxes) and the review, offscreen. Each question is shown by the board's own loading
// (ExamBoard::beginLoad and finishLoad, what every position of an exam goes through), fed with the texts
// the database holds, decoded as the question loader decodes them, with the pictures its statement and
// passage show; on the review, each explanation is shown in the explanation box as "Ver solución" shows
// it. A question fails, by its id, when its statement (picture included), a shown option or its
// explanation needs a scrollbar, when a passage is wider than its box, when a line break splits a
// formula, or when a character is drawn from a font other than the program's.

#include "support/ExamDriver.h"
#include "support/Fixture.h"
#include "support/GeneralDriver.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/exam/ExamClock.h"
#include "core/exam/Pictures.h"
#include "core/exam/QuestionLoader.h"
#include "core/settings/Settings.h"
#include "exam/GeneralExamScreen.h"
#include "exam/ReviewScreen.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "tools/Content.h"
#include "widgets/GraphicButton.h"
#include "widgets/Look.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QMap>
#include <QRawFont>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

struct BankQuestion {
    int id = 0;
    int caseId = 0;
    QString statement;
    QStringList options; // in the order of the source
    QString explanation;
};

struct Bank {
    QList<BankQuestion> questions;
    QMap<int, QString> cases;
    exam::Pictures pictures;
};

// Every question, option and passage of the built database, decoded with the settings' passphrases as
// the question loader decodes a work row (the work row holds the same stored texts).
Bank readBank()
{
    const Settings& s = Settings::current();
    Connection db(Connection::mainDatabase);
    db.connect();
    const ResultSet q = db.query(QStringLiteral(
        "Select REA_ID, REA_CASO, REA_TEXTOPREGUNTA, REA_EXPLICACION from ADM_REACTIVOS order by REA_ID"));
    const ResultSet o = db.query(
        QStringLiteral("Select DRE_ID, DRE_REACTIVO, DRE_TEXTO from ADM_DETREACTIVO order by DRE_REACTIVO, DRE_ID"));
    const ResultSet c = db.query(QStringLiteral("Select CAS_ID, CAS_CONTENIDO from ADM_CASOS"));
    const ResultSet p = db.query(QStringLiteral("Select IMG_NOMBRE, IMG_SVG from ADM_IMAGENES"));
    db.disconnect();
    Bank bank;
    QHash<int, qsizetype> at;
    for (int i = 0; i < q.count(); ++i) {
        BankQuestion b;
        b.id = q.integer(i, "REA_ID");
        b.caseId = q.text(i, "REA_CASO").toInt();
        b.statement = cipher::decode_text(s.questionPassphrase, cipher::Kind::Des, q.bytes(i, "REA_TEXTOPREGUNTA"));
        b.explanation = cipher::decode_text(s.questionPassphrase, cipher::Kind::Des, q.bytes(i, "REA_EXPLICACION"));
        at.insert(b.id, bank.questions.size());
        bank.questions << b;
    }
    for (int i = 0; i < o.count(); ++i) {
        const auto it = at.constFind(o.integer(i, "DRE_REACTIVO"));
        if (it != at.constEnd())
            bank.questions[*it].options << cipher::decode_text(
                s.optionPassphrase, cipher::Kind::Twofish, o.bytes(i, "DRE_TEXTO"));
    }
    for (int i = 0; i < c.count(); ++i)
        bank.cases.insert(c.integer(i, "CAS_ID"),
            cipher::decode_text(s.casePassphrase, cipher::Kind::Twofish, c.bytes(i, "CAS_CONTENIDO")));
    for (int i = 0; i < p.count(); ++i)
        bank.pictures.insert(p.text(i, "IMG_NOMBRE"), p.bytes(i, "IMG_SVG"));
    return bank;
}

// ---- What a box shows ----------------------------------------------------------------------------------

bool ordinarySpace(QChar c) { return c == ' ' || c == '\t'; }

// Signs that join the two sides of a formula: a line may not end or start with one.
bool joiningSign(QChar c)
{
    static const QString signs = QStringLiteral("=+−×÷·⋅<>≤≥≠≈±∓^→");
    return signs.contains(c);
}

// The text around position `pos` of `text` with the line break marked.
QString around(const QString& text, qsizetype pos)
{
    const qsizetype from = std::max<qsizetype>(0, pos - 14);
    const qsizetype to = std::min<qsizetype>(text.size(), pos + 14);
    QString shown = text.mid(from, pos - from) + QStringLiteral(" ⏎ ") + text.mid(pos, to - pos);
    shown.replace(QChar(0x00A0), QStringLiteral("·"));
    shown.replace(QChar::LineSeparator, QStringLiteral(" / "));
    return QStringLiteral("«%1»").arg(shown.simplified());
}

// Whether the break at `pos` (an ordinary space before it) falls inside brackets that hold a formula, a
// pair of figures or a list of letters, as "(5, 10)", "√(x + 7)" or "(A, B, C)": brackets whose contents
// have no word, only figures, signs and letters standing alone.
bool insideFormulaBrackets(const QString& text, qsizetype pos)
{
    int depth = 0;
    qsizetype open = -1;
    for (qsizetype i = pos - 1; i >= 0 && open < 0; --i) {
        const QChar c = text.at(i);
        if (c == ')' || c == ']')
            ++depth;
        else if (c == '(' || c == '[') {
            if (depth == 0)
                open = i;
            else
                --depth;
        }
    }
    if (open < 0)
        return false;
    qsizetype close = text.size();
    depth = 0;
    for (qsizetype i = pos; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '(' || c == '[')
            ++depth;
        else if (c == ')' || c == ']') {
            if (depth == 0) {
                close = i;
                break;
            }
            --depth;
        }
    }
    int letters = 0;
    for (qsizetype i = open + 1; i < close; ++i) {
        letters = text.at(i).isLetter() ? letters + 1 : 0;
        if (letters >= 2)
            return false;
    }
    return true;
}

// What is wrong with the line break at `pos` of a block's `text`, empty when nothing is.
QString badBreak(const QString& text, qsizetype pos)
{
    const QChar before = text.at(pos - 1);
    const QChar after = text.at(pos);
    if (before == QChar::LineSeparator)
        return {}; // a line break of the text itself
    if (before == QChar(0x00A0) || after == QChar(0x00A0))
        return QStringLiteral("a line breaks at a non-breaking space");
    qsizetype last = pos - 1;
    while (last >= 0 && ordinarySpace(text.at(last)))
        --last;
    if (last < 0)
        return {};
    const QChar end = text.at(last);
    if (last == pos - 1) {
        // No space at the break: a run too long for the line was cut, or a line broke after a sign.
        if (after.isSpace())
            return {};
        if ((end == '-' || end == QChar(0x2010)) && last > 0 && text.at(last - 1).isLetter() && after.isLetter())
            return {}; // a compound word at its hyphen
        if (end == QChar(0x2014) || end == QChar(0x2013))
            return {}; // a dash of the prose
        return QStringLiteral("a line breaks inside a run without spaces");
    }
    // A line may end with no sign, and start with none but a sign of a number ("−3x").
    const bool binaryAfter = joiningSign(after) && pos + 1 < text.size()
        && (ordinarySpace(text.at(pos + 1)) || text.at(pos + 1) == QChar(0x00A0));
    if (joiningSign(end) || binaryAfter)
        return QStringLiteral("a line breaks beside a sign of a formula");
    if (end.isDigit() && after.isDigit())
        return QStringLiteral("a line breaks inside a number");
    if (end != ';' && insideFormulaBrackets(text, pos)) // "(8 000 × 1.05 = 8 400; 8 400 × 1.05)" may break
        return QStringLiteral("a line breaks inside brackets");
    return {};
}

// Line breaks that split a formula, in every block of the laid-out document (table cells included).
QStringList brokenFormulas(QTextDocument* doc)
{
    QStringList found;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        const QString text = b.text();
        for (int i = 1; i < layout->lineCount(); ++i) {
            const qsizetype pos = layout->lineAt(i).textStart();
            if (pos <= 0 || pos >= text.size())
                continue;
            const QString why = badBreak(text, pos);
            if (!why.isEmpty())
                found << QStringLiteral("%1: %2").arg(why, around(text, pos));
        }
    }
    return found;
}

// Characters drawn from another font than the program's, or drawn by no font at all (glyph 0).
QStringList foreignGlyphs(QTextDocument* doc)
{
    const QString family = look::fontFamily();
    const auto wrong
        = [&](const QGlyphRun& run) { return run.rawFont().familyName() != family || run.glyphIndexes().contains(0); };
    QStringList found;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        const QString text = b.text();
        for (int l = 0; l < layout->lineCount(); ++l) {
            const QTextLine line = layout->lineAt(l);
            const QList<QGlyphRun> runs = line.glyphRuns();
            if (std::none_of(runs.begin(), runs.end(), wrong))
                continue;
            // Name the characters, one at a time (a surrogate pair as one).
            const qsizetype end = std::min<qsizetype>(text.size(), line.textStart() + line.textLength());
            for (qsizetype i = line.textStart(); i < end; ++i) {
                const int n = text.at(i).isHighSurrogate() && i + 1 < end ? 2 : 1;
                for (const QGlyphRun& run : line.glyphRuns(int(i), n)) {
                    if (!wrong(run))
                        continue;
                    const QString ch = text.mid(i, n);
                    const QString named = QStringLiteral("«%1» (U+%2) drawn from %3")
                                              .arg(ch, QString::number(ch.toUcs4().value(0), 16).toUpper(),
                                                  run.glyphIndexes().contains(0) ? QStringLiteral("no font")
                                                                                 : run.rawFont().familyName());
                    if (!found.contains(named))
                        found << named;
                }
                i += n - 1;
            }
        }
    }
    return found;
}

// The document of `box` laid out in full, at the box's width.
QSizeF laidOut(QTextEdit* box) { return box->document()->documentLayout()->documentSize(); }

struct Checks {
    bool vertical = true; // the whole text must show without scrolling
    bool horizontal = true;
    bool breaks = true;
    bool glyphs = true;
};

QStringList faultsOf(QTextEdit* box, const Checks& checks)
{
    QStringList found;
    const QSizeF size = laidOut(box);
    const QSize view = box->viewport()->size();
    if (checks.vertical && (box->verticalScrollBar()->maximum() > 0 || size.height() > view.height()))
        found << QStringLiteral("needs %1 px of height in %2").arg(std::ceil(size.height())).arg(view.height());
    if (checks.horizontal && (box->horizontalScrollBar()->maximum() > 0 || size.width() > view.width() + 0.5))
        found << QStringLiteral("needs %1 px of width in %2").arg(std::ceil(size.width())).arg(view.width());
    if (checks.breaks)
        found << brokenFormulas(box->document());
    if (checks.glyphs)
        found << foreignGlyphs(box->document());
    return found;
}

// The room left in a box whose text fits, for the closest calls printed at the end.
struct Margin {
    int id;
    QString box;
    double used;
    int room;
};

class Survey {
public:
    QStringList problems;
    QList<Margin> margins;

    void check(int id, const QString& what, QTextEdit* box, const Checks& checks)
    {
        for (const QString& f : faultsOf(box, checks))
            problems << QStringLiteral("%1 %2: %3").arg(id).arg(what, f);
        if (checks.vertical)
            margins << Margin { id, what, laidOut(box).height(), box->viewport()->height() };
    }

    // The closest calls of the boxes that fit, for whoever writes the next question.
    void printClosest(const char* screen) const
    {
        QList<Margin> sorted = margins;
        std::sort(sorted.begin(), sorted.end(),
            [](const Margin& a, const Margin& b) { return a.room - a.used < b.room - b.used; });
        for (qsizetype i = 0; i < std::min<qsizetype>(5, sorted.size()); ++i)
            qInfo("%s, closest: %d %s uses %.0f of %d px", screen, sorted[i].id, qPrintable(sorted[i].box),
                sorted[i].used, sorted[i].room);
    }
};

// The loaded question as the board receives it: the first four options in slots A to D (only they are
// shown), or, with `fifth`, the fifth option in slot A, where a shuffle can bring it.
exam::ShownQuestion shownOf(const BankQuestion& q, const Bank& bank, bool fifth = false)
{
    exam::ShownQuestion s;
    s.exists = true;
    s.optionCount = int(q.options.size());
    s.hasCase = q.caseId != 0;
    s.caseText = bank.cases.value(q.caseId);
    s.statement = q.statement;
    for (int i = 0; i < q.options.size() && i < exam::slotCount; ++i) {
        s.options[std::size_t(i)] = q.options[i];
        s.slotIds[std::size_t(i)] = q.id * 10 + i + 1;
    }
    if (fifth)
        std::swap(s.options[0], s.options[4]);
    // The pictures its statement and its passage show, as the loader reads them.
    for (const QString& name : exam::pictureNames(s.statement) + exam::pictureNames(s.caseText))
        if (bank.pictures.contains(name))
            s.pictures.insert(name, bank.pictures.value(name));
    return s;
}

const QString optionNames[] = { QStringLiteral("option 1"), QStringLiteral("option 2"), QStringLiteral("option 3"),
    QStringLiteral("option 4"), QStringLiteral("option 5") };

// Shows every question of the bank on `board` and checks its statement (with its picture), its options
// and, once per passage, the passage (which scrolls by design: only its width is checked). With
// `review`, every explanation is shown in the review's own box, as "Ver solución" shows it, and must fit
// there whole.
Survey surveyBoard(ExamBoard* board, const Bank& bank, ReviewScreen* review = nullptr)
{
    Survey survey;
    QSet<int> passagesSeen;
    for (const BankQuestion& q : bank.questions) {
        const int rounds = q.options.size() == 5 ? 2 : 1;
        for (int round = 0; round < rounds; ++round) {
            board->beginLoad(QChar());
            board->finishLoad(shownOf(q, bank, round == 1));
            if (round == 0) {
                survey.check(q.id, QStringLiteral("statement"), board->question, {});
                for (int i = 0; i < q.options.size() && i < 4; ++i) {
                    if (!board->options[std::size_t(i)]->isVisibleTo(board->question->parentWidget()))
                        survey.problems << QStringLiteral("%1 %2: not shown").arg(q.id).arg(optionNames[i]);
                    survey.check(q.id, optionNames[i], board->options[std::size_t(i)], {});
                }
                if (q.caseId != 0 && !passagesSeen.contains(q.caseId)) {
                    passagesSeen.insert(q.caseId);
                    if (!board->caseShown())
                        survey.problems << QStringLiteral("%1: passage %2 not shown").arg(q.id).arg(q.caseId);
                    survey.check(q.id, QStringLiteral("passage %1").arg(q.caseId), board->caseViewer,
                        { false, true, true, true });
                }
            } else {
                survey.check(q.id, optionNames[4], board->options[0], {});
            }
        }
        if (review) {
            // The position loaded in the review shows this explanation under its correct letter.
            const int p = review->loadedPosition;
            review->entries[std::size_t(p - 1)].explanation = q.explanation;
            review->showSolution();
            if (!review->explanationBox->isVisible())
                survey.problems << QStringLiteral("%1 explanation: not shown").arg(q.id);
            survey.check(q.id, QStringLiteral("explanation"), review->explanationBox, {});
        }
    }
    return survey;
}

// Every fault on a line of its own (a failure message is cut short), and the ids in the failure.
QString report(const QStringList& problems)
{
    QStringList ids;
    for (const QString& p : problems) {
        qWarning("%s", qPrintable(p));
        const QString id = p.section(QLatin1Char(' '), 0, 0);
        if (!ids.contains(id))
            ids << id;
    }
    return QStringLiteral("%1 fault(s), each listed above, in questions %2")
        .arg(problems.size())
        .arg(ids.join(QStringLiteral(", ")));
}

std::int64_t fakeNow = 5'000'000;

}

class TestBankFit : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
    Bank bank;

private slots:
    void initTestCase()
    {
        folder = std::make_unique<fixture::ProgramFolder>(fixture::sourceContent());
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        gui::installTerminateCounter();
        createScreens();
        exam_clock::setSource([] { return fakeNow; });
        Variables::UserId = 1;
        Variables::AreaCode = QStringLiteral("1");
        bank = readBank();
        // Every question of the sources, with all its options, is in the database read.
        const content::Content sources = content::load(fixture::sourceContent());
        QCOMPARE(bank.questions.size(), sources.questions.size());
        QCOMPARE(bank.cases.size(), sources.cases.size());
        QHash<int, qsizetype> optionCounts;
        for (const content::Question& q : sources.questions)
            optionCounts.insert(q.id, q.options.size());
        for (const BankQuestion& q : bank.questions)
            QVERIFY2(optionCounts.value(q.id) == q.options.size(), qPrintable(QString::number(q.id)));
        // The font the checks compare with is the one the screens are drawn in.
        QCOMPARE(QRawFont::fromFont(look::font(16)).familyName(), look::fontFamily());
    }
    void cleanupTestCase() { destroyScreens(); }
    void cleanup() { gui::cancelPending(); }

    // The checks themselves, on texts whose faults are known, in the statement box of the subject exam
    // (16 px, 410 wide). Each text is tried after lead-ins of 0 to 40 short words, so that a line
    // breaks at every place of it in turn: a fault must be found at some length, and no other fault at
    // any; a text without fault is clean at every length.
    void checksFindTheirFaults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fault");
        // "~" stands for a non-breaking space.
        QTest::newRow("fits") << QStringLiteral("¿Cuánto vale 2<sup>3</sup>~+~1?") << QString();
        QTest::newRow("too tall") << QStringLiteral("Una línea.<br>").repeated(9) << QStringLiteral("of height");
        QTest::newRow("sign at a break") << QStringLiteral("y = −x + 7, ¿cuál es su pendiente?")
                                         << QStringLiteral("sign of a formula");
        QTest::newRow("formula kept") << QStringLiteral("y~=~−x~+~7, ¿cuál es su pendiente?") << QString();
        QTest::newRow("starts with a minus")
            << QStringLiteral("la desigualdad −3x~+~5~≤~14, ¿qué la cumple?") << QString();
        QTest::newRow("a pair split") << QStringLiteral("el punto (5, 10) del plano")
                                      << QStringLiteral("inside brackets");
        QTest::newRow("pair kept") << QStringLiteral("el punto (5,~10) del plano") << QString();
        QTest::newRow("words in brackets") << QStringLiteral("el punto (el de la figura) del plano") << QString();
        QTest::newRow("short words in brackets") << QStringLiteral("dijo (no lo sé, ni yo) y se fue") << QString();
        QTest::newRow("letters split") << QStringLiteral("las letras (A, B, C, D) del alfabeto")
                                       << QStringLiteral("inside brackets");
        QTest::newRow("a number split") << QStringLiteral("nacieron 3 150 crías de tortuga")
                                        << QStringLiteral("inside a number");
        QTest::newRow("number kept") << QStringLiteral("nacieron 3~150 crías de tortuga") << QString();
        // A line may break after "/" and between ")" and "(": a zero-width joiner keeps them together.
        QTest::newRow("a fraction split")
            << QStringLiteral("el cociente 1/(x~+~1) de la función") << QStringLiteral("without spaces");
        QTest::newRow("fraction kept") << QStringLiteral("el cociente 1/\u200D(x~+~1) de la función") << QString();
        QTest::newRow("a product split") << QStringLiteral("el producto (x~+~4)(x~−~2) de la función")
                                         << QStringLiteral("without spaces");
        QTest::newRow("product kept") << QStringLiteral("el producto (x~+~4)\u200D(x~−~2) de la función") << QString();
        QTest::newRow("a suffix split") << QStringLiteral("las terminaciones -aba, -abas y -ábamos")
                                        << QStringLiteral("without spaces");
        QTest::newRow("suffix kept") << QStringLiteral("las terminaciones -\u200Daba, -\u200Dabas y -\u200Dábamos")
                                     << QString();
        // A table too wide for its box is squeezed until its figures break.
        QTest::newRow("a table too wide") << QStringLiteral("<table border=\"1\"><tr>%1</tr></table>")
                                                 .arg(QStringLiteral("<td>1234567</td>").repeated(8))
                                          << QStringLiteral("without spaces");
        QTest::newRow("a run cut") << QStringLiteral("x").repeated(80) << QStringLiteral("without spaces");
        QTest::newRow("fallback font") << QStringLiteral("La raíz cúbica se escribe ∛27.")
                                       << QStringLiteral("drawn from");
    }
    void checksFindTheirFaults()
    {
        QFETCH(QString, text);
        QFETCH(QString, fault);
        text.replace(QLatin1Char('~'), QChar(0x00A0));
        SubjectExamScreen* exam = exam_driver::start(1251);
        QVERIFY(exam->isVisible());
        QTextEdit* box = exam->board->question;
        bool seen = false;
        QStringList others;
        for (int k = 0; k <= 40; ++k) {
            box->setHtml(QStringLiteral("Sea") + QStringLiteral(" a").repeated(k) + QLatin1Char(' ') + text);
            for (const QString& f : faultsOf(box, {}))
                if (!fault.isEmpty() && f.contains(fault))
                    seen = true;
                else
                    others << QStringLiteral("%1 words: %2").arg(k).arg(f);
        }
        exam_driver::leave();
        QVERIFY2(others.isEmpty(), qPrintable(others.join(QStringLiteral("; "))));
        QVERIFY2(fault.isEmpty() || seen, qPrintable(fault));
    }

    void everyQuestionFitsTheSubjectExam()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        QVERIFY(exam->isVisible());
        const Survey survey = surveyBoard(exam->board, bank);
        exam_driver::leave();
        survey.printClosest("subject exam");
        QVERIFY2(survey.problems.isEmpty(), qPrintable(report(survey.problems)));
    }

    void everyQuestionFitsTheGeneralExam()
    {
        GeneralExamScreen* exam = general_driver::start();
        QVERIFY(exam->isVisible());
        const Survey survey = surveyBoard(exam->board, bank);
        general_driver::leave();
        survey.printClosest("general exam");
        QVERIFY2(survey.problems.isEmpty(), qPrintable(report(survey.problems)));
    }

    void everyQuestionAndExplanationFitsTheReview()
    {
        // A graded exam with one right answer and nine wrong opens the review.
        ReviewScreen* review = exam_driver::openReviewOfTen(1251);
        QVERIFY(review);
        QVERIFY(review->loadedPosition >= 1 && review->loadedPosition <= int(review->entries.size()));
        const Survey survey = surveyBoard(review->board, bank, review);
        QTest::mouseClick(review->menuButton, Qt::LeftButton);
        if (screens().subjectExam->isVisible())
            screens().subjectExam->closeScreen();
        survey.printClosest("review");
        QVERIFY2(survey.problems.isEmpty(), qPrintable(report(survey.problems)));
    }
};

OSKA_GUI_TEST_MAIN(TestBankFit)
#include "test_bankfit.moc"
