/*
 * Lets a screen reader see a list box as a list of check boxes. TCheckListAccess::Answer hands out
 * one COM object, made at the first request and kept for later ones, which draws on the host's
 * window and model for the items and on the system's standard object for much of the list itself.
 * A child id is first turned into an item index by Item, and the item code relies on that check
 * before it touches the model. Readers can hold the object longer than the control lives, so
 * TCheckListAccess disconnects it before giving up its own reference. TAccessibleApartment enters
 * and leaves OLE on the thread that needs it.
 */
#include "ui/CheckListAccessible.h"

#include "base/Words.h"

#include <oleacc.h>

#include <string>

namespace ui {

namespace {
// oleacc and oleaut32 are not known DLLs: taken from the system folder when a
// screen reader first asks, never imported.
using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using SysAllocStringLenFn = BSTR(WINAPI*)(const OLECHAR*, UINT);
using OleInitializeFn = HRESULT(WINAPI*)(LPVOID);
using OleUninitializeFn = void(WINAPI*)();

// The string becomes the property of the COM caller, who frees it. Null means that the allocator
// was not found or had no memory; Text reports both as E_OUTOFMEMORY.
BSTR NewText(const std::wstring& text) {
    // Looked up once per process; a failed lookup is remembered too, so later calls also give
    // null.
    static const auto alloc =
        base::SystemFunctionAs<SysAllocStringLenFn>(L"oleaut32.dll", "SysAllocStringLen");
    return alloc ? alloc(text.data(), static_cast<UINT>(text.size())) : nullptr;
}

// The tag and the value must be set together, since the reader picks the union's member by vt.
void SetLong(VARIANT* v, LONG value) {
    v->vt = VT_I4;
    v->lVal = value;
}

// An out variant arrives with undefined content, so it is overwritten and not cleared:
// VariantClear could try to free garbage.
void SetEmpty(VARIANT* v) {
    v->vt = VT_EMPTY;
}

// A question answered by the object itself, or, for the list as a whole,
// by the list box's standard object.
constexpr int kSelf = -1;
} // namespace

// One object per list, answering for the list (child 0, mostly through the
// standard object) and for its items (children 1 to Count) as simple
// elements.
class TAccessibleCheckList final : public IAccessible {
public:
    // Takes over the caller's reference to standard, which Disconnect releases. It may be null,
    // and the questions about the list then fall back to an answer made here or to a plain
    // refusal.
    TAccessibleCheckList(ICheckListHost& host, IAccessible* standard)
        : host_(&host), standard_(standard) {}
    TAccessibleCheckList(const TAccessibleCheckList&) = delete;
    TAccessibleCheckList& operator=(const TAccessibleCheckList&) = delete;

