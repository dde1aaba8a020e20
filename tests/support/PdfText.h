#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// Reads a real PDF back with the poppler command-line tools, as a person would read the
// printed page.
namespace PdfText {

// The text laid out as on the page (pdftotext -layout); pages end with a form feed.
// Empty when the tool fails.
QString layoutText(const QString& path);
// The same text as separate pages.
QStringList pages(const QString& path);

struct Word
{
    int page = 0;
    QString text;
    QRectF mm; // from the top-left corner of the paper
};
// Every word with its box (pdftotext -bbox).
QList<Word> words(const QString& path);
// The first word with this text, or an empty word with page -1.
Word findWord(const QList<Word>& words, const QString& text, int page = 0);

// The non-blank lines of a text with their blanks folded, to compare a page's text with
// the lines it was drawn from.
QStringList simplifiedLines(const QString& text);

// The font table (pdffonts).
QString fonts(const QString& path);

} // namespace PdfText
