#pragma once

#include "core/careers/CareerList.h"
#include "widgets/Screen.h"

#include <QLabel>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class Connection;
class GraphicButton;

namespace careers {
// What the student reads when the careers file is missing or cannot be read as a catalogue.
QString catalogueFileNotice();
}
class QFrame;
class SectionBar;

// One row of the careers list: a career name that turns teal under the mouse and opens the career
// when clicked. A name too long for the row is shortened on screen only; text() keeps all of it.
class CareerRow : public QLabel {
public:
    CareerRow(const QString& objectName, QWidget* parent);
    std::function<void()> onClick;
    bool ruleAbove = false; // a thin line along the top, between this row and the one above
    // The colour of the name at rest; also ends a highlight left over from before.
    void setInk(const QColor& colour);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void setHovered(bool on);
    QColor ink;
    bool hovered = false;
};

// Careers catalogue: every career in alphabetical order, ten names a page; a name opens the career
// detail. The list is read again, at the first page, every time the screen is shown.
class TfrmCarreras : public Screen {
    Q_OBJECT
public:
    TfrmCarreras();
    ~TfrmCarreras() override;

    QLabel* Label1;
    QFrame* Panel3;
    std::array<CareerRow*, careers::rowsPerPage> rows {}; // JvLabel1..JvLabel10
    GraphicButton* jvg20; // previous ten
    GraphicButton* jvg21; // next ten
    SectionBar* bar;

    int page() const { return currentPage; }
    int careerCount() const { return static_cast<int>(list.size()); }
    const std::vector<careers::Career>& careerList() const { return list; }
    const QStringList& zoneNames() const { return zones; }

    // Reads every career from the careers database.
    void FiltraCarreras();
    // Shows a list of up to ten careers.
    void MuestraCarreras1();
    // Shows one page of a longer list.
    void MuestraCarreras2(int page);
    // Hands the career at `index` (0-based) to the career detail.
    void MandaDatos(int index);
    // Row k (1 to 10) of the page shown: opens career page × 10 + k.
    void chooseRow(int k);

protected:
    void onShow() override;

private:
    void showPage(int page);
    void clearList();

    std::unique_ptr<Connection> db;
    std::vector<careers::Career> list;
    QStringList zones;
    qint16 currentPage = 0;
};
