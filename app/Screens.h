#pragma once

class StartupHost;
class NoticeBox;
class LoginScreen;
class RegistrationScreen;
class ExamChooserScreen;
class SubjectExamScreen;
class SubjectResultScreen;
class ReviewScreen;
class GeneralExamScreen;
class GeneralResultScreen;
class MainMenuScreen;
class CreditsScreen;
class GradeChartScreen;
class GradeChooserScreen;
class CareerCatalogueScreen;
class CareerDetailScreen;
class InstructionsScreen;
class ConfirmBox;
class TopicStatsScreen;
class GradingSummaryBox;
class StudyPlanScreen;
class Screen;

// Every screen of the program, created once at start-up in this order (the start-up host first) and
// kept until the program ends. Each screen, and each of its controls, keeps its original name as its
// Qt object name: tests, the screenshot tool and findChild look screens and controls up by it, and the
// issues speak of them by it.
//
//   object name            class                  file
//   TfrmInicio             StartupHost            app/StartupHost
//   TfrmAviso              NoticeBox              guidance/NoticeBox
//   TForm1                 LoginScreen            shell/LoginScreen
//   TForm2                 RegistrationScreen     shell/RegistrationScreen
//   TForm4                 ExamChooserScreen      exam/ExamChooserScreen
//   TForm5                 SubjectExamScreen      exam/SubjectExamScreen
//   TForm6                 SubjectResultScreen    exam/SubjectResultScreen
//   TForm7                 ReviewScreen           exam/ReviewScreen
//   TForm8                 GeneralExamScreen      exam/GeneralExamScreen
//   TForm9                 GeneralResultScreen    exam/GeneralResultScreen
//   TfrmMenu               MainMenuScreen         shell/MainMenuScreen
//   TfrmCreditos           CreditsScreen          guidance/CreditsScreen
//   TfrmCalif              GradeChartScreen       history/GradeChartScreen
//   TfrmMatCalif           GradeChooserScreen     history/GradeChooserScreen
//   TfrmCarreras           CareerCatalogueScreen  careers/CareerCatalogueScreen
//   TfrmDetallesCarreras   CareerDetailScreen     careers/CareerDetailScreen
//   TfrmInstruc            InstructionsScreen     guidance/InstructionsScreen
//   TfrmAviso3             ConfirmBox             guidance/ConfirmBox
//   TfrmTemas              TopicStatsScreen       history/TopicStatsScreen
//   TfrmResumen            GradingSummaryBox      exam/GradingSummaryBox
//   TfrmPlan               StudyPlanScreen        history/StudyPlanScreen
struct Screens {
    StartupHost* startupHost = nullptr;
    NoticeBox* noticeBox = nullptr;
    LoginScreen* login = nullptr;
    RegistrationScreen* registration = nullptr;
    ExamChooserScreen* examChooser = nullptr;
    SubjectExamScreen* subjectExam = nullptr;
    SubjectResultScreen* subjectResult = nullptr;
    ReviewScreen* review = nullptr;
    GeneralExamScreen* generalExam = nullptr;
    GeneralResultScreen* generalResult = nullptr;
    MainMenuScreen* mainMenu = nullptr;
    CreditsScreen* credits = nullptr;
    GradeChartScreen* gradeChart = nullptr;
    GradeChooserScreen* gradeChooser = nullptr;
    CareerCatalogueScreen* careerCatalogue = nullptr;
    CareerDetailScreen* careerDetail = nullptr;
    InstructionsScreen* instructions = nullptr;
    ConfirmBox* confirmBox = nullptr;
    TopicStatsScreen* topicStats = nullptr;
    GradingSummaryBox* gradingSummary = nullptr;
    StudyPlanScreen* studyPlan = nullptr;
};

Screens& screens();
// Creates all screens in the fixed order; the names of their classes, in that order.
void createScreens();
// The same in two parts: the start-up host, the notice and the login first, which is all the start
// needs; the others, in their order after those, once the login is on the screen (the program does it
// as soon as the login's first picture is drawn, and the login's accept button does it first should it
// come sooner). Each part is made once; the second one runs only after the first.
void createStartScreens();
void createRemainingScreens();
bool remainingScreensCreated();
void destroyScreens();
// Where an exam, its result and its review go back to: the study plan after a practice it started,
// the topic statistics after a practice on weak topics, the exam chooser otherwise.
Screen* examHome();
