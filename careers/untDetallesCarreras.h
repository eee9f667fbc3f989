/*
 * Declares a screen that adds only its constructor to Screen.
 */
#pragma once

#include "guidance/Screen.h"

class TfrmDetallesCarreras : public Screen {
    Q_OBJECT
public:
    TfrmDetallesCarreras();
};
