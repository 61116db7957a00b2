// Drive and folder changes: each lists the new folder.
#include "main_window/form1.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"
#include "inherited/guard.h"

#include <QTimer>

void Form1::Drive1_Change()
{
    try {
        Dir1->setDrivePath(Drive1->drive());
    } catch (const inherited::DvfError &e) {
        app::showError(*desktop_, this, e, QStringLiteral("Controllare il disco!"));
        // Back to the start-up drive; its own change event lists it. Should that fail too,
        // the recursion ends here, as the drive then no longer changes.
        inherited::guarded("Form1::Drive1_Change", [&] { Drive1->setDrive(LastDrive); });
    }
}

void Form1::Dir1_Change(const QByteArray &folder)
{
    File1.setPath(folder, Dir1->takeFiles()); // the build below lists them
    List1->Tag.clear();
    KeepExtList = false;
    Timer2->stop();
    Command1->setBackColor(RefreshRestColor);
    Dravina();
}
