// MessageBoxA: an SDL message box on a display; without one the box is
// written to stderr and answered with its default button, so an unattended
// run never blocks; under test it is recorded and answered from a script.
#include "platform/dsound/notification_sound.h"
#include "platform/host/host.h"
#include "platform/host/message_box.h"
#include "platform/win32/host_messages.h"
#include "platform/win32/message_box_script.h"
#include "platform/win32/test_hooks.h"
#include "platform/win32/window_table.h"

#include <windows.h>

#include <deque>
#include <string>
#include <unistd.h>

namespace platform::win32 {
namespace {

struct MessageBoxState {
    bool testing = false;
    std::deque<int> script;
    std::vector<RecordedMessageBox> recorded;
};
MessageBoxState g_boxes;

std::vector<host::BoxButton> ButtonsOf(UINT type) {
    std::vector<host::BoxButton> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{IDOK, "OK", false, false}, {IDCANCEL, "Cancel", false, true}};
        break;
    case MB_YESNO:
        buttons = {{IDYES, "Yes", false, false}, {IDNO, "No", false, true}};
        break;
    default:
        buttons = {{IDOK, "OK", false, true}};
        break;
    }
    size_t defaultIndex = (type & MB_DEFMASK) == MB_DEFBUTTON2 && buttons.size() > 1 ? 1 : 0;
    buttons[defaultIndex].isDefault = true;
    return buttons;
}

int DefaultAnswer(const std::vector<host::BoxButton> &buttons) {
    for (const host::BoxButton &button : buttons)
        if (button.isDefault)
            return button.id;
    return IDOK;
}

host::BoxIcon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return host::BoxIcon::Error;
    case MB_ICONEXCLAMATION:
        return host::BoxIcon::Warning;
    case MB_ICONASTERISK:
    case MB_ICONQUESTION:
        return host::BoxIcon::Information;
    default:
        return host::BoxIcon::None;
    }
}

// One block on stderr: caption, text, the buttons and the answer taken.
void WriteToStderr(const std::string &caption, const std::string &text,
                   const std::vector<host::BoxButton> &buttons, int answer) {
    std::string block = "[" + caption + "]\n" + text;
    if (block.back() != '\n')
        block += '\n';
    std::string answered;
    for (const host::BoxButton &button : buttons) {
        block += "[" + button.label + "] ";
        if (button.id == answer)
            answered = button.label;
    }
    block += "-> " + answered + "\n";
    ssize_t ignored = write(STDERR_FILENO, block.data(), block.size());
    (void)ignored;
}

} // namespace

void ResetMessageBoxes(bool testing) {
    g_boxes = MessageBoxState{};
    g_boxes.testing = testing;
}

void ScriptMessageBoxAnswers(const std::vector<int> &answers) {
    g_boxes.script.assign(answers.begin(), answers.end());
}

const std::vector<RecordedMessageBox> &RecordedMessageBoxes() {
    return g_boxes.recorded;
}

} // namespace platform::win32

using namespace platform::win32;

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::string boxText = text ? text : "";
    std::string boxCaption = caption ? caption : "Error";
    std::vector<platform::host::BoxButton> buttons = ButtonsOf(type);
    int answer = DefaultAnswer(buttons);
    if (g_boxes.testing) {
        g_boxes.recorded.push_back(RecordedMessageBox{owner, boxText, boxCaption, type});
        if (!g_boxes.script.empty()) {
            answer = g_boxes.script.front();
            g_boxes.script.pop_front();
        }
        return answer;
    }
    if (platform::host::HasDisplay() &&
        platform::host::ShowMessageBox(IsWindow(owner) ? owner : nullptr, boxCaption, boxText,
                                       IconOf(type), buttons, &answer)) {
        // The box covered the owner: it is painted again. Its owner is
        // active again, as when a box closes on Windows.
        if (Window *window = FindWindowRecord(owner)) {
            window->needsPaint = true;
            ActivateProgram(true);
        }
        return answer;
    }
    WriteToStderr(boxCaption, boxText, buttons, answer);
    return answer;
}

BOOL WINAPI MessageBeep(UINT) {
    // Every kind of beep is the same short chime on the sound device (the
    // terminal bell would reach stderr's reader); without a device it is
    // silent, and Windows then reports success all the same.
    platform::dsound::PlayNotificationSound();
    return TRUE;
}
