/*
 * Sets up the menu Screen: object name, close guard, title.
 */
#include "untMenu.h"

TfrmMenu::TfrmMenu()
    : Screen(QStringLiteral("TfrmMenu"))
{
    setCloseGuard(true);
    setBandTitle(QStringLiteral("Menú principal"));
}
