#include "CreditsScreen.h"

#include "widgets/GraphicButton.h"

CreditsScreen::CreditsScreen()
    : Screen(QStringLiteral("TfrmCreditos"), { 800, 600 }, QStringLiteral("credits.svg"))
{
    gb1 = new GraphicButton(QStringLiteral("gb1"), QStringLiteral("Regresar"), this);
    gb1->setGeometry(640, 544, 140, 40);
    connect(gb1, &GraphicButton::clicked, this, [this] { closeScreen(); });
}
