/*
 * Declares the exams screen, a Screen adding only a constructor.
 */
#pragma once

#include "guidance/Screen.h"

class TForm4 : public Screen {
    Q_OBJECT
public:
    TForm4();
};
