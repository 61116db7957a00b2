#pragma once
// Reads a printed PDF back, page by page, with pdftotext (poppler-utils).
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace testing {

inline bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Each page's text, its lines as laid out on the page; empty when the file cannot be read.
inline QStringList pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // after the last page's form feed
    return pages;
}

// A page's lines, blanks at both ends of each taken off, empty lines left out.
inline QStringList pageLines(const QString &page)
{
    QStringList lines;
    for (const QString &l : page.split(u'\n')) {
        const QString t = l.trimmed();
        if (!t.isEmpty())
            lines << t;
    }
    return lines;
}

} // namespace testing
