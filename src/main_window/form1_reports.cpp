// The "Elenco" menu: totals per extension, the listing saved as text, the listed files exported
// for a spreadsheet, and a saved listing compared with the folder now. Each job runs off the
// window's thread (reports/report_job.h); only its result comes back here.
#include "common_dialogs/cls_com_dlg.h"
#include "main_window/form1.h"
#include "reports/comparison_window.h"
#include "reports/csv_export.h"
#include "reports/extension_summary.h"
#include "reports/report_job.h"
#include "reports/saved_listing.h"
#include "reports/summary_window.h"
#include "reports/whole_file.h"
#include "text/line_ends.h"
#include "view/rich_text_box.h"

#include <QFile>

namespace {

// Each filter is a run of description and pattern pairs, every piece ended by a bar, handed
// through askFile to the open and save dialogs.
const QString TextFilter = QStringLiteral("File di testo|*.txt|Tutti i file|*.*|");
const QString CsvFilter = QStringLiteral("File CSV|*.csv|Tutti i file|*.*|");
// Both kinds are offered because readSavedListing takes either a text listing or a CSV one, which
// Confronta_Click then tells apart by its kind.
const QString SavedFilter = QStringLiteral("Elenchi salvati|*.txt;*.csv|Tutti i file|*.*|");

// No saved listing of any real tree comes near this; a bigger file is refused before it is read.
constexpr qint64 LargestSavedListing = qint64(2) << 30;

// Text in UTF-8 with the system's line ends, whatever ends its lines now.
QByteArray withSystemLineEnds(const QString &text)
{
#ifdef Q_OS_WIN
    // On Windows every line end, whatever it was, becomes CR LF before the text is encoded.
    return text::toCrLf(text).toUtf8();
#else
    // Elsewhere the line ends are first made uniform as CR LF, and the UTF-8 bytes are then
    // brought down to LF.
    return text::toLf(text::toCrLf(text).toUtf8());
#endif
}

// The facts of a walk, or unknown for each file when the walk read none.
std::shared_ptr<const std::vector<fs::ListedFacts>> factsOf(const fs::FolderContents &contents)
{
    // Facts are used only when there is exactly one per file; otherwise, for example three files
    // and no facts, three default entries are made so that summarize and writeCsv can index both
    // lists alike.
    if (contents.facts && qsizetype(contents.facts->size()) == contents.files->size())
        return contents.facts;
    return std::make_shared<const std::vector<fs::ListedFacts>>(size_t(contents.files->size()));
}

} // namespace

QString Form1::askFile(bool save, const QString &title, const QString &filter, const QString &defExt)
{
    // A fileDialog_ that is set replaces both dialogs, and its answer is returned as it is.
    if (fileDialog_)
        return fileDialog_(this, save, title, filter, defExt);
    clsComDlg dialogs(printers_);
    // The dialog opens in the folder of the last listing built, or in the file list's folder when
    // no listing was built yet.
    const QString start = fs::shownPath(lastBuildFolder_.isEmpty() ? File1.pathBytes() : lastBuildFolder_);
    return save ? dialogs.ShowSave(this, title, start, filter, defExt) : dialogs.ShowOpen(this, title, start, filter);
}

bool Form1::isReporting() const
{
    // A job that is still held but has finished does not count, so it never blocks a new report.
    return report_ && report_->isRunning();
}

void Form1::runReport(const QString &title, std::function<std::function<void()>(fs::WalkControl &)> work)
{
    // The previous job is replaced without a check; every caller tests isReporting first, so only
    // one job runs at a time.
    auto *job = new reports::ReportJob(this, title, std::move(work));
    report_ = job;
    job->start();
}

Form1::FactsWalk Form1::factsWalk() const
{
    // Copies: the walk runs on its own thread, and may outlive the window.
    return [reader = reportWalk_, deadline = waits_.deadlineMs](const fs::Path &folder, bool tree, bool facts,
                                                                fs::WalkControl &control) {
        // Each call sets these on the caller's control; the deadline is the one copied when
        // factsWalk was made, so a later change to waits_ does not reach a walk already handed
        // out.
        control.facts = facts;
        control.descend = tree;
        control.folderDeadlineMs = deadline;
        return reader(folder, control);
    };
}

