/*
 * Builds an 800 by 600 page around credits.svg with one button, which closes this page and opens
 * no other.
 */
#include "CreditsScreen.h"

#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"

CreditsScreen::CreditsScreen()
    : Screen(QStringLiteral("TfrmCreditos"), { 800, 600 }, QStringLiteral("credits.svg"))
{
    backButton = new GraphicButton(QStringLiteral("gb1"), QStringLiteral("Regresar"), this);
    backButton->setGeometry(640, 544, 140, 40);
    connectGuarded(backButton, &GraphicButton::clicked, this, [this] { closeScreen(); });
}
