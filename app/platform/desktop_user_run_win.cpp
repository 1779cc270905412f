// The run with the desktop user's own token on Windows: CreateProcessWithTokenW with the shell's
// token, read through overlapped named pipes whose completions the event loop delivers.
#include "platform/desktop_user_run.h"

#include "platform/process_tree.h"
#include "platform/run_parts.h"

#include <QScopeGuard>
#include <QTimer>
#include <QWinEventNotifier>

#include <qt_windows.h>
#include <userenv.h>

#include <atomic>
#include <coroutine>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvane {

using namespace Qt::StringLiterals;

namespace {

// A handle closed when it goes.
class Handle
{
public:
    Handle() = default;
    explicit Handle(HANDLE handle)
        : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle)
    {
    }
    ~Handle() { reset(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    Handle(Handle &&other) noexcept
        : m_handle(std::exchange(other.m_handle, nullptr))
    {
    }
    Handle &operator=(Handle &&other) noexcept
    {
        reset();
        m_handle = std::exchange(other.m_handle, nullptr);
        return *this;
    }
    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    void reset()
    {
        if (m_handle)
            CloseHandle(m_handle);
        m_handle = nullptr;
    }

private:
    HANDLE m_handle = nullptr;
};

QString lastErrorText()
{
    return qt_error_string(int(GetLastError()));
}

// The user a token belongs to, its SID kept in `sid`.
QString tokenAccount(HANDLE token, std::vector<char> &sid)
{
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    sid.assign(size, 0);
    if (size == 0 || !GetTokenInformation(token, TokenUser, sid.data(), size, &size))
        return {};
    PSID user = reinterpret_cast<TOKEN_USER *>(sid.data())->User.Sid;
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameLength = 256;
    DWORD domainLength = 256;
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, user, name, &nameLength, domain, &domainLength, &use))
        return u"?"_s;
    return QString::fromWCharArray(domain, int(domainLength)) + u'\\'
           + QString::fromWCharArray(name, int(nameLength));
}

PSID userSid(std::vector<char> &sid)
{
    return sid.empty() ? nullptr : reinterpret_cast<TOKEN_USER *>(sid.data())->User.Sid;
}

// The facts refusalOfShellToken decides on, read from the shell's token; false when the token
// cannot be read.
bool readShellToken(HANDLE shellToken, ShellToken *facts, QString *error)
{
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!GetTokenInformation(shellToken, TokenElevation, &elevation, sizeof elevation, &size)) {
        *error = u"cannot read the desktop shell's elevation: "_s + lastErrorText();
        return false;
    }
    facts->elevated = elevation.TokenIsElevated != 0;
    HANDLE ownToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &ownToken)) {
        *error = u"cannot read our own token: "_s + lastErrorText();
        return false;
    }
    const Handle ownedOwnToken(ownToken);
    std::vector<char> shellUser;
    std::vector<char> ownUser;
    facts->account = tokenAccount(shellToken, shellUser);
    facts->ownAccount = tokenAccount(ownToken, ownUser);
    if (!userSid(shellUser) || !userSid(ownUser)) {
        *error = u"cannot read whose the desktop shell's token is: "_s + lastErrorText();
        return false;
    }
    facts->sameAccount = EqualSid(userSid(shellUser), userSid(ownUser)) != 0;
    return true;
}

// The desktop user's own token: that of the process owning the shell's window (explorer.exe
// of the signed-in user), duplicated as a primary token for a new process, once
// refusalOfShellToken has found nothing against it.
std::optional<Handle> desktopUserToken(QString *error)
{
    const HWND shell = GetShellWindow();
    DWORD shellPid = 0;
    if (!shell || !GetWindowThreadProcessId(shell, &shellPid) || shellPid == 0) {
        *error = u"no desktop shell is running"_s;
        return std::nullopt;
    }
    const Handle shellProcess(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, shellPid));
    if (!shellProcess) {
        *error = u"cannot open the desktop shell: "_s + lastErrorText();
        return std::nullopt;
    }
    HANDLE shellToken = nullptr;
    if (!OpenProcessToken(shellProcess.get(), TOKEN_DUPLICATE | TOKEN_QUERY, &shellToken)) {
        *error = u"cannot read the desktop shell's token: "_s + lastErrorText();
        return std::nullopt;
    }
    const Handle ownedShellToken(shellToken);
    ShellToken facts;
    if (!readShellToken(shellToken, &facts, error))
        return std::nullopt;
    if (const std::optional<QString> refusal = refusalOfShellToken(facts)) {
        *error = *refusal;
        return std::nullopt;
    }
    HANDLE primary = nullptr;
    const DWORD access = TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY | TOKEN_ADJUST_DEFAULT
                         | TOKEN_ADJUST_SESSIONID;
    if (!DuplicateTokenEx(shellToken, access, nullptr, SecurityImpersonation, TokenPrimary,
                          &primary)) {
        *error = u"cannot duplicate the desktop shell's token: "_s + lastErrorText();
        return std::nullopt;
    }
    return Handle(primary);
}

