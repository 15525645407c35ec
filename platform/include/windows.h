// The Win32 surface of the Linux stand-in: the names, types, values and
// signatures that the framework and the demonstration use, nothing more.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
#define DECLSPEC_NOVTABLE

#ifndef FALSE
// The guards let another header define these names first without a conflict.
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
#ifndef NULL
#define NULL 0
#endif

#define VOID void
typedef void *PVOID, *LPVOID;
typedef const void *LPCVOID;
// An int, not a C++ bool: any nonzero value counts as true, so test against FALSE or zero and not
// against TRUE.
typedef int BOOL, *LPBOOL;
typedef uint8_t BYTE, *LPBYTE;
typedef uint16_t WORD, *LPWORD;
// Fixed at 32 bits because unsigned long is 64 bits wide on 64-bit Linux. The structures and file
// headers below rely on a four-byte DWORD, and unsigned wraparound at 2^32 relies on it too.
typedef uint32_t DWORD, *LPDWORD;
// 32 bits for the same reason, and signed. HRESULT builds on it, and the sign is what separates
// success from failure there.
typedef int32_t LONG, *LPLONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef unsigned int UINT;
typedef int INT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef float FLOAT;
typedef char *LPSTR;
typedef const char *LPCSTR;
// As wide as a pointer, unlike LONG. Values that may hold an address or a handle need these types;
// passing them through LONG or DWORD drops the upper half on a 64-bit build.
typedef intptr_t INT_PTR, LONG_PTR;
typedef uintptr_t UINT_PTR, ULONG_PTR, DWORD_PTR;
typedef UINT_PTR WPARAM;
// Pointer-sized because many messages carry a structure's address in it, such as the CREATESTRUCTA
// of WM_CREATE.
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef DWORD COLORREF;
typedef WORD ATOM;
typedef void *HANDLE;

// Gives each handle kind its own dummy structure, so passing an HMENU where an HWND is expected
// fails to compile. The structure is never meant to be looked into. Any such handle converts to
// HANDLE by itself, but going back from HANDLE needs a cast.
#define DECLARE_HANDLE(name)                                                                       \
    struct name##__ {                                                                              \
        int unused;                                                                                \
    };                                                                                             \
    typedef struct name##__ *name
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HACCEL);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HKEY);
DECLARE_HANDLE(HMONITOR);
DECLARE_HANDLE(HGLOBAL_);
// The same type as HICON, so the compiler cannot tell a cursor from an icon.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef HANDLE HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HKEY *PHKEY;
typedef DWORD REGSAM;

// In C++ the empty list means no parameters, so the result of GetProcAddress has to be cast to the
// function's true type before it is called with arguments.
typedef INT_PTR(WINAPI *FARPROC)();

// The result is unsigned. A coordinate packed in a message can be negative, as on a monitor left
// of the primary one, and then has to be cast to a signed 16-bit type: 0xFFF6 reads as 65526 here
// but means -10.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
// Takes bits 16 to 31 and drops anything above them in a 64-bit argument.
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
// The first argument becomes the low half: MAKELONG(640, 480) is 0x01E00280. Both halves are cut
// to 16 bits, and the DWORD cast before the shift avoids signed overflow when the high half is
// 0x8000 or more.
#define MAKELONG(a, b)                                                                             \
    ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff)))     \
                                                      << 16))
// MAKELONG returns a signed 32-bit value, so the step through DWORD matters: MAKELONG(0, 0x8000)
// would otherwise widen to 0xFFFFFFFF80000000 in a 64-bit WPARAM.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// Red sits in the lowest byte: RGB(255, 128, 0) is 0x000080FF. This is the reverse of RGBQUAD,
// which stores blue first, so the two cannot be copied into each other as whole words.
#define RGB(r, g, b)                                                                               \
    ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
// Puts a 16-bit number into a string pointer. The result points at no text and must not be read,
// printed or measured; code that accepts such names asks IS_INTRESOURCE first.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
// True when nothing is set above the low 16 bits, which includes a null pointer.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

// ---------------------------------------------------------------- results
#define S_OK ((HRESULT)0)
// A success code that is not zero: SUCCEEDED(S_FALSE) is true while a comparison with S_OK fails.
#define S_FALSE ((HRESULT)1)
// The literal is a positive long on 64-bit Linux. The cast to the 32-bit HRESULT makes it
// negative, which FAILED() depends on and which lets it equal a returned code.
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
// Builds the value in unsigned long and then narrows it to 32 bits, so severity 1 ends up as the
// sign bit. Code must stay below 0x10000 or it runs into the facility.
#define MAKE_HRESULT(sev, fac, code)                                                               \
    ((HRESULT)(((unsigned long)(sev) << 31) | ((unsigned long)(fac) << 16) |                       \
               ((unsigned long)(code))))

