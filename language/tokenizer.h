#pragma once
#include <string>
#include <string_view>
#include <vector>

// One source line's tokens, 8-bit Windows-1250 text each.
using TokenList = std::vector<std::string>;
// The same as views into text kept elsewhere.
using TokenViewList = std::vector<std::string_view>;

// Tokenizer results (message codes without the error bit).
constexpr int kTokenCommaAfterNumber = 50; // "1,5" before any "(" on the line
constexpr int kTokenTooLong = 51;          // a token over 40 characters
constexpr size_t kMaxTokenLength = 40;

// Splits a comment-free, trimmed line into tokens and brings function calls and the one
// operator of an assignment into the flat order the encoders expect:
// "SET X = max(A, B)" gives SET X = A max B. The tokens are always delivered, also with an
// error; 0 on success, 50 or 51 otherwise.
int TokenizeLine(const std::string& line, TokenList* tokens);

// The same tokens as views into line (valid while line is), in buffers that keep their
// memory from one call to the next.
struct TokenViews {
    std::vector<std::string_view> tokens;
    std::vector<std::string_view> queue;
    std::vector<std::string_view> stack;
};
int TokenizeLine(std::string_view line, TokenViews& views);

// A line whose text before any "//" begins with "/*" (after blanks and control characters)
// and holds a "*/" is a comment as a whole, whatever follows the "*/". The "*/" is looked
// for from the star of the "/*", so "/*/ ..." always closes itself, also when a later "/*"
// follows. The compiler, its label scan and the editor's highlighting share this rule.
bool IsOneLineComment(std::string_view line);