void Form1::reportWritten(const QString &path, int outcome, const QString &why)
{
    // Only a failure is reported; any other outcome says nothing.
    if (reports::WholeFile::Outcome(outcome) != reports::WholeFile::Outcome::Failed)
        return;
    app::showError(*desktop_, this, QStringLiteral("file non scritto"),
                   QStringLiteral("Impossibile scrivere \"%1\": %2. Quello che c'era con questo nome non è stato "
                                  "toccato.")
                       .arg(path, why));
}

void Form1::Riepilogo_Click()
{
    // With no listing built there is nothing to summarize.
    if (isReporting() || lastBuildFolder_.isEmpty())
        return;
    // These are copied on the window's thread, so a listing built while the job runs cannot change
    // what the job reads.
    const fs::Path folder = lastBuildFolder_;
    const bool tree = lastBuild_.names->isTree();
    const listing::Options options = lastBuild_.options;
    const QString filter = lastBuild_.filter;
    runReport(
        QStringLiteral("Riepilogo per estensione"),
        [this, walk = factsWalk(), folder, tree, options, filter](fs::WalkControl &control) -> std::function<void()> {
            fs::FolderContents contents;
            try {
                contents = walk(folder, tree, true, control);
            } catch (const inherited::DvfError &e) {
                // The error is not shown from the job's thread; it goes back as a function that
                // reports it on the window's.
                return [this, e] { reportFolderError(e); };
            }
            reports::Summary summary = reports::summarize(*contents.files, *factsOf(contents), options, filter);
            // The contents travel with the result so that the skipped entries are reported once
            // the summary window is up.
            return [this, summary = std::move(summary), folder, contents]() mutable {
                auto *window = new reports::SummaryWindow(this, std::move(summary), fs::shownPath(folder));
                window->show();
                reportSkipped(contents);
            };
        });
}

void Form1::saveText(const QString &title, const QString &text)
{
    const QString path = askFile(true, title, TextFilter, QStringLiteral("txt"));
    // An empty path is a dialog that was cancelled; a job is checked for only after the dialog,
    // which runs first.
    if (path.isEmpty() || isReporting())
        return;
    // The text is shared, not copied: its bytes are made on the job's thread.
    runReport(title, [this, path, text](fs::WalkControl &control) -> std::function<void()> {
        const QByteArray bytes = withSystemLineEnds(text);
        const reports::WholeFile written = reports::writeWholeFile(path, [&](const reports::Writer &write) {
            // In pieces, so that "Annulla" is heard while a slow disk takes them.
            constexpr qsizetype Piece = 1 << 20;
            // With 1 MiB pieces, 2.5 MiB of text is written as 1 MiB, 1 MiB and 0.5 MiB; returning
            // false, on a stop or on a failed write, ends the write early.
            for (qsizetype at = 0; at < bytes.size(); at += Piece) {
                if (control.stop || !write(QByteArrayView(bytes).sliced(at, std::min(Piece, bytes.size() - at))))
                    return false;
            }
            return true;
        });
        return [this, path, written] { reportWritten(path, int(written.outcome), written.why); };
    });
}

void Form1::SalvaElenco_Click()
{
    saveText(QStringLiteral("Salva l'elenco"), RichTextBox1->text());
}

