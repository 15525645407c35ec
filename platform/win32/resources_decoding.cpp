// Decoding of the resource layouts that build menus and accelerator tables.
#include "platform/win32/resource_table.h"

namespace platform {
namespace {

// Option bit of an item that opens a nested level; such an item has no id word in the data.
constexpr WORD kPopup = 0x10;
// Bounds the recursion of ReadLevel on nested data. The top level is depth 0, so depth 16 is still
// read and depth 17 fails.
constexpr int kMaxDepth = 16;

// A cursor over the template bytes, which it does not own. Each successful read moves it on, so
// the calls must follow the order of the fields in the data.
class MenuReader {
public:
    MenuReader(const unsigned char *bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool Read16(WORD *value) {
        // at_ never passes size_, so the subtraction cannot wrap, and a failed read leaves the
        // cursor where it was.
        if (size_ - at_ < 2)
            return false;
        *value = static_cast<WORD>(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }

    bool ReadText(std::string *text) {
        // Characters are 16-bit units up to a zero unit. Data that ends before that zero is a
        // failure, even if some text was already appended.
        for (WORD unit; Read16(&unit);) {
            if (unit == 0)
                return true;
            *text += unit < 256 ? static_cast<char>(unit) : '?';
        }
        return false;
    }

    // Items up to and including the one flagged as the level's last.
    bool ReadLevel(std::vector<MenuTemplateItem> *items, int depth) {
        if (depth > kMaxDepth)
            return false;
        for (;;) {
            MenuTemplateItem item;
            WORD options = 0;
            if (!Read16(&options))
                return false;
            // The end flag is stripped from the stored options but kept in the local copy, which
            // decides below whether the level is finished.
            item.options = static_cast<WORD>(options & ~kResourceEndFlag);
            if (!(options & kPopup) && !Read16(&item.id))
                return false;
            if (!ReadText(&item.text))
                return false;
            if (options & kPopup) {
                // A popup's children follow its text directly. Its own end flag is looked at only
                // after they are read, because it closes this level and not theirs.
                if (!ReadLevel(&item.items, depth + 1))
                    return false;
            } else {
                // Uses the stripped options, so a separator that is the last item of its level is
                // still recognised.
                item.separator = item.id == 0 && item.text.empty() && item.options == 0;
            }
            items->push_back(std::move(item));
            if (options & kResourceEndFlag)
                return true;
        }
    }

private:
    const unsigned char *bytes_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace

bool DecodeMenuTemplate(const unsigned char *bytes, size_t size,
                        std::vector<MenuTemplateItem> *items) {
    items->clear();
    if (!bytes)
        return false;
    MenuReader reader(bytes, size);
    WORD version = 0, offset = 0;
    if (!reader.Read16(&version) || !reader.Read16(&offset) || version != 0 || offset != 0)
        return false;
    // A failure deep in the data may leave finished items behind; clearing them means the caller
    // gets a whole menu or none.
    if (!reader.ReadLevel(items, 0)) {
        items->clear();
        return false;
    }
    return true;
}

bool DecodeAcceleratorTable(const unsigned char *bytes, size_t size, std::vector<ACCEL> *entries) {
    entries->clear();
    constexpr size_t kEntrySize = 8;
    // Each entry takes eight bytes, of which the first six are used. The list counts as complete
    // only at an entry with the end flag; running out of bytes first discards everything.
    for (size_t at = 0; bytes && at + kEntrySize <= size; at += kEntrySize) {
        const unsigned char *e = bytes + at;
        WORD flags = static_cast<WORD>(e[0] | e[1] << 8);
        ACCEL accel;
        accel.fVirt = static_cast<BYTE>(flags & ~kResourceEndFlag);
        accel.key = static_cast<WORD>(e[2] | e[3] << 8);
        accel.cmd = static_cast<WORD>(e[4] | e[5] << 8);
        entries->push_back(accel);
        if (flags & kResourceEndFlag)
            return true;
    }
    entries->clear();
    return false;
}

} // namespace platform
