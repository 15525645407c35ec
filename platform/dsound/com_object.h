// Reference counting and IUnknown for the DirectSound objects.
#pragma once

#include <windows.h>

namespace platform::dsound {

// Base for objects that live on the heap and delete themselves at the last Release.
template <typename Interface> class ComObject : public Interface {
public:
    HRESULT QueryInterface(REFIID iid, LPVOID *object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Only IUnknown is answered here; any other interface leaves the caller's pointer null.
        if (iid != IID_IUnknown)
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IUnknown *>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        // Kept in a local because references_ is gone after the delete.
        ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    // The creator holds the first reference, so new objects are handed out without AddRef.
    ULONG references_ = 1;
};

} // namespace platform::dsound
