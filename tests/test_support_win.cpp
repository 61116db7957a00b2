// The Windows helpers of test_support.h.
#include "test_support.h"

#include <windows.h>
#include <aclapi.h>

namespace testing {

namespace {

// Reads the file's present attributes and adds one to them, so the attributes it already has are
// kept. FILE_ATTRIBUTE_NORMAL is cleared first, because it is valid only when no other attribute
// is set. For example, a plain file with just NORMAL that is given HIDDEN ends with HIDDEN alone.
// The result is false when the file cannot be read or its attributes cannot be set.
bool addAttribute(const QString &path, DWORD attribute)
{
    // The wide string is held in a named local, so its buffer stays alive through both calls
    // below.
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const DWORD now = ::GetFileAttributesW(name.c_str());
    return now != INVALID_FILE_ATTRIBUTES
        && ::SetFileAttributesW(name.c_str(), (now & ~FILE_ATTRIBUTE_NORMAL) | attribute);
}

} // namespace

bool setHiddenAttribute(const QString &path)
{
    return addAttribute(path, FILE_ATTRIBUTE_HIDDEN);
}

bool setSystemAttribute(const QString &path)
{
    return addAttribute(path, FILE_ATTRIBUTE_SYSTEM);
}

// Wine's ntdll exports wine_get_version and Windows' own does not. ntdll is loaded in every
// process, so it is looked up here, not loaded.
bool underWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

// True only when the file has a protected access list (or runs under Wine), with at least one
// entry, and each entry allows access to OWNER RIGHTS, LocalSystem or the current user. Any deny
// entry, any other kind of entry or any other account makes it false. A missing (null) list is
// false.
bool onlyOwnerMayAccess(const QString &path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The returned descriptor owns the memory that dacl points into; it is released with LocalFree
    // at the end, on every path past this check.
    if (::GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    // Wine keeps no access list of a file's own: it gives back one made from the POSIX mode, never
    // marked as protected and without the "OWNER RIGHTS" entry.
    bool ok = dacl && ::GetSecurityDescriptorControl(descriptor, &control, &revision)
        && ((control & SE_DACL_PROTECTED) || underWine()) && dacl->AceCount > 0;
    // The owner as the access list names it ("OWNER RIGHTS"), or the user himself, and the system.
    SID_IDENTIFIER_AUTHORITY creator = SECURITY_CREATOR_SID_AUTHORITY;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    // A SID whose allocation fails stays null, and the comparisons below skip it.
    PSID ownerRights = nullptr;
    PSID system = nullptr;
    ::AllocateAndInitializeSid(&creator, 1, SECURITY_CREATOR_OWNER_RIGHTS_RID, 0, 0, 0, 0, 0, 0, 0, &ownerRights);
    ::AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system);
    HANDLE token = nullptr;
    // The token's user (TOKEN_USER and its SID) is read into this buffer. If the buffer is too
    // small, GetTokenInformation fails, haveUser is false and the user is never matched.
    char user[256] = {};
    DWORD size = 0;
    const bool haveUser = ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)
        && ::GetTokenInformation(token, TokenUser, user, sizeof user, &size);
    if (token)
        ::CloseHandle(token);
    // The SID points into the user buffer, so it is valid only while user is in scope.
    const PSID me = haveUser ? reinterpret_cast<TOKEN_USER *>(user)->User.Sid : nullptr;
    // Testing ok before AceCount also keeps a null dacl from being read. The loop ends at the
    // first entry that fails.
    for (DWORD i = 0; ok && i < dacl->AceCount; ++i) {
        void *ace = nullptr;
        ok = ::GetAce(dacl, i, &ace);
        if (!ok)
            break;
        const auto *header = static_cast<ACE_HEADER *>(ace);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            ok = false;
            break;
        }
        // An ACCESS_ALLOWED_ACE's SID begins at its SidStart field, so its address is the SID.
        const PSID sid = &static_cast<ACCESS_ALLOWED_ACE *>(ace)->SidStart;
        ok = (ownerRights && ::EqualSid(sid, ownerRights)) || (system && ::EqualSid(sid, system))
            || (me && ::EqualSid(sid, me));
    }
    if (ownerRights)
        ::FreeSid(ownerRights);
    if (system)
        ::FreeSid(system);
    ::LocalFree(descriptor);
    return ok;
}

// Creates the key under HKEY_CURRENT_USER if it is missing, and writes the value's bytes as they
// are, with their byte count as the size. QString::utf16() is null-terminated, as the API needs.
// The key is closed whether or not the write succeeded.
bool writeRegistryValue(const QString &key, const QString &name, unsigned long type, const QByteArray &data)
{
    HKEY handle = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(key.utf16()), 0, nullptr, 0,
                          KEY_SET_VALUE, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    const bool ok = ::RegSetValueExW(handle, reinterpret_cast<const wchar_t *>(name.utf16()), 0, type,
                                     reinterpret_cast<const BYTE *>(data.constData()), DWORD(data.size()))
        == ERROR_SUCCESS;
    ::RegCloseKey(handle);
    return ok;
}

} // namespace testing
