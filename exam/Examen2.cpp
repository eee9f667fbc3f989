#include "Examen2.h"

TForm8::TForm8()
    : Screen(QStringLiteral("TForm8"))
{
    setBandTitle(QStringLiteral("Examen general"));
}
