#pragma once

#include "guidance/Screen.h"

class TfrmCarreras : public Screen {
    Q_OBJECT
public:
    TfrmCarreras();
};
