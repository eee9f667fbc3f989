/*
 * Declares the results screen, a Screen adding only a constructor.
 */
#pragma once

#include "guidance/Screen.h"

class TForm6 : public Screen {
    Q_OBJECT
public:
    TForm6();
};
