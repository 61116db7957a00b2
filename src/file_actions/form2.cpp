#include "file_actions/form2.h"
#include "inherited/errors.h"
#include "background/may_hang.h"
#include "fs/file_ops.h"
#include "fs/names.h"
#include "fs/paths.h"
#include "fs/volumes.h"
#include "inherited/guard.h"
#include "text/shown_name.h"
#include "inherited/units.h"
#include "inherited/key_codes.h"
#include "text/affix.h"

#include <QFile>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <utility>

using namespace inherited;

RenameDialogSizes renameDialogSizes(qsizetype chars, float buttonWidth, float textLeft, float screenWidth)
{
    RenameDialogSizes s;
    s.textWidth = float(84 * chars);
    s.outerWidth = buttonWidth + s.textWidth + textLeft + 120;
    s.buttonLeft = textLeft + s.textWidth + 20;
    s.left = (screenWidth - s.outerWidth) / 2;
    return s;
}

QByteArray renameTargetBytes(const QByteArray &source, const QString &shownSource, const QString &typed)
{
    // As the dialog showed it: the path's shown text, with the system's own separators.
    const QString full = fs::shownPath(source);
    if (full != shownSource)
        return fs::pathOf(typed);
    const text::Affix kept = text::affix(full, typed);
    const qsizetype same = kept.prefix, sameEnd = kept.suffix;
    // The longest run of source bytes at each end whose text is within what stayed the same.
    qsizetype headBytes = 0, headChars = 0;
    for (qsizetype b = 1; b <= source.size(); ++b) {
        const QString s = fs::shownPath(source.first(b));
        if (s.size() <= same && s.size() >= headChars && full.startsWith(s)) {
            headBytes = b;
            headChars = s.size();
        }
    }
    qsizetype tailBytes = 0, tailChars = 0;
    for (qsizetype b = 1; b <= source.size() - headBytes; ++b) {
        const QString s = fs::shownPath(source.last(b));
        if (s.size() <= sameEnd && s.size() >= tailChars && full.endsWith(s)) {
            tailBytes = b;
            tailChars = s.size();
        }
    }
    const QString middle = typed.mid(headChars, typed.size() - headChars - tailChars);
    return source.first(headBytes) + fs::pathOf(middle) + source.last(tailBytes);
}

Form2::Form2(const QWidget *mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(mainWindow)
{
    setAttribute(Qt::WA_DeleteOnClose); // the close box unloads it
    setWindowTitle(QStringLiteral("Rinomina file"));
    const int clientW = twipsToPxX(11565), clientH = twipsToPxY(465);
    setFixedHeight(clientH);
    resize(clientW, clientH);

    Text1 = new TaggedLineEdit(this);
    placeTwips(Text1, 30, 60, 10125, 345);
    QPalette pal = Text1->palette();
    pal.setColor(QPalette::Base, QColor(255, 255, 192));
    Text1->setPalette(pal);

    Command1 = new QPushButton(QStringLiteral("Rinomina"), this);
    placeTwips(Command1, 10230, 60, 1305, 375);
    Command1->setAutoDefault(false);
    Command1->setDefault(false);
    setTabOrder(Text1, Command1);

    connect(Text1, &QLineEdit::textChanged, this, [this] { guarded("Form2::Text1_Change", [&] { Text1_Change(); }); });
    connect(Command1, &QPushButton::clicked, this,
            [this] { guarded("Form2::Command1_Click", [&] { Command1_Click(); }); });
    Text1->installEventFilter(this);
    // Only the left edge follows the text; the dialog first stands at mid-height.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(x(), screen->geometry().center().y() - clientH / 2);
    Form_Load();
}

void Form2::Form_Load()
{
    setWindowIcon(main_->windowIcon());
    // The sizing allows 84 twips a character: the main window's small face fits it.
    setFont(main_->font());
}

bool Form2::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Text1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        guarded("Form2::Text1_KeyDown", [&] { Text1_KeyDown(inherited::keyCodeOf(k), k->modifiers()); });
    }
    return QWidget::eventFilter(watched, e);
}

void Form2::Text1_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    if (keyCode == 13)
        Command1_Click();
}

void Form2::Text1_Change()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const float screenW = screen ? pxToTwipsX(screen->geometry().width()) : 0;
    const RenameDialogSizes s =
        renameDialogSizes(Text1->text().size(), widthTwips(Command1), leftTwips(Text1), screenW);
    setWidthTwips(Text1, s.textWidth);
    // The outer width includes the frame; the client area gets what the frame leaves.
    const int frame = frameGeometry().width() - width();
    setFixedWidth(qMax(0, twipsToPxX(s.outerWidth) - frame));
    setLeftTwips(Command1, s.buttonLeft);
    move(twipsToPxX(s.left), y());
}