// These are plain positive numbers, not HRESULTs: FAILED(ERROR_FILE_NOT_FOUND) is false. Registry
// functions return them directly, with zero for success, the opposite sense of a function that
// returns BOOL.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_MORE_DATA 234L

// ---------------------------------------------------------------- COM basics
typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;
typedef GUID IID, CLSID;
typedef GUID *LPGUID;
typedef const GUID *LPCGUID;
typedef const GUID &REFGUID;
typedef const IID &REFIID;
typedef const CLSID &REFCLSID;

// Comparing raw bytes is valid because the members add up to 16 bytes (4 + 2 + 2 + 8) with no
// padding between them.
inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    return memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator==(REFGUID a, REFGUID b) {
    return IsEqualGUID(a, b);
}
inline bool operator!=(REFGUID a, REFGUID b) {
    return !IsEqualGUID(a, b);
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)

// Base of the DirectDraw and DirectSound interfaces. Objects are counted by reference: whoever
// receives a pointer from a creating call or QueryInterface owes one Release, and a pointer copied
// for longer use needs an AddRef.
struct IUnknown {
    // On success the returned pointer already carries its own reference, so it is released
    // separately from the one it was asked through.
    virtual HRESULT QueryInterface(REFIID riid, LPVOID *object) = 0;
    virtual ULONG AddRef() = 0;
    // Returns the remaining count, and the pointer must not be used after the final release.
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
typedef IUnknown *LPUNKNOWN;

extern const IID IID_IUnknown;

// ---------------------------------------------------------------- geometry
typedef struct tagRECT {
    LONG left;
    LONG top;
    // Right and bottom lie just outside the rectangle, so the width is right - left: 0 to 640
    // covers 640 columns, 0 to 639.
    LONG right;
    LONG bottom;
} RECT, *LPRECT;
typedef const RECT *LPCRECT;
typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;
typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *LPSIZE;

// The halves overlay the 64-bit value, low part first, which fits a little-endian machine. A
// QuadPart of 4294967301 (2^32 + 5) reads as HighPart 1 and LowPart 5.
typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

// ---------------------------------------------------------------- messages
typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef VOID(CALLBACK *TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, *LPWNDCLASSA;
typedef WNDCLASSA WNDCLASS;

// Mirrors the arguments of CreateWindowExA in reverse order, so cy comes before cx and y before x.
// lpCreateParams is that call's last argument, the usual way to hand an object to its window
// procedure.
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;
// Windows fills this in and passes its address with WM_GETMINMAXINFO; the window procedure changes
// the members it wants to limit. Sizes are those of the whole window, frame included.
typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// Ends the message loop and has no window, so the loop must look for it itself; DispatchMessage
// would not deliver it to a window procedure. The exit code is in wParam.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_GETMINMAXINFO 0x0024
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCACTIVATE 0x0086
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
// The low word of wParam is the command id. The high word is 0 for a menu choice and 1 for an
// accelerator, so compare LOWORD(wParam) and not wParam itself.
#define WM_COMMAND 0x0111
// The system uses the low four bits of wParam itself, so mask with 0xFFF0 before comparing with an
// SC_ value.
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_SIZING 0x0214
#define WM_MOVING 0x0216
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DISPLAYCHANGE 0x007E
// Private messages start here; lower numbers belong to the system.
#define WM_USER 0x0400

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// Sent as wParam of WM_SIZING to name the edge being dragged. Corners are the sum of their edges:
// top 3 plus left 1 is top-left 4, and bottom 6 plus right 2 is bottom-right 8.
#define WMSZ_LEFT 1
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8

#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_SCREENSAVE 0xF140
#define SC_MONITORPOWER 0xF170

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// ---------------------------------------------------------------- keys
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// This is the Alt key. Keys pressed while it is held arrive as WM_SYSKEYDOWN rather than
// WM_KEYDOWN.
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
// F10 alone also arrives as WM_SYSKEYDOWN, because it activates the menu bar.
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B

// ---------------------------------------------------------------- accelerators
#define FVIRTKEY TRUE
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

// fVirt combines the flags above. With FVIRTKEY set, key is a VK_ code; without it, key is a
// character code. cmd is the id that WM_COMMAND will carry.
typedef struct tagACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;

// ---------------------------------------------------------------- windows
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
// Equal to WS_BORDER | WS_DLGFRAME, so a window with only a border shares a bit with it. Check
// (style & WS_CAPTION) == WS_CAPTION.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW                                                                        \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
// The cast turns the unsigned literal into the most negative int, a position no real window would
// ask for.
#define CW_USEDEFAULT ((int)0x80000000)

// Negative indexes select the window's built-in values; zero and up address the extra bytes
// reserved through cbWndExtra.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
// Use this index with SetClassLongPtrA, whose value is pointer-sized. The LONG taken by
// SetClassLongA cannot hold a full 64-bit icon handle.
#define GCLP_HICON (-14)
#define GCL_HICON (-14)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// The NO flags tell SetWindowPos to ignore the matching arguments, so a call with no flags moves,
// resizes and reorders the window.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
// Needed after a style change through SetWindowLongA, so that the frame is measured again; without
// it the old border can stay.
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

#define HWND_TOP ((HWND)0)

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CYMENU 15
#define SM_CXFRAME 32
#define SM_CYFRAME 33

#define RDW_INVALIDATE 0x0001
#define RDW_ERASE 0x0004
#define RDW_FRAME 0x0400
#define RDW_UPDATENOW 0x0100

// ---------------------------------------------------------------- menus
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
// Zero, like MF_BYCOMMAND, MF_ENABLED and MF_UNCHECKED. Such states can be recognised only by the
// absence of their opposites, for example neither MF_GRAYED nor MF_DISABLED.
#define MF_STRING 0x00000000L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
// Changes the meaning of AppendMenuA's id argument: it then holds the submenu's HMENU, which is
// why that parameter is pointer-sized.
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_HILITE 0x00000080L
#define MF_OWNERDRAW 0x00000100L
#define MF_SEPARATOR 0x00000800L
#define MF_HELP 0x00004000L

// ---------------------------------------------------------------- message boxes
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_YESNO 0x00000004L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
// The icon values are numbers in a four-bit field, not single flags: 0x30 contains the bits of
// both 0x10 and 0x20. Mask with MB_ICONMASK and compare for equality.
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFMASK 0x00000F00L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// ---------------------------------------------------------------- GDI
#define BITSPIXEL 12
#define HORZRES 8
#define VERTRES 10

#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8

#define TRANSPARENT 1
#define OPAQUE 2

#define BI_RGB 0L

#pragma pack(push, 2)
// The 2-byte packing gives the 14 bytes found at the start of a .bmp file. With normal alignment
// two bytes would follow bfType, the size would be 16, and each later member would be read from
// the wrong place.
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // Positive for rows stored bottom up, the usual case, and negative for top down. Take the
    // absolute value before using it as a size.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // Zero means the full palette for the bit depth, 256 entries at 8 bits, so it cannot be used
    // directly as a count.
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Declared with one entry but used as the start of a longer table. An 8-bit image needs 40 +
    // 256 * 4 = 1064 bytes, not sizeof(BITMAPINFO).
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes per row including padding. DIB rows are rounded up to four bytes: three 24-bit pixels
    // take 9 bytes of data and occupy 12.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *LPBITMAP;

// Starts with a BITMAP, so the same handle can be queried through GetObjectA with either size. The
// larger form is filled only for a bitmap that is a DIB section.
typedef struct tagDIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION;

// ---------------------------------------------------------------- resources
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

#define LR_DEFAULTCOLOR 0x00000000
// The name argument is then a file path instead of a resource name.
#define LR_LOADFROMFILE 0x00000010
#define LR_CREATEDIBSECTION 0x00002000

// A system cursor, loaded with a null instance. It has the same number as IDI_APPLICATION, so only
// the loading function tells them apart.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)

// ---------------------------------------------------------------- system
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

// dwOSVersionInfoSize must be set to the structure's size before the call, or GetVersionExA fails.
typedef struct _OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
} OSVERSIONINFOA, *LPOSVERSIONINFOA;

// The step through LONG sign-extends the constant, so a 64-bit build gets 0xFFFFFFFF80000000, as
// on 64-bit Windows. These are fixed markers, not handles obtained by opening a key.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define KEY_QUERY_VALUE 0x0001
#define KEY_READ 0x20019
#define REG_NONE 0
#define REG_SZ 1
#define REG_BINARY 3
#define REG_DWORD 4

// Counts the terminating zero, leaving 259 characters for the path.
#define MAX_PATH 260

// ---------------------------------------------------------------- functions
#ifdef __cplusplus
extern "C" {
#endif

// Entry point supplied by the program; the stand-in's main calls it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);

// windows
ATOM WINAPI RegisterClassA(const WNDCLASSA *windowClass);
// Messages such as WM_NCCREATE and WM_CREATE are sent before this returns, so the window procedure
// runs while the caller's handle variable is still unset.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
// Returns whether the window was visible before, not whether the call worked.
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI UpdateWindow(HWND window);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
DWORD WINAPI SetClassLongA(HWND window, int index, LONG value);
ULONG_PTR WINAPI SetClassLongPtrA(HWND window, int index, LONG_PTR value);
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
LONG WINAPI GetWindowLongA(HWND window, int index);
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
// Turns a wanted client rectangle into the window rectangle around it. left and top usually become
// negative, so use the differences as width and height.
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
int WINAPI GetSystemMetrics(int index);
BOOL WINAPI RedrawWindow(HWND window, const RECT *update, HANDLE region, UINT flags);

// messages
BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeFlags);
BOOL WINAPI TranslateMessage(const MSG *message);
LRESULT WINAPI DispatchMessageA(const MSG *message);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Waits until the window procedure has returned and hands back its result, whereas PostMessageA
// queues the message and returns at once.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VOID WINAPI PostQuitMessage(int exitCode);
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

// menus
HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name);
HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR text);
BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags);
// Detaches the item but leaves a submenu alive for reuse; DeleteMenu destroys the submenu with it.
BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL WINAPI DestroyMenu(HMENU menu);
int WINAPI GetMenuItemCount(HMENU menu);
int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags);
HMENU WINAPI GetSubMenu(HMENU menu, int position);
UINT WINAPI GetMenuItemID(HMENU menu, int position);
UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags);
// The menu replaced here is not destroyed, so the caller keeps or destroys it.
BOOL WINAPI SetMenu(HWND window, HMENU menu);
HMENU WINAPI GetMenu(HWND window);
BOOL WINAPI DrawMenuBar(HWND window);
DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable);

