// The listing build: the folder re-read, the listing core run, the result shown.
#include "inherited/guard.h"
#include "listing/listing_core.h"
#include "main_window/form1.h"
#include "view/rich_text_box.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

void Form1::Dravina()
{
    // No failure leaves a build: it ends where it happened and what was done stays done.
    inherited::guarded("Dravina", [&] {
        // A tree's walk may be stopped, and the listing then stays: it goes once the walk is over.
        if (!loader_->trees()) {
            resetForBuild();
            // The old names go first: a big folder is not held twice while it is read again.
            File1.clearNames();
        }
        // The read answers with the names the build lists (folderLoaded).
        loader_->request(File1.pathBytes(), navigation::FolderLoader::Purpose::Refresh);
    });
}

QString Form1::countsCaption() const
{
    return AppCaption + QStringLiteral(" | Presenti:") + QString::number(presentCount_)
        + QStringLiteral(" - Visualizzati:") + shownCount_;
}

void Form1::resetForBuild()
{
    RichTextBox1->setText(QString());
    Label2->setCaption(QString());
    VScroll1->hide();
    form2()->hide();
    lastBuild_ = {}; // the view no longer shows what it was built from
}

void Form1::buildListing()
{
    inherited::guarded("Dravina", [&] {
        // The start number: 1, or the start box when numbering from it.
        listing::RunningNumber start;
        if (Check1->isChecked()) {
            if (auto typed = listing::RunningNumber::parse(Text1->text()))
                start = *typed;
        }

        // The extension list (unless a pick keeps it) and the names.
        listing::Input in;
        in.names = File1.entries();
        in.start = start;
        in.options.hideExtensions = Check2[0]->value() == 1;
        in.options.numbering = Check2[1]->value() == 1;
        in.options.groupsOfTen = Check2[2]->value() == 1;
        in.options.foldExtensionCase = Check2[3]->value() != 0;
        in.filter = List1->Tag;
        in.rebuildExtensions = !KeepExtList;
        if (!KeepExtList)
            List1->clear();
        const QString progressCaption = QStringLiteral("Dravina files directory by Vindrasco - n°");
        lastBuild_ = in;
        lastBuildFolder_ = File1.pathBytes();
        // A caret saved by the rename dialog is restored after the text is set.
        if (SavedSelStart) {
            RestoreSelStart = SavedSelStart;
            SavedSelStart.reset();
        }
        // The text goes into the view as it is made, a piece at a time: a big listing is never
        // held beside the view's own copy.
        listing::Result r;
        {
            view::RichTextBox::Writer writer(*RichTextBox1, listing::textSizeHint(in));
            r = listing::build(
                in, [&](qsizetype index) { captions_->set(progressCaption + QString::number(index + 1)); },
                [&writer](QStringView piece) { writer.append(piece); });
        }
        if (!KeepExtList)
            List1->addSortedBatch(r.extensionRows);
        ExtHidden = r.extensionCut;

        // Caret restore.
        if (RestoreSelStart) {
            RichTextBox1->setSelStart(*RestoreSelStart);
            RestoreSelStart.reset();
        }
        // The counts in the caption (kept for the printed header too).
        presentCount_ = r.present;
        shownCount_ = r.finalNumber.minusOne();
        captions_->setNow(countsCaption());
        // The number the next build would start from.
        Text1->setText(r.finalNumber.text());
        // From now on a change on disk of what was listed lights the refresh signal.
        watch_->watch(File1.pathBytes(), File1.entries());
        // A rebuilt extension list starts on " Non filtrare".
        if (!KeepExtList)
            List1->setCurrentRow(0);
        RichTextBox1->setFocus();
        hasListed_ = true;
        emit listed();
    });
}
