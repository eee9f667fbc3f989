#pragma once

#include "CareerRow.h"
#include "core/careers/CareerList.h"
#include "widgets/Screen.h"

#include <array>
#include <memory>
#include <vector>

class Connection;
class GraphicButton;
class QFrame;
class SectionBar;

namespace careers {
// What the student reads when the careers file is missing or cannot be read as a catalogue.
QString catalogueFileNotice();
}

// Careers catalogue: every career in alphabetical order, ten names a page; a name opens the career
// detail. The list is read again, at the first page, every time the screen is shown.
class CareerCatalogueScreen : public Screen {
    Q_OBJECT
public:
    CareerCatalogueScreen();
    ~CareerCatalogueScreen() override;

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