// accelerators
HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
// Called with null entries and a count of 0 it returns the number of entries, so a copy takes two
// calls with an allocation between them.
int WINAPI CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count);
HACCEL WINAPI CreateAcceleratorTableA(LPACCEL entries, int count);
BOOL WINAPI DestroyAcceleratorTable(HACCEL table);
// Nonzero means the key was turned into a command. The loop must then skip TranslateMessage and
// DispatchMessage, or the key is handled twice.
int WINAPI TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message);

// cursor
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
// Changes a display counter and does not set a state: two calls with FALSE need two with TRUE
// before the cursor shows again.
int WINAPI ShowCursor(BOOL show);
BOOL WINAPI ClipCursor(const RECT *rect);

// message boxes
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL WINAPI MessageBeep(UINT type);

// GDI
HDC WINAPI GetDC(HWND window);
HDC WINAPI GetWindowDC(HWND window);
// Pairs with each GetDC and GetWindowDC, using the same window.
int WINAPI ReleaseDC(HWND window, HDC dc);
int WINAPI GetDeviceCaps(HDC dc, int index);
HGDIOBJ WINAPI GetStockObject(int object);
// Returns the object selected before. Put it back before deleting the new one, since an object
// must not be deleted while selected in a DC.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
int WINAPI SetBkMode(HDC dc, int mode);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer);
BOOL WINAPI DeleteObject(HGDIOBJ object);

