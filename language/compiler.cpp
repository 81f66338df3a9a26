/*
 * Turns program text into fixed-size instruction records in two passes over the lines. The first
 * pass cuts each line into tokens, keeps them, and counts records to give labels their addresses;
 * the second classifies the kept tokens again and encodes the records, so forward jumps find their
 * target. A last step patches the block commands with each other's record numbers, after which the
 * checksum is taken. Both passes run the same classification, which reads and changes shared state
 * (comment flags, aliases, variables), so lines must be taken in order and that state reset
 * between passes. Labels and records must be counted alike in both.
 */
#include "language/compiler.h"

#include "common/byteorder.h"
#include "common/numtext.h"
#include "language/kdxfile.h"
#include "language/messages.h"
#include "language/plaindecimal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

constexpr int kConversionFailed = -1;
constexpr uint32_t kConsoleErrorBg = 0x667CFD;
constexpr uint32_t kConsoleSuccessBg = 0x00FFA5;

// The flag marks a result as an error while the low part still tells which one. The operand
// encoders return bare codes; EncodeCommand adds the flag.
int Error(int code) { return code | kErrorBit; }

// substr stops at the end of s, so a text shorter than the prefix compares unequal and does not
// throw.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Returns a view into s, so nothing is copied and offsets into the original line can still be
// computed from it.
std::string_view TrimControl(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    // Without the cast, bytes from 128 up would be negative where char is signed, and would be cut
    // off as blanks.
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

// What ShapeLine gives LineForm::Blank, found without trimming the end: nothing but blanks
// and control characters, or "//" after them.
bool IsBlankLine(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    return b == s.size() || (s[b] == '/' && b + 1 < s.size() && s[b + 1] == '/');
}

// The number-text helpers work on QString; the 8-bit text maps one byte to one character.
QString Chars(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// IsNumericText on the 8-bit text: an optional sign, digits and at most one '.' or ','.
bool IsNumber(std::string_view s)
{
    // A lone sign or separator also passes this test: "-" gives true, and ToFloat then decides
    // whether it has a value.
    if (s.empty())
        return false;
    size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    bool sep = false;
    for (; i < s.size(); ++i) {
        if (IsAsciiDigit(s[i]))
            continue;
        if ((s[i] == '.' || s[i] == ',') && !sep) {
            sep = true;
            continue;
        }
        return false;
    }
    return true;
}

// 1 or 2 as TextToFloatLocale gives them, 0 for a refused character, kConversionFailed
// when the characters pass but the text is no number.
int ToFloat(std::string_view s, float& value)
{
    // Nearly every number in a program is digits with at most one decimal point: read
    // without the round trip through QString. The value is the one the long way gives.
    size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    // Compared with i further on to require at least one digit: "-" and ".5" do not count as plain
    // decimals and take the long way.
    const size_t intStart = i;
    while (i < s.size() && IsAsciiDigit(s[i]))
        ++i;
    bool dot = false;
    if (i > intStart && i < s.size() && s[i] == '.') {
        dot = true;
        const size_t fracStart = ++i;
        while (i < s.size() && IsAsciiDigit(s[i]))
            ++i;
        if (i == fracStart)
            i = 0; // "5." takes the long way
    }
    // Reached with i at the end only if the whole text was digits with an inner point: "12" gives
    // 1, "-12.5" gives 2. An empty text fails on i > intStart.
    if (i == s.size() && i > intStart && s.size() < 64) {
        double v = 0;
        if (!PlainDecimalValue(s, '.', v))
            v = StrToDoubleC(std::string(s).c_str());
        if (std::isfinite(v)) {
            value = static_cast<float>(v);
            return dot ? 2 : 1;
        }
    }
    // The exception is turned into a code here, so the encoders can pass a failed conversion up as
    // an ordinary result.
    try {
        return TextToFloatLocale(Chars(s), value);
    } catch (const EConvertError&) {
        return kConversionFailed;
    }
}

// SplitPrefixAndNumber on the 8-bit text: the characters before the first digit, and
// whether the rest is a whole number (its value in index).
bool SplitPrefixAndIndex(std::string_view text, std::string_view& prefix, float& index)
{
    // A text without a leading non-digit has no prefix; the outputs stay as the caller set them.
    if (text.empty() || IsAsciiDigit(text[0]))
        return false;
    size_t first = 0;
    while (first < text.size() && !IsAsciiDigit(text[first]))
        ++first;
    // The prefix is set even where false follows: "ABC" gives prefix "ABC" and false, which
    // EncodeOperand needs to match a register that takes no index. "M12" gives "M", 12 and true.
    index = 0;
    prefix = text.substr(0, first);
    if (first == text.size())
        return false;
    for (size_t i = first; i < text.size(); ++i)
        if (!IsAsciiDigit(text[i]))
            return false;
    float v = 0;
    if (ToFloat(text.substr(first), v) != 1)
        return false;
    index = v;
    return true;
}

// An integer truncated toward zero and kept to its low 16 bits.
uint16_t LowWord(float v)
{
    // A conversion of infinity or NaN to an integer is undefined in C++, so these become 0 first.
    if (!std::isfinite(v))
        return 0;
    // The reduction is done in double, as a direct cast of a value beyond 16 bits would be
    // undefined. 65537.9 is cut to 65537 and leaves 1.
    double m = std::fmod(std::trunc(double(v)), 65536.0);
    // fmod keeps the sign of its first argument: -1 stays -1 and becomes 65535 here, as in two's
    // complement.
    if (m < 0)
        m += 65536.0;
    return static_cast<uint16_t>(m);
}

// The 4-byte value field of an operand: the float of a constant, else the 16-bit index.
void PutOperandValue(uint8_t* p, const OperandRef& o)
{
    if (o.Type == OperandInteger || o.Type == OperandDecimal) {
        WriteF32LE(o.Value, p);
    } else {
        // The index fills two of the four bytes; the other two are cleared, so the field's content
        // does not depend on what the buffer held.
        WriteU16LE(o.Index, p);
        p[2] = p[3] = 0;
    }
}

// These opcodes go into the block list during encoding, and ResolveBlocks handles exactly this
// set.
bool IsBlockCommand(int opcode)
{
    return opcode == OpIf || opcode == OpElse || opcode == OpEndIf || opcode == OpWhile || opcode == OpEndWhile;
}

} // namespace

// ---------------------------------------------------------------- aliases, labels, variables

void CKdlCompiler::CreateAliasLists()
{
    // Names and values are parallel lists and the index holds positions in them, so the three are
    // cleared together.
    AliasNames.clear();
    AliasValues.clear();
    aliasIndex_.clear();
}

// Starts from an empty list, so aliases a program defined with '#' are dropped too. Each pass
// calls this before its first line and meets the definitions anew.
void CKdlCompiler::LoadPredefinedAliases()
{
    CreateAliasLists();
    for (const AliasEntry& e : NamedConstantTable)
        AddAlias(e.Name, e.Value);
}

// The index stores the position in the lists rather than a view of the value, so it stays right
// when the lists grow.
void CKdlCompiler::AddAlias(std::string_view name, std::string_view value)
{
    AliasNames.emplace_back(name);
    AliasValues.emplace_back(value);
    if (indexed_)
        aliasIndex_.emplace(name, int(AliasNames.size() - 1));
}

// An unknown name comes back as itself, which lets callers test for an alias by comparing the
// result with the name. Only one step is made: a value that is itself an alias name is not looked
// up again.
std::string_view CKdlCompiler::AliasValue(std::string_view name) const
{
    if (indexed_) {
        const int* at = aliasIndex_.find(name);
        return at ? std::string_view(AliasValues[size_t(*at)]) : name;
    }
    for (size_t i = 0; i < AliasNames.size(); ++i)
        if (AliasNames[i] == name)
            return AliasValues[i];
    return name;
}

std::string CKdlCompiler::ResolveAlias(const std::string& name) const { return std::string(AliasValue(name)); }

// LabelCount is not changed here; ScanLabels sets it to zero on its own.
void CKdlCompiler::ClearLabels()
{
    for (sLabel& l : LabelTable)
        l = sLabel{};
    labelIndex_.clear();
}

// The index keeps the first two table positions of a name, with -1 for no second one. A third and
// later use adds nothing, as two are enough for IsOtherLabel.
void CKdlCompiler::IndexLabel(int i)
{
    if (!indexed_)
        return;
    const auto [entry, added] = labelIndex_.emplace(LabelTable[size_t(i)].Name, std::make_pair(i, -1));
    if (!added && entry->second < 0)
        entry->second = i;
}

// Tells whether the name also stands at a position other than k. For a name at 2, 5 and 7 the
// entry is (2, 5): k = 2 is answered by the second position, k = 5 and k = 7 by the first. So the
// first use of a duplicated name is reported as well as the later ones.
bool CKdlCompiler::IsOtherLabel(std::string_view name, int k) const
{
    if (indexed_) {
        const auto* entry = labelIndex_.find(name);
        return entry && (entry->first != k || entry->second >= 0);
    }
    for (int i = 0; i < LabelCount; ++i)
        if (i != k && LabelTable[size_t(i)].Name == name)
            return true;
    return false;
}

void CKdlCompiler::ClearVariables()
{
    for (sVariable& v : VariableTable)
        v.Name.clear();
    VariableCount = 0;
    variableIndex_.clear();
}

// The address is a record number. With duplicates the first label of the name counts, in the index
// as in the linear search.
int CKdlCompiler::FindLabel(std::string_view name) const
{
    if (indexed_) {
        const auto* entry = labelIndex_.find(name);
        return entry ? LabelTable[size_t(entry->first)].Address : kNotFound;
    }
    for (int i = 0; i < LabelCount; ++i)
        if (LabelTable[size_t(i)].Name == name)
            return LabelTable[size_t(i)].Address;
    return kNotFound;
}

// Returns the position of the name, entering it if it is new; kNotFound means the table is full.
// Operands carry this position, so entries must keep their place while a pass runs.
int CKdlCompiler::AddVariable(std::string_view name)
{
    const int found = FindVariable(name);
    if (found != kNotFound)
        return found;
    if (VariableCount >= kMaxVariables)
        return kNotFound;
    VariableTable[size_t(VariableCount)].Name = name;
    if (indexed_)
        variableIndex_.emplace(name, VariableCount);
    return VariableCount++;
}

// Outside a compile or scan the index may be out of date, so the plain search over the table is
// used instead.
int CKdlCompiler::FindVariable(std::string_view name) const
{
    if (indexed_) {
        const int* at = variableIndex_.find(name);
        return at ? *at : kNotFound;
    }
    return TCompilerTables::FindVariable(name);
}

int TCompilerTables::FindVariable(std::string_view name) const
{
    for (int i = 0; i < VariableCount; ++i)
        if (VariableTable[size_t(i)].Name == name)
            return i;
    return kNotFound;
}

// While a compile or a label scan runs, only the compiler changes its tables and the
// position table stays as it is: the names are looked up through indexes (first entry of
// a name wins, as in a search from the top).
class CKdlCompiler::CompileIndexes {
public:
    explicit CompileIndexes(CKdlCompiler& c)
        : c_(c)
        , outer_(c.indexed_)
    {
        // CompileProgram holds one of these while ScanLabels makes another. The inner one finds
        // the indexes on and leaves them alone, as they are kept up to date by the add functions.
        if (outer_)
            return;
        c.positionIndex_.clear();
        // Without a position table there are no rows, and each position name is simply not found.
        const int rows = c.positions_ ? PositionRowCount(*c.positions_) : 0;
        // All names first: the index views them, so they must not move afterwards.
        c.positionNames_.resize(size_t(rows));
        // Rows of the table are counted from 1, the names and the resulting indexes from 0.
        for (int row = 1; row <= rows; ++row)
            c.positionNames_[size_t(row - 1)] = c.positions_->Cell(1, row);
        for (int row = 1; row <= rows; ++row)
            c.positionIndex_.emplace(c.positionNames_[size_t(row - 1)], row - 1);
        c.aliasIndex_.clear();
        for (size_t i = 0; i < c.AliasNames.size(); ++i)
            c.aliasIndex_.emplace(c.AliasNames[i], int(i));
        c.variableIndex_.clear();
        for (int i = 0; i < c.VariableCount; ++i)
            c.variableIndex_.emplace(c.VariableTable[size_t(i)].Name, i);
        c.labelIndex_.clear();
        // Must come before the loop below, because IndexLabel does nothing while the flag is off.
        c.indexed_ = true;
        for (int i = 0; i < c.LabelCount; ++i)
            c.IndexLabel(i);
    }
    ~CompileIndexes()
    {
        // Only the object that switched the indexes on switches them off; otherwise the rest of
        // the compile after the label scan would fall back to linear searches.
        if (!outer_)
            c_.indexed_ = false;
    }

private:
    CKdlCompiler& c_;
    bool outer_;
};

bool CKdlCompiler::FindPositionName(std::string_view name, int* index) const
{
    // Without the index the table is searched directly, and a compiler without a position table
    // answers false.
    if (!indexed_)
        return positions_ && FindPosition(*positions_, std::string(name), index);
    const int* at = positionIndex_.find(name);
    if (!at)
        return false;
    *index = *at;
    return true;
}

// ---------------------------------------------------------------- lines

std::string_view CKdlCompiler::TextStore::Keep(std::string_view text)
{
    // Copies the text behind what the current block already holds and returns a view of the copy.
    // A text is not split over two blocks: if it does not fit in the rest, the rest is left
    // unused.
    if (blocks_.empty() || used_ + text.size() > blocks_[block_].size()) {
        // A block once filled is not written again before the next Clear: the views into
        // it stay valid. Blocks of an earlier scan are used again.
        if (!blocks_.empty())
            ++block_;
        // Blocks from an earlier scan that are too small for this text are passed over.
        while (block_ < blocks_.size() && blocks_[block_].size() < text.size())
            ++block_;
        // A text longer than the usual block size gets a block of its own length.
        if (block_ == blocks_.size())
            blocks_.emplace_back(std::max(kBlockSize, text.size()));
        used_ = 0;
    }
    char* at = blocks_[block_].data() + used_;
    std::copy(text.begin(), text.end(), at);
    used_ += text.size();
    return {at, text.size()};
}

// Looks at the text alone and not at the comment state, so the result can be computed once and
// used by both passes. On a blank line f is left as it came in, which callers rely on by passing a
// fresh LineForm.
void CKdlCompiler::ShapeLine(std::string_view text, TokenViews& views, LineForm& f)
{
    std::string_view line = TrimControl(text);
    if (line.empty() || StartsWith(line, "//"))
        return;
    const size_t comment = line.find("//");
    if (comment != std::string_view::npos)
        line = TrimControl(line.substr(0, comment));
    if (StartsWith(line, "/*")) {
        // Closed on its own line, whatever else opens before the close: a one-line comment.
        if (IsOneLineComment(line)) {
            f.Shape = LineForm::OneLineComment;
            return;
        }
        f.OpensBlock = true;
    }
    const size_t open = line.find("/*", 1);
    if (open != std::string_view::npos) {
        f.LeavesOpen = line.find("*/", open + 2) == std::string_view::npos;
        line = TrimControl(line.substr(0, open));
    }
    f.Shape = LineForm::Text;
    f.Closes = line.find("*/") != std::string_view::npos;
    views.tokens.clear();
    if (!f.Closes)
        f.TokenError = TokenizeLine(line, views);
    f.TokenCount = uint32_t(views.tokens.size());
    if (f.TokenCount > 0)
        f.InstructionRow = FindInstruction(views.tokens[0]);
}

// Does for a single line what the two passes do in separate steps, and hands out copies in place
// of views. It reads and changes the comment state, aliases and variables like they do.
int CKdlCompiler::ClassifyLine(const std::string& text, int* opcode, std::string* labelName, TokenList* tokens)
{
    // The views are into text, which outlives the call.
    LineForm f;
    ShapeLine(text, views_, f);
    std::string_view label;
    const int result = ClassifyForm(f, views_.tokens.data(), opcode, &label, &formTokens_);
    tokens->assign(formTokens_.begin(), formTokens_.end());
    // A null data pointer means that ClassifyForm set no label, and labelName then keeps its old
    // content.
    if (label.data())
        labelName->assign(label);
    return result;
}

// Decides what a shaped line means in the current comment state and updates that state. It may
// also add an alias or, through TrialSet, look up variables, so its answer depends on the lines
// before it.
int CKdlCompiler::ClassifyForm(const LineForm& f, const std::string_view* lineTokens, int* opcode,
                               std::string_view* labelName, TokenViewList* tokens)
{
    tokens->clear();
    if (f.Shape == LineForm::Blank)
        return LineNothing;
    if (f.Shape == LineForm::OneLineComment) {
        BlockCommentMode = false;
        return LineNothing;
    }
    if (f.OpensBlock)
        BlockCommentMode = true;
    if (f.LeavesOpen)
        BlockCommentPending = true;

    auto classify = [&]() -> int {
        // Tested before the comment mode, as the closing line is itself inside the comment and
        // would otherwise not end it.
        if (f.Closes) {
            BlockCommentMode = false;
            return LineNothing;
        }
        if (BlockCommentMode)
            return LineNothing;
        tokens->assign(lineTokens, lineTokens + f.TokenCount);
        if (f.TokenError != 0)
            return Error(f.TokenError);

        // An alias definition: the tokens "#SPEED" and "50" make SPEED stand for 50.
        if (tokens->size() == 2 && (*tokens)[0][0] == '#') {
            const std::string_view name = (*tokens)[0].substr(1);
            // A name may be defined once and may not be reserved or a label. During the scan
            // FindLabel knows the labels above the line, in the second pass the whole table.
            if (AliasValue(name) != name || CheckReservedName(name) != 0 || FindLabel(name) != kNotFound)
                return Error(4);
            AddAlias(name, (*tokens)[1]);
            return LineNothing;
        }

        bool command = false;
        // An instruction name wins over an assignment. Otherwise the line is tried as a SET
        // without the word, and only a plain 0 counts: "X = 1" is accepted if X is already known,
        // while a new X gives kWarnNewVariable and the line ends in error 12.
        const int row = tokens->empty() ? -1 : f.InstructionRow;
        if (row >= 0) {
            *opcode = InstructionTable[row].Opcode;
            command = true;
        } else if (!tokens->empty() && TrialSet(*tokens) == 0) {
            // The word is put in front so that both ways of writing an assignment give the same
            // token list. The literal has static storage, so the view stays valid.
            tokens->insert(tokens->begin(), std::string_view("SET"));
            *opcode = OpSet;
            command = true;
        }

        bool label = false;
        bool badLabel = false;
        bool interrupt = false;
        // A label is a name followed by ":" as two tokens. The name is set even if one of the
        // checks below refuses the label.
        if (tokens->size() == 2 && (*tokens)[1] == ":") {
            label = true;
            *labelName = (*tokens)[0];
            badLabel = IsNumber(*labelName);
            interrupt = IsInterruptLabelName(*labelName);
        }
        // An interrupt label needs a name of the interrupt table; any other "INT_" name is
        // refused, so that both passes give it no record.
        if (command && label)
            return Error(20);
        if (badLabel)
            return Error(19);
        if (command)
            return LineCommand;
        if (label && interrupt)
            return FindInterruptName(*labelName) >= 0 ? LineInterruptLabel : Error(20);
        if (label)
            return LineLabel;
        return Error(12);
    };

    const int result = classify();
    // Takes effect from the next line on, whatever this line turned out to be.
    if (BlockCommentPending) {
        BlockCommentPending = false;
        BlockCommentMode = true;
    }
    return result;
}

// Encodes into a scratch record to learn whether the tokens form an assignment. The real record is
// made later by EncodeCommand.
int CKdlCompiler::TrialSet(const TokenViewList& args)
{
    // A refused trial leaves no variable behind.
    const int savedCount = VariableCount;
    const std::string savedName = LastNewVariable;
    uint8_t scratch[kRecordSize] = {};
    const int r = EncodeSet(scratch, args);
    if (r != 0) {
        for (int i = savedCount; i < VariableCount; ++i) {
            // The index entry goes first, as it is found by the name that the next statement
            // clears.
            if (indexed_)
                variableIndex_.erase(VariableTable[size_t(i)].Name);
            VariableTable[size_t(i)].Name.clear();
        }
        VariableCount = savedCount;
        LastNewVariable = savedName;
    }
    return r;
}

// First pass: fills the label table and keeps the shaped lines for EncodeLines. Errors of single
// lines are not reported here. Returns 21 if the last label has no record after it, else 0;
// lastLabelLine is set only when a label is met.
int CKdlCompiler::ScanLabels(const IProgramSource& document, int* lastLabelLine)
{
    const CompileIndexes indexes(*this);
    BlockCommentMode = false;
    BlockCommentPending = false;
    LoadPredefinedAliases();
    ClearLabels();
    // The count grows with the scan, so that a line sees exactly the labels above it,
    // whatever an earlier scan left.
    LabelCount = 0;
    int records = 0;
    int labels = 0;
    bool lastIsLabel = false;
    int opcode = 0;
    std::string_view labelName;
    TokenViewList tokens;
    const int lines = document.LineCount();
    lineForms_.clear();
    tokenPool_.clear();
    lineTexts_.Clear();
    std::string buffer;
    for (int line = 0; line < lines; ++line) {
        // The view may point into buffer, which the next line uses again, so it must not be kept
        // beyond this turn of the loop.
        const std::string_view text = document.LineView(line, buffer);
        // Most lines of a long program are blank or comments: they are passed over first.
        if (IsBlankLine(text))
            continue;
        LineForm f;
        ShapeLine(text, views_, f);
        if (f.Shape == LineForm::Blank)
            continue; // changes nothing and has no tokens
        f.Line = line;
        // The tokens are kept for the second pass as views into a copy of the line that
        // stays where it is, as the line itself may not.
        f.FirstToken = uint32_t(tokenPool_.size());
        if (f.TokenCount > 0) {
            const std::string_view kept = lineTexts_.Keep(text);
            // Comparing pointers into different arrays with <= has no specified result in C++;
            // std::less_equal gives a total order.
            const std::less_equal<const char*> atOrBefore;
            for (uint32_t k = 0; k < f.TokenCount; ++k) {
                const std::string_view t = views_.tokens[k];
                if (atOrBefore(text.data(), t.data()) && atOrBefore(t.data() + t.size(), text.data() + text.size()))
                    tokenPool_.emplace_back(kept.data() + (t.data() - text.data()), t.size());
                else
                    tokenPool_.push_back(t); // not from the line: a static text of the tokenizer
            }
        }
        lineForms_.push_back(f);
        // The pool's address is fetched again for each line, since adding tokens may have changed
        // it.
        const int res = ClassifyForm(f, tokenPool_.data() + f.FirstToken, &opcode, &labelName, &tokens);
        if (res == LineLabel || res == LineInterruptLabel) {
            // A label beyond the table's 128 is refused by the second pass.
            if (labels < kMaxLabels) {
                // The address is the number of records so far, which is the number of the next
                // one: after two commands a label gets 2. For an interrupt label that is its own
                // entry record.
                LabelTable[size_t(labels)] = sLabel{std::string(labelName), records};
                LabelCount = labels + 1;
                IndexLabel(labels);
            }
            // Counts on past the table's size, while LabelCount stops at the last stored entry.
            ++labels;
            lastIsLabel = true;
            *lastLabelLine = line;
        }
        if (res == LineCommand || res == LineInterruptLabel) {
            // The target must be known to later lines: a short "X = 1" further down counts as a
            // command only if X is in the table. If it were missed, the record count and the label
            // addresses below would differ from the second pass.
            if (res == LineCommand && opcode == OpSet) {
                // Enters a new assignment target into the variable table as EncodeSet does;
                // its other operands change nothing, and the result is the second pass's
                // to report.
                const size_t argCount = tokens.size() - 1;
                // The same token limits as in EncodeSet, without the leading SET, so a line
                // refused there for its length enters no variable here.
                if (argCount >= 3 && argCount <= 5) {
                    OperandRef target;
                    int kind = -1;
                    EncodeOperand(tokens[1], true, &target, &kind);
                }
            }
            // Counted even if the operands turn out to be wrong, as EncodeLines also stores a
            // record for most refused commands.
            ++records;
            lastIsLabel = false;
        }
    }
    // An interrupt label makes a record of its own and so does not leave the program ending on a
    // bare label.
    return lastIsLabel ? 21 : 0;
}

// ---------------------------------------------------------------- encoding

int CKdlCompiler::EncodeOperand(std::string_view source, bool isTarget, OperandRef* out, int* kind)
{
    *out = OperandRef{};
    *kind = -1;
    // No alias is added while the view is in use.
    const std::string_view text = AliasValue(source);

    // The forms are tried in a fixed order: number, '$' address, register, known variable and, for
    // a target, new variable. A register name therefore cannot be taken by a variable. On success
    // kind is 0 for a register and the operand type otherwise.
    if (IsNumber(text)) {
        if (isTarget)
            return 26;
        float v = 0;
        const int r = ToFloat(text, v);
        if (r == kConversionFailed)
            return kEncodeFailure;
        if (r != 1 && r != 2)
            return 50;
        out->Type = r == 1 ? OperandInteger : OperandDecimal;
        out->Value = v;
        *kind = out->Type;
        // The limit itself is already refused, for both signs. The operand has been filled by
        // then, so callers must go by the result.
        return std::fabs(v) >= float(kMaxOperandValue) ? 31 : 0;
    }

    // A '$', one letter and a whole number: "$D100" gives OperandModbusD with index 100. "$D1.5"
    // is refused with 32, since ToFloat reports 2 for it.
    if (text.size() > 2 && text[0] == '$') {
        float v = 0;
        if (ToFloat(text.substr(2), v) != 1)
            return 32;
        switch (text[1]) {
        case 'D': out->Type = OperandModbusD; break;
        case 'I': out->Type = OperandModbusI; break;
        case 'R': out->Type = OperandModbusR; break;
        default: return 32;
        }
        out->Index = LowWord(v);
        *kind = out->Type;
        return 0;
    }

    std::string_view prefix;
    float index = 0;
    const bool split = SplitPrefixAndIndex(text, prefix, index);
    // Rows above the first of that name cannot match.
    const int firstRow = FindRegister(prefix);
    // With no row of that name the loop starts at its end and is skipped, and the text goes on to
    // the variables.
    for (int row = firstRow < 0 ? kRegisterCount : firstRow; row < kRegisterCount; ++row) {
        const RegisterEntry& reg = RegisterTable[row];
        // A row matches only if it agrees on having an index: "M1" splits into "M" and 1 and can
        // match just an indexed row "M".
        if (prefix != reg.Name || (reg.Indexed == 1) != split)
            continue;
        out->Type = reg.Code;
        out->Index = split ? LowWord(index) : 0;
        out->ReadOnly = reg.ReadOnly;
        *kind = 0;
        // Index 248 passes, 249 gives 26. The kind is 0 in both cases, so EncodeAxis can still
        // tell a register with a bad index from something that is no register.
        return split && index > 248 ? 26 : 0;
    }

    const int var = FindVariable(text);
    if (var != kNotFound) {
        out->Type = OperandVariable;
        out->Index = uint16_t(var);
        *kind = OperandVariable;
        return 0;
    }
    // Reading does not create a variable; an unknown name on the right side or in a condition is
    // error 17.
    if (!isTarget)
        return 17;

    int r = CheckReservedName(text);
    int pos = 0;
    // Position names and variables share one name space. The clash replaces the result of the
    // reserved-name check.
    if (FindPositionName(text, &pos))
        r = 40;
    if (r != 0)
        return r;
    const int added = AddVariable(text);
    // The name was not found above, so this can only mean that the table is full.
    if (added == kNotFound)
        return 30;
    out->Type = OperandVariable;
    out->Index = uint16_t(added);
    *kind = OperandVariable;
    LastNewVariable = text;
    // A warning, not a failure: the operand is complete and EncodeSet goes on with it.
    return kWarnNewVariable;
}

// Encodes target, "=", first operand and optionally an operator and a second operand. The checks
// run from left to right and the first failure decides the result. Only TrialSet takes a created
// variable back if a later part fails.
int CKdlCompiler::EncodeSet(uint8_t* rec, const TokenViewList& t)
{
    if (t.size() < 3 || t.size() > 5)
        return 28;
    OperandRef target;
    OperandRef first;
    OperandRef second;
    int kind = -1;
    int r = EncodeOperand(t[0], true, &target, &kind);
    // Remembered and reported at the end, so that an error in the rest of the line takes
    // precedence over the warning.
    const bool created = r == kWarnNewVariable;
    if (created)
        r = 0;
    // Kind 0 is a register; the read-only mark is meaningful just for these.
    if (r == 0 && kind == 0 && target.ReadOnly == 1)
        r = 44;
    if (r == 0 && t[1] != "=")
        r = 33;
    if (r == 0)
        r = EncodeOperand(t[2], false, &first, &kind);
    uint8_t op = OperandNone;
    if (r == 0 && t.size() >= 4) {
        const int row = FindOperator(t[3]);
        if (row >= 0)
            op = uint8_t(OperatorTable[row].Code & 0xFF);
        else
            r = 26;
    }
    // Set beforehand so that a missing second operand is written as OperandNone.
    second.Type = OperandNone;
    if (r == 0 && t.size() == 5)
        r = EncodeOperand(t[4], false, &second, &kind);
    if (r != 0)
        return r;
    // Written after the checks, so a refused line leaves these bytes as they were. Target type at
    // 1, index at 2, first operand at 5 to 9, operator at 10, second operand at 11 to 15. Setting
    // variable 3 to 5 puts 3 at bytes 2 and 3 and the float 5.0 at 6 to 9.
    rec[1] = target.Type;
    WriteU16LE(target.Index, rec + 2);
    rec[4] = 0;
    rec[5] = first.Type;
    PutOperandValue(rec + 6, first);
    rec[10] = op;
    rec[11] = second.Type;
    PutOperandValue(rec + 12, second);
    return created ? kWarnNewVariable : 0;
}

// The condition takes bytes 1 to 11: operand, comparison at 6, operand. Bytes 12 to 15 stay free
// for the record numbers that ResolveBlocks enters for IF and WHILE.
int CKdlCompiler::EncodeCondition(uint8_t* rec, const TokenViewList& t)
{
    if (t.size() != 3)
        return 28;
    OperandRef a;
    OperandRef b;
    int kind = -1;
    uint8_t cmp = 0;
    int r = EncodeOperand(t[0], false, &a, &kind);
    if (r == 0) {
        const int row = FindCompareOperator(t[1]);
        if (row >= 0)
            cmp = uint8_t(CompareOperatorTable[row].Code & 0xFF);
        else
            r = 34;
    }
    if (r == 0)
        r = EncodeOperand(t[2], false, &b, &kind);
    if (r != 0)
        return r;
    rec[1] = a.Type;
    PutOperandValue(rec + 2, a);
    rec[6] = cmp;
    rec[7] = b.Type;
    PutOperandValue(rec + 8, b);
    return 0;
}

// Writes five bytes, the type and the 4-byte value, and nothing if the operand is refused.
int CKdlCompiler::EncodeTypedOperand(std::string_view text, uint8_t* p)
{
    OperandRef o;
    int kind = -1;
    const int r = EncodeOperand(text, false, &o, &kind);
    if (r == 0) {
        p[0] = o.Type;
        PutOperandValue(p + 1, o);
    }
    return r;
}

int CKdlCompiler::EncodeValue(uint8_t* rec, const TokenViewList& t)
{
    return t.empty() ? kEncodeFailure : EncodeTypedOperand(t[0], rec + 1);
}

int CKdlCompiler::EncodeAxisValue(uint8_t* rec, const TokenViewList& t)
{
    if (t.empty())
        return kEncodeFailure;
    OperandRef axis;
    int kind = -1;
    const int r = EncodeOperand(t[0], false, &axis, &kind);
    // A failed conversion is passed on as it is, because EncodeLines treats it differently from
    // other errors: no record is stored for it.
    if (r == kEncodeFailure)
        return r;
    // The token as written is compared, so an alias that stands for M1 gives 42 even though the
    // operand resolves to a register.
    if (r != 0 || kind != 0 || (t[0] != "M1" && t[0] != "M2" && t[0] != "M3" && t[0] != "M4"))
        return 42;
    if (t.size() < 2)
        return kEncodeFailure;
    // The value goes to bytes 3 to 7, behind the axis, which is written last so that a refused
    // value leaves bytes 1 and 2 untouched.
    const int rv = EncodeTypedOperand(t[1], rec + 3);
    if (rv != 0)
        return rv;
    rec[1] = axis.Type;
    rec[2] = uint8_t(axis.Index & 0xFF);
    return 0;
}

int CKdlCompiler::EncodeAxis(uint8_t* rec, const TokenViewList& t)
{
    if (t.empty())
        return kEncodeFailure;
    OperandRef o;
    int kind = -1;
    const int r = EncodeOperand(t[0], false, &o, &kind);
    if (r == kEncodeFailure)
        return r;
    // Tested before the general result: anything that is no register gets 43 whatever its own
    // error was, while a register with too high an index keeps its 26.
    if (kind != 0)
        return 43;
    if (r != 0)
        return r;
    rec[1] = o.Type;
    rec[2] = uint8_t(o.Index & 0xFF);
    return 0;
}

int CKdlCompiler::EncodePositionArg(uint8_t* rec, const TokenViewList& t)
{
    if (t.empty())
        return kEncodeFailure;
    // "@NAME" becomes the position's index as a number constant, counted from 0: the third row
    // gives 2.0. Anything else is taken as an ordinary value.
    if (t[0][0] == '@') {
        int index = 0;
        if (!FindPositionName(t[0].substr(1), &index))
            return 41;
        rec[1] = OperandInteger;
        WriteF32LE(float(index), rec + 2);
        return 0;
    }
    return EncodeValue(rec, t);
}

int CKdlCompiler::EncodeCommand(int opcode, CompiledInstruction* record, const TokenList& args)
{
    // The views point into args and are used only during this call.
    const TokenViewList views(args.begin(), args.end());
    return EncodeCommand(opcode, record, views);
}

// Fills in the opcode and the operand bytes and leaves the others alone, so the caller must pass a
// zeroed record. Returns 0, an error with kErrorBit, or kWarningBit for a SET that made a new
// variable.
int CKdlCompiler::EncodeCommand(int opcode, CompiledInstruction* record, const TokenViewList& args)
{
    uint8_t* rec = record->data();
    rec[0] = uint8_t(opcode);
    int r = 0;
    switch (opcode) {
    case OpSet:
        r = EncodeSet(rec, args);
        if (r == kWarnNewVariable)
            return kWarningBit | kWarnNewVariable;
        break;
    case OpIf:
    case OpWhile:
    case OpWait:
        r = EncodeCondition(rec, args);
        break;
    case OpEndIf:
    case OpElse:
    case OpEndWhile:
    case OpReturn:
    case OpEnd:
    case OpProgReset:
    case OpWaitPos:
        return args.empty() ? 0 : Error(14);
    case OpDelay:
        r = EncodeValue(rec, args);
        break;
    case OpJump: {
        // The label table is complete from the scan, so a jump forward is resolved at once and
        // needs no later patch.
        const int address = args.size() == 1 ? FindLabel(args[0]) : kNotFound;
        if (address == kNotFound)
            return Error(25);
        WriteU32LE(uint32_t(address), rec + 1);
        return 0;
    }
    default:
        // The argument form is chosen by ranges of opcodes. An opcode added or moved inside one of
        // them takes on that range's encoding.
        if (opcode >= OpHome && opcode <= OpPrel)
            r = EncodeAxisValue(rec, args);
        else if (opcode == OpBrake || opcode == OpStop)
            r = EncodeAxis(rec, args);
        else if (opcode >= OpMovePtp && opcode <= OpDoArc)
            r = EncodePositionArg(rec, args);
        break;
    }
    return r == 0 ? 0 : Error(r);
}

// ---------------------------------------------------------------- the compile

int CKdlCompiler::EncodeLines(const IProgramSource& document, ICompileConsole* console)
{
    // n counts records and k labels. Both must step exactly as in ScanLabels: label addresses are
    // values of n, and k is the label's own place in the table.
    int n = 0;
    int k = 0;
    bool insideHandler = false;
    int opcode = 0;
    std::string_view labelName;
    TokenViewList tokens;
    // The text the label scan has just shaped; blank lines report nothing.
    for (const LineForm& f : lineForms_) {
        const int line = f.Line;
        if (line >= document.LineCount())
            break;
        int res = ClassifyForm(f, tokenPool_.data() + f.FirstToken, &opcode, &labelName, &tokens);
        CompiledInstruction rec{};
        bool emitRecord = false;
        if (res == LineLabel || res == LineInterruptLabel) {
            const bool interrupt = res == LineInterruptLabel;
            // The table already holds labels further down, so k is passed to leave out the label's
            // own entry.
            if (IsOtherLabel(labelName, k))
                res = Error(22);
            if (!(res & kErrorBit) && k >= kMaxLabels)
                res = Error(18);
            // The entry record is made for every interrupt label, so that the records
            // stay where the label scan counted them.
            // A refused label (a duplicate, one too many) opens no handler.
            if (interrupt) {
                rec[0] = OpInterrupt;
                rec[1] = uint8_t(FindInterruptName(labelName));
                WriteU16LE(uint16_t(n), &rec[2]);
                emitRecord = true;
                if (!(res & kErrorBit))
                    insideHandler = true;
            }
            // Refused labels count too, as they do in the scan; otherwise k would no longer match
            // the table for the labels that follow.
            ++k;
        } else if (res == LineCommand) {
            // Drops the instruction word, which for a short assignment is the SET put in by
            // ClassifyForm; the encoders expect operands only.
            tokens.erase(tokens.begin());
            res = EncodeCommand(opcode, &rec, tokens);
            if (res == Error(kEncodeFailure)) {
                compileFailed_ = true;
            } else {
                // The same limits as for storing the record below, so ResolveBlocks gets only
                // record numbers that exist in the image and have a line in the map.
                if (IsBlockCommand(opcode) && n < kMaxRecords && line < kMaxSourceLines)
                    blockList_[size_t(blockCount_++)] = BlockItem{opcode, n};
                if (opcode == OpJump && insideHandler)
                    res = Error(45);
                // The handler ends at the first RETURN in text order, not by following the flow of
                // control.
                if (opcode == OpReturn)
                    insideHandler = false;
                // A command with an error still takes its place, so the following records keep the
                // numbers the scan gave to labels.
                emitRecord = true;
            }
        }
        bool overflow = false;
        if (emitRecord) {
            // Past the 1000th record, or from a line the line map cannot hold.
            if (n >= kMaxRecords || line >= kMaxSourceLines) {
                res = n >= kMaxRecords ? Error(11) : Error(kSourceLinesOverflow);
                overflow = true;
            } else {
                // The record, both line maps and the count change together, so the image stays
                // consistent if a later line stops the loop.
                ProgramImage.Records[size_t(n)] = rec;
                InstrToLine[size_t(n)] = line;
                LineToInstr[size_t(line)] = n;
                ++n;
                ProgramImage.Count = uint16_t(n);
            }
        }
        if (res & kErrorBit) {
            if (console)
                console->AddMark(line);
            ShowCompileError(console, res, line);
            compileFailed_ = true;
            // Records after the limit could not be stored either, so the loop ends with one
            // message instead of one per line.
            if (overflow)
                break;
        }
        if (res & kWarningBit)
            ShowCompileWarning(console, res, line, LastNewVariable);
    }
    return n;
}

// Links the block commands by record number, with separate stacks for IF and WHILE. On failure
// errorRecord names the block command being handled, or the last one if a block is still open at
// the end; with no block commands it is not set.
int CKdlCompiler::ResolveBlocks(int* errorRecord)
{
    // The stacks are used from slot 1, so depth 0 means no open block and the arrays need one
    // extra slot.
    constexpr int kDepth = 1024;
    std::array<int, kDepth + 1> ifStack{};
    std::array<int, kDepth + 1> elseRecord{};
    std::array<bool, kDepth + 1> hasElse{};
    std::array<int, kDepth + 1> whileStack{};
    int d = 0;
    int w = 0;
    bool elseJustSeen = false;
    auto record = [&](int m) { return ProgramImage.Records[size_t(m)].data(); };

    for (int i = 0; i < blockCount_; ++i) {
        const int m = blockList_[size_t(i)].Record;
        *errorRecord = m;
        switch (blockList_[size_t(i)].Opcode) {
        case OpIf:
            if (d >= kDepth)
                return 46;
            ifStack[size_t(++d)] = m;
            elseJustSeen = false;
            break;
        case OpElse:
            if (d == 0)
                return 48;
            hasElse[size_t(d)] = true;
            if (elseJustSeen)
                return 48;
            elseRecord[size_t(d)] = m;
            // For IF at 0, ELSE at 3 and ENDIF at 5, the IF gets 3 at byte 14 and 5 at byte 12,
            // and the ELSE gets 5 at byte 12. Without an ELSE, byte 14 of the IF stays 0.
            WriteU16LE(uint16_t(m), record(ifStack[size_t(d)]) + 14);
            elseJustSeen = true;
            break;
        case OpEndIf:
            if (d == 0)
                return 48;
            WriteU16LE(uint16_t(m), record(ifStack[size_t(d)]) + 12);
            if (hasElse[size_t(d)]) {
                // Reset for the next IF at this depth, which would otherwise patch the ELSE of the
                // one just closed.
                hasElse[size_t(d)] = false;
                WriteU16LE(uint16_t(m), record(elseRecord[size_t(d)]) + 12);
            }
            --d;
            elseJustSeen = false;
            break;
        case OpWhile:
            if (w >= kDepth)
                return 47;
            whileStack[size_t(++w)] = m;
            break;
        case OpEndWhile: {
            if (w == 0)
                return 49;
            const int j = whileStack[size_t(w--)];
            WriteU16LE(uint16_t(m), record(j) + 12);
            // The closing record gets a copy of the condition in bytes 1 to 11 and the number of
            // its WHILE at 12. With WHILE at 2 and ENDWHILE at 6, the first holds 6 and the second
            // 2.
            std::copy(record(j) + 1, record(j) + 12, record(m) + 1);
            WriteU16LE(uint16_t(j), record(m) + 12);
            break;
        }
        default:
            break;
        }
    }
    if (d > 0)
        return 46;
    if (w > 0)
        return 47;
    return 0;
}

// Runs the whole compile. Errors are collected in compileFailed_ rather than ending it, so one run
// reports as many as it can.
CompileResult CKdlCompiler::CompileProgram(const IProgramSource& document, bool verbose, const CompileOptions& options)
{
    ICompileConsole* console = options.Console;
    compileFailed_ = false;
    blockCount_ = 0;
    ClearVariables();
    // The whole array is cleared, so no record of a longer earlier program remains behind the new
    // ones.
    ProgramImage.Records.fill(CompiledInstruction{});
    ProgramImage.Count = 0;
    if (console) {
        console->ClearMarks();
        console->SetMarkStyle(ICompileConsole::MarkError);
    }

    // A bad row has been reported by the position table; the program's own errors are
    // still looked for.
    bool positionsOk = true;
    // A reporter takes precedence over the plain table. With neither, the position image is empty
    // but still gets a matching checksum.
    if (reporter_) {
        positionsOk = BuildPositionImage(*reporter_, PositionImage);
    } else if (positions_) {
        positionsOk = BuildPositionImageSilently(*positions_, PositionImage);
    } else {
        PositionImage.Count = 0;
        PositionImage.Crc = PositionImage.Checksum();
    }
    if (!positionsOk)
        compileFailed_ = true;

    // Lives to the end of the function, so the scan and the encoding both use the same indexes.
    const CompileIndexes indexes(*this);
    int lastLabelLine = 0;
    if (ScanLabels(document, &lastLabelLine) == 21) {
        ShowCompileError(console, 21, lastLabelLine);
        compileFailed_ = true;
    }

    // The scan has left its aliases and variables behind. Kept, each '#' definition would clash
    // with itself as error 4, and new variables would no longer give their warning. The label
    // table stays, as jumps need it.
    LoadPredefinedAliases();
    ClearVariables();
    // The scan may have ended inside an unclosed comment, which must not swallow the first lines
    // of the second pass.
    BlockCommentMode = false;
    BlockCommentPending = false;
    EncodeLines(document, console);

    ProgramImage.Crc = 0;
    int errorRecord = 0;
    // Needs the finished records, because it writes into those of earlier block commands.
    const int blocks = ResolveBlocks(&errorRecord);
    if (blocks != 0) {
        const int line = InstrToLine[size_t(errorRecord)];
        if (console)
            console->AddMark(line);
        ShowCompileError(console, blocks, line);
        compileFailed_ = true;
    }

    if (compileFailed_) {
        if (verbose && console) {
            console->AppendLine(console->EditorText("IDS_82"));
            console->ColorLastLine(kConsoleErrorBg);
        }
        ProgramCompiled = 0;
        return CompileResult{};
    }

    // Taken after ResolveBlocks, which still changes record bytes; an earlier checksum would not
    // match the image.
    ProgramImage.Crc = ProgramImage.Checksum();
    // Lines count from 0 here, so a BreakpointLine of 0 sets no mark.
    if (console && options.BreakpointLine > 0 && options.BreakpointLine < document.LineCount()) {
        console->SetMarkStyle(ICompileConsole::MarkPause);
        console->AddMark(options.BreakpointLine);
    }
    CompileResult result{true, ProgramImage.Crc, {}};
    // The compile keeps its result; the user learns that the file is not there.
    if (!options.KdxPath.isEmpty() && !WriteKdxFile(options.KdxPath, ProgramImage, PositionImage, &result.FileError)) {
        // Makes sure a failed write leaves some text in FileError, since Compiled stays true and
        // the caller has no other sign of it.
        if (result.FileError.isEmpty())
            result.FileError = QStringLiteral("write failed");
        if (console)
            console->AppendLine(QStringLiteral("WARNING: The compiled program file could not be written: %1 (%2)")
                                    .arg(options.KdxPath, result.FileError));
    }
    ProgramCompiled = 1;
    CompileStats = TCompileStats{ProgramImage.Count, uint16_t(VariableCount), uint16_t(LabelCount),
                                 PositionImage.Count};
    if (verbose && console) {
        console->AppendLine(console->EditorText("IDS_84") + QString::number(ProgramImage.Count) + "/"
                            + QString::number(kMaxRecords) + console->EditorText("IDS_85")
                            + QString::number(VariableCount) + "/" + QString::number(kMaxVariables)
                            + console->EditorText("IDS_86") + QString::number(LabelCount) + "/"
                            + QString::number(kMaxLabels) + console->EditorText("IDS_87")
                            + QString::number(PositionImage.Count) + "/" + QString::number(kMaxPositions));
        console->AppendLine(console->EditorText("IDS_88"));
        console->ColorLastLine(kConsoleSuccessBg);
    }
    return result;
}

// ---------------------------------------------------------------- the checksum alone

std::optional<uint16_t> CompileChecksum(const IProgramSource& document, const IPositionTable* positions)
{
    // A compiler of its own keeps the tables, images and comment state of any other one unchanged.
    auto scratch = std::make_unique<CKdlCompiler>();
    scratch->positions_ = positions;
    const CompileResult r = scratch->CompileProgram(document, false);
    // An empty result tells a failed compile apart from a program whose checksum happens to be 0.
    if (!r.Compiled)
        return std::nullopt;
    return r.Crc;
}
