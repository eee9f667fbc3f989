#pragma once

#include "core/careers/CareerList.h"
#include "widgets/Screen.h"

#include <array>

class GraphicButton;
class QFrame;
class QLabel;

// Career detail: one career's places, applicants and share of accepted applicants in each of the
// five zones. The catalogue hands the career over just before showing it; the screen keeps nothing
// else.
class CareerDetailScreen : public Screen {
    Q_OBJECT
public:
    CareerDetailScreen();

    QLabel* careerName; // Label1
    QFrame* table; // Panel1
    QLabel* zoneCaption; // Panel2: "Datos/Zona"
    std::array<QLabel*, careers::zoneCount> zoneCells {}; // Panel3..Panel7
    QLabel* placesCaption; // Panel8: "Lugares"
    QLabel* applicantsCaption; // Panel9: "Solicitantes"
    QLabel* acceptanceCaption; // Panel10: "% Aceptados"
    std::array<QLabel*, careers::zoneCount> placesCells {}; // Panel11..Panel15
    std::array<QLabel*, careers::zoneCount> applicantsCells {}; // Panel16..Panel20
    std::array<QLabel*, careers::zoneCount> acceptanceCells {}; // Panel21..Panel25
    GraphicButton* backButton; // gb1

    // Overwrites the heading, the zone names and all fifteen figures.
    void showCareer(const careers::Career& career, const QStringList& zoneNames);

protected:
    // A close by the window system is "Regresar": back to the catalogue.
    bool onWindowSystemClose() override;

private:
    void back();
};