// One argument as CommandLineToArgvW and the C runtime read it back: quoted when empty or
// holding a blank or a quote; backslashes doubled only before a quote, the closing one too.
void appendQuoted(std::wstring &line, const std::wstring &argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            line.append(2 * backslashes + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

std::wstring commandLineText(const CommandLine &command)
{
    std::wstring line;
    appendQuoted(line, command.program.toStdWString());
    for (const QString &argument : command.arguments) {
        line += L' ';
        appendQuoted(line, argument.toStdWString());
    }
    if (!command.rawTail.isEmpty()) {
        line += L' ';
        line += command.rawTail.toStdWString();
    }
    return line;
}

// The pipe of one output stream: our end reads overlapped, the child's end is inheritable.
struct PipePair
{
    Handle ours;
    Handle child;
};

std::optional<PipePair> outputPipe(QString *error)
{
    static std::atomic<unsigned> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\tolvane-" + std::to_wstring(GetCurrentProcessId())
                              + L'-' + std::to_wstring(++serial);
    PipePair pipe;
    pipe.ours = Handle(CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 64 * 1024, 0, nullptr));
    if (!pipe.ours) {
        *error = u"cannot make a pipe: "_s + lastErrorText();
        return std::nullopt;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    pipe.child = Handle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!pipe.child) {
        *error = u"cannot open a pipe: "_s + lastErrorText();
        return std::nullopt;
    }
    return pipe;
}

// Reads one pipe with overlapped reads; each completion, signalled through its event, is
// picked up by the event loop and handed to the sink.
class PipeReader
{
public:
    PipeReader(Handle pipe, OutputSink &sink)
        : m_pipe(std::move(pipe))
        , m_event(CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , m_notifier(m_event.get())
        , m_sink(sink)
    {
        QObject::connect(&m_notifier, &QWinEventNotifier::activated, [this] { completed(); });
        issue();
    }
    ~PipeReader() { cancel(); }
    PipeReader(const PipeReader &) = delete;
    PipeReader &operator=(const PipeReader &) = delete;

    // The child ended: what is already in the pipe is taken, then nothing more is read (a
    // process the child started may hold the pipe open for long).
    void finish()
    {
        m_notifier.setEnabled(false);
        if (m_pending) {
            // A read that already completed keeps its bytes; one still waiting ends empty.
            DWORD got = 0;
            CancelIoEx(m_pipe.get(), &m_overlapped);
            GetOverlappedResult(m_pipe.get(), &m_overlapped, &got, TRUE);
            m_pending = false;
            m_sink.feed(QByteArrayView(m_buffer, qsizetype(got)));
        }
        for (;;) {
            DWORD available = 0;
            if (!PeekNamedPipe(m_pipe.get(), nullptr, 0, nullptr, &available, nullptr)
                || available == 0)
                break;
            DWORD got = 0;
            OVERLAPPED overlapped{};
            overlapped.hEvent = m_event.get();
            if (!ReadFile(m_pipe.get(), m_buffer, qMin<DWORD>(available, sizeof m_buffer), nullptr,
                          &overlapped)
                && GetLastError() != ERROR_IO_PENDING)
                break;
            if (!GetOverlappedResult(m_pipe.get(), &overlapped, &got, TRUE) || got == 0)
                break;
            m_sink.feed(QByteArrayView(m_buffer, qsizetype(got)));
        }
        m_sink.finish();
    }

private:
    void issue()
    {
        m_overlapped = OVERLAPPED{};
        m_overlapped.hEvent = m_event.get();
        ResetEvent(m_event.get());
        if (ReadFile(m_pipe.get(), m_buffer, sizeof m_buffer, nullptr, &m_overlapped)
            || GetLastError() == ERROR_IO_PENDING) {
            m_pending = true; // the event is set once it completes, at once or later
            return;
        }
        // ERROR_BROKEN_PIPE: every writer has gone; nothing more will come.
        m_notifier.setEnabled(false);
    }
    void completed()
    {
        if (!m_pending)
            return;
        DWORD got = 0;
        const bool ok = GetOverlappedResult(m_pipe.get(), &m_overlapped, &got, FALSE);
        if (!ok && GetLastError() == ERROR_IO_INCOMPLETE)
            return;
        m_pending = false;
        if (got > 0)
            m_sink.feed(QByteArrayView(m_buffer, qsizetype(got)));
        if (ok || GetLastError() == ERROR_MORE_DATA)
            issue();
        else
            m_notifier.setEnabled(false);
    }
    void cancel()
    {
        if (!m_pending)
            return;
        DWORD got = 0;
        CancelIoEx(m_pipe.get(), &m_overlapped);
        GetOverlappedResult(m_pipe.get(), &m_overlapped, &got, TRUE);
        m_pending = false;
    }

    Handle m_pipe;
    Handle m_event;
    QWinEventNotifier m_notifier;
    OutputSink &m_sink;
    OVERLAPPED m_overlapped{};
    char m_buffer[16 * 1024];
    bool m_pending = false;
};

// Suspends the run until the child's process handle is signalled (it ended). Resumes from the
// event loop, never from inside the notifier's signal.
class ProcessEnd
{
public:
    explicit ProcessEnd(HANDLE process)
        : m_process(process)
    {
    }
    bool await_ready() const { return WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_notifier = std::make_unique<QWinEventNotifier>(m_process);
        QObject::connect(m_notifier.get(), &QWinEventNotifier::activated, [this, waiting] {
            m_notifier->setEnabled(false);
            QTimer::singleShot(0, [waiting] { waiting.resume(); });
        });
    }
    void await_resume() const {}

private:
    HANDLE m_process;
    std::unique_ptr<QWinEventNotifier> m_notifier;
};

struct StartedChild
{
    Handle process;
    HANDLE job = nullptr; // none when the job could not be made: the child alone is ended then
};

// The user's own environment (their profile's variables, not ours), for
// CREATE_UNICODE_ENVIRONMENT; destroyed when it goes.
class UserEnvironment
{
public:
    explicit UserEnvironment(HANDLE token)
    {
        if (!CreateEnvironmentBlock(&m_block, token, FALSE))
            m_block = nullptr;
    }
    ~UserEnvironment()
    {
        if (m_block)
            DestroyEnvironmentBlock(m_block);
    }
    UserEnvironment(const UserEnvironment &) = delete;
    UserEnvironment &operator=(const UserEnvironment &) = delete;
    void *block() const { return m_block; }

private:
    void *m_block = nullptr;
};

std::optional<StartedChild> startChild(const CommandLine &command, HANDLE token,
                                       const PipePair &out, const PipePair &err, QString *error)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Started by the secondary logon service, a console program gets a console of its own,
    // never ours: it is hidden, as every command run this way is a silent one.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = input.get();
    startup.hStdOutput = out.child.get();
    startup.hStdError = err.child.get();
    std::wstring line = commandLineText(command);
    PROCESS_INFORMATION info{};
    // Suspended until it is in the job, so that nothing it starts escapes the job; a group of
    // its own keeps a console's Ctrl+C away from it, as for every run.
    const DWORD flags = CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT;
    const UserEnvironment environment(token);
    if (!environment.block()) {
        *error = u"cannot make the desktop user's environment: "_s + lastErrorText();
        return std::nullopt;
    }
    if (!CreateProcessWithTokenW(token, 0, nullptr, line.data(), flags, environment.block(),
                                 nullptr, &startup, &info)) {
        *error = lastErrorText();
        return std::nullopt;
    }
    StartedChild child{Handle(info.hProcess), jobForChild(info.hProcess, command.program)};
    const Handle thread(info.hThread);
    ResumeThread(info.hThread);
    return child;
}

} // namespace

