// What the UI Automation test and its stand-in for uiautomationcore.dll share: the few
// declarations MinGW's headers lack, the stand-in's own calls, and reading a provider's
// properties. Windows only; test code only.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>

#include <string>

namespace uia {

// UI Automation's identifiers, as Windows' SDK gives them.
enum : int {
    eventPropertyChanged = 20004,
    propertyRangeValue = 30047,
    eventFocusChanged = 20005,
    eventElementSelected = 20012,
    eventTextSelectionChanged = 20014,
    eventTextChanged = 20015,
    eventLiveRegionChanged = 20024,
    eventNotification = 20035,
    patternText = 10014,
    propertyControlType = 30003,
    propertyName = 30005,
    propertyClassName = 30012,
    propertyLiveSetting = 30135,
    typeButton = 50000,
    typeCheckBox = 50002,
    typeComboBox = 50003,
    typeEdit = 50004,
    typeListItem = 50007,
    typeList = 50008,
    typeMenuBar = 50010,
    typeMenuItem = 50011,
    typeScrollBar = 50014,
    typeText = 50020,
    typeWindow = 50032,
    livePolite = 1,
    notificationActionCompleted = 2,
    processingImportantMostRecent = 1,
    rootObjectId = -25,
};

enum TextUnitValue { textUnitCharacter = 0, textUnitLine = 3 };
struct PointValue {
    double x, y;
};

// The Text pattern's two interfaces, which MinGW 10's uiautomationcore.h does not declare.
struct ITextRangeProvider;
MIDL_INTERFACE("5347ad7b-c355-46f8-aff5-909033582f63")
ITextRangeProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider * *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider * range, BOOL * out) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(int endpoint, ITextRangeProvider *target, int targetEndpoint,
                                                       int *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(int unit) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAttribute(int attribute, VARIANT value, BOOL backward,
                                                    ITextRangeProvider **out) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                               ITextRangeProvider * *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(int attribute, VARIANT *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY * *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple * *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE Move(int unit, int count, int *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count, int *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByRange(int endpoint, ITextRangeProvider *target,
                                                          int targetEndpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY * *out) = 0;
};

MIDL_INTERFACE("3589c92c-63f3-4367-99bb-ada653b77cf2")
ITextProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY * *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY * *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple * child, ITextRangeProvider * *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(PointValue point, ITextRangeProvider * *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider * *out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(int *out) = 0;
};

// The stand-in's own calls, for the test: the provider Qt returned for a window handle (not
// counted as a reference of the caller's), and the events raised so far, one per line, their
// fields separated by tabs (see eventFields), cleared by clearEvents.
using RootCall = IRawElementProviderSimple *(*)(HWND);
using EventsCall = int (*)(wchar_t *buffer, int size); // the length of the text, NUL not counted
using ClearEventsCall = void (*)();
constexpr char rootCallName[] = "DvfUiaRoot";
constexpr char eventsCallName[] = "DvfUiaEvents";
constexpr char clearEventsCallName[] = "DvfUiaClearEvents";

// The fields of an event line, in order.
enum EventField {
    fieldKind, // "event", "property" or "notification"
    fieldId, // the event's or the property's number
    fieldWindow, // the window handle the sender stands for, 0 for a control inside a window
    fieldName, // the sender's name, control type, class and live setting when it was raised
    fieldControlType, //
    fieldClassName, //
    fieldLiveSetting, //
    fieldText, // a notification's text
    fieldActivity, // a notification's activity
    fieldNotificationKind,
    fieldProcessing,
    fieldCount
};

inline std::wstring stringProperty(IRawElementProviderSimple *p, int id)
{
    std::wstring s;
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(p->GetPropertyValue(id, &v)) && v.vt == VT_BSTR && v.bstrVal)
        s.assign(v.bstrVal, SysStringLen(v.bstrVal));
    VariantClear(&v);
    return s;
}

inline long intProperty(IRawElementProviderSimple *p, int id)
{
    long n = 0;
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(p->GetPropertyValue(id, &v)) && v.vt == VT_I4)
        n = v.lVal;
    VariantClear(&v);
    return n;
}

} // namespace uia

__CRT_UUID_DECL(uia::ITextRangeProvider, 0x5347ad7b, 0xc355, 0x46f8, 0xaf, 0xf5, 0x90, 0x90, 0x33, 0x58, 0x2f, 0x63)
__CRT_UUID_DECL(uia::ITextProvider, 0x3589c92c, 0x63f3, 0x4367, 0x99, 0xbb, 0xad, 0xa6, 0x53, 0xb7, 0x7c, 0xf2)
