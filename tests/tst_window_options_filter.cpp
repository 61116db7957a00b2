// Choosing the folder, the refresh signal and the extension filter, driven through the window.
#include "main_window/form1.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"
#include "window_fixture.h"
#include "view/rich_text_box.h"

#include <QMessageBox>
#include <QTimer>

namespace {
// Shorthands for the refresh button's two colours, the resting one and the signal it blinks to.
constexpr quint32 Rest = Form1::RefreshRestColor;
constexpr quint32 Signal = Form1::RefreshSignalColor;
} // namespace

class TestNavigation : public QObject, testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void signalAndFilter_data();
    void signalAndFilter();
    void blinkIsVisible();
    void keyboardSelectionAppliesNothing();
    void otherButtonsKeepTheSelection_data();
    void otherButtonsKeepTheSelection();
    void folderChangeClearsFilter();
    void unreadableDriveReturnsToStartDrive();
    void aDriveKeepsItsCurrentFolder();
    void folderThatVanishedKeepsListing();
    void realMessageBoxStyle();

private:
    void act(Form1 &f, const QString &step);
};

// The start folder mixes an upper-case extension and a ".txt" inside a longer name, for the filter
// rows; "other" is the folder the "folder" step opens.
void TestNavigation::init()
{
    makeFolder({"start/a.txt", "start/b.doc", "start/c.TXT", "start/d.txt.bak", "other/x.pdf", "other/y.txt"},
               QStringLiteral("start"));
}

void TestNavigation::cleanup()
{
    leaveFolder();
}

// The first row whose text is exactly text; -1 when none is.
static int rowOf(const QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return i;
    return -1;
}

// One user step: "press N" (left press and release on option box N), "rpress N" (right
// button), "outside N" (left press, release outside the box), "key N" (space bar on box N),
// "refresh", "folder" (open the other folder), "pick TEXT" (click a row of the extension list).
void TestNavigation::act(Form1 &f, const QString &step)
{
    // Everything after the first space: "pick .txt" gives ".txt", and "pick none" is looked up as
    // the " Non filtrare" row, leading space included.
    const QString arg = step.section(u' ', 1);
    if (step.startsWith(QLatin1String("press "))) {
        // Pressed at (6, 6), inside the box near its top-left corner.
        QTest::mouseClick(f.Check2[arg.toInt()], Qt::LeftButton, {}, QPoint(6, 6));
    } else if (step.startsWith(QLatin1String("rpress "))) {
        QTest::mouseClick(f.Check2[arg.toInt()], Qt::RightButton, {}, QPoint(6, 6));
    } else if (step.startsWith(QLatin1String("outside "))) {
        QWidget *box = f.Check2[arg.toInt()];
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(6, 6));
        // Released 200 px past the box's right edge, so the press and release do not form a click
        // on the box.
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(box->width() + 200, 200));
    } else if (step.startsWith(QLatin1String("key "))) {
        // Focus first, so the space bar reaches this box.
        f.Check2[arg.toInt()]->setFocus();
        QTest::keyClick(f.Check2[arg.toInt()], Qt::Key_Space);
    } else if (step == QLatin1String("refresh")) {
        QTest::mouseClick(f.Command1, Qt::LeftButton);
    } else if (step == QLatin1String("folder")) {
        f.openFolder(testing::pathBytes(dir_->filePath("other")));
    } else if (step.startsWith(QLatin1String("pick "))) {
        const int row = rowOf(f.List1, arg == QLatin1String("none") ? QStringLiteral(" Non filtrare") : arg);
        QVERIFY2(row >= 0, qPrintable(arg));
        const QRect r = f.List1->visualItemRect(f.List1->item(row));
        // Mouse events of a list arrive on its viewport, at the row's centre.
        QTest::mouseClick(f.List1->viewport(), Qt::LeftButton, {}, r.center());
    } else {
        // QFAIL returns only from act, so the caller must check for failure after each step.
        QFAIL(qPrintable("unknown step " + step));
    }
}

