/*
 * Declares the review screen, a Screen adding only a constructor.
 */
#pragma once

#include "guidance/Screen.h"

class TForm7 : public Screen {
    Q_OBJECT
public:
    TForm7();
};