void Form1::EsportaCsv_Click()
{
    if (isReporting() || lastBuildFolder_.isEmpty())
        return;
    // The file is asked for only once a job can start and a listing exists to export.
    const QString path = askFile(true, QStringLiteral("Esporta in CSV"), CsvFilter, QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    const fs::Path folder = lastBuildFolder_;
    const bool tree = lastBuild_.names->isTree();
    const listing::Options options = lastBuild_.options;
    const QString filter = lastBuild_.filter;
    runReport(QStringLiteral("Esporta in CSV"),
              [this, walk = factsWalk(), path, folder, tree, options,
               filter](fs::WalkControl &control) -> std::function<void()> {
                  fs::FolderContents contents;
                  try {
                      contents = walk(folder, tree, true, control);
                  } catch (const inherited::DvfError &e) {
                      return [this, e] { reportFolderError(e); };
                  }
                  const auto facts = factsOf(contents);
                  const reports::WholeFile written = reports::writeWholeFile(path, [&](const reports::Writer &write) {
                      // The sink refuses every piece once a stop is asked for, which ends
                      // writeCsv.
                      return reports::writeCsv(*contents.files, *facts, options, filter,
                                               [&](const QByteArray &piece) { return !control.stop && write(piece); });
                  });
                  return [this, path, written, contents] {
                      reportWritten(path, int(written.outcome), written.why);
                      // Skipped entries are reported only when the file was written.
                      if (written.outcome == reports::WholeFile::Outcome::Written)
                          reportSkipped(contents);
                  };
              });
}

void Form1::Confronta_Click()
{
    if (isReporting() || lastBuildFolder_.isEmpty())
        return;
    const QString path = askFile(false, QStringLiteral("Confronta con un elenco salvato"), SavedFilter, QString());
    if (path.isEmpty())
        return;
    const fs::Path folder = lastBuildFolder_;
    runReport(QStringLiteral("Confronta con un elenco salvato"),
              [this, walk = factsWalk(), path, folder](fs::WalkControl &control) -> std::function<void()> {
                  auto refuse = [this](const QString &why,
                                       const QString &title = QStringLiteral("il file non è un elenco")) {
                      return [this, why, title] { app::showError(*desktop_, this, title, why); };
                  };
                  QFile file(path);
                  // A file that cannot be opened gets its own title; every other refusal uses the
                  // default one.
                  if (!file.open(QIODevice::ReadOnly))
                      return refuse(QStringLiteral("Impossibile leggere \"%1\": %2.").arg(path, file.errorString()),
                                    QStringLiteral("file non letto"));
                  if (file.size() > LargestSavedListing)
                      return refuse(QStringLiteral("\"%1\" è troppo grande per essere un elenco salvato.").arg(path));
                  const auto read = reports::readSavedListing(file.readAll());
                  file.close();
                  // The read gives either the reason the file is not a listing or the listing
                  // itself.
                  if (const QString *why = std::get_if<QString>(&read))
                      return refuse(*why);
                  const reports::SavedListing &saved = std::get<reports::SavedListing>(read);
                  // A stop before the walk brings nothing back: the empty function leaves the
                  // window as it was.
                  if (control.stop)
                      return {};
                  const bool csv = saved.kind == reports::SavedListing::Kind::Csv;
                  fs::FolderContents contents;
                  try {
                      // The saved listing decides whether subfolders are walked, and facts are
                      // read only for a CSV listing, the only kind whose facts are compared.
                      contents = walk(folder, saved.hasSubfolders(), csv, control);
                  } catch (const inherited::DvfError &e) {
                      return [this, e] { reportFolderError(e); };
                  }
                  const auto facts = factsOf(contents);
                  reports::Comparison comparison =
                      reports::compareListing(saved, *contents.files, csv ? facts.get() : nullptr);
                  return [this, path, folder, csv, contents, comparison = std::move(comparison)]() mutable {
                      reports::ComparisonWindow::Actions actions;
                      // The entries are shared with the open action, so they last as long as the
                      // comparison window can ask for one.
                      const std::shared_ptr<const fs::FolderEntries> files = contents.files;
                      actions.open = [this, folder, files](qsizetype entry) {
                          withUsableFile(fs::joinPath(folder, files->bytes(entry)), [this](const fs::Path &file) {
                              launch(app::fileUrl(file), QStringLiteral("Impossibile aprire il file!"));
                          });
                      };
                      actions.save = [this](const QString &what, const QStringList &lines) {
                          // Lines are joined with LF; saveText then gives them the system's line
                          // ends.
                          saveText(QStringLiteral("Salva l'elenco dei file %1").arg(what.toLower()),
                                   lines.join(u'\n') + u'\n');
                      };
                      actions.print = [this](const QString &, const QStringList &lines) {
                          // The joined text is passed as the text to print, so the job lays out
                          // these lines instead of the view's, its counts taken from them.
                          printThroughDialog(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
                      };
                      auto *window = new reports::ComparisonWindow(this, std::move(comparison), csv, path,
                                                                   fs::shownPath(folder), std::move(actions));
                      window->show();
                      reportSkipped(contents);
                  };
              });
}