void TestNavigation::signalAndFilter_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("blinking");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<int>("selectedRow"); // -1: do not look

    // ".txt" filters by substring and by case: "d.txt.bak" matches, "c.TXT" does not unless case
    // is folded.
    const QString all = "a.txt\nb.doc\nc.TXT\nd.txt.bak\n";
    const QString txt = "a.txt\nd.txt.bak\n";
    QTest::newRow("start: quiet, no filter") << QStringList{} << false << false << "" << all << 0;
    QTest::newRow("left press starts the signal") << QStringList{"press 2"} << true << false << "" << all << 0;
    QTest::newRow("right press too") << QStringList{"rpress 0"} << true << false << "" << all << 0;
    QTest::newRow("release outside too") << QStringList{"outside 1"} << true << false << "" << all << 0;
    QTest::newRow("keyboard does not") << QStringList{"pick none", "key 1"} << false << true << "" << all << 0;
    // Going by the expected listings, option 1 numbers the lines once the refresh rebuilds the
    // listing.
    QTest::newRow("refresh ends it") << QStringList{"press 1", "refresh"} << false << false << ""
                                     << "1 - a.txt\n2 - b.doc\n3 - c.TXT\n4 - d.txt.bak\n"
                                     << 0;
    QTest::newRow("folder change ends it") << QStringList{"press 1", "folder"} << false << false << ""
                                           << "1 - x.pdf\n2 - y.txt\n"
                                           << 0;
    QTest::newRow("pick keeps it blinking")
        << QStringList{"press 2", "pick .txt"} << true << true << ".txt" << txt << -1;
    QTest::newRow("pick is a substring filter") << QStringList{"pick .txt"} << false << true << ".txt" << txt << 4;
    QTest::newRow("pick none shows all, list kept")
        << QStringList{"pick .txt", "pick none"} << false << true << "" << all << 0;
    QTest::newRow("press after pick: filter stays, no build")
        << QStringList{"pick .doc", "press 0"} << true << false << ".doc"
        << "b.doc\n"
        << -1;
    // Going by this listing, option 0 leaves the extension off: "b.doc" becomes "b".
    QTest::newRow("press and refresh after pick: list rebuilt, still filtered")
        << QStringList{"pick .doc", "press 0", "refresh"} << false << false << ".doc"
        << "b\n"
        << 0;
    QTest::newRow("fold then refresh: lower-case filter matches both cases")
        << QStringList{"pick .txt", "press 3", "refresh"} << false << false << ".txt"
        << "a.txt\nc.TXT\nd.txt.bak\n"
        << 0;
    QTest::newRow("folder change after pick clears it") << QStringList{"pick .txt", "folder"} << false << false << ""
                                                        << "x.pdf\ny.txt\n"
                                                        << 0;
}

void TestNavigation::signalAndFilter()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, blinking);
    QFETCH(bool, keep);
    QFETCH(QString, tag);
    QFETCH(QString, listing);
    QFETCH(int, selectedRow);
    auto f = open();
    for (const QString &s : steps) {
        act(*f, s);
        // A failed check inside act only ends act, so the steps stop here at the first failure.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(f->Timer2->isActive(), blinking);
    // The colour is checked only when the button is still; while it blinks the colour alternates.
    if (!blinking)
        QCOMPARE(f->Command1->backColor(), Rest);
    QCOMPARE(f->KeepExtList, keep);
    QCOMPARE(f->List1->Tag, tag);
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), listing);
    if (selectedRow >= 0)
        QCOMPARE(f->List1->currentRow(), selectedRow);
}

void TestNavigation::blinkIsVisible()
{
    auto f = open();
    act(*f, QStringLiteral("press 0"));
    QVERIFY(f->Timer2->isActive());
    // Half a second between ticks.
    QCOMPARE(f->Timer2->interval(), 500);
    const auto faceAt = [&] {
        // The button is grabbed and a pixel near its left edge, at half height, is read, so the
        // colour is checked as painted and not only as stored.
        const QImage img = f->Command1->grab().toImage();
        return QColor(img.pixel(5, img.height() / 2));
    };
    QCOMPARE(faceAt(), QColor(224, 224, 224));
    // Each direct call of the handler swaps the colours: rest, then signal, then rest again.
    f->Timer2_Timer(); // the tick, without waiting 500 ms
    QCOMPARE(f->Command1->backColor(), Signal);
    QCOMPARE(faceAt(), QColor(255, 192, 192));
    f->Timer2_Timer();
    QCOMPARE(f->Command1->backColor(), Rest);
    QCOMPARE(faceAt(), QColor(224, 224, 224));
    // The real timer drives the same handler.
    QTRY_COMPARE_WITH_TIMEOUT(f->Command1->backColor(), Signal, 2000);
}

