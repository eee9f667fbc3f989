#pragma once

#include <QObject>
#include <array>

class GraphicButton;
class QLabel;
class QLineEdit;
class QTextEdit;
class Screen;

// The help viewer of the main menu and of the instructions screen: six topics (links gb7 to gb12),
// eleven pages (Memo1 to Memo11) shown one at a time, previous and next arrows (jvg20, jvg21) and a
// hidden focus sink (auxiliar) so that no caret shows in a page. Each owner has its own state.
class HelpViewer : public QObject {
    Q_OBJECT
public:
    // Places the viewer on `screen`: topic links in a column at the left, pages at the right.
    explicit HelpViewer(Screen* screen);

    // The state of the viewer: topic 1, 2, 3 (pages the arrows walk) or 0 (a one-page topic); page
    // 0..2 within the topic; 4 or 5 once the second page of topic 2 or 3 was reached.
    int topic = 1;
    int page = 0;
    int longTopic = 0;

    void reset(); // topic 1, first page
    void openTopic(int link); // link 7..12, as gb7..gb12
    void nextPage();
    void previousPage();
    void hidePages(); // hides the title and all pages (a section was chosen)
    void focusSink();

    // The page now shown (1..11), 0 when none.
    int visiblePage() const;

    std::array<GraphicButton*, 6> links {}; // gb7..gb12
    std::array<QTextEdit*, 11> pages {}; // Memo1..Memo11
    QLabel* titleLabel; // Label1
    GraphicButton* previousButton; // jvg20
    GraphicButton* nextButton; // jvg21
    QLineEdit* focusField; // auxiliar

private:
    void showOnly(int memo, const QString& title);
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The texts of the eleven help pages.
namespace help {
QString pageText(int memo); // 1..11
}
