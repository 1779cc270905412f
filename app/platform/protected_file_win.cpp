// Protected files on Windows: owner Administrators, a protected DACL of SYSTEM and
// Administrators alone, checked on the open handle before a byte is read.
#include "platform/protected_file.h"

#include <QDir>

#include <qt_windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr DWORD kReadLimit = 4096;

// Owner Administrators; SYSTEM and Administrators full control, nothing inherited. The
// folder's entries are inherited by what is made in it.
constexpr wchar_t kFileSddl[] = L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)";
constexpr wchar_t kFolderSddl[] = L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

QString lastErrorText()
{
    return qt_error_string(int(GetLastError()));
}

struct HandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

struct LocalFreer
{
    void operator()(void *memory) const { LocalFree(memory); }
};
using LocalMemory = std::unique_ptr<void, LocalFreer>;

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

bool isAdministrativeSid(PSID sid)
{
    return sid && IsValidSid(sid)
           && (IsWellKnownSid(sid, WinLocalSystemSid)
               || IsWellKnownSid(sid, WinBuiltinAdministratorsSid));
}

// Why the open file is not protected as it must be; empty when it is.
QString protectionProblem(HANDLE file)
{
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &dacl, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return u"its security cannot be read"_s;
    const LocalMemory ownedDescriptor(descriptor);
    if (!isAdministrativeSid(owner))
        return u"it is not owned by SYSTEM or Administrators"_s;
    if (!dacl)
        return u"it has no access list"_s;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void *ace = nullptr;
        if (!GetAce(dacl, i, &ace))
            return u"its access list cannot be read"_s;
        const auto *header = static_cast<const ACE_HEADER *>(ace);
        if (header->AceType == ACCESS_DENIED_ACE_TYPE)
            continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE)
            return u"its access list holds an entry of another kind"_s;
        auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(ace);
        if (!isAdministrativeSid(PSID(&allowed->SidStart)))
            return u"it grants access to others than SYSTEM and Administrators"_s;
    }
    return {};
}

// A security descriptor made from SDDL, freed when it goes; null (with the error) on failure.
LocalMemory descriptorFrom(const wchar_t *sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return nullptr;
    return LocalMemory(descriptor);
}

} // namespace

ProtectedFileRead readProtectedFile(const QString &path)
{
    const std::wstring name = wide(path);
    OwnedHandle file(CreateFileW(name.c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {};
        return {ProtectedFileRead::refused, {}, qt_error_string(int(error))};
    }
    // The handle's own security, not the path's: nothing can be swapped in between.
    if (const QString problem = protectionProblem(file.get()); !problem.isEmpty())
        return {ProtectedFileRead::refused, {}, problem};
    QByteArray bytes(kReadLimit, Qt::Uninitialized);
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data(), kReadLimit, &got, nullptr))
        return {ProtectedFileRead::refused, {}, lastErrorText()};
    bytes.truncate(qsizetype(got));
    return {ProtectedFileRead::read, std::move(bytes), {}};
}

std::optional<QString> createProtectedFile(const QString &folder, const QString &path,
                                           const QByteArray &bytes)
{
    const LocalMemory folderDescriptor = descriptorFrom(kFolderSddl);
    const LocalMemory fileDescriptor = descriptorFrom(kFileSddl);
    if (!folderDescriptor || !fileDescriptor)
        return lastErrorText();
    // The parents as any folder; the file's own folder protected when this makes it.
    const QString native = QDir::toNativeSeparators(folder);
    const QString parent = native.section(u'\\', 0, -2);
    if (!parent.isEmpty()) {
        const std::wstring parentName = wide(parent);
        if (!CreateDirectoryW(parentName.c_str(), nullptr)
            && GetLastError() != ERROR_ALREADY_EXISTS)
            return u"the folder cannot be created: "_s + parent + u": "_s + lastErrorText();
    }
    SECURITY_ATTRIBUTES folderAttributes{sizeof(SECURITY_ATTRIBUTES), folderDescriptor.get(),
                                         FALSE};
    const std::wstring folderName = wide(native);
    if (!CreateDirectoryW(folderName.c_str(), &folderAttributes)
        && GetLastError() != ERROR_ALREADY_EXISTS)
        return u"the folder cannot be created: "_s + folder + u": "_s + lastErrorText();

    // Made with its protection at once (CREATE_NEW: never over a file that is there), so there
    // is no moment when another program may open it.
    SECURITY_ATTRIBUTES fileAttributes{sizeof(SECURITY_ATTRIBUTES), fileDescriptor.get(), FALSE};
    const std::wstring name = wide(path);
    OwnedHandle file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &fileAttributes, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        return lastErrorText();
    }
    DWORD written = 0;
    const bool whole
        = WriteFile(file.get(), bytes.constData(), DWORD(bytes.size()), &written, nullptr)
          && written == DWORD(bytes.size()) && FlushFileBuffers(file.get());
    if (whole)
        return std::nullopt;
    const QString error = lastErrorText();
    file.reset();
    DeleteFileW(name.c_str());
    return error;
}

QString protectedFolder(const QString &)
{
    PWSTR programData = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_ProgramData, KF_FLAG_DEFAULT, nullptr, &programData)
        != S_OK) {
        CoTaskMemFree(programData);
        return {};
    }
    const QString base = QString::fromWCharArray(programData);
    CoTaskMemFree(programData);
    return base + u"\\Brimcote\\Tolvane"_s;
}

} // namespace tolvane