void TestNavigation::keyboardSelectionAppliesNothing()
{
    auto f = open();
    f->List1->setFocus();
    // Two presses of Down move the current row from 0 to 2, but no filter is applied: Tag stays
    // empty.
    QTest::keyClick(f->List1, Qt::Key_Down);
    QTest::keyClick(f->List1, Qt::Key_Down);
    QCOMPARE(f->List1->currentRow(), 2);
    QVERIFY(f->List1->Tag.isEmpty());
    QVERIFY(!f->KeepExtList);
    // A release with the right button applies whatever row is selected.
    const QRect r = f->List1->visualItemRect(f->List1->item(2));
    // A right-button click there applies row 2 and keeps the extension list.
    QTest::mouseClick(f->List1->viewport(), Qt::RightButton, {}, r.center());
    QCOMPARE(f->List1->Tag, f->List1->item(2)->text());
    QVERIFY(f->KeepExtList);
}

void TestNavigation::otherButtonsKeepTheSelection_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestNavigation::otherButtonsKeepTheSelection()
{
    QFETCH(Qt::MouseButton, button);
    auto f = open();
    act(*f, QStringLiteral("pick .txt"));
    const int picked = f->List1->currentRow();
    const int other = rowOf(f->List1, QStringLiteral(".doc"));
    QVERIFY(other >= 0 && other != picked);
    // The click lands on another row: the selection stays, and its release applies it again.
    const QRect r = f->List1->visualItemRect(f->List1->item(other));
    QTest::mouseClick(f->List1->viewport(), button, {}, r.center());
    QCOMPARE(f->List1->currentRow(), picked);
    QCOMPARE(f->List1->Tag, QStringLiteral(".txt"));
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("a.txt\nd.txt.bak\n"));
}

void TestNavigation::folderChangeClearsFilter()
{
    auto f = open();
    act(*f, QStringLiteral("pick .doc"));
    act(*f, QStringLiteral("press 2"));
    QVERIFY(f->Timer2->isActive());
    // The user opens the other folder in the folder list.
    const QString other = dir_->filePath("other");
    QListWidgetItem *entry = nullptr;
    for (int i = 0; i < f->Dir1->count(); ++i)
        if (f->Dir1->item(i)->data(Qt::UserRole).toString() == other)
            entry = f->Dir1->item(i);
    // The sibling folder is not listed, so the row above the current one, the parent, is activated
    // first.
    QVERIFY(entry == nullptr); // a sibling is not in the list; go up first
    emit f->Dir1->itemActivated(f->Dir1->item(f->Dir1->currentRow() - 1));
    for (int i = 0; i < f->Dir1->count(); ++i)
        if (f->Dir1->item(i)->data(Qt::UserRole).toString() == other)
            entry = f->Dir1->item(i);
    QVERIFY(entry);
    f->Dir1->setFocus();
    f->Dir1->setCurrentItem(entry);
    // Return on the chosen row opens that folder, as activating it would.
    QTest::keyClick(f->Dir1, Qt::Key_Return);
    QCOMPARE(f->File1.path(), testing::asShown(other));
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("x.pdf\ny.txt\n"));
    QVERIFY(f->List1->Tag.isEmpty());
    QVERIFY(!f->Timer2->isActive());
    QCOMPARE(f->Command1->backColor(), Rest);
    // The extension list is rebuilt for the new folder, with its selection back on row 0.
    QCOMPARE(f->List1->count(), 3);
    QCOMPARE(f->List1->currentRow(), 0);
}

void TestNavigation::aDriveKeepsItsCurrentFolder()
{
    // The start folder is inside the start-up drive; another drive has a sub-folder.
    const QString start = dir_->filePath("start");
    const QString second = dir_->filePath("other");
    testing::makeFiles(second, {"deeper/z.txt"});
    // The drive box shows each volume as its path followed by its label in brackets; the root has
    // no label.
    const QList<fs::Volume> volumes{{"/", {}}, {dir_->path(), "HOME"}, {second, "DATA"}};
    auto f = open(volumes);
    auto choose = [&](const QString &text) {
        const int i = f->Drive1->findText(text);
        QVERIFY(i >= 0);
        f->Drive1->setCurrentIndex(i);
        emit f->Drive1->activated(i);
    };
    // The listed folder is now the HOME drive's root folder, not its start folder.
    f->openFolder(testing::pathBytes(dir_->path())); // browse away from the start folder on the start-up drive
    choose(second + QStringLiteral(" [DATA]"));
    QCOMPARE(f->File1.path(), testing::asShown(second));
    f->openFolder(testing::pathBytes(second + QStringLiteral("/deeper")));
    choose(dir_->path() + QStringLiteral(" [HOME]"));
    // Returning to HOME lists its start folder rather than the folder last opened there.
    QCOMPARE(f->File1.path(), testing::asShown(start)); // the drive's current folder, not the last one visited
    choose(second + QStringLiteral(" [DATA]"));
    QCOMPARE(f->File1.path(), testing::asShown(second));
    // DATA's folder is listed again, not its sub-folder "deeper" that was opened earlier.
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("x.pdf\ny.txt\n"));
}

