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
    Label1 = makeLabel(
        QStringLiteral("Label1"), QStringLiteral("EXAMEN"), QRect(60, 124, 680, 34), 24, true, look::maroon);
    auto* intro = makeLabel(QStringLiteral("Label2"),
        QStringLiteral("Elige una materia para un examen de 25 preguntas en 24 minutos, o el examen general: "
                       "100 preguntas de las cuatro materias en dos horas."),
        QRect(60, 160, 680, 44), 14);
    intro->setWordWrap(true);

    auto makeExam = [this](const char* name, const char* caption, int x, int y) {
        auto* b = new GraphicButton(QString::fromLatin1(name), QString::fromUtf8(caption), this);
        b->setGeometry(x, y, 320, 56);
        b->setCaptionPixelSize(16);
        return b;
    };
    gbRLM2 = makeExam("gbRLM2", "Pensamiento Analítico", 60, 228);
    gbMAT2 = makeExam("gbMAT2", "Pensamiento Matemático", 420, 228);
    gbRV2 = makeExam("gbRV2", "CCE: Comprensión Lectora", 60, 304);
    gbESP2 = makeExam("gbESP2", "CCE: Estructura de la Lengua", 420, 304);
    gbEGS2 = makeExam("gbEGS2", "Examen general", 240, 392);

    JvBehaviorLabel1 = makeLabel(QStringLiteral("JvBehaviorLabel1"), QStringLiteral("Generando Examen ..."),
        QRect(200, 476, 400, 36), 20, true, look::teal);
    JvBehaviorLabel1->setAlignment(Qt::AlignCenter);
    JvBehaviorLabel1->hide();
    blink = new QTimer(this);
    blink->setInterval(450);
    connect(blink, &QTimer::timeout, this, [this] {
        const bool on = JvBehaviorLabel1->styleSheet().isEmpty();
        JvBehaviorLabel1->setStyleSheet(on ? QStringLiteral("color: transparent;") : QString());
    });

    connect(gbRLM2, &GraphicButton::clicked, this,
        [this] { startSubjectExam(1252, QStringLiteral("Pensamiento Analítico")); });
    connect(gbMAT2, &GraphicButton::clicked, this,
        [this] { startSubjectExam(1251, QStringLiteral("Pensamiento Matemático")); });
    connect(gbRV2, &GraphicButton::clicked, this,
        [this] { startSubjectExam(1254, QStringLiteral("CCE: Comprensión Lectora")); });
    connect(gbESP2, &GraphicButton::clicked, this,
        [this] { startSubjectExam(1253, QStringLiteral("CCE: Estructura de la Lengua")); });
    connect(gbEGS2, &GraphicButton::clicked, this, &ExamChooserScreen::startGeneralExam);

    connect(bar->gb4, &GraphicButton::clicked, this, [this] {
        screens().instructions->showScreen();
        CloseAllowed = true;
        closeScreen();
    });
    connect(bar->gb2, &GraphicButton::clicked, this, [this] {
        screens().careerCatalogue->showScreen();
        CloseAllowed = true;
        closeScreen();
    });
    connect(bar->gb6, &GraphicButton::clicked, this, [this] {
        screens().gradeChooser->showScreen();
        CloseAllowed = true;
        closeScreen();
    });
    connect(bar->gbcreditos, &GraphicButton::clicked, this, [] { screens().credits->showScreen(); });
    connect(bar->gbsalir, &GraphicButton::clicked, this, [this] {
        CloseAllowed = true;
        app::terminate();
    });
}

void ExamChooserScreen::onShow()
{
    Label1->setText(QStringLiteral("EXAMEN"));
    Label1->show();
    for (GraphicButton* b : { gbRLM2, gbMAT2, gbRV2, gbESP2, gbEGS2 })
        b->show();
    blink->stop();
    JvBehaviorLabel1->hide();
}

void ExamChooserScreen::startSubjectExam(int subjectCode, const QString& title)
{
    JvBehaviorLabel1->setStyleSheet(QString());
    JvBehaviorLabel1->show();
    blink->start();
    // Painted now: building the exam keeps the program busy until the exam screen is up.
    JvBehaviorLabel1->repaint();
    Variables::SubjectCode = subjectCode;
    Variables::SubjectTitle = title;
    Variables::ExamMinutes = QStringLiteral("24");
    auto hideLabel = qScopeGuard([this] {
        blink->stop();
        JvBehaviorLabel1->hide();
    });
    screens().subjectExam->showScreen();
}

void ExamChooserScreen::startGeneralExam()
{
    Variables::SubjectCode = 9998;
    showScreen();
    screens().generalExam->showScreen();
}
