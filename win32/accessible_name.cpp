// SPDX-License-Identifier: MIT
#include "accessible_name.h"

#include <commctrl.h>
#include <oleacc.h>

#include <utility>

namespace veltrane::win32 {
namespace {

// The system's accessible object for a control, with another name.
class NamedAccessible final : public IAccessible {
 public:
  // Takes over the caller's reference to `standard` without AddRef; the destructor gives it back.
  // The name is copied because a screen reader can hold this object after the control, and the
  // string kept for it, are gone.
  NamedAccessible(IAccessible* standard, const std::wstring& name)
      : standard_(standard), name_(name) {}
  NamedAccessible(const NamedAccessible&) = delete;
  NamedAccessible& operator=(const NamedAccessible&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    // These three interfaces have to lead back here: were IAccessible passed on, the client would
    // get the system's object and its name instead of ours.
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
        IsEqualIID(iid, __uuidof(IAccessible))) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // IOleWindow, IEnumVARIANT and the like: the system's object answers.
    return standard_->QueryInterface(iid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is taken from the return value, since the members must not be read again once
    // another thread may have released the last reference.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument_error) override {
    return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, argument_error);
  }

  // IAccessible: the name is ours, everything else the system's.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // CHILDID_SELF means the control itself. A question about a child element goes to the system,
    // so that child does not take the control's name.
    if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return standard_->get_accName(child, name);
    // The forwarded case leaves this check to the system's object; here the pointer is about to be
    // written through.
    if (!name) return E_POINTER;
    *name = SysAllocStringLen(name_.data(), static_cast<UINT>(name_.size()));
    // The caller owns the BSTR and frees it. An empty name still yields an allocated, empty
    // string, so null here means that memory ran out.
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return standard_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
    return standard_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  // A new name goes to the system's object only; name_ stays as it is, and get_accName goes on
  // answering with it.
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  // Private, so that the object can live only on the heap and end only through Release.
  ~NamedAccessible() { standard_->Release(); }

  // One owned reference, held for the whole life of this object.
  IAccessible* standard_;
  std::wstring name_;
  // Starts at 1 for the creator, who must call Release once and needs no AddRef first.
  LONG references_ = 1;
};

// A subclass is identified by its procedure and this id together, so installing and removing must
// use the same pair.
constexpr UINT_PTR kSubclassId = 0x56454C54;  // one subclass of this kind per control

// Sees the control's messages before its own procedure does. `data` is the heap string
// set_accessible_name stored; it belongs to this subclass until WM_NCDESTROY.
LRESULT CALLBACK named_control(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                               UINT_PTR, DWORD_PTR data) {
  const auto* name = reinterpret_cast<const std::wstring*>(data);
  // Only the low 32 bits count: OBJID_CLIENT is negative as a LONG, so in a 64-bit process it can
  // arrive as 0xFFFFFFFC or sign-extended to 0xFFFFFFFFFFFFFFFC. The casts make both match.
  if (message == WM_GETOBJECT &&
      static_cast<DWORD>(lparam) == static_cast<DWORD>(OBJID_CLIENT)) {
    IAccessible* standard = nullptr;
    // On failure the message falls through to DefSubclassProc, and the control answers as it would
    // without a subclass.
    if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&standard)))) {
      auto* named = new NamedAccessible(standard, *name);
      const LRESULT result = LresultFromObject(__uuidof(IAccessible), wparam, named);
      // LresultFromObject takes the references it needs, so the creator's reference is dropped
      // here; keeping it would leak one object per request.
      named->Release();
      return result;
    }
  }
  // The last message a window gets, so nothing can need the string afterwards. The message is
  // still passed on below, for the control's own cleanup.
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(control, named_control, kSubclassId);
    delete name;
  }
  return DefSubclassProc(control, message, wparam, lparam);
}

}  // namespace

// Must run on the thread that owns the control, because SetWindowSubclass does not work across
// threads.
bool set_accessible_name(HWND control, std::wstring name) {
  auto* kept = new std::wstring(std::move(name));
  // Once this succeeds the subclass owns the string and frees it with the control; on failure
  // nobody else has the pointer, so it is deleted here.
  if (!SetWindowSubclass(control, named_control, kSubclassId, reinterpret_cast<DWORD_PTR>(kept))) {
    delete kept;
    return false;
  }
  return true;
}

}  // namespace veltrane::win32
