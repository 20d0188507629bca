// Owners of Win32 resources: each closes what it holds when it goes, so no handle is closed by
// hand and none is left open on an error path.
#pragma once
#include <windows.h>
#include <ddeml.h>
#include <objbase.h>

#include <utility>

#include "platform/win32/system_library.h"

namespace tarnel {

// A kernel handle. NULL and INVALID_HANDLE_VALUE both mean "none": the system returns one or the
// other for a failure, depending on the call.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    HANDLE Release() { return std::exchange(handle_, nullptr); }
    void Reset(HANDLE handle = nullptr) {
        if (Valid()) {
            CloseHandle(handle_);
        }
        handle_ = handle;
    }
    // Closes now, so that a failing close can be reported.
    bool Close() {
        HANDLE handle = Release();
        return handle == nullptr || handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != FALSE;
    }

private:
    HANDLE handle_ = nullptr;
};

// A directory search, ended when it goes. The system gives INVALID_HANDLE_VALUE for none.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (Valid()) {
            FindClose(handle_);
        }
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// A GDI object (font, brush, bitmap, ...), deleted when it goes.
template <class Object>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Object object) : object_(object) {}
    ~GdiObject() { Reset(); }
    GdiObject(GdiObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.object_, nullptr));
        }
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Object Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void Reset(Object object = nullptr) {
        if (object_) {
            DeleteObject(object_);
        }
        object_ = object;
    }

private:
    Object object_ = nullptr;
};

// A window's device context, released when it goes.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_) {
            ReleaseDC(window_, dc_);
        }
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A memory device context like another one, deleted when it goes.
class MemoryDc {
public:
    explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryDc() {
        if (dc_) {
            DeleteDC(dc_);
        }
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// An object selected into a device context for as long as the owner lives; the object it
// replaced goes back when it goes.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (previous_ && previous_ != HGDI_ERROR) {
            SelectObject(dc_, previous_);
        }
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// COM for this thread, for as long as the owner lives; the library is loaded only when needed.
class ComInitialization {
public:
    ComInitialization() {
        if (auto initialize =
                SystemFunction<decltype(CoInitializeEx)>("ole32.dll", "CoInitializeEx")) {
            result_ = initialize(nullptr, COINIT_APARTMENTTHREADED);
        }
    }
    ~ComInitialization() {
        if (SUCCEEDED(result_)) {
            SystemFunction<decltype(CoUninitialize)>("ole32.dll", "CoUninitialize")();
        }
    }
    ComInitialization(const ComInitialization&) = delete;
    ComInitialization& operator=(const ComInitialization&) = delete;

private:
    HRESULT result_ = E_FAIL;
};

// A handle that one call closes, given as a closer type; the type's zero value means "none".
template <class Handle, class Closer>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(Handle handle) : handle_(handle) {}
    ~OwnedHandle() { Reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.handle_, Handle{}));
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }
    void Reset(Handle handle = Handle{}) {
        if (handle_ != Handle{}) {
            Closer()(handle_);
        }
        handle_ = handle;
    }

private:
    Handle handle_{};
};

// advapi32 is loaded at its first use, as for the registry's other calls.
struct RegistryKeyCloser {
    void operator()(HKEY key) const {
        if (auto close = SystemFunction<decltype(RegCloseKey)>("advapi32.dll", "RegCloseKey")) {
            close(key);
        }
    }
};
struct DdeInstanceCloser {
    void operator()(DWORD instance) const { DdeUninitialize(instance); }
};
struct DdeConversationCloser {
    void operator()(HCONV conversation) const { DdeDisconnect(conversation); }
};

// An open registry key (never one of the predefined roots, which are not ours to close).
using RegistryKeyHandle = OwnedHandle<HKEY, RegistryKeyCloser>;

// A DDE management library instance of this thread; its conversations and strings must go first.
using DdeInstance = OwnedHandle<DWORD, DdeInstanceCloser>;

using DdeConversationHandle = OwnedHandle<HCONV, DdeConversationCloser>;

// A DDE string handle of an instance, freed when it goes.
class DdeStringHandle {
public:
    DdeStringHandle(DWORD instance, HSZ handle) : instance_(instance), handle_(handle) {}
    ~DdeStringHandle() {
        if (handle_ != nullptr) {
            DdeFreeStringHandle(instance_, handle_);
        }
    }
    DdeStringHandle(const DdeStringHandle&) = delete;
    DdeStringHandle& operator=(const DdeStringHandle&) = delete;

    HSZ Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    DWORD instance_;
    HSZ handle_;
};

}  // namespace tarnel
