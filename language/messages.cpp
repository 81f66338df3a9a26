/*
 * Turns compiler result codes into English console lines and hands them to a console if there is
 * one. A code selects its text from one table, and the line builders put the source line number in
 * front of it. Where the length is known beforehand, it is worked out first so that the line is
 * reserved once and then only appended to. The error and warning builders are separate because
 * they decode different result values. A small second table answers the keys of the compile
 * summary.
 */
#include "language/messages.h"

#include "common/win1250.h"
#include "language/compiler.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// The entry at index i belongs to code i + 11, so code 13 reads index 2. The entries must stay in
// code order without gaps, and the upper bound in CompileMessageText has to match the last one.
// They are decoded as Latin-1, so plain ASCII is kept here.
const char* const kMessages[] = {
    /* 11 */ "Program lines overflow",
    /* 12 */ "Unrecognized function",
    /* 13 */ "Undefined symbol",
    /* 14 */ "Undefined characters after the command",
    /* 15 */ "Illegal character in the name",
    /* 16 */ "Name reserved for the variable",
    /* 17 */ "Unrecognized variable",
    /* 18 */ "Wrong label",
    /* 19 */ "The label can not be a number",
    /* 20 */ "Reserved or incorrect label name",
    /* 21 */ "The label can not end the program",
    /* 22 */ "Multiple occurrences of the same label",
    /* 23 */ "Missing or incorrect value of the WAIT function arugmentu",
    /* 24 */ "Unrecognized characters after the command",
    /* 25 */ "Incorrect or non-existent label jump",
    /* 26 */ "Invalid command SET function",
    /* 27 */ "Missing \"= \" after the command",
    /* 28 */ "Too small or too large quantity function arguments",
    /* 29 */ "Missing or incorrect numerical value of the SET",
    /* 30 */ "Exceeded the number of variables",
    /* 31 */ "Exceeded the numerical value. The maximum value is (+/-)",
    /* 32 */ "Invalid Modbus register address",
    /* 33 */ "Wrong operator SET function - should be\"=\" ",
    /* 34 */ "Wrong operator IF function - should be \"=\" lub \"<\" lub \">\" ",
    /* 35 */ "The value of X invalid or out of range ",
    /* 36 */ "The value of Y invalid or out of range ",
    /* 37 */ "The value of Z invalid or out of range ",
    /* 38 */ "The value of RZ invalid or out of range ",
    /* 39 */ "Unattainable robot position",
    /* 40 */ "The variable name can not be the same as the name of an existing position",
    /* 41 */ "No records found - wrong name or position does not exist in the table position",
    /* 42 */ "Invalid argument of the motion command (the correct is ABS M1 500)",
    /* 43 */ "Invalid argument of BRAKE/STOP command  (eg correct record. BRAKE M1)",
    /* 44 */ "Variable is used only for reading ",
    /* 45 */ " The interrupt label must be finished by command RETURN",
    /* 46 */ "No end condition of IF - ENDIF",
    /* 47 */ "No end condition of WHILE - ENDWHILE",
    /* 48 */ "Error IF - ELSE - ENDIF",
    /* 49 */ "Redundant end condition WHILE - ENDWHILE",
    /* 50 */ "Wrong decimal symbol (use '.' instead  ',')",
    /* 51 */ "Variable name too long",
};

// A console line in one allocation: "Line <line + 1> : " and room for tail more characters.
// A compile can report a line for every record, and a line grown piece by piece moves its
// text at every piece.
QString LinePrefix(int line, qsizetype tail)
{
    // Sixteen characters are ample for a 32-bit int, which needs at most eleven with its sign.
    char digits[16];
    const int n = int(std::to_chars(digits, digits + sizeof digits, line + 1).ptr - digits);
    QString text;
    text.reserve(5 + n + 3 + tail);
    text += QLatin1String("Line ");
    text += QLatin1String(digits, n);
    text += QLatin1String(" : ");
    return text;
}

} // namespace

