/*
 * Splits a source line into tokens in one left-to-right pass and recognises lines that are
 * comments as a whole. Operands go straight to a queue, while function names, parentheses and
 * operators wait on a stack and are added later. The finished queue becomes the token list, where
 * one swap puts the operator or function name between its two operands.
 */
#include "language/tokenizer.h"

#include <utility>

namespace {

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

} // namespace

int TokenizeLine(std::string_view line, TokenViews& views)
{
    std::vector<std::string_view>& queue = views.queue;
    std::vector<std::string_view>& stack = views.stack;
    queue.clear();
    stack.clear();
    bool functionSeen = false;
    int error = 0;
    const size_t n = line.size();
    // The end of the text is -1 and so matches no character test.
    auto at = [&](size_t i) { return i < n ? int(static_cast<unsigned char>(line[i])) : -1; };
    // Stops at the "(" and leaves it on the stack; a comma needs it there for the next argument,
    // and ")" removes it afterwards.
    auto popUntilParen = [&]() {
        while (!stack.empty() && stack.back() != "(") {
            queue.push_back(stack.back());
            stack.pop_back();
        }
    };

    size_t i = 0;
    while (i < n) {
        const int c = at(i);
        const int d = at(i + 1);
        if (c == ' ') {
            ++i;
        } else if (IsDigit(c) || (c == '-' && IsDigit(d))) {
            // A minus directly before a digit belongs to the number, so "A-1" gives the tokens A
            // and -1.
            size_t j = i + 1;
            while (IsDigit(at(j)) || at(j) == '.')
                ++j;
            // Ends the scan, but the tokens found so far are still delivered. After a "(" the
            // comma separates arguments and is accepted.
            if (at(j) == ',' && !functionSeen) {
                error = kTokenCommaAfterNumber;
                break;
            }
            queue.push_back(line.substr(i, j - i));
            i = j;
        } else if (IsLetter(c) || c == '#' || c == '$' || c == '@' || c == '_') {
            size_t j = i + 1;
            while (IsLetter(at(j)) || IsDigit(at(j)) || at(j) == '_')
                ++j;
            // A name directly before "(" is a function and waits. "SET X = max(A, B)" queues SET X
            // = A B, then max at the end, and the swap makes it A max B.
            if (at(j) == '(')
                stack.push_back(line.substr(i, j - i));
            else
                queue.push_back(line.substr(i, j - i));
            i = j;
        } else if ((c == '>' || c == '<') && d == '=') {
            queue.push_back(line.substr(i, 2));
            i += 2;
        } else if ((c == '<' && d != '<') || (c == '>' && d != '>') || c == '=') {
            queue.push_back(line.substr(i, 1));
            ++i;
        } else if (c == ',') {
            popUntilParen();
            ++i;
        } else if (c == '(') {
            stack.emplace_back("(");
            functionSeen = true;
            ++i;
        } else if (c == ')') {
            popUntilParen();
            if (!stack.empty())
                stack.pop_back();
            ++i;
        } else {
            // Operators have no precedence: they wait on the stack until the end.
            const size_t len = (d == '&' || d == '>' || d == '<' || d == '|') ? 2 : 1;
            // "<<" and ">>" also arrive here, as the comparison branches exclude them, and stay
            // one token of two characters.
            stack.push_back(line.substr(i, len));
            i += len;
        }
    }
    while (!stack.empty()) {
        queue.push_back(stack.back());
        stack.pop_back();
    }

    // Items 4 and 5 swap places, so that the operator of "SET X = A + B" comes between
    // its operands. The queue becomes the tokens (both buffers keep their memory).
    std::vector<std::string_view>& tokens = views.tokens;
    tokens.swap(queue);
    if (tokens.size() >= 6)
        std::swap(tokens[4], tokens[5]);

    // Runs last, so a token of 41 characters or more replaces an earlier comma error.
    for (std::string_view t : tokens)
        if (t.size() > kMaxTokenLength)
            error = kTokenTooLong;
    return error;
}

int TokenizeLine(const std::string& line, TokenList* tokens)
{
    TokenViews views;
    const int error = TokenizeLine(line, views);
    // Copies the views into strings, so the list does not depend on line any longer.
    tokens->assign(views.tokens.begin(), views.tokens.end());
    return error;
}

bool IsOneLineComment(std::string_view line)
{
    size_t b = 0;
    while (b < line.size() && static_cast<unsigned char>(line[b]) <= 32)
        ++b;
    // On a blank line b equals the size, which compare accepts; the text is then empty and does
    // not match.
    if (line.compare(b, 2, "/*") != 0)
        return false;
    const size_t cut = line.find("//", b);
    const size_t close = line.find("*/", b + 1);
    return close != std::string_view::npos && (cut == std::string_view::npos || close + 2 <= cut);
}
