// The desktop the benchmarks give the window: nothing opens, every question is answered yes, and
// the error boxes are only counted.
#pragma once
#include "app/desktop.h"

class QuietDesktop : public app::Desktop {
public:
    int messages = 0;
    bool openUrl(const QUrl &) override { return true; }
    void criticalBox(QWidget *, const QString &, const QString &) override { ++messages; }
    bool questionBox(QWidget *, const QString &, const QString &) override { return true; }
};