QString CompileMessageText(int code)
{
    // Code 4 lies outside the table's range and must be answered before the range check refuses
    // it.
    if (code == 4)
        return QStringLiteral("Incorrect definition (check it does not contain the label names or reserved characters)");
    // The empty text is the signal by which CompileErrorLine recognises a code without a message.
    if (code < 11 || code > 51)
        return {};
    // Three of the texts are completed with their limit. For code 31 the number follows the text
    // directly, giving "(+/-)16777216".
    QString text = QString::fromLatin1(kMessages[code - 11]);
    if (code == 11)
        text += QStringLiteral(" (%1 linii)").arg(1000);
    else if (code == 30)
        text += QStringLiteral(" (Maks. %1)").arg(128);
    else if (code == 31)
        text += QString::number(16777216);
    return text;
}

QString CompileErrorLine(int result, int line)
{
    // Clears the error bit, so that 0x8D and 13 both select message 13.
    const int code = result & ~0x80;
    // The program overflows its source lines, not its records.
    if (code == kSourceLinesOverflow)
        return LinePrefix(line, 0) + QStringLiteral("ERROR 11: ") + QString::fromLatin1(kMessages[0])
               + QStringLiteral(" (%1 linii)").arg(kMaxSourceLines);
    const QString message = CompileMessageText(code);
    if (message.isEmpty()) {
        const QLatin1String unidentified("ERROR: Unidentified error");
        QString text = LinePrefix(line, unidentified.size());
        text += unidentified;
        return text;
    }
    char head[24] = "ERROR ";
    // The number starts after the six characters of "ERROR ", and the last two bytes of the buffer
    // are held back for the colon and blank. Code 13 gives "ERROR 13: " and n = 10.
    char* end = std::to_chars(head + 6, head + sizeof head - 2, code).ptr;
    *end++ = ':';
    *end++ = ' ';
    const int n = int(end - head);
    QString text = LinePrefix(line, n + message.size());
    text += QLatin1String(head, n);
    text += message;
    return text;
}

QString CompileWarningLine(int result, int line, const std::string& name)
{
    // The warning is accepted as plain 10 or as 10 with the bit 0x8000 set. Any other result
    // yields the prefix alone, without the name.
    if (result != 10 && result != 0x800A)
        return LinePrefix(line, 0);
    const QLatin1String head("WARNING Set variable : \"");
    // The 1 is for the closing quote. Windows-1250 uses one byte per character, so the byte count
    // of the name is its character count: "abc" needs 24 + 3 + 1 = 28 after the prefix.
    QString text = LinePrefix(line, head.size() + qsizetype(name.size()) + 1);
    text += head;
    // Windows-1250 keeps the ASCII characters as they are.
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        text += QLatin1String(name.data(), qsizetype(name.size()));
    else
        text += Win1250ToQString(name);
    text += QLatin1Char('"');
    return text;
}

void ShowCompileError(ICompileConsole* console, int result, int line)
{
    // Without a console the line is not even built.
    if (console)
        console->AppendLine(CompileErrorLine(result, line));
}

void ShowCompileWarning(ICompileConsole* console, int result, int line, const std::string& name)
{
    if (console)
        console->AppendLine(CompileWarningLine(result, line, name));
}

QString EnglishEditorText(const char* key)
{
    static const struct {
        const char* key;
        const char* text;
    } texts[] = {
        {"IDS_82", "Compilation ERROR"},
        {"IDS_84", "Program size: commands "},
        {"IDS_85", ", variables "},
        {"IDS_86", ", labels "},
        {"IDS_87", ", positions "},
        {"IDS_88", "Compilation completed SUCCESSFULLY"},
    };
    // Keys are compared exactly, including case, and key must be a zero-terminated string.
    for (const auto& t : texts)
        if (std::strcmp(t.key, key) == 0)
            return QString::fromLatin1(t.text);
    return {};
}

QString ICompileConsole::EditorText(const char* key) const { return EnglishEditorText(key); }
