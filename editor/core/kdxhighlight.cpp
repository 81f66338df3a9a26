/*
 * Splits one line of program text into styled runs for the editor. HighlightKdxLine first settles
 * the cases that style a whole line, then scans from left to right, and Add joins neighbouring
 * runs of one style. The runs cover a non-empty line from end to end without holes. The only state
 * between lines is the block comment flag, so lines have to be passed in order, each with the flag
 * the previous one left.
 */
#include "editor/core/kdxhighlight.h"

#include "language/tokenizer.h"

#include <QSet>
#include <QStringList>

namespace {

// The sets built here are function-local statics, filled on first use. Lookup is case-sensitive:
// "IF" is a keyword, "if" is not.
QSet<QString> Words(std::initializer_list<const char*> list)
{
    QSet<QString> s;
    for (const char* w : list)
        s.insert(QString::fromLatin1(w));
    return s;
}

const QSet<QString>& Keywords()
{
    static const QSet<QString> s = Words({"END", "PROGEND", "PROGRESET", "DELAY", "SET", "WAIT", "IF", "ELSE", "ENDIF",
                                          "WHILE", "ENDWHILE", "RETURN", "WAITPOS", "JUMP"});
    return s;
}

const QSet<QString>& MotionCommands()
{
    static const QSet<QString> s =
        Words({"MOVEPTP", "MOVETOCIRC", "MOVELIN", "MOVELIN_REL", "MOVETOWERLIN", "MOVETOWERLIN_REL", "DOCIRC", "DOARC",
               "PABS", "PREL", "VABS", "VREL", "HOME", "BRAKE", "STOP"});
    return s;
}

const QSet<QString>& Functions()
{
    static const QSet<QString> s = Words({"sin", "cos", "tg", "ctg", "asin", "acos", "sqrt", "min", "max"});
    return s;
}

const QSet<QString>& ConstCharWords()
{
    static const QSet<QString> s =
        Words({"INPUTS", "OUTPUTS", "CFGINT_MODBUS", "CFGINT_TICK", "CircX", "CircY", "CircR", "CircA", "LinX", "LinY",
               "LinVel", "LinAcc", "VisionNew", "VisionNo", "VisionX", "VisionY", "VisionA"});
    return s;
}

const QSet<QString>& ConstCharOn()
{
    static const QSet<QString> s =
        Words({"XYO_LEFT",  "XYO_RIGHT",        "XYO_AUTO",   "OPEN",         "CLOSE",    "ON",          "HIGH",
               "M_DISABLE", "M_ENABLE",         "M_SPEED",    "M_POS_SEARCH", "M_POS_OK", "M_POS_ERROR", "M_HOMING",
               "M_FAULT",   "M_POS_CORRECTION", "M_POS_LIML", "M_POS_LIMR",   "RIS",      "FALL",        "RIS_FALL"});
    return s;
}

const QSet<QString>& ConstCharOff()
{
    static const QSet<QString> s = Words({"OFF", "LOW"});
    return s;
}

// Counts the characters from `from` to the end, so a trailing letter fails the word. The
// comparison with '9' shuts out the non-ASCII digits that isDigit accepts.
bool AllDigits(const QString& s, int from, int minDigits, int maxDigits)
{
    const int n = int(s.size()) - from;
    if (n < minDigits || n > maxDigits)
        return false;
    for (int i = from; i < s.size(); ++i)
        if (!s.at(i).isDigit() || s.at(i).unicode() > '9')
            return false;
    return true;
}

// Prefix followed by digits, the whole word.
bool PrefixDigits(const QString& w, std::initializer_list<const char*> prefixes, int minDigits, int maxDigits)
{
    // A prefix that matches with the wrong digits does not end the search. With 1 to 2 digits
    // "IN12" passes, while "IN" and "IN123" fail.
    for (const char* p : prefixes) {
        const QLatin1String prefix(p);
        if (w.startsWith(prefix) && AllDigits(w, int(prefix.size()), minDigits, maxDigits))
            return true;
    }
    return false;
}

bool IsConstChar(const QString& w)
{
    return ConstCharWords().contains(w) || PrefixDigits(w, {"IN", "OUT", "TIMA", "TIMB", "CFGINT_IN"}, 1, 2)
           || PrefixDigits(w,
                           {"AIN", "M", "VactM", "VmaxM", "AccM", "DecM", "PosM", "LimLM", "LimRM", "StatM", "STATM",
                            "ENC", "XENC", "PTPM", "CircX"},
                           1, 1);
}

// The first set that holds the word wins, so a word added to two sets takes the style tested
// earlier.
int WordStyle(const QString& w)
{
    if (Keywords().contains(w))
        return KdxKeyword;
    if (MotionCommands().contains(w))
        return KdxMotionCmd;
    if (Functions().contains(w))
        return KdxFunction;
    if (IsConstChar(w))
        return KdxConstChar;
    if (ConstCharOn().contains(w))
        return KdxConstCharOn;
    if (ConstCharOff().contains(w))
        return KdxConstCharOff;
    return KdxDefault;
}

// Letters of any alphabet count, so a word with Polish letters stays in one piece.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
bool IsAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

bool IsSymbol(QChar c)
{
    static const QString symbols = QStringLiteral("]}{()[><-:?~=+!^;,");
    return symbols.contains(c);
}

// Length of a number at i (0 when none): 0x and digits with an optional l/L; digits with
// an optional point and digits, an optional exponent and an optional l L d D f F.
int NumberLength(const QString& s, int i)
{
    // The caller passes the index of a digit, so the result is at least 1 and the scan moves on.
    // "1.5e-3f" is taken whole and gives 7.
    const int n = int(s.size());
    int j = i;
    if (s.at(j) == QLatin1Char('0') && j + 2 < n && (s.at(j + 1) == QLatin1Char('x') || s.at(j + 1) == QLatin1Char('X'))
        && IsAsciiDigit(s.at(j + 2))) {
        j += 2;
        while (j < n && IsAsciiDigit(s.at(j)))
            ++j;
        if (j < n && (s.at(j) == QLatin1Char('l') || s.at(j) == QLatin1Char('L')))
            ++j;
        return j - i;
    }
    while (j < n && IsAsciiDigit(s.at(j)))
        ++j;
    // The point is taken only with a digit after it: "5." gives 1 and leaves the point to the
    // caller.
    if (j + 1 < n && s.at(j) == QLatin1Char('.') && IsAsciiDigit(s.at(j + 1))) {
        j += 2;
        while (j < n && IsAsciiDigit(s.at(j)))
            ++j;
    }
    if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
        // Looks ahead with k and commits to j only after a digit, so "1e+" gives 1 and not 3.
        int k = j + 1;
        if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-')))
            ++k;
        if (k < n && IsAsciiDigit(s.at(k))) {
            while (k < n && IsAsciiDigit(s.at(k)))
                ++k;
            j = k;
        }
    }
    if (j < n && QStringLiteral("lLdDfF").contains(s.at(j)))
        ++j;
    return j - i;
}

