#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// Covers the first moments of a run. Its timer fires once, 1500 ms after the window loads;
// the application then closes it and brings the Active Menu to the front.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);

    // The Load event: colours, shows the window, starts the timer, busy pointer, one paint.
    void Load();

    QLabel* imgLarge;
    QWidget* picBack;
    QWidget* Line1;
    QWidget* Line2;
    QLabel* lblVersion;
    QLabel* lblPlatform;
    QLabel* lblCopyright;
    QLabel* lblWarning;
    QLabel* Label1;
    QTimer* Timer2;

signals:
    void Timer2Fired();
};
