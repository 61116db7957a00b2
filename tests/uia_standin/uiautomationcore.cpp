// A stand-in for Windows' uiautomationcore.dll, for the UI Automation test under Wine (whose own
// library has no client side, no Text pattern and no events). It is loaded in place of the
// system's library, inside the program, by Qt and by the program alike. It keeps the provider Qt
// returns for each window handle, so that the test can walk Qt's providers, and records every
// event raised, with what its sender said of itself at that moment. Test code only.
#include "uia_standin.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace {

std::map<HWND, IRawElementProviderSimple *> roots; // a reference each
std::wstring events;
bool answered = false; // a window has answered WM_GETOBJECT: a client is "listening"

// What UiaHostProviderFromHwnd gives: the system's provider of a window handle, which says
// nothing here but the handle it stands for.
class HostProvider final : public IRawElementProviderSimple {
public:
    explicit HostProvider(HWND hwnd) { all()[this] = hwnd; }

    static std::map<IRawElementProviderSimple *, HWND> &all()
    {
        static std::map<IRawElementProviderSimple *, HWND> hosts;
        return hosts;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_INVALIDARG;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IRawElementProviderSimple)) {
            *out = static_cast<IRawElementProviderSimple *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --refs_;
        if (left == 0) {
            all().erase(this);
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions *out) override
    {
        *out = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown **out) override
    {
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT *out) override
    {
        VariantInit(out);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple **out) override
    {
        *out = nullptr;
        return S_OK;
    }

private:
    ULONG refs_ = 1;
};

IUnknown *identity(IUnknown *p)
{
    IUnknown *id = nullptr;
    if (p && SUCCEEDED(p->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void **>(&id))))
        id->Release(); // only compared, never used
    return id;
}

// The window handle a provider stands for: one a window returned, or one hosted by a window's
// system provider; 0 for a control inside a window.
HWND windowOf(IRawElementProviderSimple *p)
{
    IUnknown *id = identity(p);
    for (const auto &[hwnd, root] : roots)
        if (identity(root) == id)
            return hwnd;
    HWND hwnd = nullptr;
    IRawElementProviderSimple *host = nullptr;
    if (SUCCEEDED(p->get_HostRawElementProvider(&host)) && host) {
        const auto found = HostProvider::all().find(host);
        if (found != HostProvider::all().end())
            hwnd = found->second;
        host->Release();
    }
    return hwnd;
}

std::wstring clean(std::wstring s)
{
    for (wchar_t &c : s)
        if (c == L'\t' || c == L'\n')
            c = L' ';
    return s;
}

void record(const wchar_t *kind, int id, IRawElementProviderSimple *sender, const std::wstring &text = {},
            const std::wstring &activity = {}, int notificationKind = -1, int processing = -1)
{
    std::wstring line = kind;
    auto add = [&line](const std::wstring &field) { line += L'\t' + clean(field); };
    add(std::to_wstring(id));
    add(std::to_wstring(reinterpret_cast<uintptr_t>(sender ? windowOf(sender) : nullptr)));
    add(sender ? uia::stringProperty(sender, uia::propertyName) : std::wstring());
    add(std::to_wstring(sender ? uia::intProperty(sender, uia::propertyControlType) : 0));
    add(sender ? uia::stringProperty(sender, uia::propertyClassName) : std::wstring());
    add(std::to_wstring(sender ? uia::intProperty(sender, uia::propertyLiveSetting) : 0));
    add(text);
    add(activity);
    add(std::to_wstring(notificationKind));
    add(std::to_wstring(processing));
    events += line + L'\n';
}

std::wstring fromBstr(BSTR s)
{
    return s ? std::wstring(s, SysStringLen(s)) : std::wstring();
}

} // namespace

extern "C" {

__declspec(dllexport) LRESULT WINAPI
    UiaReturnRawElementProvider(HWND hwnd, WPARAM, LPARAM lParam, IRawElementProviderSimple *provider)
{
    if (static_cast<long>(lParam) != uia::rootObjectId || !provider)
        return 0;
    provider->AddRef();
    IRawElementProviderSimple *&kept = roots[hwnd];
    if (kept)
        kept->Release();
    kept = provider;
    answered = true;
    return 1;
}

__declspec(dllexport) HRESULT WINAPI UiaHostProviderFromHwnd(HWND hwnd, IRawElementProviderSimple **out)
{
    if (!out)
        return E_INVALIDARG;
    *out = new HostProvider(hwnd);
    return S_OK;
}

__declspec(dllexport) BOOL WINAPI UiaClientsAreListening()
{
    return answered;
}

__declspec(dllexport) HRESULT WINAPI UiaRaiseAutomationEvent(IRawElementProviderSimple *sender, EVENTID id)
{
    record(L"event", id, sender);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseAutomationPropertyChangedEvent(IRawElementProviderSimple *sender, PROPERTYID id, VARIANT, VARIANT now)
{
    std::wstring value;
    if (now.vt == VT_BSTR)
        value = fromBstr(now.bstrVal);
    else if (now.vt == VT_R8)
        value = std::to_wstring(int(now.dblVal));
    else if (now.vt == VT_I4)
        value = std::to_wstring(now.lVal);
    record(L"property", id, sender, value);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseNotificationEvent(IRawElementProviderSimple *sender, int kind, int processing, BSTR text, BSTR activity)
{
    record(L"notification", uia::eventNotification, sender, fromBstr(text), fromBstr(activity), kind, processing);
    return S_OK;
}

__declspec(dllexport) IRawElementProviderSimple *DvfUiaRoot(HWND hwnd)
{
    const auto found = roots.find(hwnd);
    return found == roots.end() ? nullptr : found->second;
}

__declspec(dllexport) int DvfUiaEvents(wchar_t *buffer, int size)
{
    if (buffer && size > 0) {
        const size_t n = std::min(events.size(), size_t(size - 1));
        events.copy(buffer, n);
        buffer[n] = L'\0';
    }
    return int(events.size());
}

__declspec(dllexport) void DvfUiaClearEvents()
{
    events.clear();
}

} // extern "C"
