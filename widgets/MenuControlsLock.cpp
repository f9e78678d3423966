/*
 * Counts holders and signals only the first acquire and the last release; a release without a
 * holder is ignored.
 */
#include "widgets/MenuControlsLock.h"

void MenuControlsLock::acquire()
{
    if (holders_++ == 0) {
        emit lockedChanged(true);
    }
}

void MenuControlsLock::release()
{
    if (holders_ == 0) {
        return;
    }
    if (--holders_ == 0) {
        emit lockedChanged(false);
    }
}
