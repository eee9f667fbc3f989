/*
 * Declares a screen that adds nothing to Screen but a constructor.
 */
#pragma once

#include "guidance/Screen.h"

class TfrmCalif : public Screen {
    Q_OBJECT
public:
    TfrmCalif();
};
