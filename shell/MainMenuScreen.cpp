#include "MainMenuScreen.h"

#include "app/Screens.h"
#include "app/Variables.h"
#include "careers/CareerCatalogueScreen.h"
#include "core/data/Connection.h"
#include "core/plan/ExamDate.h"
#include "core/plan/StudyClock.h"
#include "exam/ExamChooserScreen.h"
#include "guidance/CreditsScreen.h"
#include "guidance/HelpViewer.h"
#include "guidance/InstructionsScreen.h"
#include "history/GradeChooserScreen.h"
#include "history/StudyPlanScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"
#include "widgets/SectionBar.h"

MainMenuScreen::MainMenuScreen()
    : Screen(QStringLiteral("TfrmMenu"))
{
    setCloseGuard(true);
    setBandTitle(QStringLiteral("Menú principal"));
    bar = new SectionBar(this, SectionBar::Section::None);
    viewer = new HelpViewer(this);
    connectGuarded(
        bar->instructionsButton, &GraphicButton::clicked, this, [] { screens().instructions->showScreen(); });
    connectGuarded(bar->careersButton, &GraphicButton::clicked, this, [this] {
        screens().careerCatalogue->showScreen();
        viewer->hidePages();
    });
    connectGuarded(bar->examsButton, &GraphicButton::clicked, this, [this] {
        viewer->hidePages();
        screens().examChooser->showScreen();
    });
    connectGuarded(bar->gradesButton, &GraphicButton::clicked, this, [this] {
        screens().gradeChooser->showScreen();
        viewer->hidePages();
    });
    planButton = new GraphicButton(QStringLiteral("gbPlan"), QStringLiteral("Mi plan de estudio"), this);
    planButton->setGeometry(40, 436, 222, 40);
    planButton->setCaptionPixelSize(15);
    daysLeftLabel = makeLabel(QStringLiteral("lblDiasExamen"), {}, QRect(30, 482, 242, 40), 14, true, look::maroon);
    daysLeftLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    daysLeftLabel->setWordWrap(true);
    connectGuarded(planButton, &GraphicButton::clicked, this, [this] {
        viewer->hidePages();
        screens().studyPlan->showScreen();
    });
    connectGuarded(bar->creditsButton, &GraphicButton::clicked, this, [] { screens().credits->showScreen(); });
    connectGuarded(bar->exitButton, &GraphicButton::clicked, this, [this] {
        closeAllowed = true;
        app::terminate();
    });
}

void MainMenuScreen::onShow()
{
    viewer->reset();
    showDaysLeft();
}

void MainMenuScreen::onBringForward() { showDaysLeft(); }

void MainMenuScreen::showDaysLeft()
{
    QDate date;
    if (Variables::UserId != 0 && Connection::exists(Connection::mainDatabase)) {
        Connection db(Connection::mainDatabase);
        db.connect();
        date = plan::readExamDate(db, Variables::UserId);
        db.disconnect();
    }
    const QString left = plan::daysLeftText(study_clock::today(), date);
    daysLeftLabel->setText(left.isEmpty() ? QStringLiteral("Escribe la fecha de tu examen") : left);
    daysLeftLabel->setAccessibleName(daysLeftLabel->text());
}
