/*
 * Reads a script line by line, blanks its comments, obeys its directives and turns the remaining
 * text into tokens with macros expanded. ReadFile drives the work: lines starting with # go to
 * Directive, which may call ReadFile again for an include, and other lines in active branches pass
 * through Tokenize and then Emit. Macros, open conditionals and output tokens are members shared
 * by the nested files, so a definition made in an include is visible after it. Run does not reset
 * them, so use a fresh Preprocessor for each script.
 */
#include "tokens.h"

#include "file_contents.h"
#include "system_headers.h"

#include <cctype>
#include <sstream>

namespace rc {
namespace {

constexpr int kMaxIncludeDepth = 16;

// Keeps the trailing slash so that a file name can be appended directly: "res/app.rc" gives
// "res/", and "app.rc" gives an empty string.
std::string DirectoryOf(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The cast matters because the <cctype> functions are undefined for negative values, which a plain
// char can hold.
bool IsWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Replaces comments by spaces, keeping line feeds so that line numbers hold,
// and leaving string literals alone.
std::string StripComments(const std::string &text, const std::string &file) {
    std::string out = text;
    size_t i = 0;
    int line = 1;
    while (i < out.size()) {
        char c = out[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '"') {
            // A string ends at the line feed even when unclosed; Tokenize reports the missing
            // quote later. A doubled quote simply closes one string and opens the next, so the
            // text after it is still protected.
            for (++i; i < out.size() && out[i] != '"' && out[i] != '\n'; ++i) {
                // Skips the escaped character so that \" does not end the string. A line feed is
                // not skipped, because the outer loop has to count it.
                if (out[i] == '\\' && i + 1 < out.size() && out[i + 1] != '\n')
                    ++i;
            }
            if (i < out.size() && out[i] == '"')
                ++i;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            // Remembered because line moves on during the search, and the error should point at
            // the opening of the comment.
            int startLine = line;
            out[i++] = ' ';
            out[i++] = ' ';
            while (i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/')) {
                if (out[i] == '\n')
                    ++line;
                else
                    out[i] = ' ';
                ++i;
            }
            if (i >= out.size())
                throw ScriptError({file, startLine}, "unterminated comment");
            out[i++] = ' ';
            out[i++] = ' ';
        } else {
            ++i;
        }
    }
    return out;
}

// Includes the carriage return, so files with CRLF line ends parse the same way.
std::string Trim(const std::string &text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

} // namespace

std::vector<Token> Preprocessor::Run(const std::string &path) {
    ReadFile(path, {path, 0});
    if (!conditionals_.empty())
        throw ScriptError({path, 0}, "missing #endif");
    // The closing End token takes the position of the last real token, so an error about a
    // premature end points at existing text.
    Token end;
    end.where = tokens_.empty() ? SourcePosition{path, 1} : tokens_.back().where;
    tokens_.push_back(end);
    return tokens_;
}

void Preprocessor::ReadFile(const std::string &path, const SourcePosition &includedFrom) {
    std::string contents, reason;
    if (!ReadFileContents(path, &contents, &reason))
        throw ScriptError(includedFrom, reason);
    filesRead_.push_back(path);
    // Conditionals must balance within each file: the depth on leaving has to equal the depth on
    // entry.
    size_t conditionalDepth = conditionals_.size();

    // Comments go before the split into lines because a block comment can span several; the line
    // feeds it keeps make the count below match the file.
    std::istringstream lines(StripComments(contents, path));
    std::string line;
    SourcePosition where{path, 0};
    while (std::getline(lines, line)) {
        ++where.line;
        std::string trimmed = Trim(line);
        if (!trimmed.empty() && trimmed[0] == '#') {
            Directive(Trim(trimmed.substr(1)), where, DirectoryOf(path));
        } else if (Active()) {
            std::vector<Token> lineTokens;
            Tokenize(line, where, &lineTokens);
            for (const Token &token : lineTokens) {
                // Each source token starts with an empty set, since the guard against recursion
                // concerns only the macros being expanded at that moment.
                std::set<std::string> expanding;
                Emit(token, &expanding);
            }
        }
    }
    if (conditionals_.size() != conditionalDepth)
        throw ScriptError(where, "missing #endif");
}

void Preprocessor::Directive(const std::string &body, const SourcePosition &where,
                             const std::string &dir) {
    size_t nameEnd = 0;
    while (nameEnd < body.size() && IsWordChar(body[nameEnd]))
        ++nameEnd;
    std::string name = body.substr(0, nameEnd);
    std::string rest = Trim(body.substr(nameEnd));
    std::string argument = rest.substr(0, rest.find_first_of(" \t"));

    if (name == "ifdef" || name == "ifndef") {
        // An empty definition still counts as defined, because only the presence of the key is
        // tested.
        bool defined = macros_.count(argument) != 0;
        bool active = Active() && (name == "ifdef" ? defined : !defined);
        // Pushed even inside a skipped branch, so that the matching #endif has an entry to pop.
        // Recording the parent's state keeps a nested #else from switching lines on inside a
        // skipped outer branch.
        conditionals_.push_back({active, Active(), false});
        return;
    }
    if (name == "else" || name == "endif") {
        if (conditionals_.empty())
            throw ScriptError(where, "#" + name + " without #ifdef");
        Conditional &top = conditionals_.back();
        if (name == "endif") {
            conditionals_.pop_back();
        } else {
            if (top.sawElse)
                throw ScriptError(where, "second #else");
            top.sawElse = true;
            // Example: in an active parent, a false #ifdef has active = false, so #else makes it
            // true; with an inactive parent both branches stay off.
            top.active = top.parentActive && !top.active;
        }
        return;
    }
    // Must come after the conditional directives, which are tracked even in skipped text. Includes
    // and definitions there have no effect, and unknown directives raise no error.
    if (!Active())
        return;

    if (name == "include") {
        if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
            // Also stops a file that includes itself: 16 nested levels are accepted and the 17th
            // throws.
            if (++includeDepth_ > kMaxIncludeDepth)
                throw ScriptError(where, "#include nested too deeply");
            // The name is taken relative to the directory of the including file, not that of the
            // top-level script.
            ReadFile(dir + rest.substr(1, rest.size() - 2), where);
            --includeDepth_;
        } else if (rest.size() >= 2 && rest.front() == '<' && rest.back() == '>') {
            const std::vector<SystemDefine> *defines =
                SystemHeader(rest.substr(1, rest.size() - 2));
            if (!defines)
                throw ScriptError(where, "unknown system header " + rest);
            // Stored as ordinary macros holding one decimal Number token, so VK_F1 (0x70) expands
            // to "112" and a script can redefine or undefine it.
            for (const SystemDefine &define : *defines)
                macros_[define.name] = {
                    Token{TokenKind::Number, std::to_string(define.value), where}};
        } else {
            throw ScriptError(where, "#include needs \"file\" or <file>");
        }
    } else if (name == "define") {
        size_t end = 0;
        while (end < rest.size() && IsWordChar(rest[end]))
            ++end;
        if (end == 0 || !IsWordStart(rest[0]))
            throw ScriptError(where, "#define needs a name");
        // Only a parenthesis touching the name marks parameters; "#define X (1)" has a space and
        // gets the three tokens ( 1 ) as its value.
        if (end < rest.size() && rest[end] == '(')
            throw ScriptError(where, "macros with parameters are not supported");
        std::vector<Token> value;
        // The value is stored unexpanded. Names in it are looked up at each use, so they may be
        // defined later than this macro.
        Tokenize(rest.substr(end), where, &value);
        macros_[rest.substr(0, end)] = value;
    } else if (name == "undef") {
        macros_.erase(argument);
    } else if (name == "pragma") {
        // Code pages and the like change nothing in an ASCII script.
    } else {
        throw ScriptError(where, "unsupported directive #" + name);
    }
}

// Works on a single line or macro value, so no token crosses a line end. Signs are separate Punct
// tokens: "-1" yields "-" and "1".
void Preprocessor::Tokenize(const std::string &text, const SourcePosition &where,
                            std::vector<Token> *out) {
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '"') {
            // "" inside a string is a quote; a backslash protects the next character.
            std::string raw;
            ++i;
            for (;;) {
                if (i >= text.size())
                    throw ScriptError(where, "unterminated string");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        // Both quotes are kept, and escapes likewise below, because a String token
                        // carries raw text; decoding is left to whoever consumes it.
                        raw += "\"\"";
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\\' && i + 1 < text.size()) {
                    raw += text.substr(i, 2);
                    i += 2;
                    continue;
                }
                raw += text[i++];
            }
            out->push_back({TokenKind::String, raw, where});
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Takes letters as well, so "0x1F" or "10L" stays one token; whether it is a valid
            // number is not checked here.
            size_t start = i;
            while (i < text.size() && IsWordChar(text[i]))
                ++i;
            out->push_back({TokenKind::Number, text.substr(start, i - start), where});
        } else if (IsWordStart(c)) {
            size_t start = i;
            while (i < text.size() && IsWordChar(text[i]))
                ++i;
            out->push_back({TokenKind::Word, text.substr(start, i - start), where});
        } else if (std::string(",{}|()+-~").find(c) != std::string::npos) {
            out->push_back({TokenKind::Punct, std::string(1, c), where});
            ++i;
        } else {
            throw ScriptError(where, std::string("unexpected character '") + c + "'");
        }
    }
}

// Appends a token to the output, or recursively the expansion of the macro it names. A String
// whose text equals a macro name is left alone.
void Preprocessor::Emit(const Token &token, std::set<std::string> *expanding) {
    auto macro = macros_.find(token.text);
    // A name already being expanded is emitted as it stands, which ends cycles: with A defined as
    // B and B as A, the token A goes to B, then back to A, and is output as the word A.
    if (token.kind != TokenKind::Word || macro == macros_.end() || expanding->count(token.text)) {
        tokens_.push_back(token);
        return;
    }
    expanding->insert(token.text);
    for (Token replacement : macro->second) {
        replacement.where = token.where; // errors point at the use
        Emit(replacement, expanding);
    }
    // Removed again so that a later sibling can expand the same macro: with TWO defined as "ONE
    // ONE", both are replaced.
    expanding->erase(token.text);
}

} // namespace rc
