// The pictures of the bank on the screens that show questions: a statement's picture on the subject
// exam, the general exam and the review, and a passage's picture in the case viewer, each drawn from the
// database's SVG at the box's width and at the screen's pixel density. The test runs at the scale of
// the environment; CTest runs it once more at QT_SCALE_FACTOR=1.5.

#include "support/ExamDriver.h"
#include "support/Fixture.h"
#include "support/GeneralDriver.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/GeneralDraw.h"
#include "exam/GeneralExamScreen.h"
#include "exam/ReviewScreen.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// A band of one colour, 240 × 60: it fits every box at its own size.
const QByteArray band = "<svg xmlns='http://www.w3.org/2000/svg' width='240' height='60' viewBox='0 0 240 60'>"
                        "<rect x='0' y='0' width='240' height='60' fill='#1060c0'/></svg>\n";
// A drawing wider than any box: shown at the box's width, in proportion.
const QByteArray wide = "<svg xmlns='http://www.w3.org/2000/svg' width='900' height='90' viewBox='0 0 900 90'>"
                        "<rect x='0' y='0' width='900' height='90' fill='#c02010'/></svg>\n";
const QColor bandColour(0x10, 0x60, 0xc0);

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void replaceAll(const QString& path, const QString& from, const QString& to)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    QVERIFY(text.contains(from));
    text.replace(from, to);
    writeFile(path, text.toUtf8());
}

// The first picture the box's document shows: its format (name and size); without a name when none.
QTextImageFormat firstPicture(QTextEdit* box)
{
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return it.fragment().charFormat().toImageFormat();
    return {};
}

int pixelsOf(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

// The box shows one picture at `logical` size (in the box's pixels), drawn from an image of that size
// times the screen's pixel density, whole on screen, without a scrollbar.
void checkShown(QTextEdit* box, QSize logical, const QColor& colour)
{
    const QTextImageFormat picture = firstPicture(box);
    QVERIFY2(!picture.name().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(QSizeF(picture.width(), picture.height()).toSize(), logical);
    const QVariant resource = box->document()->resource(QTextDocument::ImageResource, QUrl(picture.name()));
    QCOMPARE(resource.typeId(), QMetaType::QImage);
    const QImage image = resource.value<QImage>();
    const qreal dpr = box->devicePixelRatioF();
    // The run at another scale does draw for it.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(dpr, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    QCOMPARE(image.devicePixelRatio(), dpr);
    QCOMPARE(image.size(), QSize(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr))));
    // On screen: the drawing's colour covers the picture's area, in device pixels.
    const QImage shown = box->viewport()->grab().toImage();
    const double area = logical.width() * logical.height() * dpr * dpr;
    const int covered = pixelsOf(shown, colour);
    QVERIFY2(covered >= 0.9 * area && covered <= 1.1 * area,
        qPrintable(QStringLiteral("%1: %2 pixels of the picture's colour for an area of %3")
                       .arg(box->objectName())
                       .arg(covered)
                       .arg(area)));
}

}

class TestPictures : public QObject {
    Q_OBJECT
    QTemporaryDir content;
    std::unique_ptr<fixture::ProgramFolder> folder;

private slots:
    void initTestCase()
    {
        QVERIFY(content.isValid());
        fixture::writeContent(content.path());
        const QDir bank(QDir(content.path()).filePath(QStringLiteral("bank")));
        // Every statement of 1252 shows the band; the first passage of 1254 shows the wide drawing.
        writeFile(bank.filePath(QStringLiteral("1252/figuras/banda.svg")), band);
        writeFile(bank.filePath(QStringLiteral("1254/ancha.svg")), wide);
        replaceAll(bank.filePath(QStringLiteral("1252/preguntas.yaml")), QStringLiteral("text: \"Pregunta "),
            QStringLiteral("text: \"<img src=\\\"figuras/banda.svg\\\"><br>Pregunta "));
        replaceAll(bank.filePath(QStringLiteral("1254/preguntas.yaml")), QStringLiteral("      Segundo párrafo.\n"),
            QStringLiteral("      Segundo párrafo.\n\n      <img src=\"ancha.svg\">\n"));
        folder = std::make_unique<fixture::ProgramFolder>(content.path());
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        gui::installTerminateCounter();
        createScreens();
        Variables::UserId = 1;
        Variables::AreaCode = QStringLiteral("1");
    }
    void cleanupTestCase() { destroyScreens(); }
    void cleanup() { gui::cancelPending(); }

    // A picture the box was not given (a bank without it) shows nothing, not a mark of a broken picture,
    // and the text around it stays.
    void missingPictureShowsNothing()
    {
        RichTextBox box;
        box.resize(300, 100);
        box.showRichText(QStringLiteral("Antes <img src=\"1252/nada.svg\"> después"), {});
        QVERIFY(firstPicture(&box).name().isEmpty());
        QCOMPARE(box.toPlainText(), QStringLiteral("Antes después"));
        box.showRichText(
            QStringLiteral("<img src=\"1252/figuras/banda.svg\">"), { { QStringLiteral("otra.svg"), band } });
        QVERIFY(firstPicture(&box).name().isEmpty());
    }

    void statementPictureOnTheSubjectExam()
    {
        SubjectExamScreen* exam = exam_driver::start(1252);
        QVERIFY(exam->isVisible());
        checkShown(exam->board->question, QSize(240, 60), bandColour);
        // Another position shows its own picture again.
        exam_driver::show(2);
        checkShown(exam->board->question, QSize(240, 60), bandColour);
        QCOMPARE(exam->board->question->verticalScrollBar()->maximum(), 0);
        exam_driver::leave();
    }

    void passagePictureTakesTheViewersWidth()
    {
        SubjectExamScreen* exam
            = exam_driver::startWith(1254, [](const QList<int>& ids) { return ids.contains(1254001); });
        const QList<int> ids = exam_driver::drawnQuestions();
        exam_driver::show(int(ids.indexOf(1254001)) + 1);
        RichTextBox* viewer = exam->board->caseViewer;
        QVERIFY(viewer->isVisible());
        const int room = viewer->viewport()->width() - 2 * int(std::ceil(viewer->document()->documentMargin()));
        QVERIFY(room < 900);
        checkShown(viewer, QSize(room, int(std::lround(90.0 * room / 900))), QColor(0xc0, 0x20, 0x10));
        // Nothing wider than the viewer.
        QCOMPARE(viewer->horizontalScrollBar()->maximum(), 0);
        exam_driver::leave();
    }

    void statementPictureOnTheGeneralExam()
    {
        GeneralExamScreen* exam = general_driver::start();
        QVERIFY(exam->isVisible());
        bool seen = false;
        for (int n = 1; n <= exam::generalExamQuestions && !seen; ++n) {
            general_driver::show(n);
            if (!firstPicture(exam->board->question).name().isEmpty()) {
                checkShown(exam->board->question, QSize(240, 60), bandColour);
                seen = true;
            }
        }
        QVERIFY(seen);
        general_driver::leave();
    }

    void statementPictureOnTheReview()
    {
        ReviewScreen* review = exam_driver::openReviewOfTen(1252);
        QVERIFY(review);
        checkShown(review->board->question, QSize(240, 60), bandColour);
        QTest::mouseClick(review->menuButton, Qt::LeftButton);
    }
};

OSKA_GUI_TEST_MAIN(TestPictures)
#include "test_pictures.moc"