void Form2::Command1_Click()
{
    if (moving() || renameWait_)
        return;
    const QByteArray source = SourcePath;
    const QByteArray target = renameTargetBytes(SourcePath, Text1->Tag, Text1->text());
    // The rename may wait for a file system that does not answer: off the window's thread.
    struct Outcome {
        bool inPlace = false;
        std::optional<DvfError> error;
    };
    background::Answer<Outcome> answer;
    auto over = [this] {
        Command1->setEnabled(true);
        if (waitDialog_)
            waitDialog_->hide();
    };
    answer.done = [this, target, over](Outcome outcome) {
        over();
        if (outcome.error)
            setWindowTitle(QStringLiteral("Rinomina file: ") + outcome.error->description());
        else if (!outcome.inPlace)
            startMove(target); // another file system: the copy runs off the window's thread
        else
            emit renamed();
    };
    answer.slow = [this, source] {
        if (!waitDialog_) {
            waitDialog_ = new app::WaitDialog(this);
            connect(waitDialog_, &app::WaitDialog::canceled, this, [this] {
                if (renameWait_)
                    renameWait_->cancel();
            });
        }
        waitDialog_->showForFile(source);
    };
    answer.expired = [this, over] {
        over();
        setWindowTitle(QStringLiteral("Rinomina file: ") + errorFor(Cause::NoAnswer).description());
    };
    auto rename = [source, target]() -> Outcome {
        try {
            fs::requireKeepableName(source, target);
            return {fs::renameInPlace(source, target), std::nullopt};
        } catch (const DvfError &e) {
            return {false, e};
        } catch (...) {
            return {false, errorFor(Cause::Unexpected)};
        }
    };
    Command1->setEnabled(false);
    // It touches the source's volume and the target's: it waits behind a call stuck on them, and a
    // target on a share that stopped answering holds nothing of the source's volume.
    renameWait_ = background::callMayHang<Outcome>(this, std::move(rename), std::move(answer), limits_,
                                                   {fs::volumeKeys({source, target}), {}});
}

void Form2::startMove(const QByteArray &target)
{
    move_ = new file_actions::MoveJob(SourcePath, target, this);
    Text1->setEnabled(false);
    Command1->setEnabled(false);
    // Shown only when the move lasts longer than half a second.
    progress_ = std::make_unique<QProgressDialog>();
    progress_->setWindowTitle(QStringLiteral("Spostamento del file"));
    progress_->setCancelButtonText(QStringLiteral("Annulla"));
    progress_->setRange(0, 1000);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(500);
    progress_->setWindowIcon(windowIcon());
    const QString name = text::shownName(target.mid(target.lastIndexOf('/') + 1));
    auto label = [name](qint64 done, qint64 total) {
        const QLocale locale(QLocale::Italian, QLocale::Italy); // "1,5 GB", whatever the session's language
        return QStringLiteral("Spostamento di \"%1\": %2 di %3")
            .arg(name, locale.formattedDataSize(done, 1, QLocale::DataSizeTraditionalFormat),
                 locale.formattedDataSize(total, 1, QLocale::DataSizeTraditionalFormat));
    };
    progress_->setLabelText(label(0, 0));
    progress_->setValue(0);
    connect(progress_.get(), &QProgressDialog::canceled, move_, &file_actions::MoveJob::cancel);
    connect(move_, &file_actions::MoveJob::progress, this, [this, label](qint64 done, qint64 total) {
        progress_->setLabelText(label(done, total));
        progress_->setValue(total > 0 ? int(done * 1000 / total) : 0);
    });
    connect(move_, &file_actions::MoveJob::finished, this,
            [this](const std::optional<DvfError> &error) { guarded("Form2 move", [&] { moveEnded(error); }); });
    move_->start(std::exchange(pauseNextMove, false));
}

void Form2::releaseMove()
{
    progress_.reset();
    if (move_) {
        move_->disconnect(this);
        std::exchange(move_, nullptr)->deleteLater(); // it may be inside its own signal
    }
    Text1->setEnabled(true);
    Command1->setEnabled(true);
}

void Form2::moveEnded(const std::optional<DvfError> &error)
{
    releaseMove();
    if (error) {
        // A cancelled move is no failure to report: the source is as it was.
        setWindowTitle(error->number() == err::UserInterrupt
                           ? QStringLiteral("Rinomina file")
                           : QStringLiteral("Rinomina file: ") + error->description());
        return;
    }
    emit renamed();
}

void Form2::stopMove()
{
    if (!move_)
        return;
    move_->cancel();
    releaseMove();
}

void Form2::closeEvent(QCloseEvent *e)
{
    // The move's own "Annulla" stops it; the dialog stays until the move is over.
    if (moving()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}
