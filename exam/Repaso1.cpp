/*
 * Sets up the review screen, giving its band a title.
 */
#include "Repaso1.h"

TForm7::TForm7()
    : Screen(QStringLiteral("TForm7"))
{
    setBandTitle(QStringLiteral("Repaso"));
}
