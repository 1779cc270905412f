#include "platform/pseudo_console.h"

#include <QProcess>
#include <QTimer>

#include <coroutine>

#ifdef Q_OS_WIN
#include <QPointer>
#include <qt_windows.h>

#include <atomic>
#else
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace tolvane {

using namespace Qt::StringLiterals;

// Suspends drained() until the console's output has ended or the limit has passed; resumes
// from the event loop.
struct EndOfOutput
{
    struct Wait
    {
        QTimer limit;
        bool woken = false;
    };
    PseudoConsole *console;
    std::chrono::milliseconds limit;
    std::shared_ptr<Wait> wait; // the awaiter is copied on its way: what it shares is here

    bool await_ready() const { return console->m_ended; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        wait = std::make_shared<Wait>();
        auto wake = [console = console, wait = wait.get(), waiting] {
            if (std::exchange(wait->woken, true))
                return;
            wait->limit.stop();
            QTimer::singleShot(0, [waiting] { waiting.resume(); });
            // Last: when called as m_onEnded, this destroys the very lambda that runs.
            console->m_onEnded = nullptr;
        };
        console->m_onEnded = wake;
        wait->limit.setSingleShot(true);
        QObject::connect(&wait->limit, &QTimer::timeout, wake);
        wait->limit.start(limit);
    }
    void await_resume() const {}
};

#ifdef Q_OS_WIN

namespace {

using CreatePseudoConsoleFunction = HRESULT(WINAPI *)(COORD, HANDLE, HANDLE, DWORD, void **);
using ClosePseudoConsoleFunction = void(WINAPI *)(void *);

// PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE (ProcThreadAttributeValue(22, FALSE, TRUE, FALSE)); the
// SDK headers declare it only for Windows 10 1809 and later targets.
constexpr DWORD_PTR kPseudoConsoleAttribute = 0x00020016;

// Looked up at run time, so that the program still starts where the system has no ConPTY.
template<typename Function>
Function kernelFunction(const char *name)
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel)
        return nullptr;
    // Through the generic function pointer type, which casts to any other without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(kernel, name)));
}

void closeHandle(HANDLE &handle)
{
    if (handle) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

} // namespace

struct PseudoConsole::Platform
{
    void *console = nullptr; // HPCON
    HANDLE input = nullptr;  // our end of the console's input, kept open while it runs
    HANDLE output = nullptr; // our end of the console's output, read by the thread
    HANDLE thread = nullptr;
    std::vector<char> attributes;
    STARTUPINFOEXW startup{};
    QObject context; // on the UI thread: the reads the thread hands over arrive here
    PseudoConsole *owner = nullptr;
    std::atomic<bool> stopping{false}; // the thread reads no more once it sees this

    static DWORD WINAPI readOutput(void *parameter)
    {
        auto *self = static_cast<Platform *>(parameter);
        char buffer[16 * 1024];
        while (!self->stopping) {
            DWORD read = 0;
            if (!ReadFile(self->output, buffer, sizeof buffer, &read, nullptr) || read == 0)
                break;
            const QByteArray bytes(buffer, qsizetype(read));
            QMetaObject::invokeMethod(
                &self->context, [self, bytes] { self->owner->deliver(bytes); },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            &self->context, [self] { self->owner->ended(); }, Qt::QueuedConnection);
        return 0;
    }

    void closeConsole()
    {
        if (!console)
            return;
        // Ends the console's host; once it has written what it holds its output pipe breaks,
        // which ends the reading thread.
        if (const auto closeFunction
            = kernelFunction<ClosePseudoConsoleFunction>("ClosePseudoConsole"))
            closeFunction(console);
        console = nullptr;
    }

    ~Platform()
    {
        closeConsole();
        if (thread) {
            // CancelSynchronousIo ends only a read in progress: one that lands while the thread
            // is between two reads is lost. The flag stops the next read, and the cancel is
            // repeated until the thread has ended.
            stopping = true;
            do
                CancelSynchronousIo(thread);
            while (WaitForSingleObject(thread, 20) == WAIT_TIMEOUT);
            CloseHandle(thread);
        }
        closeHandle(input);
        closeHandle(output);
        if (startup.lpAttributeList)
            DeleteProcThreadAttributeList(startup.lpAttributeList);
    }
};

PseudoConsole::PseudoConsole(OutputHandler onOutput)
    : m_onOutput(std::move(onOutput))
    , m_platform(std::make_unique<Platform>())
{
    m_platform->owner = this;
}

PseudoConsole::~PseudoConsole() = default;

bool PseudoConsole::supported()
{
    return kernelFunction<CreatePseudoConsoleFunction>("CreatePseudoConsole") != nullptr;
}

bool PseudoConsole::open()
{
    const auto createFunction = kernelFunction<CreatePseudoConsoleFunction>("CreatePseudoConsole");
    if (!createFunction) {
        m_error = u"this system has no pseudo-console (ConPTY)"_s;
        return false;
    }
    HANDLE consoleInput = nullptr;
    HANDLE consoleOutput = nullptr;
    if (!CreatePipe(&consoleInput, &m_platform->input, nullptr, 0)) {
        m_error = u"cannot create the console's input pipe"_s;
        return false;
    }
    if (!CreatePipe(&m_platform->output, &consoleOutput, nullptr, 0)) {
        CloseHandle(consoleInput);
        m_error = u"cannot create the console's output pipe"_s;
        return false;
    }
    const COORD size{SHORT(kPseudoConsoleColumns), SHORT(kPseudoConsoleRows)};
    const HRESULT created
        = createFunction(size, consoleInput, consoleOutput, 0, &m_platform->console);
    // The console's host holds its own copies of its ends.
    CloseHandle(consoleInput);
    CloseHandle(consoleOutput);
    if (FAILED(created)) {
        m_platform->console = nullptr;
        m_error = u"cannot create a pseudo-console (0x%1)"_s.arg(quint32(created), 8, 16,
                                                                 QLatin1Char('0'));
        return false;
    }
    SIZE_T length = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &length);
    m_platform->attributes.resize(length);
    auto *list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_platform->attributes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &length)) {
        m_error = u"cannot prepare the start-up attributes"_s;
        return false;
    }
    m_platform->startup.lpAttributeList = list;
    if (!UpdateProcThreadAttribute(list, 0, kPseudoConsoleAttribute, m_platform->console,
                                   sizeof(void *), nullptr, nullptr)) {
        m_error = u"cannot attach the pseudo-console to the start-up attributes"_s;
        return false;
    }
    return true;
}

