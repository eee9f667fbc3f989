/*
 * Builds the main menu and keeps its two changing parts up to date: the marked text size and the
 * line with the days left to the exam. The section buttons lead to screens reached through
 * screens(), most of them also hiding the help viewer's pages. The student comes from Variables,
 * which login or registration fills before showing this screen. Database access is brief: a local
 * connection is opened for one read or write and closed again.
 */
#include "MainMenuScreen.h"

#include "app/Screens.h"
#include "app/TextSize.h"
#include "app/Variables.h"
#include "careers/CareerCatalogueScreen.h"
#include "core/accounts/Accounts.h"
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
    planButton->setGeometry(40, 414, 222, 36);
    planButton->setCaptionPixelSize(15);
    daysLeftLabel = makeLabel(QStringLiteral("lblDiasExamen"), {}, QRect(30, 452, 242, 22), 13, true, look::maroon);
    daysLeftLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    daysLeftLabel->setWordWrap(true);
    connectGuarded(planButton, &GraphicButton::clicked, this, [this] {
        viewer->hidePages();
        screens().studyPlan->showScreen();
    });
    connectGuarded(bar->creditsButton, &GraphicButton::clicked, this, [] { screens().credits->showScreen(); });
    connectGuarded(bar->exitButton, &GraphicButton::clicked, this, [this] {
        // Lifts the close guard set at the top of the constructor before the program ends.
        closeAllowed = true;
        app::terminate();
    });

    textSizeLabel = makeLabel(QStringLiteral("lblTamano"), QStringLiteral("Tamaño del texto"), QRect(36, 490, 230, 24),
        15, true, look::maroon);
    for (std::size_t i = 0; i < textSizeButtons.size(); ++i) {
        // Buttons and accounts::textSizes share the index, here and in onShow, so both need the
        // same order and the array needs an entry for each button.
        const int percent = accounts::textSizes[i];
        auto* b = new GraphicButton(QStringLiteral("gbTexto%1").arg(percent), QStringLiteral("%1 %").arg(percent), this,
            GraphicButton::Style::Link);
        // Steps of 78 with a width of 72 leave gaps of 6: the three buttons start at x = 36, 114
        // and 192.
        b->setGeometry(36 + static_cast<int>(i) * 78, 516, 72, 34);
        b->setAccessibleName(QStringLiteral("Tamaño del texto: %1 %").arg(percent));
        // The percent is captured by value, as the loop variable is gone by the time of a click.
        connectGuarded(b, &GraphicButton::clicked, this, [this, percent] { chooseTextSize(percent); });
        textSizeButtons[i] = b;
    }
}

// The mark follows the running size: at 125, the button made for 125 is set current and the other
// two are not.
void MainMenuScreen::onShow()
{
    viewer->reset();
    for (std::size_t i = 0; i < textSizeButtons.size(); ++i)
        textSizeButtons[i]->setCurrent(accounts::textSizes[i] == text_size::running());
    showDaysLeft();
}

// Read again on return from another screen, since the stored date may have changed meanwhile.
void MainMenuScreen::onBringForward() { showDaysLeft(); }

void MainMenuScreen::showDaysLeft()
{
    // Stays a null date when no student is logged in (id 0) or the database file is missing; the
    // text is still worked out from it below.
    QDate date;
    if (Variables::UserId != 0 && Connection::exists(Connection::mainDatabase)) {
        Connection db(Connection::mainDatabase);
        db.connect();
        date = plan::readExamDate(db, Variables::UserId);
        db.disconnect();
    }
    const QString left = plan::daysLeftText(study_clock::today(), date);
    // An empty text becomes a prompt to enter the exam date, so the label is not left blank.
    daysLeftLabel->setText(left.isEmpty() ? QStringLiteral("Escribe la fecha de tu examen") : left);
    daysLeftLabel->setAccessibleName(daysLeftLabel->text());
}

void MainMenuScreen::chooseTextSize(int percent)
{
    if (percent == text_size::running())
        return;
    Connection db(Connection::mainDatabase);
    db.connect();
    // Stored before the restart because login compares the stored size with the running one. Going
    // from 100 to 125, the new run finds 125 on both sides and opens the menu; with 100 still
    // stored it would ask for a restart back to 100.
    accounts::storeTextSize(db, Variables::UserId, percent);
    db.disconnect();
    closeAllowed = true;
    text_size::requestRestart(percent, Variables::UserName);
}
