/*
 * Creates, names, hands out and deletes the program's screens, all held in one static Screens
 * object. Creation has two parts: the start-up host, notice and login come first, the rest later,
 * and null pointers in the shared object tell which part has been made. Each part ends by naming
 * the screens that exist so far. destroyScreens deletes them and sets the pointers back to null,
 * which lets creation run again.
 */
#include "Screens.h"

#include "StartupHost.h"
#include "app/Variables.h"
#include "careers/CareerCatalogueScreen.h"
#include "careers/CareerDetailScreen.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/KeptAttachments.h"
#include "core/exam/ExamDraw.h"
#include "exam/ExamChooserScreen.h"
#include "exam/GeneralExamScreen.h"
#include "exam/GeneralResultScreen.h"
#include "exam/GradingSummaryBox.h"
#include "exam/ReviewScreen.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "guidance/ConfirmBox.h"
#include "guidance/CreditsScreen.h"
#include "guidance/InstructionsScreen.h"
#include "guidance/NoticeBox.h"
#include "history/GradeChartScreen.h"
#include "history/GradeChooserScreen.h"
#include "history/StudyPlanScreen.h"
#include "history/TopicStatsScreen.h"
#include "shell/LoginScreen.h"
#include "shell/MainMenuScreen.h"
#include "shell/RegistrationScreen.h"
#include "widgets/Screen.h"

#include <QApplication>

// Built on the first call, with every pointer null until the creating functions fill it; callers
// get a reference to the same object, so a screen not yet made reads as null.
Screens& screens()
{
    static Screens all;
    return all;
}

namespace {

// What each window is called on the desktop and by a screen reader: "Oska07 — <name>". The answering
// screens name themselves after the exam they run.
void nameScreens()
{
    struct Named {
        const char* objectName;
        const char* name;
    };
    static const Named names[] = {
        { "TfrmInicio", "Inicio" },
        { "TfrmAviso", "Aviso" },
        { "TForm1", "Entrada" },
        { "TForm2", "Registro" },
        { "TForm4", "Exámenes" },
        { "TForm5", "Examen por materia" },
        { "TForm6", "Resultado del examen" },
        { "TForm7", "Repaso del examen" },
        { "TForm8", "Examen general" },
        { "TForm9", "Resultado del examen general" },
        { "TfrmMenu", "Menú principal" },
        { "TfrmCreditos", "Créditos" },
        { "TfrmCalif", "Gráfica de calificaciones" },
        { "TfrmMatCalif", "Historial de calificaciones" },
        { "TfrmCarreras", "Catálogo de carreras" },
        { "TfrmDetallesCarreras", "Detalle de la carrera" },
        { "TfrmInstruc", "Instrucciones" },
        { "TfrmAviso3", "Pregunta" },
        { "TfrmTemas", "Mis temas" },
        { "TfrmResumen", "Antes de calificar" },
        { "TfrmPlan", "Mi plan de estudio" },
    };
    // topLevelWidgets also lists windows that are still hidden, so screens are found before they
    // are first shown. This runs after each part of the creation: the first pass names three
    // screens, the second names those again, with the same result, and the others.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* screen = qobject_cast<Screen*>(w))
            for (const Named& n : names)
                if (screen->objectName() == QLatin1String(n.objectName))
                    screen->setScreenName(QString::fromUtf8(n.name));
}

}

void createStartScreens()
{
    Screens& s = screens();
    if (s.startupHost)
        return;
    // While the screens exist, their connections hand their attachments on to one another.
    connectionSettings.keepAttachments = true;
    // The screens are made without a parent here, so destroyScreens has to delete them.
    s.startupHost = new StartupHost;
    s.noticeBox = new NoticeBox;
    s.login = new LoginScreen;
    nameScreens();
}

// The registration screen is the first one the second part makes, so its pointer marks that part
// as begun. Keep it first if the order changes.
bool remainingScreensCreated() { return screens().registration != nullptr; }

void createRemainingScreens()
{
    Screens& s = screens();
    // Both the timer after the login's first picture and the login's accept button may ask for
    // this; whichever comes second finds the screens made and changes nothing.
    if (!s.startupHost || remainingScreensCreated())
        return;
    s.registration = new RegistrationScreen;
    s.examChooser = new ExamChooserScreen;
    s.subjectExam = new SubjectExamScreen;
    s.subjectResult = new SubjectResultScreen;
    s.review = new ReviewScreen;
    s.generalExam = new GeneralExamScreen;
    s.generalResult = new GeneralResultScreen;
    s.mainMenu = new MainMenuScreen;
    s.credits = new CreditsScreen;
    s.gradeChart = new GradeChartScreen;
    s.gradeChooser = new GradeChooserScreen;
    s.careerCatalogue = new CareerCatalogueScreen;
    s.careerDetail = new CareerDetailScreen;
    s.instructions = new InstructionsScreen;
    s.confirmBox = new ConfirmBox;
    // Screens added later come after the original ones.
    s.topicStats = new TopicStatsScreen;
    s.gradingSummary = new GradingSummaryBox;
    s.studyPlan = new StudyPlanScreen;
    nameScreens();
}

void createScreens()
{
    createStartScreens();
    createRemainingScreens();
}

Screen* examHome()
{
    Screens& s = screens();
    // Tested before the plain practice case, which would otherwise catch plan practices too. With
    // PlanPractice false, a practice goes on to the topic statistics; an exam of another type
    // reaches the chooser.
    if (Variables::ExamType == exam::practiceExamType && Variables::PlanPractice && s.studyPlan)
        return s.studyPlan;
    if (Variables::ExamType == exam::practiceExamType && s.topicStats)
        return s.topicStats;
    return s.examChooser;
}

void destroyScreens()
{
    Screens& s = screens();
    // Reverse order of creation.
    delete s.gradingSummary;
    delete s.studyPlan;
    delete s.topicStats;
    delete s.confirmBox;
    delete s.instructions;
    delete s.careerDetail;
    delete s.careerCatalogue;
    delete s.gradeChooser;
    delete s.gradeChart;
    delete s.credits;
    delete s.mainMenu;
    delete s.generalResult;
    delete s.generalExam;
    delete s.review;
    delete s.subjectResult;
    delete s.subjectExam;
    delete s.examChooser;
    delete s.registration;
    delete s.login;
    delete s.noticeBox;
    delete s.startupHost;
    // Leaves no pointer to a deleted screen. Deleting null does nothing, so ending with only the
    // first three screens made works as well.
    s = Screens();
    // An idle limit of zero lets go of attachments however recently they were used. It follows the
    // deletions because the screens' connections hand attachments on while they exist.
    kept_attachments::releaseIdle(std::chrono::milliseconds(0));
    connectionSettings.keepAttachments = false;
}