void PseudoConsole::attach(QProcess &process)
{
    const QProcess::CreateProcessArgumentModifier previous
        = process.createProcessArgumentsModifier();
    Platform *platform = m_platform.get();
    process.setCreateProcessArgumentsModifier(
        [previous, platform](QProcess::CreateProcessArguments *arguments) {
            if (previous)
                previous(arguments);
            // The child's standard handles are the console's: none of Qt's pipes, nothing
            // inherited. Without STARTF_USESTDHANDLES a console child copies its parent's
            // standard handles; given as null, they become the console's own.
            STARTUPINFOEXW &startup = platform->startup;
            startup.StartupInfo = *arguments->startupInfo;
            startup.StartupInfo.cb = sizeof(STARTUPINFOEXW);
            startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
            startup.StartupInfo.hStdInput = nullptr;
            startup.StartupInfo.hStdOutput = nullptr;
            startup.StartupInfo.hStdError = nullptr;
            arguments->startupInfo = &startup.StartupInfo;
            arguments->inheritHandles = false;
            // Qt starts a child whose output it reads without a console (CREATE_NO_WINDOW);
            // this one gets ours.
            arguments->flags &= ~DWORD(CREATE_NO_WINDOW | CREATE_NEW_CONSOLE | DETACHED_PROCESS);
            arguments->flags |= EXTENDED_STARTUPINFO_PRESENT;
        });
}

void PseudoConsole::started()
{
    m_platform->thread
        = CreateThread(nullptr, 0, &Platform::readOutput, m_platform.get(), 0, nullptr);
    if (!m_platform->thread)
        ended();
}

QCoro::Task<void> PseudoConsole::drained(std::chrono::milliseconds limit)
{
    m_platform->closeConsole();
    co_await EndOfOutput{.console = this, .limit = limit};
}

#else

namespace {

void closeDescriptor(int &descriptor)
{
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

} // namespace

struct PseudoConsole::Platform
{
    int controller = -1; // our side of the pseudo-terminal
    int terminal = -1;   // the child's side, until the child has it
    std::unique_ptr<QSocketNotifier> notifier;

    ~Platform()
    {
        notifier.reset();
        closeDescriptor(terminal);
        closeDescriptor(controller);
    }
};

PseudoConsole::PseudoConsole(OutputHandler onOutput)
    : m_onOutput(std::move(onOutput))
    , m_platform(std::make_unique<Platform>())
{
}

PseudoConsole::~PseudoConsole() = default;

bool PseudoConsole::supported()
{
    return true;
}

bool PseudoConsole::open()
{
    winsize size{};
    size.ws_col = kPseudoConsoleColumns;
    size.ws_row = kPseudoConsoleRows;
    if (::openpty(&m_platform->controller, &m_platform->terminal, nullptr, nullptr, &size) != 0) {
        m_error
            = u"cannot open a pseudo-terminal: %1"_s.arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Neither side leaks into other children; ours is read as it becomes ready.
    ::fcntl(m_platform->controller, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_platform->terminal, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_platform->controller, F_SETFL, ::fcntl(m_platform->controller, F_GETFL) | O_NONBLOCK);
    return true;
}

void PseudoConsole::attach(QProcess &process)
{
    const std::function<void()> previous = process.childProcessModifier();
    const int terminal = m_platform->terminal;
    // In the child, after Qt's own redirections: only async-signal-safe calls.
    process.setChildProcessModifier([previous, terminal] {
        if (previous)
            previous();
        ::dup2(terminal, STDOUT_FILENO);
        ::dup2(terminal, STDERR_FILENO);
    });
}

void PseudoConsole::started()
{
    closeDescriptor(m_platform->terminal);
    m_platform->notifier
        = std::make_unique<QSocketNotifier>(m_platform->controller, QSocketNotifier::Read);
    QObject::connect(m_platform->notifier.get(), &QSocketNotifier::activated, [this] {
        char buffer[16 * 1024];
        for (;;) {
            const ssize_t read = ::read(m_platform->controller, buffer, sizeof buffer);
            if (read > 0) {
                deliver(QByteArrayView(buffer, qsizetype(read)));
                continue;
            }
            if (read < 0 && errno == EINTR)
                continue;
            if (read < 0 && errno == EAGAIN)
                return;
            // The end (EIO on Linux): every process that had the terminal side has closed it.
            m_platform->notifier->setEnabled(false);
            ended();
            return;
        }
    });
}

QCoro::Task<void> PseudoConsole::drained(std::chrono::milliseconds limit)
{
    co_await EndOfOutput{.console = this, .limit = limit};
}

#endif

void PseudoConsole::close()
{
    m_open = false;
}

void PseudoConsole::deliver(QByteArrayView bytes)
{
    if (m_open && m_onOutput)
        m_onOutput(bytes);
}

void PseudoConsole::ended()
{
    m_ended = true;
    if (m_onEnded)
        m_onEnded();
}

} // namespace tolvane