    // The control is going: every later question hears that.
    void Disconnect() {
        // Clearing host_ is what makes later calls answer CO_E_OBJNOTCONNECTED and not reach into
        // a destroyed control. The destructor calls this a second time, so standard_ must become
        // null here or it would be released twice.
        host_ = nullptr;
        if (standard_)
            standard_->Release();
        standard_ = nullptr;
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        // The three interfaces form one inheritance chain, so a single pointer serves them all.
        // COM wants the reference counted before the pointer is handed out, and a null pointer on
        // refusal.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
            iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the object, references_ included, is gone after the
        // delete.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: the readers call the interface directly; no type library.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        if (!host_)
            return CO_E_OBJNOTCONNECTED;
        // S_FALSE with a null parent says that there is none to name, which is no error.
        return standard_ ? standard_->get_accParent(parent) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count)
            return E_POINTER;
        if (!host_)
            return CO_E_OBJNOTCONNECTED;
        // The host may have no model at the moment; the list then counts as empty.
        const ICheckList* model = host_->ListModel();
        *count = model ? model->Count() : 0;
        return S_OK;
    }
    // Nothing but failures and S_FALSE comes back: S_FALSE with a null pointer tells the reader
    // that the child exists but has no object of its own. The list is not its own child, hence
    // E_INVALIDARG for id 0.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        int item = 0;
        const HRESULT known = Item(child, item);
        if (FAILED(known))
            return known;
        // The items are simple elements, answered through this object.
        return item == kSelf ? E_INVALIDARG : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // The lambda runs only after Item has accepted the child, so neither the host nor the
        // model can be null in it.
        return Text(child, name, &IAccessible::get_accName,
                    [this](int item) { return Utf8ToWide(host_->ListModel()->Text(item)); });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return Text(child, value, &IAccessible::get_accValue, nullptr);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return Text(child, text, &IAccessible::get_accDescription, nullptr);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override {
        return Text(child, text, &IAccessible::get_accHelp, nullptr);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        return Text(child, text, &IAccessible::get_accKeyboardShortcut, nullptr);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override {
        return Text(child, text, &IAccessible::get_accDefaultAction,
                    [this](int item) -> std::wstring {
                        const ICheckList& model = *host_->ListModel();
                        // The empty text becomes S_FALSE in Text, meaning no default action. This
                        // matches accDoDefaultAction, which refuses the same items.
                        if (!Changeable(item))
                            return {};
                        return TCheckListAccess::DefaultAction(model.Checked(item));
                    });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        if (!file || !topic)
            return E_POINTER;
        *file = nullptr;
        *topic = 0;
        int item = 0;
        const HRESULT known = Item(child, item);
        if (FAILED(known))
            return known;
        if (item == kSelf && standard_)
            return standard_->get_accHelpTopic(file, child, topic);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role)
            return E_POINTER;
        // Emptied before the child is checked, so that a failure still leaves the caller a valid
        // variant.
        SetEmpty(role);
        int item = 0;
        const HRESULT known = Item(child, item);
        if (FAILED(known))
            return known;
        // A list of check boxes, whatever the standard object would call
        // the list box's client area.
        SetLong(role, item == kSelf ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_CHECKBUTTON);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state)
            return E_POINTER;
        SetEmpty(state);
        int item = 0;
        const HRESULT known = Item(child, item);
        if (FAILED(known))
            return known;
        if (item == kSelf) {
            // The standard object's answer counts only when it is a plain number; otherwise
            // ListState works the state out from the window and overwrites whatever was left in
            // the variant.
            if (standard_ && SUCCEEDED(standard_->get_accState(child, state)) && state->vt == VT_I4)
                return S_OK;
            SetLong(state, ListState());
            return S_OK;
        }
        SetLong(state, ItemState(item));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus)
            return E_POINTER;
        SetEmpty(focus);
        if (!host_)
            return CO_E_OBJNOTCONNECTED;
        const HWND list = host_->ListWindow();
        // With the focus elsewhere the variant stays empty, which tells the reader that nothing in
        // this list has it.
        if (GetFocus() != list)
            return S_FALSE;
        const int caret = static_cast<int>(SendMessageW(list, LB_GETCARETINDEX, 0, 0));
        // Child ids start at 1: caret 2 in a list of five gives child 3. A caret of -1, or one
        // past the model's end, names the list itself.
        SetLong(focus, caret >= 0 && caret < Count() ? caret + 1 : CHILDID_SELF);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection)
            return E_POINTER;
        SetEmpty(selection);
        if (!host_)
            return CO_E_OBJNOTCONNECTED;
        const int chosen = Selected();
        // An empty variant with S_FALSE stands for no selection.
        if (chosen < 0)
            return S_FALSE;
        SetLong(selection, chosen + 1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        int item = 0;
        const HRESULT known = Item(child, item);
        if (FAILED(known))
            return known;
        if (item == kSelf)
            return standard_ ? standard_->accSelect(flags, child) : DISP_E_MEMBERNOTFOUND;
        const HWND list = host_->ListWindow();
        // Focus and selection are separate flags and may come together. Flags not handled here are
        // passed over, and the call still succeeds.
        if (flags & SELFLAG_TAKEFOCUS)
            SetFocus(list);
        // The list box has one current item, so adding to the selection is the same as taking it.
        // An item already selected is left alone, which spares the owner a notice of a change that
        // did not happen.
        if ((flags & (SELFLAG_TAKESELECTION | SELFLAG_ADDSELECTION)) && Selected() != item) {
            // As the user's choice: the owner hears the change of selection.
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
            // LB_SETCURSEL sends no LBN_SELCHANGE of its own, so the notice is sent to the parent
            // by hand, in the form the list box would use.
            SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        if (!left || !top || !width || !height)
            return E_POINTER;
        *left = *top = *width = *height = 0;
        int item = 0;
        const HRESULT known = Item(child, item);
        if (FAILED(known))
            return known;
        const HWND list = host_->ListWindow();
        RECT r{};
        if (item == kSelf) {
            if (standard_)
                return standard_->accLocation(left, top, width, height, child);
            GetClientRect(list, &r);
        } else if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(item),
                                reinterpret_cast<LPARAM>(&r)) == LB_ERR) {
            // The list box knows no such row, for instance when the model has more items than the
            // window; the four zeros set above stand.
            return S_FALSE;
        }
        // The rectangle is in client coordinates and readers expect screen ones. It is passed as
        // two points, so both corners move and the width and height can be taken from their
        // difference.
        MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (!end)
            return E_POINTER;
        SetEmpty(end);
        int item = 0;
        const HRESULT known = Item(start, item);
        if (FAILED(known))
            return known;
        const int count = Count();
        // Stays -1 for directions an item does not handle, such as left and right, and so ends in
        // S_FALSE below.
        int to = -1;
        if (item == kSelf) {
            if (direction == NAVDIR_FIRSTCHILD)
                to = 0;
            else if (direction == NAVDIR_LASTCHILD)
                to = count - 1;
            else
                return standard_ ? standard_->accNavigate(direction, start, end) : S_FALSE;
        } else if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) {
            to = item + 1;
        } else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) {
            to = item - 1;
        }
        // Catches both ends and the empty list. With three items, next from index 2 gives 3 and
        // previous from index 0 gives -1; the last child of an empty list is also -1.
        if (to < 0 || to >= count)
            return S_FALSE;
        SetLong(end, to + 1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        if (!child)
            return E_POINTER;
        SetEmpty(child);
        if (!host_)
            return CO_E_OBJNOTCONNECTED;
        const HWND list = host_->ListWindow();
        POINT at{x, y};
        // The reader gives screen coordinates, while the client rectangle and LB_ITEMFROMPOINT use
        // client ones.
        ScreenToClient(list, &at);
        RECT client{};
        GetClientRect(list, &client);
        if (!PtInRect(&client, at))
            return standard_ ? standard_->accHitTest(x, y, child) : S_FALSE;
        const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y));
        const int index = static_cast<int>(LOWORD(hit));
        // The low word holds the nearest item's index and the high word is nonzero for a point
        // outside. Such a point, or any point in an empty list, where index 0 is not below a count
        // of 0, answers with the list itself.
        SetLong(child, HIWORD(hit) == 0 && index < Count() ? index + 1 : CHILDID_SELF);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        int item = 0;
        const HRESULT known = Item(child, item);
        if (FAILED(known))
            return known;
        if (item == kSelf)
            return standard_ ? standard_->accDoDefaultAction(child) : DISP_E_MEMBERNOTFOUND;
        // Checked again here, since the item or the window may have been disabled after the reader
        // asked for the action's name.
        if (!Changeable(item))
            return DISP_E_MEMBERNOTFOUND;
        // The change is left to the host; this object never writes to the model itself.
        host_->ToggleItem(item);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Private, so that the object can go only through Release and never be deleted or put on the
    // stack by other code.
    ~TAccessibleCheckList() { Disconnect(); }

    // Gives 0 without a host or a model. Item depends on this: with a count of 0 it refuses every
    // item, so an accepted index proves that there is a model.
    int Count() const {
        const ICheckList* model = host_ ? host_->ListModel() : nullptr;
        return model ? model->Count() : 0;
    }
    // Gives LB_ERR, which is -1, when nothing is selected. The host must still be connected, which
    // callers check first.
    int Selected() const {
        return static_cast<int>(SendMessageW(host_->ListWindow(), LB_GETCURSEL, 0, 0));
    }
    // Needs an index that Item accepted. Both the item and the whole list box must allow the
    // change.
    bool Changeable(int item) const {
        return host_->ListModel()->CanChange(item) && IsWindowEnabled(host_->ListWindow());
    }

    // kSelf for the list, an item's index, or a failure for a child that is
    // not there (or a list that is gone).
    HRESULT Item(const VARIANT& child, int& item) const {
        // The window is tested as well as the host, because it can be destroyed while the host
        // object is still there.
        if (!host_ || !IsWindow(host_->ListWindow()))
            return CO_E_OBJNOTCONNECTED;
        if (child.vt != VT_I4)
            return E_INVALIDARG;
        if (child.lVal == CHILDID_SELF) {
            item = kSelf;
            return S_OK;
        }
        // With five items the ids 1 to 5 become the indexes 0 to 4; 6 and negative ids are
        // refused.
        if (child.lVal < 1 || child.lVal > Count())
            return E_INVALIDARG;
        item = static_cast<int>(child.lVal) - 1;
        return S_OK;
    }

    // A text of the list from the standard object, of an item from `ofItem`
    // (none when it is null or gives an empty text).
    template <class OfItem>
    HRESULT Text(const VARIANT& child, BSTR* out,
                 HRESULT (STDMETHODCALLTYPE IAccessible::*standard)(VARIANT, BSTR*),
                 OfItem ofItem) {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        int item = 0;
        const HRESULT known = Item(child, item);
        if (FAILED(known))
            return known;
        if (item == kSelf)
            return standard_ ? (standard_->*standard)(child, out) : S_FALSE;
        // Decided at compile time, because a null pointer cannot be called and the other branch
        // would not compile for it.
        if constexpr (std::is_same_v<OfItem, std::nullptr_t>) {
            return S_FALSE;
        } else {
            // No C++ exception may cross the COM boundary into the reader, so whatever building
            // the text raises is turned into a result code.
            try {
                const std::wstring text = ofItem(item);
                if (text.empty())
                    return S_FALSE;
                *out = NewText(text);
                return *out ? S_OK : E_OUTOFMEMORY;
            } catch (...) {
                return E_OUTOFMEMORY;
            }
        }
    }

    // Used only when the standard object is missing or gives no usable state.
    LONG ListState() const {
        const HWND list = host_->ListWindow();
        LONG state = STATE_SYSTEM_FOCUSABLE;
        if (GetFocus() == list)
            state |= STATE_SYSTEM_FOCUSED;
        if (!IsWindowEnabled(list))
            state |= STATE_SYSTEM_UNAVAILABLE;
        if (!IsWindowVisible(list))
            state |= STATE_SYSTEM_INVISIBLE;
        return state;
    }

    LONG ItemState(int item) const {
        const HWND list = host_->ListWindow();
        const ICheckList& model = *host_->ListModel();
        LONG state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
        if (Selected() == item)
            state |= STATE_SYSTEM_SELECTED;
        // The caret item has the focus only while the list box itself does; otherwise the caret is
        // just a remembered place.
        if (GetFocus() == list && SendMessageW(list, LB_GETCARETINDEX, 0, 0) == item)
            state |= STATE_SYSTEM_FOCUSED;
        if (model.Checked(item))
            state |= STATE_SYSTEM_CHECKED;
        if (!Changeable(item))
            state |= STATE_SYSTEM_UNAVAILABLE;
        // The tests below must keep their order: LB_GETITEMRECT fills r before IntersectRect reads
        // it. In a client area 100 high, an item from 120 to 136 shares nothing with it and is off
        // screen, while one from 90 to 106 is partly seen and keeps its normal state.
        RECT r{}, client{}, common{};
        GetClientRect(list, &client);
        if (!IsWindowVisible(list) ||
            SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(item),
                         reinterpret_cast<LPARAM>(&r)) == LB_ERR ||
            !IntersectRect(&common, &r, &client))
            state |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        return state;
    }

    // Starts at 1 for the creator, TCheckListAccess, which gives that reference back in its
    // destructor.
    LONG references_ = 1;
    // Not owned; null once the control is gone.
    ICheckListHost* host_;
    IAccessible* standard_;
};

