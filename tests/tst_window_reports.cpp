// Placeholder until its cases land.
#include "test_support.h"

class Test_tst_window_reports : public QObject {
    Q_OBJECT
private slots:
    void nothingYet() {}
};

DVF_TEST_CLASS(Test_tst_window_reports);
#include "tst_window_reports.moc"
