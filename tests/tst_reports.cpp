// Placeholder until its cases land.
#include "test_support.h"

class Test_tst_reports : public QObject {
    Q_OBJECT
private slots:
    void nothingYet() {}
};

DVF_TEST_CLASS(Test_tst_reports);
#include "tst_reports.moc"
