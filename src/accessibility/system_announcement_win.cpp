#include "accessibility/system_announcement.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>

namespace accessibility {

namespace {

// What MinGW's headers do not declare, or declare in a way C++ cannot read (its
// uiautomationcoreapi.h names a parameter "new"): the calls are resolved by name, and these are
// UI Automation's values.
enum NotificationKindValue { notificationKindActionCompleted = 2 };
enum NotificationProcessingValue { notificationProcessingImportantMostRecent = 1 };
constexpr EVENTID liveRegionChangedEventId = 20024;
constexpr PROPERTYID controlTypePropertyId = 30003;
constexpr PROPERTYID namePropertyId = 30005;
constexpr PROPERTYID liveSettingPropertyId = 30135;
constexpr long textControlTypeId = 50020;
constexpr long livePolite = 1;
constexpr long rootObjectId = -25; // UiaRootObjectId
constexpr HRESULT elementNotAvailable = HRESULT(0x80040201);
constexpr HRESULT notSupported = HRESULT(0x80040204);
// Tells a newer result from an older one: the screen reader says only the most recent.
constexpr wchar_t activityId[] = L"dravina-files.search-result";

using RaiseNotificationCall = HRESULT(WINAPI *)(IRawElementProviderSimple *, int, int, BSTR, BSTR);
using RaiseEventCall = HRESULT(WINAPI *)(IRawElementProviderSimple *, EVENTID);
using HostProviderCall = HRESULT(WINAPI *)(HWND, IRawElementProviderSimple **);
using ReturnProviderCall = LRESULT(WINAPI *)(HWND, WPARAM, LPARAM, IRawElementProviderSimple *);

bool notificationCallMissing = false;

// UI Automation's calls, from the system's own library, as Qt takes them: no program folder's
// copy is loaded, and a Windows without a call goes on without it.
struct Uia {
    RaiseNotificationCall raiseNotification = nullptr;
    RaiseEventCall raiseEvent = nullptr;
    HostProviderCall hostProvider = nullptr;
    ReturnProviderCall returnProvider = nullptr;

    static const Uia &get()
    {
        static const Uia uia = [] {
            Uia u;
            if (HMODULE lib = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
                auto resolve = [lib](auto &call, const char *name) {
                    call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(
                        reinterpret_cast<void *>(GetProcAddress(lib, name)));
                };
                resolve(u.raiseNotification, "UiaRaiseNotificationEvent");
                resolve(u.raiseEvent, "UiaRaiseAutomationEvent");
                resolve(u.hostProvider, "UiaHostProviderFromHwnd");
                resolve(u.returnProvider, "UiaReturnRawElementProvider");
            }
            return u;
        }();
        return uia;
    }
};

// A provider for the element of one window handle. For the main window it adds nothing to what
// the system and Qt say of it, and is only what an event is raised on. For a live label it is
// the label's element: its text as its name, the role of a text, and the live setting "polite".
class HwndProvider final : public IRawElementProviderSimple {
public:
    HwndProvider(HWND hwnd, QWidget *liveLabel) : hwnd_(hwnd), live_(liveLabel != nullptr), label_(liveLabel) {}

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
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0)
            delete this;
        return ULONG(left);
    }

    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions *out) override
    {
        if (!out)
            return E_INVALIDARG;
        // Called on the thread that owns the window, as Qt's own providers are.
        *out = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown **out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID id, VARIANT *out) override
    {
        if (!out)
            return E_INVALIDARG;
        VariantInit(out);
        if (!live_)
            return S_OK;
        if (!label_)
            return elementNotAvailable; // the label is gone
        if (id == namePropertyId) {
            const QString text = shownText();
            out->vt = VT_BSTR;
            out->bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text.utf16()), UINT(text.size()));
        } else if (id == controlTypePropertyId) {
            out->vt = VT_I4;
            out->lVal = textControlTypeId;
        } else if (id == liveSettingPropertyId) {
            out->vt = VT_I4;
            out->lVal = livePolite;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple **out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        const HostProviderCall host = Uia::get().hostProvider;
        return host ? host(hwnd_, out) : notSupported;
    }

private:
    ~HwndProvider() = default;
    QString shownText() const
    {
        if (auto *label = qobject_cast<QLabel *>(label_.data()))
            return label->text();
        return label_->accessibleName();
    }

    LONG refs_ = 1;
    HWND hwnd_;
    bool live_;
    QPointer<QWidget> label_;
};

// The live labels: each has a window handle of its own, whose UI Automation element is the
// label's provider above. Qt answers the system's question for every other window handle.
class LiveLabels : public QAbstractNativeEventFilter {
public:
    static LiveLabels &instance()
    {
        static LiveLabels *labels = [] {
            auto *l = new LiveLabels; // lives as long as the process, as the filter must
            QCoreApplication::instance()->installNativeEventFilter(l);
            return l;
        }();
        return *labels;
    }

    HWND handleOf(QWidget *label)
    {
        if (!label->testAttribute(Qt::WA_NativeWindow)) {
            // Only the label gets a window handle, not the controls beside it.
            QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
            label->setAttribute(Qt::WA_NativeWindow);
        }
        const auto hwnd = reinterpret_cast<HWND>(label->winId());
        labels_.insert(hwnd, label);
        return hwnd;
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const auto *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_GETOBJECT || static_cast<long>(msg->lParam) != rootObjectId)
            return false;
        const auto found = labels_.constFind(msg->hwnd);
        const ReturnProviderCall answer = Uia::get().returnProvider;
        if (found == labels_.constEnd() || found->isNull() || !answer)
            return false;
        auto *provider = new HwndProvider(msg->hwnd, found->data());
        *result = answer(msg->hwnd, msg->wParam, msg->lParam, provider);
        provider->Release();
        return true;
    }

private:
    QHash<HWND, QPointer<QWidget>> labels_;
};

} // namespace

void sayThroughSystem(QWidget *window, QWidget *shownIn, const QString &message)
{
    const Uia &uia = Uia::get();
    if (uia.raiseNotification && !notificationCallMissing) {
        auto *provider = new HwndProvider(reinterpret_cast<HWND>(window->window()->winId()), nullptr);
        BSTR text = SysAllocStringLen(reinterpret_cast<const OLECHAR *>(message.utf16()), UINT(message.size()));
        BSTR activity = SysAllocString(activityId);
        uia.raiseNotification(provider, notificationKindActionCompleted, notificationProcessingImportantMostRecent,
                              text, activity);
        SysFreeString(activity);
        SysFreeString(text);
        provider->Release();
        return;
    }
    // An older Windows: the label that shows the message says it changed.
    if (!shownIn || !uia.raiseEvent || !uia.returnProvider || !uia.hostProvider)
        return;
    const HWND hwnd = LiveLabels::instance().handleOf(shownIn);
    auto *provider = new HwndProvider(hwnd, shownIn);
    uia.raiseEvent(provider, liveRegionChangedEventId);
    provider->Release();
}

void setNotificationCallMissing(bool missing)
{
    notificationCallMissing = missing;
}

} // namespace accessibility
