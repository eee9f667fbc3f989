#include "MainMenuScreen.h"

#include "app/Screens.h"
#include "careers/CareerCatalogueScreen.h"
#include "exam/ExamChooserScreen.h"
#include "guidance/CreditsScreen.h"
#include "guidance/HelpViewer.h"
#include "guidance/InstructionsScreen.h"
#include "history/GradeChooserScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/SectionBar.h"

MainMenuScreen::MainMenuScreen()
    : Screen(QStringLiteral("TfrmMenu"))
{
    setCloseGuard(true);
    setBandTitle(QStringLiteral("Menú principal"));
    bar = new SectionBar(this, SectionBar::Section::None);
    viewer = new HelpViewer(this);
    connect(bar->gb4, &GraphicButton::clicked, this, [] { screens().instructions->showScreen(); });
    connect(bar->gb2, &GraphicButton::clicked, this, [this] {
        screens().careerCatalogue->showScreen();
        viewer->hidePages();
    });
    connect(bar->gb5, &GraphicButton::clicked, this, [this] {
        viewer->hidePages();
        screens().examChooser->showScreen();
    });
    connect(bar->gb6, &GraphicButton::clicked, this, [this] {
        screens().gradeChooser->showScreen();
        viewer->hidePages();
    });
    connect(bar->gbcreditos, &GraphicButton::clicked, this, [] { screens().credits->showScreen(); });
    connect(bar->gbsalir, &GraphicButton::clicked, this, [this] {
        CloseAllowed = true;
        app::terminate();
    });
}

void MainMenuScreen::onShow() { viewer->reset(); }
