#pragma once
#include "language/interfaces.h"

#include <QString>
#include <string>

// The console lines of the compiler. The texts are English in both languages.

// The text of message code 4 or 11..51 (without "ERROR nn: "); empty for any other code.
QString CompileMessageText(int code);
// "Line <line + 1> : ERROR <code>: <text>", or "... : ERROR: Unidentified error" for a
// code without text. result may carry the error bit; line counts from 0.
QString CompileErrorLine(int result, int line);
// "Line <line + 1> : WARNING Set variable : "<name>"" for the new-variable warning.
QString CompileWarningLine(int result, int line, const std::string& name);

void ShowCompileError(ICompileConsole* console, int result, int line);
void ShowCompileWarning(ICompileConsole* console, int result, int line, const std::string& name);

// The English texts of the program editor's table that the compile summary uses
// (IDS_82, IDS_84 to IDS_88); empty for another key.
QString EnglishEditorText(const char* key);
