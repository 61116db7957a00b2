/*
 * Rebuilds the window's file listing: it takes the start number, clears the text and re-reads the
 * folder, lets listing::build make the text from the names and check boxes, then sets the text,
 * restores the caret, writes the counts in the title and the next start number in Text1. The
 * extension list is cleared and refilled only when KeepExtList is false.
 */
#include "file_actions/form2.h"
#include "listing/listing_core.h"
#include "main_window/form1.h"
#include "view/rich_text_box.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

void Form1::Dravina()
{
    // No failure leaves a build: it ends where it happened and what was done stays done.
    try {
        // 1. Start value.
        listing::RunningNumber start;
        if (Check1->isChecked()) {
            // A start text that is not a whole number is ignored and the build starts at 1.
            if (auto typed = listing::RunningNumber::parse(Text1->text()))
                start = *typed;
        }

        // 2. Reset the window and re-read the folder.
        RichTextBox1->setText(QString());
        Label2->setCaption(QString());
        VScroll1->hide();
        form2()->hide();
        File1.refresh();

        // 3. and 4. Extension list and names.
        listing::Input in;
        in.names = &File1.names();
        in.start = start;
        in.options.hideExtensions = Check2[0]->value() == 1;
        in.options.numbering = Check2[1]->value() == 1;
        in.options.groupsOfTen = Check2[2]->value() == 1;
        // Any value other than 0 turns folding on here, while the three options above need exactly
        // 1.
        in.options.foldExtensionCase = Check2[3]->value() != 0;
        in.filter = List1->Tag;
        in.rebuildExtensions = !KeepExtList;
        if (!KeepExtList)
            List1->clear();
        const QString progressCaption = QStringLiteral("Dravina files directory by Vindrasco - n°");
        const listing::Result r = listing::build(in, [&](qsizetype index) {
            // The title counts from 1 and changes at indexes 0, 10, 20: the eleventh name shows
            // n°11.
            setWindowTitle(progressCaption + QString::number(index + 1));
        });
        if (!KeepExtList)
            List1->addSortedBatch(r.extensionRows);
        ExtHidden = r.extensionCut;

        // 5. Caret hand-over.
        if (SavedSelStart) {
            RestoreSelStart = SavedSelStart;
            SavedSelStart.reset();
        }
        // 6. The text, in one assignment.
        RichTextBox1->setText(r.text);
        // 7. Caret restore.
        if (RestoreSelStart) {
            RichTextBox1->setSelStart(*RestoreSelStart);
            RestoreSelStart.reset();
        }
        // 8. Counts.
        setWindowTitle(AppCaption + QStringLiteral(" | Presenti:") + QString::number(r.present)
                       + QStringLiteral(" - Visualizzati:") + r.finalNumber.minusOne());
        // 9. Next start number.
        Text1->setText(r.finalNumber.text());
        // 10.
        if (!KeepExtList)
            List1->setCurrentRow(0);
        // 11.
        RichTextBox1->setFocus();
    } catch (...) {
    }
}