TCheckListAccess::~TCheckListAccess() {
    if (!object_)
        return;
    // Must come before Release, which may delete the object. If a reader still holds a reference,
    // the object lives on but no longer touches the host.
    object_->Disconnect();
    object_->Release();
}

// False leaves the message to the list box's own handling, and result is then untouched.
bool TCheckListAccess::Answer(WPARAM wp, LPARAM lp, LRESULT& result) {
    // Only the low 32 bits carry the object id, and on 64-bit Windows they may arrive with or
    // without sign extension. Cutting to DWORD and reading it as LONG gives -4, OBJID_CLIENT, for
    // both 0xFFFFFFFC and its sign-extended form.
    if (static_cast<LONG>(static_cast<DWORD>(lp)) != OBJID_CLIENT)
        return false;
    static const auto lresultFromObject =
        base::SystemFunctionAs<LresultFromObjectFn>(L"oleacc.dll", "LresultFromObject");
    if (!lresultFromObject)
        return false;
    if (!object_) {
        // The standard object answers for the list as a whole (its name from
        // the label before it, its place, its parent); it is made directly,
        // without asking the window again.
        static const auto createStandard = base::SystemFunctionAs<CreateStdAccessibleObjectFn>(
            L"oleacc.dll", "CreateStdAccessibleObject");
        IAccessible* standard = nullptr;
        // A failure here is not fatal: the items need no standard object, so the list is still
        // offered without one.
        if (!createStandard ||
            FAILED(createStandard(host_.ListWindow(), OBJID_CLIENT, __uuidof(IAccessible),
                                  reinterpret_cast<void**>(&standard))))
            standard = nullptr;
        object_ = new TAccessibleCheckList(host_, standard);
    }
    // A reference is positive; an error (no apartment on this thread, no
    // memory) leaves the message to the list box, whose standard object
    // still gives the reader the items.
    const LRESULT reference = lresultFromObject(__uuidof(IAccessible), wp, object_);
    if (reference <= 0)
        return false;
    result = reference;
    return true;
}

