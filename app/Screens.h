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
class TfrmCalif;
class TfrmMatCalif;
class TfrmCarreras;
class TfrmDetallesCarreras;
class InstructionsScreen;
class ConfirmBox;

// Every screen of the program, created once at start-up in this order (the start-up host first) and
// kept until the program ends.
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
    TfrmCalif* calif = nullptr;
    TfrmMatCalif* matCalif = nullptr;
    TfrmCarreras* carreras = nullptr;
    TfrmDetallesCarreras* detallesCarreras = nullptr;
    InstructionsScreen* instructions = nullptr;
    ConfirmBox* confirmBox = nullptr;
};

Screens& screens();
// Creates all screens in the fixed order; the names of their classes, in that order.
void createScreens();
void destroyScreens();