QCoro::Task<RunResult> runWithDesktopUserToken(CommandLine command, std::chrono::milliseconds limit,
                                               RunOptions options)
{
    QString error;
    const std::optional<Handle> token = desktopUserToken(&error);
    if (!token)
        co_return startFailure(command.program, error);
    std::optional<PipePair> outPipe = outputPipe(&error);
    std::optional<PipePair> errPipe = outPipe ? outputPipe(&error) : std::nullopt;
    if (!outPipe || !errPipe)
        co_return startFailure(command.program, error);
    std::optional<StartedChild> child
        = startChild(command, token->get(), *outPipe, *errPipe, &error);
    if (!child)
        co_return startFailure(command.program, error);
    const auto release = qScopeGuard([job = child->job] { releaseJob(job); });
    // Only the child holds the writing ends now: once it and what it started have ended, the
    // reads see the pipe's end.
    outPipe->child.reset();
    errPipe->child.reset();

    RunResult result;
    const bool captured = options.output == OutputMode::Captured;
    OutputSink outSink(options, std::move(options.onStdOut), captured ? &result.stdOut : nullptr);
    OutputSink errSink(options, std::move(options.onStdErr), captured ? &result.stdErr : nullptr);
    PipeReader out(std::move(outPipe->ours), outSink);
    PipeReader err(std::move(errPipe->ours), errSink);

    bool killed = false;
    const auto killTree = [&] {
        if (child->job)
            TerminateJobObject(child->job, 1);
        TerminateProcess(child->process.get(), 1);
    };
    const RunningRegistration registration([&] {
        killed = true;
        killTree();
    });

    RunLimit runLimit(limit, options.drain, killTree, [&] {
        outSink.close();
        errSink.close();
    });
    co_await ProcessEnd(child->process.get());
    runLimit.stop();
    DWORD code = 0;
    const bool gotCode = GetExitCodeProcess(child->process.get(), &code);
    if (runLimit.reached()) {
        result.end = RunEnd::TimedOut;
        result.exitCode = kExitTimedOut;
    } else if (killed || !gotCode) {
        result.end = RunEnd::Killed;
        result.exitCode = kExitKilled;
    } else {
        // The full 32-bit code as Windows reports it: 0x8A150014 reads -1978335212.
        result.exitCode = qint64(qint32(code));
    }
    out.finish();
    err.finish();
    result.outputCut = outSink.cut() || errSink.cut();
    co_return result;
}

} // namespace tolvane