// OLE is entered per thread, so the object must be created and destroyed on the same thread.
TAccessibleApartment::TAccessibleApartment() {
    // ole32 is taken from the system folder like oleacc, not imported.
    static const auto initialize =
        base::SystemFunctionAs<OleInitializeFn>(L"ole32.dll", "OleInitialize");
    // Also S_FALSE, for a thread that was in one already: each entry is left.
    entered_ = initialize && SUCCEEDED(initialize(nullptr));
}

TAccessibleApartment::~TAccessibleApartment() {
    static const auto uninitialize =
        base::SystemFunctionAs<OleUninitializeFn>(L"ole32.dll", "OleUninitialize");
    // Only an entry that succeeded is left again; an extra OleUninitialize would undo an entry
    // made by someone else.
    if (entered_ && uninitialize)
        uninitialize();
}

// Index 0 is announced as child 1, the same numbering that Item undoes when the reader comes back
// with a question.
void TCheckListAccess::StateChanged(HWND list, int index) {
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, list, OBJID_CLIENT, index + 1);
}

// Names what the action would do, not the present state: a checked item answers with the word for
// unchecking. The strings are static, so the pointer stays valid after the return.
const wchar_t* TCheckListAccess::DefaultAction(bool checked) {
    // Asked for again and again by the tools, and handed out as a pointer.
    static const std::wstring check = Utf8ToWide(Word(TWord::Check));
    static const std::wstring uncheck = Utf8ToWide(Word(TWord::Uncheck));
    return checked ? uncheck.c_str() : check.c_str();
}

} // namespace ui
