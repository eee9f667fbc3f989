/*
 * A Screen that declares just a constructor; showing, closing and painting are inherited.
 */
#pragma once

#include "Screen.h"

class TfrmInstruc : public Screen {
    Q_OBJECT
public:
    TfrmInstruc();
};
