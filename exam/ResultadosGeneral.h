/*
 * Declares the general results screen, adding only a constructor.
 */
#pragma once

#include "guidance/Screen.h"

class TForm9 : public Screen {
    Q_OBJECT
public:
    TForm9();
};
