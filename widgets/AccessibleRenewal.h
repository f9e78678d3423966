#pragma once

class QWidget;

// A screen reader takes an object it has met before for the one it knows and reads only what
// changed (a box now "not checked"). A control reused for another question's answer is made a
// new object to it, so that the focus coming to it reads it whole.
void PresentAsNewObject(QWidget* widget);