// resources and modules
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
// Last step of a chain: FindResourceA gives the HRSRC, which LoadResource and SizeofResource take,
// and LockResource turns the loaded handle into a pointer. The size must come from SizeofResource,
// as the data has no terminator. Treat it as read-only.
LPVOID WINAPI LockResource(HGLOBAL data);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);
HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
BOOL WINAPI FreeLibrary(HMODULE module);

// kernel
VOID WINAPI OutputDebugStringA(LPCSTR text);
VOID WINAPI Sleep(DWORD milliseconds);
// Milliseconds in 32 bits, wrapping after about 49.7 days. Subtract as DWORD to stay right across
// the wrap: 0x00000010 - 0xFFFFFFF0 gives 32.
DWORD WINAPI GetTickCount(void);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER *frequency);
// Divide a difference of two counts by the frequency to get seconds: 50000 counts at 10000000 per
// second are 5 ms.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER *count);
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);
LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
// dataSize is read and written: the buffer's size going in, the stored size coming out.
// ERROR_MORE_DATA reports a buffer that is too small. A REG_SZ value may lack its final zero.
LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type,
                             LPBYTE data, LPDWORD dataSize);
LONG WINAPI RegCloseKey(HKEY key);
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);
// Copies without knowing the destination's size, so the caller has to make sure it fits.
LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source);
int WINAPI lstrlenA(LPCSTR text);
BOOL WINAPI DeleteFileA(LPCSTR fileName);
// Read it directly after the failing call, as later calls may overwrite the value.
DWORD WINAPI GetLastError(void);

#ifdef __cplusplus
}
#endif

// These aliases are plain text replacement, so any identifier with the same name, a class member
// included, is renamed wherever this header is in effect. They map to the 8-bit character versions
// only.
#define RegisterClass RegisterClassA
#define CreateWindowEx CreateWindowExA
#define SetWindowText SetWindowTextA
#define DefWindowProc DefWindowProcA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA
#define MessageBox MessageBoxA
#define LoadMenu LoadMenuA
#define LoadAccelerators LoadAcceleratorsA
#define LoadIcon LoadIconA
#define LoadCursor LoadCursorA
#define LoadImage LoadImageA
#define OutputDebugString OutputDebugStringA
#define lstrcmpi lstrcmpiA
#define lstrcpy lstrcpyA
