// The main of every test program: each registered test class in turn, in a private environment.
// Test function names on the command line pick the classes that have them all.
#include "app/fonts.h"
#include "test_support.h"
#include "accessibility/line_edit_accessible.h"

#include <QMetaMethod>

namespace {

bool hasFunctions(const QObject &test, const QStringList &names)
{
    const QMetaObject *meta = test.metaObject();
    for (const QString &name : names) {
        const QByteArray signature = name.section(u':', 0, 0).toLatin1() + "()";
        if (meta->indexOfMethod(signature.constData()) < 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    testing::TestEnv env;
    QApplication app(argc, argv);
    // As the program does at start-up: the faces it carries (fonts/ beside it, on Windows), and
    // its accessible interfaces.
    app::loadBundledFonts();
    accessibility::installAccessibleInterfaces();
    QStringList functions;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-')
            functions.append(QString::fromLocal8Bit(argv[i]));
    int failed = 0;
    int run = 0;
    for (const auto &[name, make] : testing::registeredTests()) {
        const std::unique_ptr<QObject> test = make();
        if (!hasFunctions(*test, functions))
            continue;
        ++run;
        failed += QTest::qExec(test.get(), argc, argv);
    }
    if (run == 0) {
        qWarning("no test class has the functions asked for");
        return 1;
    }
    return failed;
}
