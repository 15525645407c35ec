// The interface identifiers of COM itself, declared in windows.h.
#include <windows.h>

extern const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000,
                                 {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
