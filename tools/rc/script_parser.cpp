/*
 * Compiles a token list into resources by recursive descent. Statement reads a name and a type and
 * hands over to the method for that type; menus, accelerators, bitmaps and custom files become
 * resources at once. Strings and icons are only collected, because string blocks and icon ids
 * depend on the whole script, and are encoded after the last statement. The methods share one read
 * position, moved only by Next. A fault throws ScriptError with a token's position, so a caller
 * gets either a complete result or none. The token list must not be empty and must finish with an
 * End token.
 */
#include "script_parser.h"
#include "file_contents.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

namespace rc {
namespace {

// A group icon is a directory that refers to separate icon resources by id, which is why one ICON
// statement produces both types.
constexpr unsigned kTypeIcon = 3;
constexpr unsigned kTypeBitmap = 2;
constexpr unsigned kTypeMenu = 4;
constexpr unsigned kTypeString = 6;
constexpr unsigned kTypeAccelerator = 9;
constexpr unsigned kTypeGroupIcon = 14;

std::string Upper(std::string text) {
    // The cast is needed because toupper is undefined for negative char values.
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Resource statements a script may hold that this compiler does not build.
const std::set<std::string> kUnsupportedStatements = {
    "ACCELERATORS_EX", "CURSOR",          "DIALOG",    "DIALOGEX",    "FONT",        "HTML",
    "MENUEX",          "MESSAGETABLE",    "RCDATA",    "VERSIONINFO", "TEXTINCLUDE", "DLGINIT",
    "TOOLBAR",         "ANICURSOR",       "ANIICON",   "PLUGPLAY",    "VXD",         "LANGUAGE",
    "VERSION",         "CHARACTERISTICS", "DESIGNINFO"};

// Load and memory options of old scripts; they mean nothing to a table.
const std::set<std::string> kMemoryOptions = {"PRELOAD",     "LOADONCALL", "MOVEABLE",
                                              "DISCARDABLE", "PURE",       "IMPURE",
                                              "FIXED",       "SHARED",     "NONSHARED"};

// The popup and end-of-level bits are absent because the menu encoder sets them itself.
const std::map<std::string, uint16_t> kMenuOptions = {
    {"GRAYED", 0x0001},    {"INACTIVE", 0x0002},  {"CHECKED", 0x0008}, {"MENUBARBREAK", 0x0020},
    {"MENUBREAK", 0x0040}, {"OWNERDRAW", 0x0100}, {"HELP", 0x4000}};

// ASCII adds no bit; it is accepted so that scripts may state the default.
const std::map<std::string, uint16_t> kAcceleratorOptions = {{"VIRTKEY", 0x01},  {"ASCII", 0x00},
                                                             {"NOINVERT", 0x02}, {"SHIFT", 0x04},
                                                             {"CONTROL", 0x08},  {"ALT", 0x10}};

// Good for one run: Parse moves the result out. The tokens are held by reference, so the list must
// outlive the parser.
class Parser {
public:
    Parser(const std::vector<Token> &tokens, const std::string &scriptDir)
        : tokens_(tokens), scriptDir_(scriptDir) {}

    CompiledScript Parse() {
        while (Peek().kind != TokenKind::End)
            Statement();
        // Strings come before icons in the result, and both follow the resources added by the
        // statements.
        FinishStrings();
        FinishIcons();
        return std::move(script_);
    }

private:
    const Token &Peek(size_t ahead = 0) const {
        // Looking past the end gives the last token again. With an empty list, size() - 1 would
        // wrap around.
        size_t at = std::min(position_ + ahead, tokens_.size() - 1);
        return tokens_[at];
    }
    // Stays on the last token, so End can be read repeatedly and loops must test for it to stop.
    // The returned reference points into the list, which does not change, so callers may keep it
    // while reading on.
    const Token &Next() {
        const Token &token = Peek();
        if (position_ < tokens_.size() - 1)
            ++position_;
        return token;
    }
    [[noreturn]] void Fail(const Token &at, const std::string &message) const {
        throw ScriptError(at.where, message);
    }
    std::string Describe(const Token &token) const {
        switch (token.kind) {
        case TokenKind::End:
            return "end of file";
        case TokenKind::String:
            return "\"" + token.text + "\"";
        default:
            return "'" + token.text + "'";
        }
    }
    bool IsWord(const Token &token, const char *word) const {
        // The script's word is raised to capitals first, so the word to compare with must be given
        // in capitals.
        return token.kind == TokenKind::Word && Upper(token.text) == word;
    }
    bool IsPunct(const Token &token, char c) const {
        // Testing the kind keeps a quoted "{" from being taken for a bracket.
        return token.kind == TokenKind::Punct && token.text[0] == c;
    }
    bool SkipComma() {
        if (!IsPunct(Peek(), ','))
            return false;
        Next();
        return true;
    }
    // Words and braces are interchangeable, and a block opened with BEGIN may be closed with '}'.
    bool IsBegin(const Token &token) const { return IsWord(token, "BEGIN") || IsPunct(token, '{'); }
    bool IsEnd(const Token &token) const { return IsWord(token, "END") || IsPunct(token, '}'); }
    void ExpectBegin() {
        if (!IsBegin(Peek()))
            Fail(Peek(), "expected BEGIN, found " + Describe(Peek()));
        Next();
    }
    void SkipMemoryOptions() {
        while (Peek().kind == TokenKind::Word && kMemoryOptions.count(Upper(Peek().text)))
            Next();
    }

    // --- values

    long Number(const Token &token) const {
        // Suffix letters are removed first because the conversion would stop at them: 0x10L is
        // read as 0x10, which is 16.
        std::string digits = token.text;
        while (!digits.empty() && std::strchr("lLuU", digits.back()))
            digits.pop_back();
        size_t used = 0;
        long value = 0;
        bool ok = !digits.empty();
        if (ok) {
            try {
                // Base 0 takes the base from the prefix, so 010 is octal 8. The call throws when
                // there are no digits or the value does not fit a long.
                value = std::stol(digits, &used, 0);
            } catch (...) {
                ok = false;
            }
        }
        // Fewer characters used than present means trailing junk: 12ab converts two of four and is
        // refused.
        if (!ok || used != digits.size())
            Fail(token, "bad number '" + token.text + "'");
        return value;
    }

    // number, (expr), -x, ~x joined by | + -
    long Expression() {
        // Operators apply strictly from left to right with no precedence: 1 | 1 + 1 is (1 | 1) + 1
        // = 2, where C would give 3.
        long value = Term();
        while (IsPunct(Peek(), '|') || IsPunct(Peek(), '+') || IsPunct(Peek(), '-')) {
            char op = Next().text[0];
            long right = Term();
            value = op == '|' ? (value | right) : op == '+' ? value + right : value - right;
        }
        return value;
    }
    long Term() {
        const Token &token = Next();
        if (token.kind == TokenKind::Number)
            return Number(token);
        // A sign binds only to the term after it, so -1 + 3 is 2.
        if (IsPunct(token, '-'))
            return -Term();
        if (IsPunct(token, '~'))
            return ~Term();
        if (IsPunct(token, '(')) {
            long value = Expression();
            // The error points at the opening bracket, since that is the token still held here.
            if (!IsPunct(Next(), ')'))
                Fail(token, "missing ')'");
            return value;
        }
        Fail(token, "expected a number, found " + Describe(token));
    }
    uint16_t Id() {
        // Kept before the expression is read, so a range error points at its start. An id of ~0
        // evaluates to -1 and is refused.
        const Token &at = Peek();
        long value = Expression();
        if (value < 0 || value > 0xFFFF)
            Fail(at, "id " + std::to_string(value) + " is outside 0..65535");
        return static_cast<uint16_t>(value);
    }

    // The text of a string token with the script's escapes resolved.
    std::string Text(const Token &token) const {
        if (token.kind != TokenKind::String)
            Fail(token, "expected a string, found " + Describe(token));
        std::string out;
        const std::string &raw = token.text;
        for (size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (c == '"') {
                out += '"'; // "" (the tokenizer only lets doubled quotes through)
                // Steps over the second quote of the pair, which would otherwise be output as
                // well.
                ++i;
            } else if (c == '\\' && i + 1 < raw.size()) {
                // A backslash at the very end has no partner and is copied as it is by the last
                // branch.
                char e = raw[++i];
                switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case '\\':
                case '"':
                    out += e;
                    break;
                default:
                    // File names pass through here too, so a single backslash before a letter such
                    // as i is an error and has to be doubled.
                    Fail(token, std::string("unknown escape \\") + e);
                }
            } else {
                out += c;
            }
        }
        return out;
    }

    // --- statements

    void Statement() {
        // Held for the whole statement, since duplicate and missing-type errors are reported at
        // the resource's name.
        const Token &first = Peek();
        if (IsWord(first, "STRINGTABLE")) {
            Next();
            StringTable();
            return;
        }
        // Statements such as LANGUAGE have no name in front, so their keyword turns up where a
        // name is expected. As a result, a resource can bear one of these names only in quotes.
        if (first.kind == TokenKind::Word && kUnsupportedStatements.count(Upper(first.text)))
            Fail(first, Upper(first.text) + " is not supported");

        ResourceKey name = Key(Next());
        const Token &typeToken = Next();
        if (typeToken.kind == TokenKind::End)
            Fail(typeToken, "resource " + Describe(first) + " has no type");
        // A number or a string leaves the type empty, which matches none of the keywords below.
        std::string type = typeToken.kind == TokenKind::Word ? Upper(typeToken.text) : "";
        if (kUnsupportedStatements.count(type))
            Fail(typeToken, type + " is not supported");
        if (type == "MENU")
            return Menu(name, first);
        if (type == "ACCELERATORS")
            return Accelerators(name, first);
        if (type == "ICON")
            return Icon(name, first);
        if (type == "BITMAP")
            return Bitmap(name, first);
        // A numeric type always means a raw file: type 4 embeds the file unchanged and does not
        // start a menu block.
        if (typeToken.kind == TokenKind::Word || typeToken.kind == TokenKind::Number)
            return Custom(name, Key(typeToken), first);
        Fail(typeToken, "expected a resource type after " + Describe(first) + ", found " +
                            Describe(typeToken));
    }

    // Text names are stored in capitals, so Main and "MAIN" are the same key. Numbers start at 1,
    // unlike command and string ids, which may be 0.
    ResourceKey Key(const Token &token) {
        ResourceKey key;
        if (token.kind == TokenKind::Number) {
            long value = Number(token);
            if (value < 1 || value > 0xFFFF)
                Fail(token, "resource id " + token.text + " is outside 1..65535");
            key.id = static_cast<unsigned>(value);
        } else if (token.kind == TokenKind::Word || token.kind == TokenKind::String) {
            key.isText = true;
            key.text = Upper(token.kind == TokenKind::String ? Text(token) : token.text);
            if (key.text.empty())
                Fail(token, "empty resource name");
        } else {
            Fail(token, "expected a resource name, found " + Describe(token));
        }
        return key;
    }

    // The same name may occur under different types; only an equal pair of type and name is
    // refused. The search is linear over the resources added so far.
    void Add(ResourceKey type, ResourceKey name, Bytes bytes, const Token &at) {
        auto same = [](const ResourceKey &a, const ResourceKey &b) {
            return a.isText == b.isText && a.id == b.id && a.text == b.text;
        };
        for (const CompiledResource &existing : script_.resources) {
            if (same(existing.type, type) && same(existing.name, name))
                Fail(at, "resource " + Describe(at) + " defined twice");
        }
        script_.resources.push_back({std::move(type), std::move(name), std::move(bytes)});
    }

    static ResourceKey Type(unsigned id) {
        ResourceKey key;
        key.id = id;
        return key;
    }

    // Resolves the escapes, then the separators, then the directory. A path starting with '/' is
    // used as it is; another is appended to scriptDir_, which must therefore be empty or end in a
    // slash.
    Bytes ReadAsset(const Token &token) {
        std::string fileName = Text(token);
        // Scripts written on Windows may separate directories with '\\'.
        for (char &c : fileName) {
            if (c == '\\')
                c = '/';
        }
        std::string path =
            !fileName.empty() && fileName[0] == '/' ? fileName : scriptDir_ + fileName;
        std::string contents, reason;
        if (!ReadFileContents(path, &contents, &reason))
            Fail(token, reason);
        // Recorded only after a successful read, for the driver's dependency list. A file named
        // twice is listed twice.
        script_.assetFiles.push_back(path);
        return Bytes(contents.begin(), contents.end());
    }

    const Token &FileArgument() {
        // Memory options may stand between the type and the file name.
        SkipMemoryOptions();
        const Token &file = Next();
        if (file.kind != TokenKind::String)
            Fail(file, "expected a file name, found " + Describe(file));
        return file;
    }

    void Icon(const ResourceKey &name, const Token &at) {
        const Token &file = FileArgument();
        std::vector<IconImage> images;
        std::string reason;
        if (!ReadIconFile(ReadAsset(file), &images, &reason))
            Fail(file, Text(file) + ": " + reason);
        // Only queued here, because the image ids are handed out once all icons are known. The
        // token is copied for a later duplicate error.
        icons_.push_back({name, std::move(images), at});
    }

    void Bitmap(const ResourceKey &name, const Token &at) {
        const Token &file = FileArgument();
        Bytes dib;
        std::string reason;
        if (!ReadBitmapFile(ReadAsset(file), &dib, &reason))
            Fail(file, Text(file) + ": " + reason);
        Add(Type(kTypeBitmap), name, std::move(dib), at);
    }

    void Custom(const ResourceKey &name, const ResourceKey &type, const Token &at) {
        const Token &file = FileArgument();
        // The file's bytes go in unchanged, with no check of their format.
        Add(type, name, ReadAsset(file), at);
    }

    void Menu(const ResourceKey &name, const Token &at) {
        SkipMemoryOptions();
        Add(Type(kTypeMenu), name, EncodeMenu(MenuLevel(at)), at);
    }

    // Reads one block, calling itself for each popup, and consumes its closing END. The owner
    // serves only for error messages.
    std::vector<MenuItem> MenuLevel(const Token &owner) {
        ExpectBegin();
        std::vector<MenuItem> items;
        while (!IsEnd(Peek())) {
            const Token &keyword = Next();
            MenuItem item;
            if (IsWord(keyword, "MENUITEM")) {
                if (IsWord(Peek(), "SEPARATOR")) {
                    Next();
                    // A separator takes no id, text or options, so those fields keep their
                    // defaults.
                    item.separator = true;
                } else {
                    item.text = Text(Next());
                    if (!SkipComma())
                        Fail(Peek(), "expected ',' and a command id after the item text");
                    item.id = Id();
                    item.options = MenuOptions();
                }
            } else if (IsWord(keyword, "POPUP")) {
                item.popup = true;
                item.text = Text(Next());
                item.options = MenuOptions();
                item.items = MenuLevel(keyword);
            } else if (keyword.kind == TokenKind::End) {
                Fail(keyword, "missing END of " + Describe(owner));
            } else {
                Fail(keyword, "expected MENUITEM, POPUP or END, found " + Describe(keyword));
            }
            items.push_back(std::move(item));
        }
        const Token &end = Next();
        // An empty level would have no last item to carry the encoder's end flag.
        if (items.empty())
            Fail(end, "empty menu " + Describe(owner));
        return items;
    }

    uint16_t MenuOptions() {
        uint16_t options = 0;
        for (;;) {
            // Commas between options are optional, but one that is present must be followed by an
            // option. Without a comma, an unknown word such as MENUITEM is left unread for the
            // caller. GRAYED, CHECKED gives 0x0001 | 0x0008 = 0x0009.
            bool comma = SkipComma();
            const Token &token = Peek();
            auto option = token.kind == TokenKind::Word ? kMenuOptions.find(Upper(token.text))
                                                        : kMenuOptions.end();
            if (option == kMenuOptions.end()) {
                if (comma)
                    Fail(token, "unknown menu option " + Describe(token));
                return options;
            }
            options |= option->second;
            Next();
        }
    }

    void Accelerators(const ResourceKey &name, const Token &at) {
        SkipMemoryOptions();
        ExpectBegin();
        std::vector<AcceleratorEntry> entries;
        while (!IsEnd(Peek())) {
            // Checked on each round, since the input's end does not count as the block's end.
            if (Peek().kind == TokenKind::End)
                Fail(Peek(), "missing END of " + Describe(at));
            entries.push_back(Accelerator());
        }
        const Token &end = Next();
        if (entries.empty())
            Fail(end, "empty accelerator table " + Describe(at));
        Add(Type(kTypeAccelerator), name, EncodeAccelerators(entries), at);
    }

    AcceleratorEntry Accelerator() {
        // The key comes first in the script but a string can be interpreted only after the
        // options, because VIRTKEY changes its meaning. Until then just its text is kept.
        const Token &event = Peek();
        std::string keyText;
        long key = 0;
        if (event.kind == TokenKind::String) {
            Next();
            keyText = Text(event);
        } else {
            key = Expression();
        }
        if (!SkipComma())
            Fail(Peek(), "expected ',' and a command id after the accelerator key");
        // Calling Id inside the initializer reads the command id, so the options come next.
        AcceleratorEntry entry{0, 0, Id()};
        bool virtualKey = false;
        while (SkipComma()) {
            const Token &option = Next();
            auto found = option.kind == TokenKind::Word
                             ? kAcceleratorOptions.find(Upper(option.text))
                             : kAcceleratorOptions.end();
            if (found == kAcceleratorOptions.end())
                Fail(option, "unknown accelerator option " + Describe(option));
            if (found->first == "VIRTKEY")
                virtualKey = true;
            entry.flags |= found->second;
        }
        if (event.kind == TokenKind::String) {
            // A caret and a letter mean a control character: "^C" and "^c" both give 'C' - 'A' + 1
            // = 3. This is a character code, so it cannot be combined with VIRTKEY.
            if (keyText.size() == 2 && keyText[0] == '^') {
                char letter =
                    static_cast<char>(std::toupper(static_cast<unsigned char>(keyText[1])));
                if (virtualKey || letter < 'A' || letter > 'Z')
                    Fail(event, "bad accelerator key " + Describe(event));
                key = letter - 'A' + 1;
            } else if (keyText.size() == 1) {
                // "a" is 97 as a character but 65 with VIRTKEY. The cast keeps bytes above 127
                // positive.
                key = static_cast<unsigned char>(keyText[0]);
                // A letter's virtual-key code is its capital.
                if (virtualKey)
                    key = std::toupper(static_cast<int>(key));
            } else {
                Fail(event, "bad accelerator key " + Describe(event));
            }
        }
        // Matters for numeric keys, which come straight from an expression and may be negative or
        // too large.
        if (key < 0 || key > 0xFFFF)
            Fail(event, "accelerator key " + std::to_string(key) + " is outside 0..65535");
        // 0x04 and 0x08 are the SHIFT and CONTROL bits; ALT and NOINVERT are allowed with a
        // character key.
        if (!virtualKey && (entry.flags & (0x04 | 0x08)))
            Fail(event, "SHIFT and CONTROL need VIRTKEY");
        entry.key = static_cast<uint16_t>(key);
        return entry;
    }

    // Several STRINGTABLE blocks fill the same map, so an id must be unique across the whole
    // script.
    void StringTable() {
        SkipMemoryOptions();
        ExpectBegin();
        while (!IsEnd(Peek())) {
            if (Peek().kind == TokenKind::End)
                Fail(Peek(), "missing END of STRINGTABLE");
            const Token &idToken = Peek();
            uint16_t id = Id();
            // The comma between id and text is optional.
            SkipComma();
            std::string text = Text(Next());
            // EncodeStringBlock stores the length in 16 bits, so a longer text would be cut to a
            // wrong count.
            if (text.size() > 0xFFFF)
                Fail(idToken, "string too long");
            if (!strings_.emplace(id, text).second)
                Fail(idToken, "string " + std::to_string(id) + " defined twice");
        }
        Next();
    }

    void FinishStrings() {
        std::map<unsigned, std::map<unsigned, std::string>> blocks;
        // Sixteen consecutive ids share a block, and blocks are numbered from 1: id 35 goes to
        // block 3, index 3, and id 0 to block 1, index 0. Blocks without strings are not created.
        for (const auto &[id, text] : strings_)
            blocks[id / 16 + 1][id % 16] = text;
        for (const auto &[block, strings] : blocks) {
            ResourceKey name;
            name.id = block;
            // Each block number is a map key and occurs once in this loop, so the duplicate search
            // of Add is not used.
            script_.resources.push_back({Type(kTypeString), name, EncodeStringBlock(strings)});
        }
    }

    // Icon images get RT_ICON ids 1, 2, ... in the order of the script.
    void FinishIcons() {
        uint16_t nextId = 1;
        for (const PendingIcon &icon : icons_) {
            for (size_t i = 0; i < icon.images.size(); ++i) {
                ResourceKey name;
                name.id = nextId + static_cast<unsigned>(i);
                script_.resources.push_back({Type(kTypeIcon), name, icon.images[i].data});
            }
            // The group must get the same nextId as the images just added, so the counter moves
            // only afterwards. Icons of three and two images take ids 1 to 3 and 4 to 5, and the
            // second group starts at 4. A repeated icon name is noticed only here, hence the saved
            // token.
            Add(Type(kTypeGroupIcon), icon.name, EncodeIconGroup(icon.images, nextId), icon.at);
            nextId = static_cast<uint16_t>(nextId + icon.images.size());
        }
    }

    // Holds copies, so an entry does not depend on the statement that queued it.
    struct PendingIcon {
        ResourceKey name;
        std::vector<IconImage> images;
        Token at;
    };

    const std::vector<Token> &tokens_;
    std::string scriptDir_;
    size_t position_ = 0;
    CompiledScript script_;
    // Keyed by the full string id; the split into block and index happens in FinishStrings.
    std::map<unsigned, std::string> strings_;
    std::vector<PendingIcon> icons_;
};

} // namespace

CompiledScript ParseScript(const std::vector<Token> &tokens, const std::string &scriptDir) {
    // The parser is a temporary, so nothing carries over from one script to the next.
    return Parser(tokens, scriptDir).Parse();
}

} // namespace rc