void Add(QVector<KdxRun>& runs, int start, int length, int style)
{
    if (length <= 0)
        return;
    // Two symbols such as "((" end up as one run of length 2. This works only when runs are added
    // in rising order.
    if (!runs.isEmpty() && runs.last().style == style && runs.last().start + runs.last().length == start) {
        runs.last().length += length;
        return;
    }
    runs.append(KdxRun{start, length, style});
}

// Scans a line for the comment state only (a line too long to highlight).
void CarryCommentState(const QString& line, bool* inBlock)
{
    const int n = int(line.size());
    for (int i = 0; i < n; ++i) {
        if (*inBlock) {
            if (line.at(i) == QLatin1Char('*') && i + 1 < n && line.at(i + 1) == QLatin1Char('/')) {
                *inBlock = false;
                ++i;
            }
        } else if (line.at(i) == QLatin1Char('/') && i + 1 < n) {
            if (line.at(i + 1) == QLatin1Char('/'))
                return;
            if (line.at(i + 1) == QLatin1Char('*')) {
                *inBlock = true;
                ++i;
            }
        }
    }
}

} // namespace

QVector<KdxRun> HighlightKdxLine(const QString& line, bool* inBlockComment)
{
    bool dummy = false;
    // With no flag given, the line is read as starting outside a comment and the end state is
    // dropped.
    bool* inBlock = inBlockComment ? inBlockComment : &dummy;
    QVector<KdxRun> runs;
    const int n = int(line.size());
    if (n == 0)
        return runs;
    // Comment lines as the compiler reads them; such a line also ends a comment it is in.
    if (line.contains(QLatin1String("/*")) && IsOneLineComment(line.toStdString())) {
        *inBlock = false;
        Add(runs, 0, n, n > kKdxMaxHighlightedLine ? KdxDefault : KdxComment);
        return runs;
    }
    if (n > kKdxMaxHighlightedLine) {
        // The line gets no colours, but the flag must still be right for the lines below it.
        CarryCommentState(line, inBlock);
        Add(runs, 0, n, KdxDefault);
        return runs;
    }
    if (!*inBlock) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('#'))) {
            Add(runs, 0, n, KdxPreprocessor);
            return runs;
        }
        // A label has its colon as the last character after trimming. The tests for comment marks
        // keep "// note:" from being taken for a label.
        if (t.endsWith(QLatin1Char(':')) && !t.contains(QLatin1String("//")) && !t.contains(QLatin1String("/*"))) {
            Add(runs, 0, n, KdxLabel);
            return runs;
        }
    }
    int i = 0;
    while (i < n) {
        const QChar c = line.at(i);
        if (*inBlock) {
            const int end = int(line.indexOf(QLatin1String("*/"), i));
            if (end < 0) {
                Add(runs, i, n - i, KdxComment);
                return runs;
            }
            Add(runs, i, end + 2 - i, KdxComment);
            *inBlock = false;
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && line.at(i + 1) == QLatin1Char('/')) {
            Add(runs, i, n - i, KdxComment);
            return runs;
        }
        if (c == QLatin1Char('/') && i + 1 < n && line.at(i + 1) == QLatin1Char('*')) {
            *inBlock = true;
            Add(runs, i, 2, KdxComment);
            i += 2;
            continue;
        }
        // A $ or @ directly after another character does not start a register or a position.
        const bool afterBlank = i == 0 || line.at(i - 1).isSpace();
        if (c == QLatin1Char('$') && afterBlank && i + 1 < n
            && (line.at(i + 1) == QLatin1Char('I') || line.at(i + 1) == QLatin1Char('D')
                || line.at(i + 1) == QLatin1Char('R'))) {
            int j = i + 2;
            // Takes at most five digits. In "$R123456" the sixth is a word character, so the test
            // below fails and the text is styled as ordinary characters.
            while (j < n && IsAsciiDigit(line.at(j)) && j - (i + 2) < 5)
                ++j;
            if (j > i + 2 && (j >= n || !IsWordChar(line.at(j)))) {
                Add(runs, i, j - i, KdxModbusReg);
                i = j;
                continue;
            }
        }
        if (c == QLatin1Char('@') && afterBlank) {
            int j = i + 1;
            while (j < n && IsWordChar(line.at(j)))
                ++j;
            Add(runs, i, j - i, KdxPosition);
            i = j;
            continue;
        }
        // Has to come before the word branch, because IsWordChar accepts digits too.
        if (IsAsciiDigit(c)) {
            const int len = NumberLength(line, i);
            // A number glued to letters is not a number (whole words only).
            if (i + len >= n || !IsWordChar(line.at(i + len))) {
                Add(runs, i, len, KdxNumber);
                i += len;
                continue;
            }
            // For "12ab" the number ends at 2 and a letter follows, so all four characters get the
            // default style.
            int j = i;
            while (j < n && IsWordChar(line.at(j)))
                ++j;
            Add(runs, i, j - i, KdxDefault);
            i = j;
            continue;
        }
        if (IsWordChar(c)) {
            int j = i;
            while (j < n && IsWordChar(line.at(j)))
                ++j;
            Add(runs, i, j - i, WordStyle(line.mid(i, j - i)));
            i = j;
            continue;
        }
        // Takes one character of whatever is left, such as blanks, operators or a lone slash, so
        // the loop always moves on.
        Add(runs, i, 1, IsSymbol(c) ? KdxSymbol : KdxDefault);
        ++i;
    }
    return runs;
}
