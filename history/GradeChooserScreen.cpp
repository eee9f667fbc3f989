/*
 * Builds the menu of grade histories and decides, for each choice, whether there is enough to
 * draw. The constructor makes one button per row of history::choices(), one for the topics, and
 * wires the section bar; a history button hands its row to chooseHistory. That method puts the
 * row's subject code and column names in the shared Variables, reads at most two graded exams, and
 * either shows a notice or opens the chart. The connection is open only around that one read.
 */
#include "GradeChooserScreen.h"

#include "GradeChartScreen.h"
#include "TopicStatsScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "careers/CareerCatalogueScreen.h"
#include "core/data/Connection.h"
#include "core/history/GradeHistory.h"
#include "exam/ExamChooserScreen.h"
#include "guidance/CreditsScreen.h"
#include "guidance/InstructionsScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"
#include "widgets/Notices.h"
#include "widgets/SectionBar.h"

#include <QLabel>

GradeChooserScreen::GradeChooserScreen()
    : Screen(QStringLiteral("TfrmMatCalif"))
    , db(std::make_unique<Connection>(Connection::mainDatabase))
{
    setBandTitle(QStringLiteral("Calificaciones"));
    bar = new SectionBar(this, SectionBar::Section::Grades);

    heading = makeLabel(
        QStringLiteral("Label1"), QStringLiteral("CALIFICACIÓN"), QRect(100, 124, 600, 40), 24, true, look::maroon);
    heading->setAlignment(Qt::AlignCenter);

    // Addresses of the button members, in the order of the rows of history::choices(). The loop
    // stores each new button by row index, so both orders must agree and the table may hold no
    // more than five rows.
    std::array<GraphicButton**, 5> buttons { &analyticalButton, &mathematicsButton, &readingButton, &languageButton,
        &generalButton };
    const auto& table = history::choices();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const history::Choice& choice = table[i];
        auto* b = new GraphicButton(choice.button, choice.title, this);
        // Rows are 64 pixels apart and 46 high: the first starts at 194, the third at 194 + 2 * 64
        // = 322.
        b->setGeometry(250, 194 + static_cast<int>(i) * 64, 300, 46);
        b->setCaptionPixelSize(15);
        // The row is captured by reference, so the choice table must live as long as the buttons.
        connectGuarded(b, &GraphicButton::clicked, this, [this, &choice] { chooseHistory(choice); });
        *buttons[i] = b;
    }

    // Below the histories, the student's topics.
    topicsButton = new GraphicButton(QStringLiteral("gbTemas"), QStringLiteral("Mis temas: aciertos y práctica"), this);
    // Eight extra pixels set this button apart from the histories: after five rows it starts at
    // 194 + 320 + 8 = 522.
    topicsButton->setGeometry(250, 194 + static_cast<int>(table.size()) * 64 + 8, 300, 46);
    topicsButton->setCaptionPixelSize(15);
    connectGuarded(topicsButton, &GraphicButton::clicked, this, [] { screens().topicStats->showScreen(); });

    // Instructions, careers and exams replace this screen, so they close it after showing the next
    // one; the topics and the credits open without closing it.
    connectGuarded(bar->instructionsButton, &GraphicButton::clicked, this, [this] {
        screens().instructions->showScreen();
        closeScreen();
    });
    connectGuarded(bar->careersButton, &GraphicButton::clicked, this, [this] {
        screens().careerCatalogue->showScreen();
        closeScreen();
    });
    connectGuarded(bar->examsButton, &GraphicButton::clicked, this, [this] {
        screens().examChooser->showScreen();
        closeScreen();
    });
    connectGuarded(bar->creditsButton, &GraphicButton::clicked, this, [] { screens().credits->showScreen(); });
    connectGuarded(bar->exitButton, &GraphicButton::clicked, this, [] { app::terminate(); });
}

GradeChooserScreen::~GradeChooserScreen() = default;

void GradeChooserScreen::onShow()
{
    // The screen has one state: the heading, the five choices and the section bar.
    heading->show();
    for (GraphicButton* b : { analyticalButton, mathematicsButton, readingButton, languageButton, generalButton,
             topicsButton, bar->instructionsButton, bar->careersButton, bar->examsButton, bar->gradesButton,
             bar->creditsButton, bar->exitButton })
        b->show();
}

void GradeChooserScreen::chooseHistory(const history::Choice& choice)
{
    // Stored before the checks below, so the choice stays set even when the call ends in a notice.
    Variables::SubjectCode = choice.subjectCode;
    Variables::GradeColumn = choice.gradeColumn;
    Variables::CareerGradeColumn = choice.careerColumn;
    if (!Connection::exists(Connection::mainDatabase)) {
        guidance::notice(guidance::missingDatabaseNotice());
        return;
    }
    db->connect();
    // Two exams are enough to tell none, one and more apart.
    const auto exams = history::gradedExams(*db, choice.subjectCode, Variables::UserId, choice.gradeColumn, 2);
    db->disconnect();
    if (exams.empty()) {
        guidance::notice(Variables::UserName + choice.noGradeSuffix);
    } else if (exams.size() == 1) {
        guidance::notice(choice.oneGradePrefix + history::gradeText(exams.front().grade));
    } else {
        // Set only on the way to the chart, and before it is shown, so that the title is already
        // in place when the chart opens.
        Variables::HistoryTitle = choice.title;
        screens().gradeChart->showScreen();
    }
}
