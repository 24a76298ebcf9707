#ifndef MILVOR2_MODALSCRIPT_H
#define MILVOR2_MODALSCRIPT_H

// The kit's modal driver as the body calibration tests use it.

#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include "testmain.h"

// Each modal dialog that opens gets the next step; a modal dialog that no
// step is left for is closed after a while and recorded as unexpected.
class ModalScript : public ModalAnswerer
{
public:
    ModalScript() { closeUnansweredAfter(3000); }
    int remaining() const { return pending(); }
};

#endif
