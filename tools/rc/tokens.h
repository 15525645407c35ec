// The preprocessed token stream of a resource script: comments removed,
// #include files spliced in, #define names replaced by their values, each
// token remembering where it was written.
#pragma once

#include "script_error.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace rc {

enum class TokenKind { Word, Number, String, Punct, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text; // a String's text is the raw text between the quotes
    SourcePosition where;
};

class Preprocessor {
public:
    // Reads the script and everything it includes; throws ScriptError.
    std::vector<Token> Run(const std::string &path);
    // Every file read, the script first (for the build's dependencies).
    const std::vector<std::string> &FilesRead() const { return filesRead_; }

private:
    struct Conditional {
        bool active; // this branch's lines are used
        bool parentActive;
        bool sawElse;
    };

    void ReadFile(const std::string &path, const SourcePosition &includedFrom);
    void Directive(const std::string &body, const SourcePosition &where, const std::string &dir);
    void Tokenize(const std::string &text, const SourcePosition &where, std::vector<Token> *out);
    void Emit(const Token &token, std::set<std::string> *expanding);
    bool Active() const { return conditionals_.empty() || conditionals_.back().active; }

    std::map<std::string, std::vector<Token>> macros_;
    std::vector<Conditional> conditionals_;
    std::vector<Token> tokens_;
    std::vector<std::string> filesRead_;
    int includeDepth_ = 0;
};

} // namespace rc
