/*
 * Reads a PDF back by running poppler's pdftotext and pdffonts and parsing what they print.
 * pages() splits the layout text at form feeds. words() parses the -bbox HTML into words with page
 * numbers and boxes in millimetres, which findWord() searches.
 */
#include "tests/support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace PdfText {

namespace {

// Standard output of the program as UTF-8. Empty when it does not finish within 30 s, crashes or
// exits with a non-zero code; standard error is not read.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// 25.4 mm to the inch and 72 points to the inch, so 1 pt ≈ 0.3528 mm; x = 100 pt becomes about
// 35.28 mm.
constexpr double mmPerPoint = 25.4 / 72.0;

} // namespace

QString layoutText(const QString& path)
{
    return run(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", path, "-"});
}

QStringList pages(const QString& path)
{
    // pdftotext closes every page with a form feed, so "a\fb\f" splits into "a", "b" and a blank
    // last piece, which is dropped. A failed run gives one blank piece and so an empty list.
    QStringList result = layoutText(path).split(QLatin1Char('\f'));
    if (!result.isEmpty() && result.last().trimmed().isEmpty())
        result.removeLast();
    return result;
}

QList<Word> words(const QString& path)
{
    const QString html = run(QStringLiteral("pdftotext"), {"-bbox", "-enc", "UTF-8", path, "-"});
    // Matches either the opening of a page element or a whole word element with its four
    // coordinates and text. Each page tag moves the count on, so the first page is 0.
    static const QRegularExpression element(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> result;
    int page = -1;
    for (auto it = element.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        Word word;
        word.page = page;
        // The word text is HTML-escaped in the output; fromHtml turns entities such as &amp; back
        // into characters.
        word.text = QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText();
        // pdftotext gives points from the top-left corner; each corner is scaled to millimetres.
        word.mm =
            QRectF(QPointF(m.captured(1).toDouble() * mmPerPoint, m.captured(2).toDouble() * mmPerPoint),
                   QPointF(m.captured(3).toDouble() * mmPerPoint, m.captured(4).toDouble() * mmPerPoint));
        result << word;
    }
    return result;
}

Word findWord(const QList<Word>& words, const QString& text, int page)
{
    for (const Word& word : words) {
        if (word.page == page && word.text == text)
            return word;
    }
    // Nothing matched: page -1 marks the word as not found.
    return Word{-1, {}, {}};
}

QString fonts(const QString& path)
{
    return run(QStringLiteral("pdffonts"), {path});
}

// Blank lines are dropped and runs of spaces folded to one, so layout spacing does not affect
// comparisons.
QStringList simplifiedLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    }
    return lines;
}

} // namespace PdfText
