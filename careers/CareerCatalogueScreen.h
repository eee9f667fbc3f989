#pragma once

#include "CareerRow.h"
#include "core/Paging.h"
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

    QLabel* heading; // Label1
    QFrame* listPanel; // Panel3
    std::array<CareerRow*, Paging::perPage> rows {}; // JvLabel1..JvLabel10
    GraphicButton* previousButton; // jvg20
    GraphicButton* nextButton; // jvg21
    SectionBar* bar;

    int page() const { return currentPage; }
    int careerCount() const { return static_cast<int>(catalogue.size()); }
    const std::vector<careers::Career>& careerList() const { return catalogue; }
    const QStringList& zoneNames() const { return zones; }

    // Reads every career from the careers database.
    void loadCareers();
    // Shows one page of the list (0 is the first) with the arrows that lead on from it.
    void showPage(int page);
    // Hands the career at `index` (0-based) to the career detail.
    void openCareer(int index);
    // Row k (1 to 10) of the page shown: opens career page × 10 + k.
    void chooseRow(int k);

protected:
    void onShow() override;

private:
    void fillRows(int page);
    void clearList();

    std::unique_ptr<Connection> db;
    std::vector<careers::Career> catalogue;
    QStringList zones;
    qint16 currentPage = 0;
};
