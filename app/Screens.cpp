#include "Screens.h"

#include "StartupHost.h"
#include "careers/untCarreras.h"
#include "careers/untDetallesCarreras.h"
#include "exam/Examen1.h"
#include "exam/Examen2.h"
#include "exam/Materias.h"
#include "exam/Repaso1.h"
#include "exam/ResultadosArea.h"
#include "exam/ResultadosGeneral.h"
#include "guidance/ConfirmBox.h"
#include "guidance/CreditsScreen.h"
#include "guidance/InstructionsScreen.h"
#include "guidance/NoticeBox.h"
#include "history/Materias_Calif.h"
#include "history/untCalif.h"
#include "shell/LoginScreen.h"
#include "shell/MainMenuScreen.h"
#include "shell/RegistrationScreen.h"

Screens& screens()
{
    static Screens all;
    return all;
}

void createScreens()
{
    Screens& s = screens();
    s.startupHost = new StartupHost;
    s.noticeBox = new NoticeBox;
    s.login = new LoginScreen;
    s.registration = new RegistrationScreen;
    s.form4 = new TForm4;
    s.form5 = new TForm5;
    s.form6 = new TForm6;
    s.form7 = new TForm7;
    s.form8 = new TForm8;
    s.form9 = new TForm9;
    s.mainMenu = new MainMenuScreen;
    s.credits = new CreditsScreen;
    s.calif = new TfrmCalif;
    s.matCalif = new TfrmMatCalif;
    s.carreras = new TfrmCarreras;
    s.detallesCarreras = new TfrmDetallesCarreras;
    s.instructions = new InstructionsScreen;
    s.confirmBox = new ConfirmBox;
}

void destroyScreens()
{
    Screens& s = screens();
    // Reverse order of creation.
    delete s.confirmBox;
    delete s.instructions;
    delete s.detallesCarreras;
    delete s.carreras;
    delete s.matCalif;
    delete s.calif;
    delete s.credits;
    delete s.mainMenu;
    delete s.form9;
    delete s.form8;
    delete s.form7;
    delete s.form6;
    delete s.form5;
    delete s.form4;
    delete s.registration;
    delete s.login;
    delete s.noticeBox;
    delete s.startupHost;
    s = Screens();
}
