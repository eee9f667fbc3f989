#include "Examen1.h"

TForm5::TForm5()
    : Screen(QStringLiteral("TForm5"))
{
    setBandTitle(QStringLiteral("Examen por materia"));
}
