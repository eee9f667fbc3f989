/*
 * Presents the exam menu and starts an exam by writing the choice into Variables and then showing
 * the exam screen. The subject buttons differ only in the code and title they pass to
 * startSubjectExam, while the general exam has its own path. While a subject exam is being built,
 * a blinking label tells the user to wait. The section bar buttons that leave this screen set
 * closeAllowed before they close it or end the program, because the constructor turns the close
 * guard on.
 */
#include "ExamChooserScreen.h"

#include "GeneralExamScreen.h"
#include "SubjectExamScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "careers/CareerCatalogueScreen.h"
#include "guidance/CreditsScreen.h"
#include "guidance/InstructionsScreen.h"
#include "history/GradeChooserScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"
#include "widgets/SectionBar.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

ExamChooserScreen::ExamChooserScreen()
    : Screen(QStringLiteral("TForm4"))
{
    setCloseGuard(true);
    setBandTitle(QStringLiteral("Exámenes"));
    bar = new SectionBar(this, SectionBar::Section::Exams);
    heading = makeLabel(
        QStringLiteral("Label1"), QStringLiteral("EXAMEN"), QRect(60, 124, 680, 34), 24, true, look::maroon);
    auto* intro = makeLabel(QStringLiteral("Label2"),
        QStringLiteral("Elige una materia para un examen de 25 preguntas en 24 minutos, o el examen general: "
                       "100 preguntas de las cuatro materias en dos horas."),
        QRect(60, 160, 680, 44), 14);
    intro->setWordWrap(true);

    // The object name is plain ASCII, but the captions hold accented letters, so they go through
    // fromUtf8; fromLatin1 would garble them.
    auto makeExam = [this](const char* name, const char* caption, int x, int y) {
        auto* b = new GraphicButton(QString::fromLatin1(name), QString::fromUtf8(caption), this);
        b->setGeometry(x, y, 320, 56);
        b->setCaptionPixelSize(16);
        return b;
    };
    analyticalButton = makeExam("gbRLM2", "Pensamiento Analítico", 60, 228);
    mathematicsButton = makeExam("gbMAT2", "Pensamiento Matemático", 420, 228);
    readingButton = makeExam("gbRV2", "CCE: Comprensión Lectora", 60, 304);
    languageButton = makeExam("gbESP2", "CCE: Estructura de la Lengua", 420, 304);
    generalButton = makeExam("gbEGS2", "Examen general", 240, 392);

    generatingLabel = makeLabel(QStringLiteral("JvBehaviorLabel1"), QStringLiteral("Generando Examen ..."),
        QRect(200, 476, 400, 36), 20, true, look::teal);
    generatingLabel->setAlignment(Qt::AlignCenter);
    generatingLabel->hide();
    blinkTimer = new QTimer(this);
    blinkTimer->setInterval(450);
    // The style sheet itself holds the blink state: empty means the text is visible, anything else
    // means transparent. Each timeout flips it, so a full blink takes 900 ms.
    connectGuarded(blinkTimer, &QTimer::timeout, this, [this] {
        const bool on = generatingLabel->styleSheet().isEmpty();
        generatingLabel->setStyleSheet(on ? QStringLiteral("color: transparent;") : QString());
    });

    connectGuarded(analyticalButton, &GraphicButton::clicked, this,
        [this] { startSubjectExam(1252, QStringLiteral("Pensamiento Analítico")); });
    connectGuarded(mathematicsButton, &GraphicButton::clicked, this,
        [this] { startSubjectExam(1251, QStringLiteral("Pensamiento Matemático")); });
    connectGuarded(readingButton, &GraphicButton::clicked, this,
        [this] { startSubjectExam(1254, QStringLiteral("CCE: Comprensión Lectora")); });
    connectGuarded(languageButton, &GraphicButton::clicked, this,
        [this] { startSubjectExam(1253, QStringLiteral("CCE: Estructura de la Lengua")); });
    connectGuarded(generalButton, &GraphicButton::clicked, this, &ExamChooserScreen::startGeneralExam);

    // The next screen is shown before this one closes, and closeAllowed must be true by the time
    // closeScreen runs.
    connectGuarded(bar->instructionsButton, &GraphicButton::clicked, this, [this] {
        screens().instructions->showScreen();
        closeAllowed = true;
        closeScreen();
    });
    connectGuarded(bar->careersButton, &GraphicButton::clicked, this, [this] {
        screens().careerCatalogue->showScreen();
        closeAllowed = true;
        closeScreen();
    });
    connectGuarded(bar->gradesButton, &GraphicButton::clicked, this, [this] {
        screens().gradeChooser->showScreen();
        closeAllowed = true;
        closeScreen();
    });
    // The credits open on top of this screen, which stays open, so closeAllowed is left alone.
    connectGuarded(bar->creditsButton, &GraphicButton::clicked, this, [] { screens().credits->showScreen(); });
    connectGuarded(bar->exitButton, &GraphicButton::clicked, this, [this] {
        closeAllowed = true;
        app::terminate();
    });
}

void ExamChooserScreen::onShow()
{
    heading->setText(QStringLiteral("EXAMEN"));
    heading->show();
    for (GraphicButton* b : { analyticalButton, mathematicsButton, readingButton, languageButton, generalButton })
        b->show();
    // Returns to the idle look, in case an earlier visit left the label blinking.
    blinkTimer->stop();
    generatingLabel->hide();
}

// Announces the wait, hands the choice over and shows the exam.
void ExamChooserScreen::startSubjectExam(int subjectCode, const QString& title)
{
    // The timer may have stopped in the transparent half of a blink, so the style is cleared
    // first; otherwise the label could be shown with invisible text.
    generatingLabel->setStyleSheet(QString());
    generatingLabel->show();
    blinkTimer->start();
    // Painted now: building the exam keeps the program busy until the exam screen is up.
    generatingLabel->repaint();
    // These globals are the only way the choice reaches the exam, so they must be set before
    // showScreen below.
    Variables::SubjectCode = subjectCode;
    Variables::SubjectTitle = title;
    Variables::ExamMinutes = QStringLiteral("24");
    // Runs when the function is left, also by an exception from showScreen, so the label can't go
    // on blinking after a failed start.
    auto hideLabel = qScopeGuard([this] {
        blinkTimer->stop();
        generatingLabel->hide();
    });
    screens().subjectExam->showScreen();
}

void ExamChooserScreen::startGeneralExam()
{
    // No minutes are written here, since the general exam has a fixed limit of two hours.
    Variables::SubjectCode = 9998;
    showScreen();
    screens().generalExam->showScreen();
}
