#pragma once

class StartupHost;
class NoticeBox;
class LoginScreen;
class RegistrationScreen;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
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
    TForm4* form4 = nullptr;
    TForm5* form5 = nullptr;
    TForm6* form6 = nullptr;
    TForm7* form7 = nullptr;
    TForm8* form8 = nullptr;
    TForm9* form9 = nullptr;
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