void TestNavigation::unreadableDriveReturnsToStartDrive()
{
    const QString start = dir_->filePath("start");
    const QString second = dir_->filePath("other");
    QTemporaryDir doomed;
    // The start folder itself is the start-up drive, so LastDrive is its text with the START
    // label.
    const QList<fs::Volume> volumes{{"/", {}}, {start, "START"}, {second, {}}, {doomed.path(), "USB"}};
    auto f = open(volumes);
    QCOMPARE(f->LastDrive, start + QStringLiteral(" [START]"));

    auto choose = [&](const QString &text) {
        const int i = f->Drive1->findText(text);
        QVERIFY(i >= 0);
        f->Drive1->setCurrentIndex(i);
        emit f->Drive1->activated(i);
    };
    choose(second);
    QCOMPARE(f->File1.path(), testing::asShown(second));
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("x.pdf\ny.txt\n"));

    // The temporary folder behind USB is removed before that drive is chosen.
    QVERIFY(doomed.remove()); // the medium is gone
    QString listingWhileBoxOpen;
    // Called while the message is showing, this records the listing at that moment, to prove
    // nothing was cleared before the box closed.
    desktop_.onMessage = [&] { listingWhileBoxOpen = f->RichTextBox1->text().remove(u'\r'); };
    choose(doomed.path() + QStringLiteral(" [USB]"));
    QCOMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages[0].text, QStringLiteral("Controllare il disco!"));
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: Impossibile trovare il percorso"));
    // Nothing was torn down while the box was open.
    QCOMPARE(listingWhileBoxOpen, QStringLiteral("x.pdf\ny.txt\n"));
    // Back on the start-up drive, not on the second one, and its folder is listed.
    QCOMPARE(f->Drive1->drive(), f->LastDrive);
    // After the error the start-up drive is chosen again and its folder is listed.
    QCOMPARE(f->File1.path(), testing::asShown(start));
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("a.txt\nb.doc\nc.TXT\nd.txt.bak\n"));
}

void TestNavigation::folderThatVanishedKeepsListing()
{
    auto f = open();
    const QString before = f->RichTextBox1->text().remove(u'\r');
    const QString title = f->windowTitle();
    // The parent row is taken before the folders are removed.
    QListWidgetItem *parent = f->Dir1->item(f->Dir1->currentRow() - 1);
    QVERIFY(removeFixtureUnder(*f));
    // Entering the parent fails with one error message; the folder list, listing and title stay as
    // they were.
    emit f->Dir1->itemActivated(parent);
    QCOMPARE(desktop_.messages.size(), 1);
    QVERIFY(desktop_.messages[0].title.startsWith(QStringLiteral("Errore: ")));
    QCOMPARE(f->Dir1->path(), dir_->filePath("start"));
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), before);
    QCOMPARE(f->windowTitle(), title);
}

void TestNavigation::realMessageBoxStyle()
{
    // RealDesktop shows a real modal QMessageBox, which whenModal reaches while it is open.
    app::RealDesktop real;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    testing::whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        QTest::keyClick(box, Qt::Key_F1); // no help file: harmless
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        // Accepting closes the box, so criticalBox returns and the checks below can run.
        box->accept();
    });
    real.criticalBox(nullptr, QStringLiteral("Errore: Periferica non disponibile"),
                     QStringLiteral("Controllare il disco!"));
    QCOMPARE(title, QStringLiteral("Errore: Periferica non disponibile"));
    QCOMPARE(text, QStringLiteral("Controllare il disco!"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

DVF_TEST_CLASS(TestNavigation);
#include "tst_window_options_filter.moc"
